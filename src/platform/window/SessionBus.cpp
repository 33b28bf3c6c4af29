#include "platform/window/SessionBus.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/system/HostEnvironment.h"

namespace velto::platform {
namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of a kind the D-Bus library does not know: it fails at once.
constexpr const char* kNoAddress = "disabled:";

bool Executable(const std::string& folder) {
  if (folder.empty()) return false;
  return ::access((folder + "/dbus-launch").c_str(), X_OK) == 0;
}

bool LauncherOnSearchPath() {
  const std::optional<std::string> path = EnvironmentValue("PATH");
  if (!path) return false;
  std::string_view rest = *path;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    if (Executable(std::string(rest.substr(0, colon)))) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

bool UserBusSocketExists() {
  const std::optional<std::string> runtime = EnvironmentValue("XDG_RUNTIME_DIR");
  return runtime && !runtime->empty() && ::access((*runtime + "/bus").c_str(), F_OK) == 0;
}

}  // namespace

bool ProcessHasOneThread() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::strtol(line.c_str() + 8, nullptr, 10) == 1;
  }
  return false;  // cannot tell: as if others ran
}

bool SessionBusReachable(const std::string& launcherFolder) {
  const std::optional<std::string> address = EnvironmentValue(kAddressVariable);
  if (address) return true;  // set, even empty: the library's own affair
  return UserBusSocketExists() || Executable(launcherFolder) || LauncherOnSearchPath();
}

UnreachableSessionBusSkipped::UnreachableSessionBusSkipped() {
  if (SessionBusReachable() || !ProcessHasOneThread()) return;
  skipped_ = ::setenv(kAddressVariable, kNoAddress, 0) == 0;
}

UnreachableSessionBusSkipped::~UnreachableSessionBusSkipped() {
  // The video start may have started threads of its own meanwhile.
  if (skipped_ && ProcessHasOneThread()) ::unsetenv(kAddressVariable);
}

}  // namespace velto::platform
