#pragma once
#include <string>

namespace velto::platform {

// Whether the D-Bus library could reach a session bus: its address in the
// environment, the user's bus socket in the runtime folder, or dbus-launch in
// `launcherFolder` or on the search path to start one.
bool SessionBusReachable(const std::string& launcherFolder = "/usr/bin");

// Whether the calling thread is the process's only one: the environment may
// then be changed, as nothing can read it meanwhile (the C library's getenv
// and setenv are not safe against each other).
bool ProcessHasOneThread();

// While it lives, a session bus that cannot be reached is not looked for:
// without an address the D-Bus library forks the process to run dbus-launch,
// which costs the video start several milliseconds even where that program
// is missing and the fork can only fail. The environment is changed only
// while the process has one thread, and put back after when it still has
// one; else the address stays, as harmless as it was useful (no bus could
// be reached either way).
class UnreachableSessionBusSkipped {
 public:
  UnreachableSessionBusSkipped();
  ~UnreachableSessionBusSkipped();
  UnreachableSessionBusSkipped(const UnreachableSessionBusSkipped&) = delete;
  UnreachableSessionBusSkipped& operator=(const UnreachableSessionBusSkipped&) = delete;

 private:
  bool skipped_ = false;
};

}  // namespace velto::platform
