/*
 * Looks in the environment and the file system for a session bus that can be reached or started,
 * and blocks the search for one while a guard object lives if there is none. The guard's
 * constructor runs the check and sets an address that fails at once; its destructor removes it.
 * The two share the address variable, and skipped_ records whether the guard set it.
 */
#include "platform/SessionBus.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/HostEnvironment.h"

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
    // A path of "/opt/bin::/bin" gives "/opt/bin", "" and "/bin"; Executable turns the empty entry
    // down.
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

bool SessionBusReachable(const std::string& launcherFolder) {
  const std::optional<std::string> address = EnvironmentValue(kAddressVariable);
  if (address) return true;  // set, even empty: the library's own affair
  return UserBusSocketExists() || Executable(launcherFolder) || LauncherOnSearchPath();
}

UnreachableSessionBusSkipped::UnreachableSessionBusSkipped() {
  if (SessionBusReachable()) return;
  // When setenv fails, skipped_ stays false and the destructor leaves the variable alone.
  skipped_ = ::setenv(kAddressVariable, kNoAddress, 0) == 0;
}

UnreachableSessionBusSkipped::~UnreachableSessionBusSkipped() {
  if (skipped_) ::unsetenv(kAddressVariable);
}

}  // namespace velto::platform
