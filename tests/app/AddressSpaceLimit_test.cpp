// The program as users start it, in a process whose address space is
// limited (ulimit -v): a start that finds too little memory ends with its
// message and status 1, wherever the memory ran out, never with an abort.
//
// AddressSanitizer and ThreadSanitizer reserve terabytes of address space
// before the program's first line runs, and report an allocation that fails
// instead of throwing: their builds cannot start under such a limit at all.
// There the headless run of every start step that throws std::bad_alloc
// stands in (Program_test.cpp); this test runs in the optimised build.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/AddressSanitizer.h"
#include "support/FileText.h"
#include "support/TempFolder.h"

#if defined(__SANITIZE_THREAD__)
#define VELTO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELTO_THREAD_SANITIZER 1
#endif
#endif

namespace velto {
namespace {

namespace fs = std::filesystem;

struct LimitedRun {
  int status = -1;     // the exit status, 128 + the signal when one ended it
  std::string output;  // what it wrote on both streams
};

// Starts the program built beside the tests with `megabytes` of address
// space, headless, every question answered Yes, and waits for its end.
LimitedRun RunProgramWithAddressSpace(rlim_t megabytes, const fs::path& folder) {
  const fs::path program = fs::path(VELTO_APP_DIR) / "velto";
  const fs::path output = folder / "output.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("VELTO_HOME", folder.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) ::_exit(120);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    const rlimit limit{megabytes << 20, megabytes << 20};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(121);
    ::execl(program.c_str(), "velto", static_cast<char*>(nullptr));
    ::_exit(122);
  }
  LimitedRun run;
  if (child < 0) return run;
  // A start that got through would run on: it is ended after a while.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = test::ReadFileText(output);
  return run;
}

TEST(AddressSpaceLimit, AStartThatFindsTooLittleMemoryEndsWithAMessageAndStatusOne) {
#if defined(VELTO_ADDRESS_SANITIZER) || defined(VELTO_THREAD_SANITIZER)
  GTEST_SKIP() << "a sanitizer build cannot start under a small address-space limit";
#endif
  // 50 MB once aborted after "Couldn't load settings. Continue ?" (the main
  // window's icon found no memory); 40 MB runs out earlier, 60 MB later.
  for (const rlim_t megabytes : {40, 50, 60}) {
    test::TempFolder folder;
    const LimitedRun run = RunProgramWithAddressSpace(megabytes, folder.path());
    EXPECT_EQ(run.status, 1) << megabytes << " MB:\n" << run.output;
    EXPECT_NE(run.output.find("[Got A Message] "), std::string::npos) << megabytes << " MB:\n" << run.output;
    EXPECT_NE(run.output.find("Velto: start-up failed: "), std::string::npos) << megabytes << " MB:\n" << run.output;
  }
}

}  // namespace
}  // namespace velto
