#pragma once
#include <optional>
#include <string>

namespace velto::platform {

// The value of an environment variable; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

// The folder the running executable lies in (a host path without the final
// slash); the current folder when the system cannot tell.
std::string ExecutableFolderPath();

// The current folder as a host path; empty when it cannot be read.
std::string CurrentFolderPath();

// `path` made absolute against the current folder (nothing is resolved or
// checked: "." and ".." steps stay as they are).
std::string AbsoluteHostPath(const std::string& path);

}  // namespace velto::platform
