#include "platform/window/MainWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/window/Display.h"
#include "platform/window/DisplayLoss.h"
#include "platform/system/HostNames.h"
#include "platform/system/VirtualMemory.h"
#include "platform/window/WindowEventQueue.h"

namespace velto::platform {
namespace {

struct WindowState {
  SDL_Window* window = nullptr;
  // Used only where the window's surface is not 32-bit XRGB.
  std::vector<std::uint32_t> staging;
  int stagingWidth = 0;
  int stagingHeight = 0;
  std::string lastError;
  // The icon, kept so that a window opened again shows it as well.
  std::vector<std::uint32_t> icon;
  int iconHeight = 0;
  int iconWidth = 0;
  // Rectangles kept while ShownRectsTogether lives (its nesting depth).
  std::vector<PixelRect> keptRects;
  int keepDepth = 0;
  std::uint64_t displayUpdates = 0;
  // The pixels last handed out, their pages already asked for.
  const void* preparedPixels = nullptr;
};

WindowState& State() {
  static WindowState state;
  return state;
}

// Set only by tests: the running program always warps through SDL.
PointerWarpRecord*& WarpRecord() {
  static PointerWarpRecord* record = nullptr;
  return record;
}

bool IsXrgb(const SDL_Surface& surface) {
  return surface.format->format == SDL_PIXELFORMAT_RGB888 || surface.format->format == SDL_PIXELFORMAT_ARGB8888;
}

Uint32 WindowFlags(WindowMode mode) {
  switch (mode) {
    case WindowMode::FullScreen:
      return SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    case WindowMode::Maximised:
      return SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED;
    case WindowMode::Fixed:
      break;
  }
  return 0;
}

// Wayland lets no client move the pointer: SDL's own Wayland driver drops a
// warp, and the compositor drops an X client's warp too while that client runs
// through XWayland in a Wayland session (which it names in WAYLAND_DISPLAY).
bool SystemRefusesWarps() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  if (SDL_strcmp(driver, "wayland") == 0) return true;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return SDL_strcmp(driver, "x11") == 0 && wayland != nullptr && wayland[0] != '\0';
}

SDL_Surface* Surface() {
  WindowState& state = State();
  return state.window != nullptr ? SDL_GetWindowSurface(state.window) : nullptr;
}

// A new surface (a new window, a new size) is filled whole before it is
// first shown: its pages are asked for in one call rather than one fault at
// a time, which on a virtual machine costs several times as much.
void PrepareNewPixels(const SDL_Surface& surface) {
  WindowState& state = State();
  if (surface.pixels == state.preparedPixels || surface.pitch <= 0 || surface.h <= 0) return;
  state.preparedPixels = surface.pixels;
  PreparePagesForWriting(surface.pixels, static_cast<std::size_t>(surface.pitch) * static_cast<std::size_t>(surface.h));
}

void ApplyIcon(WindowState& state) {
  if (state.window == nullptr || state.icon.empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(state.icon.data(), state.iconWidth, state.iconHeight, 32,
                                                            state.iconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(state.window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

void SetMainWindowIcon(const std::uint32_t* argb, int height, int width) {
  WindowState& state = State();
  state.icon.clear();
  state.iconHeight = state.iconWidth = 0;
  if (argb == nullptr || height <= 0 || width <= 0 || height > kMaxIconSide || width > kMaxIconSide) return;
  state.icon.assign(argb, argb + static_cast<std::size_t>(height) * static_cast<std::size_t>(width));
  state.iconHeight = height;
  state.iconWidth = width;
  ApplyIcon(state);
}

void SetMainWindowTitle(const char* title) {
  if (State().window != nullptr) SDL_SetWindowTitle(State().window, Cp1252ToUtf8(title).c_str());
}

bool OpenMainWindow(const char* title, const WindowPlacement& placement) {
  WindowState& state = State();
  if (!StartVideo()) {
    state.lastError = SDL_GetError();
    return false;
  }
  // Closing the window is a request the program answers itself (QUIT); SDL
  // must not turn it into an end of its own.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The window's pixels are written by the program itself: the system's own
  // frame buffer shows them exactly, without a graphics driver in between.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that activates the window is a click like any other.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  CloseMainWindow();
  const int height = std::max(placement.height, 1);
  const int width = std::max(placement.width, 1);
  state.window = SDL_CreateWindow(title, placement.left, placement.top, width, height,
                                  WindowFlags(placement.mode) | SDL_WINDOW_SHOWN);
  if (state.window == nullptr) {
    state.lastError = SDL_GetError();
    return false;
  }
  ApplyIcon(state);
  StartWindowEvents();
  return true;
}

std::uint32_t MainWindowId() { return State().window != nullptr ? SDL_GetWindowID(State().window) : 0; }

bool MainWindowIsOpen() { return State().window != nullptr; }

void CloseMainWindow() {
  WindowState& state = State();
  StopWindowTimer();
  if (state.window != nullptr) SDL_DestroyWindow(state.window);
  state.window = nullptr;
  state.staging.clear();
  state.stagingWidth = state.stagingHeight = 0;
  state.keptRects.clear();
  state.preparedPixels = nullptr;
}

ClientArea MainWindowClientArea() {
  ClientArea area;
  SDL_Window* window = State().window;
  if (window == nullptr) return area;
  SDL_GetWindowPosition(window, &area.x, &area.y);
  SDL_GetWindowSize(window, &area.width, &area.height);
  return area;
}

ClientArea UsableDesktopArea() {
  ClientArea area;
  SDL_Rect usable{};
  if (StartVideo() && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    area = ClientArea{usable.y, usable.x, usable.h, usable.w};
  }
  return area;
}

void MinimiseMainWindow() {
  if (SDL_Window* window = State().window) SDL_MinimizeWindow(window);
}

void RestoreMainWindow(bool maximised) {
  SDL_Window* window = State().window;
  if (window == nullptr) return;
  if (maximised) {
    SDL_MaximizeWindow(window);
  } else {
    SDL_RestoreWindow(window);
  }
  SDL_RaiseWindow(window);
}

bool WindowPixelBuffer(WindowPixels& buffer) {
  SDL_Surface* surface = Surface();
  if (surface == nullptr) return false;
  if (IsXrgb(*surface)) {
    PrepareNewPixels(*surface);
    buffer = WindowPixels{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, surface->h, surface->w};
    return true;
  }
  WindowState& state = State();
  if (state.stagingWidth != surface->w || state.stagingHeight != surface->h) {
    state.staging.assign(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h), 0);
    state.stagingWidth = surface->w;
    state.stagingHeight = surface->h;
  }
  buffer = WindowPixels{state.staging.data(), surface->w, surface->h, surface->w};
  return true;
}

namespace {

// Clips the rectangle to the surface and, when the window's pixels are not
// the buffer's, converts it from the staging buffer; false when nothing is left.
bool PrepareShownRect(SDL_Surface& surface, const PixelRect& shown, SDL_Rect& rect) {
  const int top = std::max(shown.y, 0), left = std::max(shown.x, 0);
  const int bottom = std::min(shown.y + shown.height, surface.h), right = std::min(shown.x + shown.width, surface.w);
  if (bottom <= top || right <= left) return false;
  WindowState& state = State();
  if (!IsXrgb(surface) && state.stagingWidth == surface.w && state.stagingHeight == surface.h) {
    const std::uint32_t* from = state.staging.data() + static_cast<std::size_t>(top) * surface.w + left;
    auto* to = static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::size_t>(top) * surface.pitch +
               static_cast<std::size_t>(left) * surface.format->BytesPerPixel;
    SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_RGB888, from, surface.w * 4,
                      surface.format->format, to, surface.pitch);
  }
  rect = SDL_Rect{left, top, right - left, bottom - top};
  return true;
}

bool CoversWholeSurface(const SDL_Surface& surface, const std::vector<SDL_Rect>& rects) {
  return std::any_of(rects.begin(), rects.end(), [&](const SDL_Rect& rect) {
    return rect.x == 0 && rect.y == 0 && rect.w == surface.w && rect.h == surface.h;
  });
}

}  // namespace

void ShowWindowPixels(int y, int x, int height, int width) {
  const PixelRect rect{y, x, height, width};
  ShowWindowPixelRects({&rect, 1});
}

void ShowWindowPixelRects(std::span<const PixelRect> rects) {
  WindowState& state = State();
  if (state.keepDepth > 0) {
    state.keptRects.insert(state.keptRects.end(), rects.begin(), rects.end());
    return;
  }
  SDL_Surface* surface = DisplayLost() ? nullptr : Surface();
  if (surface == nullptr) return;
  std::vector<SDL_Rect> shown;
  shown.reserve(rects.size());
  for (const PixelRect& rect : rects) {
    if (SDL_Rect clipped{}; PrepareShownRect(*surface, rect, clipped)) shown.push_back(clipped);
  }
  // SDL sends every rectangle and then waits for the display once.
  if (shown.empty()) return;
  if (CoversWholeSurface(*surface, shown)) NoteWholeWindowShown();
  SDL_UpdateWindowSurfaceRects(state.window, shown.data(), static_cast<int>(shown.size()));
  ++state.displayUpdates;
}

std::uint64_t WindowDisplayUpdates() { return State().displayUpdates; }

void ShowKeptWindowRects() {
  WindowState& state = State();
  if (state.keptRects.empty()) return;
  const std::vector<PixelRect> kept = std::move(state.keptRects);
  state.keptRects.clear();
  const int depth = std::exchange(state.keepDepth, 0);
  ShowWindowPixelRects(kept);
  state.keepDepth = depth;
}

ShownRectsTogether::ShownRectsTogether() { ++State().keepDepth; }

ShownRectsTogether::~ShownRectsTogether() {
  if (--State().keepDepth == 0) ShowKeptWindowRects();
}

std::uint32_t WindowPixelAt(int y, int x) {
  SDL_Surface* surface = Surface();
  if (surface == nullptr || y < 0 || x < 0 || y >= surface->h || x >= surface->w) return 0;
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
  const std::uint8_t bytes = surface->format->BytesPerPixel;
  Uint32 pixel = 0;
  switch (bytes) {
    case 4:
      SDL_memcpy(&pixel, row + 4 * x, 4);
      break;
    case 2: {
      Uint16 value = 0;
      SDL_memcpy(&value, row + 2 * x, 2);
      pixel = value;
      break;
    }
    default:
      pixel = row[x * bytes];
      break;
  }
  Uint8 red = 0, green = 0, blue = 0;
  SDL_GetRGB(pixel, surface->format, &red, &green, &blue);
  return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

bool WarpPointerInWindow(int y, int x) {
  if (PointerWarpRecord* record = WarpRecord()) {
    record->targets.emplace_back(y, x);
    return record->systemMoves;
  }
  SDL_Window* window = State().window;
  if (window == nullptr || DisplayLost() || SystemRefusesWarps()) return false;
  SDL_WarpMouseInWindow(window, x, y);
  return true;
}

void RecordPointerWarps(PointerWarpRecord* record) { WarpRecord() = record; }

void SleepMilliseconds(std::uint32_t ms) { SDL_Delay(ms); }

std::string LastWindowError() { return State().lastError; }

}  // namespace velto::platform
