#pragma once

namespace velto::platform {

// The desktop's size and depth as the display reports them.
struct DisplayMode {
  int height = 0;
  int width = 0;
  int bitsPerPixel = 0;
};

// False when there is no display at all (no video driver could start).
bool ReadDisplayMode(DisplayMode& mode);

// The screen saver: whether it is on now, and switching it.
bool ScreenSaverEnabled();
void EnableScreenSaver(bool on);

}  // namespace velto::platform
