#pragma once
#include <string>

namespace velto::platform {

// The user's desktop folder as the desktop's user-folder settings name it
// (XDG_DESKTOP_DIR), else ~/Desktop when that exists; empty when unknown.
std::string DesktopFolder();

}  // namespace velto::platform
