#pragma once
#include <string>

namespace velto::platform {

// The user's home folder ($HOME, when it is a folder); empty when unknown.
std::string HomeFolder();

// The user's desktop folder as the desktop's user-folder settings name it
// (XDG_DESKTOP_DIR), else ~/Desktop when that exists; empty when unknown.
std::string DesktopFolder();

// The user's music folder as the user-folder settings name it
// (XDG_MUSIC_DIR), else ~/Music when that exists; empty when unknown.
std::string MusicFolder();

// The user's own folder of the program's saved projects (the auto-save and
// error files): $XDG_DATA_HOME/Velto/Projects, else
// ~/.local/share/Velto/Projects; made when missing. Empty when unknown.
std::string UserProjectsFolder();

// The user's own folder of the program's settings (the settings files, the
// MIDI players, the fast keys): $XDG_CONFIG_HOME/Velto, else
// ~/.config/Velto; made when missing. Empty when unknown.
std::string UserConfigFolder();

// The user's own folder of application launchers (desktop entries):
// $XDG_DATA_HOME/applications, else ~/.local/share/applications; made when
// missing. Empty when unknown.
std::string UserApplicationsFolder();

}  // namespace velto::platform
