#pragma once
// Which functions each test ran, so that after a change ./test reruns only
// the tests that reached changed code (built with VELTO_TEST_COVERAGE: the
// compiler gives every function a flag set when it runs, and a table of the
// functions' addresses). With VELTO_COVERAGE_DIR naming a folder, each
// process appends to <folder>/<program>.<pid>.hits:
//
//   velto-coverage 1
//   everyone                  what ran outside any test since the last block
//   4a2b10                    a function's address, in lowercase hexadecimal
//   test Suite.Name           what ran from the test's start to its end
//   ...
//
// Writing a block clears the flags it lists. What runs after the last test
// (suites' ends, static objects' ends) is written as the process ends.
#include <gtest/gtest.h>

namespace velto::test {

// Appended first of the listeners: GoogleTest ends a test with its
// listeners in reverse order, so the others' work at a test's end counts
// for the test.
class CoverageRecorder : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;
};

}  // namespace velto::test
