/*
 * Turns the system's running totals for a process into one report line per test: a reading at the
 * test's start is subtracted from one at its end, while the forking runner passes in its child's
 * own usage.
 */
#include "support/TestCpuTimes.h"

#include <cstdio>
#include <cstdlib>

namespace velto::test {
namespace {

// 2 s and 500000 microseconds give 2.5.
double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

}  // namespace

bool TestCpuTimesAsked() {
  const char* const asked = std::getenv("VELTO_TEST_CPU");
  // Set but empty counts as not asked.
  return asked != nullptr && *asked != '\0';
}

CpuUse CpuUse::Of(const rusage& usage) {
  return {Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_minflt};
}

CpuUse CpuUse::OfThisProcess() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return Of(usage);
}

CpuUse CpuUse::operator-(const CpuUse& earlier) const {
  return {user_seconds - earlier.user_seconds, system_seconds - earlier.system_seconds,
          minor_faults - earlier.minor_faults};
}

void ReportTestCpu(const std::string& test, const CpuUse& use, const double fork_seconds) {
  std::printf("velto-cpu %s cpu %.4f user %.4f sys %.4f faults %ld", test.c_str(),
              use.Total(), use.user_seconds, use.system_seconds, use.minor_faults);
  if (fork_seconds >= 0) {
    std::printf(" fork %.4f", fork_seconds);
  }
  std::printf("\n");
  std::fflush(stdout);
}

// Appended after IsolatedFolders, this listener starts last and ends first, so making and removing
// the test's folders is not counted.
void TestCpuTimes::OnTestStart(const ::testing::TestInfo&) { at_start_ = CpuUse::OfThisProcess(); }

void TestCpuTimes::OnTestEnd(const ::testing::TestInfo& test) {
  ReportTestCpu(std::string(test.test_suite_name()) + "." + test.name(), CpuUse::OfThisProcess() - at_start_);
}

}  // namespace velto::test
