#pragma once
// Where the tests' processor time goes. With VELTO_TEST_CPU set in the
// environment, every test program reports each test's processor time on a
// line of its own, for ranking the tests by what they cost:
//
//   velto-cpu <suite.test> cpu <s> user <s> sys <s> faults <n> [fork <s>]
//
// Run whole, a program reports what its process (all its threads) spent
// during the test; with --velto_fork_each, what the test's own child spent
// from the fork to its end (static ends and leak check included), and what
// the fork cost the runner.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

namespace velto::test {

// Whether the environment asks for the report.
bool TestCpuTimesAsked();

// Processor time and page faults, as the system counts them.
struct CpuUse {
  double user_seconds = 0;
  double system_seconds = 0;
  long minor_faults = 0;

  static CpuUse Of(const rusage& usage);
  static CpuUse OfThisProcess();
  CpuUse operator-(const CpuUse& earlier) const;
  double Total() const { return user_seconds + system_seconds; }
};

// Prints the report line of `test`; `fork` is the runner's cost of the fork,
// left out when negative.
void ReportTestCpu(const std::string& test, const CpuUse& use, double fork_seconds = -1);

// The report of a program run whole: each test's share of the process.
class TestCpuTimes : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;

 private:
  CpuUse at_start_;
};

}  // namespace velto::test
