#pragma once
// The program's one window on the desktop, through SDL: opening it in one of
// its modes, where its client area lies, minimising and restoring it, the
// pixels it shows and a periodic wake-up of the event pump.
//
// The window's pixels are a 32-bit buffer (0x00RRGGBB per pixel) of the
// client size: callers write a rectangle into it and then show that
// rectangle. Where the display's own format differs, the buffer is a staging
// copy converted while showing.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace velto::platform {

enum class WindowMode {
  FullScreen,  // borderless over the whole desktop
  Maximised,   // a framed, sizable window the window manager maximises
  Fixed,       // a framed window of the given client rectangle, not sizable
};

struct WindowPlacement {
  WindowMode mode = WindowMode::Fixed;
  // The client rectangle on the screen: the whole screen for FullScreen,
  // the first placement before maximising for Maximised.
  int top = 0;
  int left = 0;
  int height = 480;
  int width = 640;
};

// Where the client area lies on the screen and its size.
struct ClientArea {
  int y = 0;
  int x = 0;
  int height = 0;
  int width = 0;
};

// Opens (or, when open, replaces) the main window with the title (UTF-8)
// and shows it; false when the system refuses.
bool OpenMainWindow(const char* title, const WindowPlacement& placement);
bool MainWindowIsOpen();
// The system id of the open main window (SDL's window id), 0 when closed.
std::uint32_t MainWindowId();
// Names the window in its title bar (the text in Windows-1252).
void SetMainWindowTitle(const char* title);
// The window's icon on the desktop (the title bar, the task list): ARGB
// pixels (0xAARRGGBB), row after row, copied; kept for a window opened
// later. Null or a size outside 1 to kMaxIconSide leaves later windows
// without one.
inline constexpr int kMaxIconSide = 256;
void SetMainWindowIcon(const std::uint32_t* argb, int height, int width);
// Closes the window (the program's end; tests).
void CloseMainWindow();
// The window's client area now; all zero without a window.
ClientArea MainWindowClientArea();
// The desktop's usable rectangle (without panels), for a maximised window's
// first size; the whole desktop where the system does not say.
ClientArea UsableDesktopArea();

void MinimiseMainWindow();
// Shows the window again after MinimiseMainWindow, maximised or not.
void RestoreMainWindow(bool maximised);

// ---- pixels
struct WindowPixels {
  std::uint32_t* pixels = nullptr;  // 0x00RRGGBB, row after row
  int pitch = 0;                    // pixels from one row to the next
  int height = 0;
  int width = 0;
};
// The buffer to write the window's pixels into; false without a window.
bool WindowPixelBuffer(WindowPixels& buffer);
// Shows the rectangle of the buffer in the window (clipped to it).
void ShowWindowPixels(int y, int x, int height, int width);
// A rectangle of the buffer, in window pixels.
struct PixelRect {
  int y = 0, x = 0, height = 0, width = 0;
};
// Shows the rectangles in their order, each sent to the display on its own,
// with one wait for the display after the last: strips of one transfer cost
// no round trip each.
void ShowWindowPixelRects(std::span<const PixelRect> rects);
// While one lives, the rectangles shown are kept and sent together when the
// outermost one ends, with one wait for the display instead of one a call:
// for a redraw of several parts of the screen that the user sees as one.
// The window's pixels themselves change at once. Whatever looks at the
// window's input or waits for it shows the rectangles kept so far first
// (ShowKeptWindowRects), so a question drawn meanwhile is seen.
void ShowKeptWindowRects();
// How many times rectangles went to the display so far (tests).
std::uint64_t WindowDisplayUpdates();
class ShownRectsTogether {
 public:
  ShownRectsTogether();
  ~ShownRectsTogether();
  ShownRectsTogether(const ShownRectsTogether&) = delete;
  ShownRectsTogether& operator=(const ShownRectsTogether&) = delete;
};
// The pixel the window shows at client (y, x) as 0x00RRGGBB, or 0 outside.
std::uint32_t WindowPixelAt(int y, int x);

// Moves the pointer to client (y, x) of the window; false without a window or
// where the system refuses to move it (Wayland, and X clients under it).
// While a warp record is in use the pointer stays where it is: the warp is
// noted in the record and answered as the record says.
bool WarpPointerInWindow(int y, int x);

// ---- warps noted instead of made, for tests that run without a window
struct PointerWarpRecord {
  std::vector<std::pair<int, int>> targets;  // (y, x) of every warp asked, in order
  bool systemMoves = false;                  // the answer: whether the system moved the pointer
};
// Null puts the window system back in charge of warps.
void RecordPointerWarps(PointerWarpRecord* record);

// Sleeps the calling thread for `ms` milliseconds of the system's clock.
void SleepMilliseconds(std::uint32_t ms);

// The reason of the last window failure, for the log.
std::string LastWindowError();

}  // namespace velto::platform
