#pragma once
// The X server's view of the running program for the whole-program tests:
// pictures of the main window's client area and clicks at points of it,
// through the X server's test extension, as a user's hand would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SplashKey.h"
#include "gui/skin/BmpFile.h"
#include "gui/canvas/Canvas.h"
#include "platform/window/MainWindow.h"

#if VELTO_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "support/XUser.h"
// The requests of the X server's test extension the user's hand needs.
extern "C" int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
extern "C" int XTestFakeButtonEvent(Display* display, unsigned int button, int press, unsigned long delay);
extern "C" int XTestFakeKeyEvent(Display* display, unsigned int keycode, int press, unsigned long delay);
#endif

namespace velto::test {

#if VELTO_HAVE_XTEST

// The X server's view of the program: pictures of the window's client area,
// the pointer, its left button and the Control key.
class XView {
 public:
  explicit XView(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~XView() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Open() const { return display_ != nullptr; }

  std::unique_ptr<Canvas> Grab() const {
    const platform::ClientArea area = platform::MainWindowClientArea();
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                              ZPixmap);
    if (image == nullptr) return nullptr;
    auto canvas = Canvas::Create(PixelType::Rgb32, area.height, area.width);
    if (canvas != nullptr) {
      if (HoldsCanvasPixels(*image, *canvas)) {
        CopyRows(*image, *canvas);
      } else {
        ConvertPixels(*image, *canvas);
      }
    }
    XDestroyImage(image);
    return canvas;
  }

  // The pointer to a point of the client area.
  void MoveTo(std::int32_t y, std::int32_t x) const {
    const platform::ClientArea area = platform::MainWindowClientArea();
    XTestFakeMotionEvent(display_, -1, area.x + x, area.y + y, 0);
    XFlush(display_);
  }
  // The left button pressed or released where the pointer is.
  void Button(bool down) const {
    XTestFakeButtonEvent(display_, 1, down ? True : False, 0);
    XFlush(display_);
  }
  void Control(bool down) const {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Control_L), down ? True : False, 0);
    XFlush(display_);
  }
  // A key pressed and released, by its X key symbol (XK_Down ...).
  void Key(unsigned long keysym) const {
    const unsigned int code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XFlush(display_);
  }
  // A key pressed and released with Shift held.
  void ShiftedKey(unsigned long keysym) const {
    const unsigned int shift = XKeysymToKeycode(display_, XK_Shift_L);
    XTestFakeKeyEvent(display_, shift, True, 0);
    Key(keysym);
    XTestFakeKeyEvent(display_, shift, False, 0);
    XFlush(display_);
  }
  // The icon the desktop is given for a top-level window (_NET_WM_ICON:
  // width, height, then that many ARGB pixels), the first one found; empty
  // when no window has one.
  std::vector<unsigned long> WindowIcon() const {
    const Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> words;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return words;
    for (unsigned int i = 0; i < count && words.empty(); ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      const int got = XGetWindowProperty(display_, children[i], icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                                         &items, &after, &data);
      if (got == Success && data != nullptr && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        words.assign(longs, longs + items);
      }
      if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return words;
  }
  // A left click at a point of the client area, pressed and released there.
  void Click(std::int32_t y, std::int32_t x) const {
    MoveTo(y, x);
    Button(true);
    Button(false);
  }
  // A right click at a point of the client area.
  void RightClick(std::int32_t y, std::int32_t x) const {
    MoveTo(y, x);
    XTestFakeButtonEvent(display_, 3, True, 0);
    XTestFakeButtonEvent(display_, 3, False, 0);
    XFlush(display_);
  }

 private:
  // The server's pixels are the canvas's own when they are little-endian
  // 32-bit words of 8-bit red, green and blue in the canvas's order (Xvfb's
  // 24-bit screen here): rows are then copied whole, which pictures of the
  // whole screen, taken at every look of some users, need.
  static bool HoldsCanvasPixels(const XImage& image, const Canvas& canvas) {
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
           image.green_mask == 0xFF00 && image.blue_mask == 0xFF &&
           canvas.PixelOf(MakeColour(0x12, 0x34, 0x56)) == 0x123456u;
  }
  static void CopyRows(const XImage& image, Canvas& canvas) {
    const auto rowBytes = static_cast<std::size_t>(canvas.Width()) * 4;
    for (int y = 0; y < canvas.Height(); ++y) {
      std::uint8_t* row = canvas.PixelAddress(y, 0);
      std::memcpy(row, image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line, rowBytes);
      // The byte above red is the server's padding, 0 in the canvas's pixels.
      for (std::size_t pad = 3; pad < rowBytes; pad += 4) row[pad] = 0;
    }
  }
  static void ConvertPixels(XImage& image, Canvas& canvas) {
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        const unsigned long pixel = XGetPixel(&image, x, y);
        canvas.StoreRawPixel(y, x, canvas.PixelOf(MakeColour((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)));
      }
    }
  }

  Display* display_;
};

// F12 (no FastKey's) pressed into the program's window through the test's
// X server ($DISPLAY): a key ends the splash.
inline void PressF12ToEndSplash() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) return;
  XUser user(display);
  if (user.Connected() && user.FindWindow()) user.Press(XK_F12);
}
inline const bool kSplashEndsWithAKey = (SplashEndingKey() = &PressF12ToEndSplash, true);

// Saves what the X server shows for people to look at.
inline void SavePicture(const Canvas& canvas, const std::string& name) {
  const std::string file = name + ".Bmp";
  ASSERT_EQ(SaveBitmapFile(canvas, 0, 0, -1, -1, ("@AF\\" + file).c_str()), Outcome::Done);
  std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
  std::filesystem::copy_file(std::filesystem::path(std::getenv("VELTO_HOME")) / file, std::filesystem::path(VELTO_TEST_PICTURE_DIR) / file,
                std::filesystem::copy_options::overwrite_existing);
}

#endif

}  // namespace velto::test
