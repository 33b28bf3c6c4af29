#include "platform/window/Display.h"

#include <SDL.h>

#include "platform/window/DisplayLoss.h"
#include "platform/window/MainWindow.h"
#include "platform/window/MouseCursors.h"
#include "platform/window/SessionBus.h"

namespace velto::platform {
namespace {

// The video subsystem stays up once started; the main window needs it later.
bool VideoUpOnce() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // Stop signals are the program's own (StopSignals.h): SDL would turn them
  // into quit events nobody reads yet.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL asks for the session bus once, here (screen saver, input methods).
  const UnreachableSessionBusSkipped noBusLaunch;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // After SDL's start, so that the answer to a lost display is the program's.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr && SDL_strcmp(driver, "x11") == 0) {
    WatchForDisplayLoss();
  }
  return true;
}

}  // namespace

bool StartVideo() { return VideoUpOnce(); }

void StopVideo() {
  CloseMainWindow();
  FreeCursors();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool ReadDisplayMode(DisplayMode& mode) {
  if (!StartVideo()) return false;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
  mode.height = desktop.h;
  mode.width = desktop.w;
  mode.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
  return true;
}

bool ScreenSaverEnabled() { return StartVideo() && SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void EnableScreenSaver(bool on) {
  if (!StartVideo()) return;
  if (on) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

}  // namespace velto::platform
