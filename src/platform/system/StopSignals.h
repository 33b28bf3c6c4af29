#pragma once
// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP). While a
// StopSignalScope lives they only set a flag, which start-up and the run loop
// read, so the program ends through its normal shut-down: settings saved,
// lock released.
#include <string>

namespace velto::platform {

class StopSignalScope {
 public:
  StopSignalScope();   // installs the handlers and clears the flag
  ~StopSignalScope();  // puts the previous handlers back and clears the flag
  StopSignalScope(const StopSignalScope&) = delete;
  StopSignalScope& operator=(const StopSignalScope&) = delete;
};

// While a blocking system box waits (the program's own window is not up, or
// no longer), no loop reads the flag: for the scope's life a stop signal
// ends the process at once, with the status shells expect (128 + signal).
// No work is lost: what holds the user's work is the interface, not up then.
class EndAtOnceOnStopSignal {
 public:
  EndAtOnceOnStopSignal();
  ~EndAtOnceOnStopSignal();
  EndAtOnceOnStopSignal(const EndAtOnceOnStopSignal&) = delete;
  EndAtOnceOnStopSignal& operator=(const EndAtOnceOnStopSignal&) = delete;
};

// The number of the first stop signal received, 0 while none has come.
int StopSignalReceived();
// How many stop signals have come (NoteStop's among them): each asks anew.
int StopSignalCount();
// Records a stop as if signal `number` had come, for an end the system
// announces otherwise (the display hanging up).
void NoteStop(int number);

// Ends the process at once with `status`, its output streams flushed, for
// an end that cannot wait for a thread stuck in foreign code.
[[noreturn]] void EndProcessNow(int status);

// One line on the standard error stream, for what the user must see even
// when no window could be opened.
void WriteErrorLine(const std::string& text);
// One line (or lines) on the standard output stream, for answers the user
// asked for on the command line.
void WriteOutputLine(const std::string& text);

}  // namespace velto::platform
