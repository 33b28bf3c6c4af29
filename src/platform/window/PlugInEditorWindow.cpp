/*
 * Manages X11 child windows inside the SDL main window and reads their pixels back. Each call
 * looks up the display and main window afresh through SDL, so none of it is cached, and without an
 * X11 main window the calls do nothing or report failure. The caller keeps the id from opening,
 * passes it to the other calls and ends with the closing one. Requests go over SDL's own
 * connection.
 */
#include "platform/window/PlugInEditorWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

#include "platform/window/MainWindow.h"

namespace velto::platform {
namespace {

struct X11Parent {
  Display* display = nullptr;
  Window window = 0;
};

X11Parent MainX11Window() {
  SDL_Window* window = SDL_GetWindowFromID(MainWindowId());
  if (window == nullptr) return {};
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the structure, so it must be set first.
  SDL_VERSION(&info.version);
  // The x11 member belongs to a union and is valid only for this subsystem.
  if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

}  // namespace

bool PlugInEditorWindowsPossible() { return MainX11Window().display != nullptr; }

std::uintptr_t OpenPlugInEditorChild(int y, int x, int height, int width) {
  const X11Parent parent = MainX11Window();
  if (parent.display == nullptr) return 0;
  const int screen = DefaultScreen(parent.display);
  // X11 refuses a zero size, and a negative one would become huge as unsigned, so both are raised
  // to 1.
  const Window child =
      XCreateSimpleWindow(parent.display, parent.window, x, y, static_cast<unsigned>(width < 1 ? 1 : width),
                          static_cast<unsigned>(height < 1 ? 1 : height), 0, BlackPixel(parent.display, screen),
                          BlackPixel(parent.display, screen));
  if (child == 0) return 0;
  XMapRaised(parent.display, child);
  // Waits until the server has handled the requests, so the window exists there before its id is
  // handed out, even for a client on another connection.
  XSync(parent.display, False);
  return static_cast<std::uintptr_t>(child);
}

void ResizePlugInEditorChild(std::uintptr_t window, int height, int width) {
  const X11Parent parent = MainX11Window();
  if (parent.display == nullptr || window == 0) return;
  XResizeWindow(parent.display, static_cast<Window>(window), static_cast<unsigned>(width < 1 ? 1 : width),
                static_cast<unsigned>(height < 1 ? 1 : height));
  XSync(parent.display, False);
}

void ShowPlugInEditorChild(std::uintptr_t window, bool show) {
  const X11Parent parent = MainX11Window();
  if (parent.display == nullptr || window == 0) return;
  if (show) {
    XMapRaised(parent.display, static_cast<Window>(window));
  } else {
    // Unmapping only hides the window; its id stays valid for showing it again.
    XUnmapWindow(parent.display, static_cast<Window>(window));
  }
  XSync(parent.display, False);
}

void ClosePlugInEditorChild(std::uintptr_t window) {
  const X11Parent parent = MainX11Window();
  if (parent.display == nullptr || window == 0) return;
  // Windows created inside the child are destroyed with it.
  XDestroyWindow(parent.display, static_cast<Window>(window));
  XSync(parent.display, False);
}

bool ReadPlugInEditorChild(std::uintptr_t window, int& height, int& width, std::string& pixels) {
  const X11Parent parent = MainX11Window();
  if (parent.display == nullptr || window == 0) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(parent.display, static_cast<Window>(window), &attributes) == 0) return false;
  // Reads the size the server reports now, not the one last asked for. The child must be mapped
  // and on the screen for this.
  XImage* image = XGetImage(parent.display, static_cast<Window>(window), 0, 0,
                            static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  height = attributes.height;
  width = attributes.width;
  pixels.clear();
  pixels.reserve(static_cast<std::size_t>(height) * static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto value = static_cast<std::uint32_t>(XGetPixel(image, x, y));
      // Four bytes a pixel in the host's byte order: on a little-endian machine 0x112233 is stored
      // as 33 22 11 00.
      pixels.append(reinterpret_cast<const char*>(&value), 4);
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace velto::platform
