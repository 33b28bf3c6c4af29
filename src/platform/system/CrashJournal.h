#pragma once
// A note the program keeps on the disk while it runs, so that the next start
// knows how the last run ended: removed at a regular end, left as it was by a
// kill or a power cut, and rewritten by a fault with what the faulting thread
// was calling into (a plug-in library's path). The next start can then offer
// the work kept since, and switch off a plug-in that took the program down
// instead of opening the same project into the same crash.
#include <cstdint>
#include <string>

namespace velto::platform {

enum class LastRunEnd { Regular, Killed, Crashed };

struct LastRun {
  LastRunEnd end = LastRunEnd::Regular;
  std::string callingInto;  // what a crashed run was calling into; may be empty
};

// What the journal at `path` says of the run that wrote it: no journal is a
// regular end. Reads at most a few kilobytes of it.
LastRun ReadCrashJournal(const std::string& path);

// Writes the journal of a running program at `path` and arms the handlers of
// the fault signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): a fault
// rewrites the journal, then goes on to the handler that was there before
// (a debugger's or a sanitizer's report is kept). False when the journal
// cannot be written; the handlers are then not armed.
bool ArmCrashJournal(const std::string& path);
// Puts the previous handlers back and removes the journal (a regular end),
// or leaves it for the next start with `keep`.
void DisarmCrashJournal(bool keep);
// In a child process forked from the program: the journal is the parent's,
// and a fault of the child ends only the child.
void LeaveCrashJournalToParent();

// While it lives, a fault on this thread names `what` in the journal. The
// text must stay valid for the scope's life; scopes nest.
// The outermost mark of a thread also starts a watch of the call: another
// thread can see how long it has been inside (no lock, no allocation).
class CrashJournalMark {
 public:
  explicit CrashJournalMark(const char* what);
  ~CrashJournalMark();
  CrashJournalMark(const CrashJournalMark&) = delete;
  CrashJournalMark& operator=(const CrashJournalMark&) = delete;

 private:
  const char* previous_;
};

// A marked call another thread is inside: what it names and which call of
// that thread it is. `what` is null for none.
struct MarkedCall {
  const char* what = nullptr;
  std::uint64_t call = 0;
  std::int64_t startedMs = 0;  // on the monotonic clock
};
// A marked call another thread has been inside for `ms` or longer now.
MarkedCall MarkedCallRunningFor(std::int64_t ms);
// Waits until each marked call other threads are inside now has returned
// or has run for `ms`; the first that is still inside then (stuck: its
// thread cannot be waited for), else none.
MarkedCall WaitForMarkedCalls(std::int64_t ms);

}  // namespace velto::platform
