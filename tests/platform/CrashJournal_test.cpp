// The run journal: a regular end removes it, a kill leaves the running
// journal, and a fault rewrites it with what the faulting thread was calling
// into before the fault ends the process as it would have without it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/CrashJournal.h"
#include "platform/system/PlugInLibrary.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace velto::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string& JournalOfChild() {
  static std::string path;
  return path;
}

void Fault() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

TEST(CrashJournal, ARegularEndRemovesItAndAKeptOneReadsAsKilled) {
  const test::TempFolder folder;
  const std::string path = (folder.path() / "Saved.Run").string();
  EXPECT_EQ(ReadCrashJournal(path).end, LastRunEnd::Regular) << "no journal: nothing went wrong";
  ASSERT_TRUE(ArmCrashJournal(path));
  EXPECT_EQ(ReadCrashJournal(path).end, LastRunEnd::Killed) << "while running, the journal says so";
  DisarmCrashJournal(false);
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(ArmCrashJournal(path));
  DisarmCrashJournal(true);
  EXPECT_EQ(ReadCrashJournal(path).end, LastRunEnd::Killed);
  EXPECT_FALSE(ArmCrashJournal((folder.path() / "missing" / "Saved.Run").string())) << "a folder that is not there";
}

// Each child arms its journal, marks (or not) a call and faults; the journal
// it leaves names the call. Under a sanitizer the fault still reaches its
// report after the journal is written.
TEST(CrashJournal, AFaultNamesWhatTheThreadWasCallingInto) {
  struct Case {
    const char* what;
    Bytes (*work)();
    const char* named;
  };
  const Case cases[] = {
      {"a memory fault inside a marked call",
       []() -> Bytes {
         ArmCrashJournal(JournalOfChild());
         const CrashJournalMark calling("/plugins/Broken.so");
         Fault();
         return {};
       },
       "/plugins/Broken.so"},
      {"an abort inside nested marks names the inner one",
       []() -> Bytes {
         ArmCrashJournal(JournalOfChild());
         const CrashJournalMark outer("/plugins/Outer.so");
         {
           const CrashJournalMark inner("/plugins/Inner.so");
         }
         const CrashJournalMark inner("/plugins/Aborts.so");
         std::abort();
       },
       "/plugins/Aborts.so"},
      {"a fault outside any call",
       []() -> Bytes {
         ArmCrashJournal(JournalOfChild());
         { const CrashJournalMark over("/plugins/Done.so"); }
         Fault();
         return {};
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::TempFolder folder;
    JournalOfChild() = (folder.path() / "Saved.Run").string();
    Bytes answer;
    const IsolatedRun run = RunIsolated(c.work, 20000, 16, answer);
    EXPECT_NE(run, IsolatedRun::Done) << "the fault still ends the child";
    const LastRun last = ReadCrashJournal(JournalOfChild());
    EXPECT_EQ(last.end, LastRunEnd::Crashed);
    EXPECT_EQ(last.callingInto, c.named);
  }
}

TEST(CrashJournal, AForeignOrCutJournalIsReadSafely) {
  const test::TempFolder folder;
  const std::string path = (folder.path() / "Saved.Run").string();
  const struct {
    std::string text;
    LastRunEnd end;
    std::string named;
  } cases[] = {
      {"", LastRunEnd::Killed, ""},
      {"crashed\n", LastRunEnd::Crashed, ""},
      {"crashed\n/a/b.so", LastRunEnd::Crashed, ""},  // cut before its line ended
      {"crashed\n/a/b.so\nmore\n", LastRunEnd::Crashed, "/a/b.so"},
      {std::string("crashed\n") + std::string(20000, 'x') + "\n", LastRunEnd::Crashed, ""},
      {"something else\n", LastRunEnd::Killed, ""},
  };
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    const LastRun last = ReadCrashJournal(path);
    EXPECT_EQ(last.end, c.end) << c.text.substr(0, 40);
    EXPECT_EQ(last.callingInto, c.named) << c.text.substr(0, 40);
  }
}

}  // namespace
}  // namespace velto::platform

namespace velto::platform {
namespace {

// A thread inside a marked call until the test lets it go.
class CallingThread {
 public:
  explicit CallingThread(const char* what)
      : thread_([this, what] {
          const CrashJournalMark calling(what);
          const CrashJournalMark nested("inner");  // only the outermost call is watched
          inside_ = true;
          while (!release_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }) {
    while (!inside_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CallingThread() {
    Release();
    thread_.join();
  }
  CallingThread(const CallingThread&) = delete;
  CallingThread& operator=(const CallingThread&) = delete;
  void Release() { release_ = true; }

 private:
  std::atomic<bool> inside_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

TEST(MarkedCalls, ACallThatDoesNotReturnIsSeenAndOneThatReturnsIsNot) {
  static const char kLibrary[] = "/plug-ins/Stuck.so";
  EXPECT_EQ(MarkedCallRunningFor(0).what, nullptr) << "no other thread is calling";
  {
    CallingThread stuck(kLibrary);
    EXPECT_EQ(MarkedCallRunningFor(0).what, kLibrary);
    EXPECT_EQ(MarkedCallRunningFor(test::kGenerousLimitMs).what, nullptr) << "not yet past a long deadline";
    // It never leaves while waited for: past the deadline it is stuck.
    EXPECT_EQ(WaitForMarkedCalls(20).what, kLibrary);
    // This thread's own calls are not watched by itself.
    const CrashJournalMark own("/plug-ins/Own.so");
    EXPECT_EQ(MarkedCallRunningFor(0).what, kLibrary);
  }
  {
    CallingThread returning(kLibrary);
    std::thread release([&] { returning.Release(); });
    EXPECT_EQ(WaitForMarkedCalls(test::kGenerousLimitMs).what, nullptr) << "it returned";
    release.join();
  }
  EXPECT_EQ(MarkedCallRunningFor(0).what, nullptr);
}

}  // namespace
}  // namespace velto::platform
