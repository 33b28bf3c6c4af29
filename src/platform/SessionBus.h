#pragma once
#include <string>

namespace velto::platform {

// Whether the D-Bus library could reach a session bus: its address in the
// environment, the user's bus socket in the runtime folder, or dbus-launch in
// `launcherFolder` or on the search path to start one.
bool SessionBusReachable(const std::string& launcherFolder = "/usr/bin");

// While it lives, a session bus that cannot be reached is not looked for:
// without an address the D-Bus library forks the process to run dbus-launch,
// which costs the video start several milliseconds even where that program
// is missing and the fork can only fail. The environment is put back after.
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
