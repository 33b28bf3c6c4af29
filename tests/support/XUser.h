#pragma once
// A user at a virtual X server: finds the program's window, gives it the
// keyboard, presses keys and clicks into it, and reads its pixels and title
// back, all through the X server as a window manager and a keyboard would.
// Needs the X11 client library (VELTO_HAVE_X11).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace velto::test {

class XUser {
 public:
  // X errors (a window that closed meanwhile) are answered by the calls'
  // results, never by ending the process.
  explicit XUser(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XUser() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XUser(const XUser&) = delete;
  XUser& operator=(const XUser&) = delete;

  bool Connected() const { return display_ != nullptr; }

  // The first mapped top-level window with a name; true once there is one.
  bool FindWindow() {
    window_ = 0;
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, root, &root, &parent, &children, &count) == 0) return false;
    for (unsigned i = 0; i < count && window_ == 0; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
      if (!Title(children[i]).empty()) window_ = children[i];
    }
    if (children != nullptr) XFree(children);
    return window_ != 0;
  }

  std::string Title() { return window_ != 0 ? Title(window_) : std::string(); }

  // Presses and releases the key of `keysym` with the modifier mask (ShiftMask,
  // ControlMask ...) held, into the window.
  // The modifier keys go down before and up after it, as a typist's do.
  void Press(KeySym keysym, unsigned modifiers = 0) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    static constexpr struct {
      unsigned mask;
      KeySym key;
    } kModifiers[] = {{ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}};
    unsigned held = 0;
    for (const auto& m : kModifiers) {
      if ((modifiers & m.mask) == 0) continue;
      SendKey(KeyPress, XKeysymToKeycode(display_, m.key), held);
      held |= m.mask;
    }
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    SendKey(KeyPress, code, held);
    SendKey(KeyRelease, code, held);
    for (const auto& m : kModifiers) {
      if ((modifiers & m.mask) == 0) continue;
      held &= ~m.mask;
      SendKey(KeyRelease, XKeysymToKeycode(display_, m.key), held | m.mask);
    }
    XSync(display_, False);
  }

  // A left click at (y, x) of the window's inside.
  void Click(int y, int x) {
    SendButton(MotionNotify, y, x, 0);
    SendButton(ButtonPress, y, x, 0);
    SendButton(ButtonRelease, y, x, Button1Mask);
    XSync(display_, False);
  }

  // The window's pixels as 0xRRGGBB, row by row; empty when unreadable.
  std::vector<std::uint32_t> Pixels(int& height, int& width) {
    std::vector<std::uint32_t> pixels;
    XWindowAttributes attributes;
    if (window_ == 0 || XGetWindowAttributes(display_, window_, &attributes) == 0) return pixels;
    height = attributes.height;
    width = attributes.width;
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.resize(static_cast<std::size_t>(height) * static_cast<std::size_t>(width));
    // Xvfb's 24-bit screen gives little-endian 32-bit words: rows are copied
    // whole (some tests look at every rest of the program); any other
    // format pixel by pixel.
    const bool words = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                       std::endian::native == std::endian::little;
    for (int y = 0; y < height; ++y) {
      std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      if (words) {
        std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                    static_cast<std::size_t>(width) * 4);
        for (int x = 0; x < width; ++x) row[x] &= 0xFFFFFF;
      } else {
        for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
      }
    }
    XDestroyImage(image);
    return pixels;
  }

  // Writes pixels of that size as a 24-bit BMP file; false when it cannot.
  static bool SaveBmp(const std::vector<std::uint32_t>& pixels, int height, int width, const std::string& path) {
    if (pixels.size() != static_cast<std::size_t>(height) * static_cast<std::size_t>(width)) return false;
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<unsigned char> file(54 + imageBytes, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, imageBytes);
    for (int y = 0; y < height; ++y) {
      unsigned char* row = file.data() + 54 + static_cast<std::size_t>(height - 1 - y) * rowBytes;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
        row[3 * x] = static_cast<unsigned char>(p);
        row[3 * x + 1] = static_cast<unsigned char>(p >> 8);
        row[3 * x + 2] = static_cast<unsigned char>(p >> 16);
      }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
  }

  // The window's icon (_NET_WM_ICON): its width and height, 0 without one.
  std::pair<long, long> IconSize() {
    const Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::pair<long, long> size{0, 0};
    if (XGetWindowProperty(display_, window_, icon, 0, 2, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr && items == 2) {
      const long* values = reinterpret_cast<const long*>(data);
      size = {values[0], values[1]};
    }
    if (data != nullptr) XFree(data);
    return size;
  }

 private:
  std::string Title(Window window) {
    const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, window, name, 0, 256, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr) {
      title.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) XFree(data);
    return title;
  }

  void SendKey(int type, KeyCode code, unsigned modifiers) {
    XKeyEvent event{};
    event.type = type;
    event.display = display_;
    event.window = window_;
    event.root = DefaultRootWindow(display_);
    event.subwindow = None;
    event.time = CurrentTime;
    event.x = event.y = event.x_root = event.y_root = 1;
    event.state = modifiers;
    event.keycode = code;
    event.same_screen = True;
    XSendEvent(display_, window_, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&event));
  }

  void SendButton(int type, int y, int x, unsigned state) {
    XEvent event{};
    if (type == MotionNotify) {
      event.xmotion = XMotionEvent{};
      event.xmotion.type = MotionNotify;
      event.xmotion.display = display_;
      event.xmotion.window = window_;
      event.xmotion.root = DefaultRootWindow(display_);
      event.xmotion.x = x;
      event.xmotion.y = y;
      event.xmotion.same_screen = True;
      XSendEvent(display_, window_, True, PointerMotionMask, &event);
      return;
    }
    event.xbutton.type = type;
    event.xbutton.display = display_;
    event.xbutton.window = window_;
    event.xbutton.root = DefaultRootWindow(display_);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.state = state;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display_, window_, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
  }

  Display* display_ = nullptr;
  Window window_ = 0;
};

}  // namespace velto::test
