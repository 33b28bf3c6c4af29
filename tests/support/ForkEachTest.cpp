#include "support/ForkEachTest.h"

#include "support/AddressSanitizer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(VELTO_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/TestCpuTimes.h"

namespace velto::test {
namespace {

constexpr std::string_view kForkEachFlag = "--velto_fork_each";
constexpr std::string_view kTimeoutFlag = "--velto_test_timeout=";
// A child whose tests passed but skipped: counted apart from the passes.
constexpr int kSkippedStatus = 77;

int timeout_seconds = 300;
// The process group of the child running now: a runner stopped by a signal
// takes it along, as a child in a group of its own does not get the
// terminal's signals.
volatile std::sig_atomic_t running_child = 0;

enum class Verdict { kPassed, kSkipped, kFailed };

struct Outcome {
  Verdict verdict = Verdict::kPassed;
  std::string reason;  // why a test failed
  std::string output;  // what a failed test wrote
};

Outcome Failure(std::string reason) {
  Outcome outcome;
  outcome.verdict = Verdict::kFailed;
  outcome.reason = std::move(reason);
  return outcome;
}

using Clock = std::chrono::steady_clock;

extern "C" void StopWithTheChild(int signal_number) {
  const pid_t child = running_child;
  if (child > 0) {
    ::kill(-child, SIGKILL);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void SetStopHandlers(void (*handler)(int)) {
  for (const int signal_number : kStopSignals) {
    std::signal(signal_number, handler);
  }
}

std::size_t ThreadCount() {
  std::error_code error;
  std::size_t count = 0;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
       task.increment(error)) {
    ++count;
  }
  return count;
}

// GoogleTest decides which tests run only inside RUN_ALL_TESTS: a listing
// run makes it decide without running any test, its list sent nowhere.
std::vector<std::string> SelectedTests() {
  GTEST_FLAG_SET(list_tests, true);
  std::fflush(stdout);
  const int saved_output = ::dup(STDOUT_FILENO);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ::dup2(nowhere, STDOUT_FILENO);
  ::close(nowhere);
  const int listed = RUN_ALL_TESTS();
  std::fflush(stdout);
  ::dup2(saved_output, STDOUT_FILENO);
  ::close(saved_output);
  GTEST_FLAG_SET(list_tests, false);

  std::vector<std::string> tests;
  if (listed != 0) {
    return tests;
  }
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(t);
      if (test.should_run()) {
        tests.push_back(std::string(suite.name()) + "." + test.name());
      }
    }
  }
  return tests;
}

#if defined(VELTO_ADDRESS_SANITIZER)
// How a child (and the runner) ends under AddressSanitizer. The program's
// static objects still end and the leak check still runs, as at the end of a
// test program started for that test; what a normal end does after them is
// left out: the shared libraries' own ends, and the sanitizer unregistering
// each of the program's globals one by one. Neither checks anything, yet
// they cost a short test's child half its processor time, most of it in
// copies of the runner's pages the child wrote to.
int end_status = 0;
bool end_after_statics = false;

extern "C" void EndAfterStatics() {
  if (!end_after_statics) {
    return;
  }
  // Written out first: a leak report ends the process at once.
  std::fflush(nullptr);
  __lsan_do_leak_check();
  ::_exit(end_status);
}

// Registered before the program's own static objects are made, this runs
// after every one of them has ended (ends run in reverse order), and before
// the end registered earlier by the loader.
__attribute__((constructor(101))) void RegisterEndAfterStatics() { std::atexit(EndAfterStatics); }

[[noreturn]] void End(const int status) {
  end_status = status;
  end_after_statics = true;
  std::exit(status);
}
#else
[[noreturn]] void End(const int status) { std::exit(status); }
#endif

[[noreturn]] void RunInChild(const std::string& test, const int output) {
  ::setpgid(0, 0);
  SetStopHandlers(SIG_DFL);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(output, STDERR_FILENO);
  GTEST_FLAG_SET(filter, test);
  const int status = RUN_ALL_TESTS();
  const bool skipped = status == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0;
  // Through exit: the static objects' ends and the leak check run as at the
  // end of a test program started for this test alone.
  End(skipped ? kSkippedStatus : status);
}

// Waits for the child, at most until `deadline`; answers whether it ended.
bool AwaitEnd(const pid_t child, const Clock::time_point deadline) {
  // Through syscall: older C libraries have no pidfd_open, and 2.36's header
  // declares it without C linkage.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (handle < 0) {
    return true;  // no way to wait with a limit: the caller's waitpid waits
  }
  int ready = 0;
  do {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ended{handle, POLLIN, 0};
    ready = ::poll(&ended, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
  } while (ready < 0 && errno == EINTR);
  ::close(handle);
  return ready != 0;
}

int Reap(const pid_t child, rusage& usage) {
  int status = 0;
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return status;
}

Outcome Judge(const int status) {
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    if (code == 0) {
      return {};
    }
    if (code == kSkippedStatus) {
      Outcome skipped;
      skipped.verdict = Verdict::kSkipped;
      return skipped;
    }
    return Failure("exit status " + std::to_string(code));
  }
  const int signal_number = WTERMSIG(status);
  return Failure("killed by signal " + std::to_string(signal_number) + " (" +
                                std::string(::strsignal(signal_number)) + ")");
}

