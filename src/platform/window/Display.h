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

// Starts the video system once (it stays up for the main window); false
// when no video driver could start.
bool StartVideo();
// Closes the main window and stops the video system, so that the next start
// takes the display named then (tests that move to another display).
void StopVideo();

// The screen saver: whether it is on now, and switching it.
bool ScreenSaverEnabled();
void EnableScreenSaver(bool on);

}  // namespace velto::platform
