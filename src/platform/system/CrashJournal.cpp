#include "platform/system/CrashJournal.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace velto::platform {
namespace {

constexpr std::array<int, 5> kFaultSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr const char kRunning[] = "running\n";
constexpr const char kCrashed[] = "crashed\n";
constexpr std::size_t kPathRoom = 4096;
constexpr std::size_t kMostRead = 8192;

// Written before the handlers are armed and only read by them.
std::array<char, kPathRoom> journalPath{};
std::array<struct sigaction, kFaultSignals.size()> previousFaultActions{};
bool journalArmed = false;

thread_local const char* threadCallingInto = nullptr;

// The outermost marked call of each thread takes a free watch for its time
// (no lock, no allocation); calls beyond the table are not watched. The
// render thread marks every plug-in block, so a mark costs one locked
// instruction: the watch's fields are published by the release store of
// `what`, and a watch numbers its calls itself.
struct CallWatch {
  std::atomic<bool> taken{false};
  std::atomic<const char*> what{nullptr};
  std::atomic<std::uint64_t> call{0};
  std::atomic<std::int64_t> startedMs{0};
};
constexpr int kWatchedCalls = 64;
std::array<CallWatch, kWatchedCalls> watches;
thread_local CallWatch* threadWatch = nullptr;  // this thread's outermost call's

// A watch waits for seconds: the coarse clock's few milliseconds are
// precise enough, and it is read without asking the kernel's timer.
std::int64_t NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

CallWatch* TakeWatch() {
  for (CallWatch& watch : watches) {
    if (!watch.taken.load(std::memory_order_relaxed) && !watch.taken.exchange(true, std::memory_order_acquire)) {
      return &watch;
    }
  }
  return nullptr;
}

// The watch's next call number: watch i numbers its calls i + 1, i + 1 +
// kWatchedCalls, ..., so that no two calls of any watches share a number.
std::uint64_t NextCallOf(const CallWatch& watch) {
  const std::uint64_t last = watch.call.load(std::memory_order_relaxed);
  if (last != 0) return last + kWatchedCalls;
  return static_cast<std::uint64_t>(&watch - watches.data()) + 1;
}

void StartWatching(CallWatch& watch, const char* what) {
  watch.startedMs.store(NowMs(), std::memory_order_relaxed);
  watch.call.store(NextCallOf(watch), std::memory_order_relaxed);
  watch.what.store(what, std::memory_order_release);
}

void StopWatching(CallWatch& watch) {
  watch.what.store(nullptr, std::memory_order_relaxed);
  watch.taken.store(false, std::memory_order_release);
}

// `what` first: when it names a call, the call's number and start are at
// least that call's.
MarkedCall Reading(const CallWatch& watch) {
  MarkedCall call;
  call.what = watch.what.load(std::memory_order_acquire);
  call.call = watch.call.load(std::memory_order_relaxed);
  call.startedMs = watch.startedMs.load(std::memory_order_relaxed);
  return call;
}

// The marked calls of the other threads, each as it is now.
template <class Visit>
void ForOtherThreadsCalls(Visit&& visit) {
  for (const CallWatch& watch : watches) {
    if (&watch == threadWatch) continue;
    const MarkedCall call = Reading(watch);
    if (call.what != nullptr && !visit(watch, call)) return;
  }
}

bool WriteAll(int file, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(file, bytes, size);
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool WriteJournal(const char* path, const char* state, const char* what) {
  const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return false;
  bool written = WriteAll(file, state, std::strlen(state));
  if (what != nullptr) {
    written = written && WriteAll(file, what, ::strnlen(what, kPathRoom)) && WriteAll(file, "\n", 1);
  }
  return ::close(file) == 0 && written;
}

std::size_t IndexOf(int signal) {
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
    if (kFaultSignals[i] == signal) return i;
  }
  return 0;
}

// Only calls that may run inside a signal handler. A fault from the
// instruction itself comes back when the handler returns, now to the
// previous handler; a signal sent (abort, kill) is sent again.
extern "C" void NoteFault(int signal, siginfo_t* info, void*) {
  WriteJournal(journalPath.data(), kCrashed, threadCallingInto);
  ::sigaction(signal, &previousFaultActions[IndexOf(signal)], nullptr);
  if (signal == SIGABRT || info == nullptr || info->si_code <= 0) ::raise(signal);
}

}  // namespace

LastRun ReadCrashJournal(const std::string& path) {
  LastRun run;
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return run;
  std::string text(kMostRead, '\0');
  const ssize_t got = ::read(file, text.data(), text.size());
  ::close(file);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  run.end = LastRunEnd::Killed;
  if (text.rfind(kCrashed, 0) != 0) return run;
  run.end = LastRunEnd::Crashed;
  const std::size_t start = sizeof kCrashed - 1;
  const std::size_t end = text.find('\n', start);
  if (end != std::string::npos) run.callingInto = text.substr(start, end - start);
  return run;
}

bool ArmCrashJournal(const std::string& path) {
  if (journalArmed) DisarmCrashJournal(false);
  if (path.empty() || path.size() >= journalPath.size() || !WriteJournal(path.c_str(), kRunning, nullptr)) {
    return false;
  }
  std::memcpy(journalPath.data(), path.c_str(), path.size() + 1);
  struct sigaction action {};
  action.sa_sigaction = NoteFault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i) ::sigaction(kFaultSignals[i], &action, &previousFaultActions[i]);
  journalArmed = true;
  return true;
}

void DisarmCrashJournal(bool keep) {
  if (!journalArmed) return;
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i) ::sigaction(kFaultSignals[i], &previousFaultActions[i], nullptr);
  journalArmed = false;
  if (!keep) ::unlink(journalPath.data());
}

void LeaveCrashJournalToParent() { DisarmCrashJournal(true); }

CrashJournalMark::CrashJournalMark(const char* what) : previous_(threadCallingInto) {
  threadCallingInto = what;
  if (previous_ != nullptr || what == nullptr || threadWatch != nullptr) return;
  if (CallWatch* watch = TakeWatch()) {
    StartWatching(*watch, what);
    threadWatch = watch;
  }
}

CrashJournalMark::~CrashJournalMark() {
  if (previous_ == nullptr && threadCallingInto != nullptr && threadWatch != nullptr) {
    StopWatching(*threadWatch);
    threadWatch = nullptr;
  }
  threadCallingInto = previous_;
}

MarkedCall MarkedCallRunningFor(std::int64_t ms) {
  MarkedCall found;
  const std::int64_t now = NowMs();
  ForOtherThreadsCalls([&](const CallWatch&, const MarkedCall& call) {
    if (now - call.startedMs < ms) return true;
    found = call;
    return false;
  });
  return found;
}

MarkedCall WaitForMarkedCalls(std::int64_t ms) {
  MarkedCall stuck;
  ForOtherThreadsCalls([&](const CallWatch& watch, const MarkedCall& call) {
    for (;;) {
      const MarkedCall now = Reading(watch);
      if (now.what == nullptr || now.call != call.call) return true;  // it returned
      if (NowMs() - call.startedMs >= ms) break;
      const timespec pause{0, 5 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
    stuck = call;
    return false;
  });
  return stuck;
}

}  // namespace velto::platform
