// The recorder's promise to the test selection: each test's block names the
// functions that test ran, at the addresses the program's link map gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace velto::test {
namespace {

// Two tests for the check below to run in a program of their own.
TEST(CoverageRecorderSamples, First) { EXPECT_EQ(std::string("one").size(), 3u); }
TEST(CoverageRecorderSamples, Second) { EXPECT_EQ(std::string("two").size(), 3u); }

#if defined(VELTO_TEST_COVERAGE)
namespace fs = std::filesystem;

using RecordedAddresses = std::set<std::string>;  // as the recorder writes them

// The address the link map gives the symbol `name` (as the map writes it,
// demangled), or empty.
std::string AddressInLinkMap(const fs::path& map, const std::string& name) {
  std::ifstream in(map);
  for (std::string line; std::getline(in, line);) {
    // The name has to fill the end of the line with a blank before it, or looking for "main" would
    // also stop at a line ending in "domain". The size test comes first because it keeps the index
    // of that blank from running below 0.
    if (line.size() > name.size() && line.ends_with(name) && line[line.size() - name.size() - 1] == ' ') {
      std::istringstream fields(line);
      std::string address;
      // The address stays text, spelled as the map spells it, since it is looked up later among
      // the recorder's lines as a string and not as a number.
      fields >> address;
      return address;
    }
  }
  return {};
}

// The addresses of each block, `everyone` blocks together.
std::map<std::string, RecordedAddresses> ReadCoverageBlocks(const fs::path& hits, std::string& first_line, int& test_blocks) {
  std::map<std::string, RecordedAddresses> blocks;
  std::ifstream in(hits);
  std::getline(in, first_line);
  RecordedAddresses* block = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line == "everyone" || line.starts_with("test ")) {
      test_blocks += line.starts_with("test ") ? 1 : 0;
      // A header met again adds to the set it already has, so repeated `everyone` blocks end up in
      // one. The pointer stays good while further blocks are inserted, as a std::map does not move
      // its elements. Lines before the first header belong to no block and are dropped.
      block = &blocks[line];
    } else if (block != nullptr) {
      block->insert(line);
    }
  }
  return blocks;
}
#endif

// The program starts itself again with just the two samples and a folder for the recorder, then
// compares the file left there with the link map.
TEST(CoverageRecorder, EachTestsBlockHoldsItsOwnBodyAndNotTheOthers) {
#if !defined(VELTO_TEST_COVERAGE)
  GTEST_SKIP() << "built without VELTO_TEST_COVERAGE: nothing is recorded";
#else
  const fs::path program = fs::read_symlink("/proc/self/exe");
  const fs::path map = program.string() + ".map";
  const std::string prefix = "velto::test::(anonymous namespace)::CoverageRecorderSamples_";
  const std::string first = AddressInLinkMap(map, prefix + "First_Test::TestBody()");
  const std::string second = AddressInLinkMap(map, prefix + "Second_Test::TestBody()");
  const std::string main_address = AddressInLinkMap(map, "main");
  // An address that was not found would be an empty string, and the EXPECT_FALSE checks below
  // could then pass without proving anything.
  ASSERT_FALSE(first.empty() || second.empty() || main_address.empty()) << "not in " << map;

  const TempFolder folder;
  const std::string command = "VELTO_COVERAGE_DIR='" + folder.path().string() + "' '" + program.string() +
                              "' --gtest_filter=CoverageRecorderSamples.First:CoverageRecorderSamples.Second"
                              " >/dev/null 2>&1";
  // The filter leaves this test out of the child, so it does not start itself without end. A
  // sample failing there gives a nonzero result here.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u) << "one file for the one process";
  EXPECT_TRUE(files[0].filename().string().starts_with(program.filename().string() + "."));
  EXPECT_EQ(files[0].extension(), ".hits");

  std::string first_line;
  int test_blocks = 0;
  std::map<std::string, RecordedAddresses> blocks = ReadCoverageBlocks(files[0], first_line, test_blocks);
  EXPECT_EQ(first_line, "velto-coverage 1");
  EXPECT_EQ(test_blocks, 2);
  // Indexing makes an empty set for a missing block, so an absent header shows as a failed check
  // below instead of a crash.
  const RecordedAddresses& ran_first = blocks["test CoverageRecorderSamples.First"];
  const RecordedAddresses& ran_second = blocks["test CoverageRecorderSamples.Second"];
  EXPECT_TRUE(ran_first.contains(first));
  EXPECT_FALSE(ran_first.contains(second));
  EXPECT_TRUE(ran_second.contains(second));
  EXPECT_FALSE(ran_second.contains(first));
  EXPECT_TRUE(blocks["everyone"].contains(main_address)) << "the start counts for every test";
  EXPECT_FALSE(ran_first.contains(main_address));
#endif
}

}  // namespace
}  // namespace velto::test
