#pragma once
// The two halves of a host ("/") path, as the file functions split them.
#include <string>

namespace velto::platform {

// The name after the last "/", or the whole path when it has none.
inline std::string HostNamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder before the last "/": "." when there is none, "/" for the root.
inline std::string HostFolderPart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace velto::platform