std::string ReadAll(const int file) {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(file, buffer, sizeof buffer, at);
    if (got <= 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

// A file descriptor closed when the object goes.
class OwnedFile {
 public:
  explicit OwnedFile(const int descriptor) : descriptor_(descriptor) {}
  ~OwnedFile() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

Outcome RunOne(const std::string& test) {
  // In memory and closed on exec: a server the test starts keeps only the
  // test's output, not this copy of it.
  const OwnedFile output(::memfd_create("test output", MFD_CLOEXEC));
  if (output.get() < 0) {
    return Failure(std::string("no file for its output: ") + std::strerror(errno));
  }
  // What this process has buffered would be written again by the child.
  std::fflush(nullptr);
  const CpuUse before_fork = CpuUse::OfThisProcess();
  const pid_t child = ::fork();
  if (child < 0) {
    return Failure(std::string("no process for it: ") + std::strerror(errno));
  }
  if (child == 0) {
    RunInChild(test, output.get());
  }
  ::setpgid(child, child);  // the child does too: whichever comes first
  running_child = child;
  const auto started = Clock::now();
  const bool ended = AwaitEnd(child, started + std::chrono::seconds(timeout_seconds));
  if (!ended) {
    ::kill(-child, SIGKILL);
  }
  rusage child_usage{};
  Outcome outcome = Judge(Reap(child, child_usage));
  running_child = 0;
  if (TestCpuTimesAsked()) {
    // The runner only waits meanwhile: what it spent is the fork and the
    // pages it wrote to afterwards while the child still shared them.
    ReportTestCpu(test, CpuUse::Of(child_usage), (CpuUse::OfThisProcess() - before_fork).Total());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (!ended) {
    outcome = Failure("hung: killed after " + std::to_string(timeout_seconds) + " s");
  }
  constexpr const char* kVerdictNames[] = {"       OK ", "  SKIPPED ", "  FAILED  "};
  std::printf("[%s] %s (%.2f s)\n", kVerdictNames[static_cast<int>(outcome.verdict)], test.c_str(), seconds);
  std::fflush(stdout);
  if (outcome.verdict == Verdict::kFailed) {
    outcome.output = ReadAll(output.get());
  }
  return outcome;
}

}  // namespace

bool TakeForkEachFlags(int& argc, char** argv) {
  bool fork_each = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == kForkEachFlag) {
      fork_each = true;
    } else if (argument.starts_with(kTimeoutFlag)) {
      const int seconds = std::atoi(argv[i] + kTimeoutFlag.size());
      timeout_seconds = seconds > 0 ? seconds : timeout_seconds;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return fork_each;
}

void RunEachTestInAChild() {
  const std::vector<std::string> tests = SelectedTests();
  // A thread would not be in the children, and whatever it holds (a lock, a
  // half-done change) would stay held there.
  if (const std::size_t threads = ThreadCount(); threads != 1) {
    std::printf("velto: %zu threads before the first test; each test needs a process that starts with one\n",
                threads);
    End(1);
  }
  SetStopHandlers(StopWithTheChild);
  std::vector<std::string> failed;
  std::string failures_output;
  std::size_t skipped = 0;
  for (const std::string& test : tests) {
    const Outcome outcome = RunOne(test);
    if (outcome.verdict == Verdict::kFailed) {
      failed.push_back(test + " (" + outcome.reason + ")");
      failures_output += "---- " + failed.back() + "\n" + outcome.output;
    }
    skipped += outcome.verdict == Verdict::kSkipped ? 1 : 0;
  }
  SetStopHandlers(SIG_DFL);
  // The failures' output comes last, next to the summary, where a reader of
  // the end of the log looks.
  std::fputs(failures_output.c_str(), stdout);
  std::printf("%zu tests, each in a process of its own: %zu passed, %zu skipped, %zu failed\n", tests.size(),
              tests.size() - failed.size() - skipped, skipped, failed.size());
  for (const std::string& test : failed) {
    std::printf("  FAILED %s\n", test.c_str());
  }
  if (!tests.empty() && skipped == tests.size()) {
    std::printf("velto: every test skipped\n");
  }
  End(failed.empty() ? 0 : 1);
}

}  // namespace velto::test
