#pragma once

namespace velto::platform {

// Scheduling of threads. Real-time scheduling (SCHED_FIFO) is only ever given
// to the engine's threads; the GUI thread keeps normal scheduling.

// True when the calling thread runs with the system's normal scheduling.
bool CallingThreadHasNormalScheduling();

// Moves the calling thread to background (SCHED_BATCH) or back to normal
// scheduling; false with `error` set when the system refuses.
bool SetCallingThreadBackground(bool background, int& error);

// An engine thread holds one of these for as long as it runs: while real-time
// scheduling is wanted, every registered thread runs under SCHED_FIFO.
class EngineThreadRegistration {
 public:
  EngineThreadRegistration();
  ~EngineThreadRegistration();
  EngineThreadRegistration(const EngineThreadRegistration&) = delete;
  EngineThreadRegistration& operator=(const EngineThreadRegistration&) = delete;
};

// Gives every registered engine thread real-time scheduling (on) or normal
// scheduling (off), and threads registered later the same. False with the
// system's `error` when any thread could not be changed (typically EPERM
// without a real-time allowance); the threads keep what the system left them.
bool SetEngineThreadsRealTime(bool on, int& error);

// Whether real-time scheduling is currently wanted for engine threads.
bool EngineThreadsRealTimeWanted();

// The number of engine threads registered (for tests).
int RegisteredEngineThreadCount();

}  // namespace velto::platform
