#pragma once
// The hand and eyes of a user at the X server in a whole-program test:
// clicks with either button at points of the main window's client area, on
// control-panel elements, rows of a pop-up list and buttons of a window,
// keys, and pictures of the screen for the pictures folder. Its pace is
// PacedUser's.
#if VELTO_HAVE_XTEST
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "model/objects/CurrentObjects.h"
#include "platform/window/MainWindow.h"
#include "shell/panel/ControlPanel.h"
#include "support/XUser.h"

// The requests of the X server's test extension the hand needs.
extern "C" int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
extern "C" int XTestFakeButtonEvent(Display* display, unsigned int button, int press, unsigned long delay);
extern "C" int XTestFakeKeyEvent(Display* display, unsigned int keycode, int press, unsigned long delay);

namespace velto::test {

class XHand {
 public:
  static constexpr unsigned kLeft = 1;
  static constexpr unsigned kRight = 3;

  explicit XHand(const std::string& display) : user_(display), hand_(XOpenDisplay(display.c_str())) {}
  ~XHand() {
    if (hand_ != nullptr) XCloseDisplay(hand_);
  }
  XHand(const XHand&) = delete;
  XHand& operator=(const XHand&) = delete;

  // True once the program's window is there.
  bool SeesWindow() { return user_.FindWindow(); }
  void Press(KeySym keysym, unsigned modifiers = 0) { user_.Press(keysym, modifiers); }
  // True once the program shows its control panel and a composition and
  // the window has been there for half a second (`waited` ms of the step).
  bool SeesProgram(std::uint32_t waited) {
    return MainScreenIsUp() && CurrentComposition() != nullptr && waited >= 500 && SeesWindow();
  }

  void Click(std::int32_t y, std::int32_t x, unsigned button = kLeft) const {
    const platform::ClientArea area = platform::MainWindowClientArea();
    XTestFakeMotionEvent(hand_, -1, area.x + x, area.y + y, 0);
    XTestFakeButtonEvent(hand_, button, True, 0);
    XTestFakeButtonEvent(hand_, button, False, 0);
    XFlush(hand_);
  }
  // A left click with the modifier keys held (XK_Control_L ...).
  void ClickHolding(std::initializer_list<KeySym> modifiers, std::int32_t y, std::int32_t x) const {
    for (const KeySym key : modifiers) XTestFakeKeyEvent(hand_, XKeysymToKeycode(hand_, key), True, 0);
    Click(y, x);
    for (const KeySym key : modifiers) XTestFakeKeyEvent(hand_, XKeysymToKeycode(hand_, key), False, 0);
    XFlush(hand_);
  }
  // A left click with Control held (the developer's clicks).
  void ControlClick(std::int32_t y, std::int32_t x) const { ClickHolding({XK_Control_L}, y, x); }
  void ClickPanel(int element, unsigned button = kLeft) const {
    const Rect panel = TheControlPanel().Bounds();
    const Rect r = ControlPanelElementRect(element);
    Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2, button);
  }
  void ClickRow(const Chooser& list, std::int32_t row) const {
    const Rect r = list.Bounds();
    Click(r.top + 2 + row * list.rowHeight + list.rowHeight / 2, r.left + r.width / 2);
  }
  void ClickButton(const Iactor& root, FourCC code) const {
    if (const Iactor* button = FindButton(&root, static_cast<std::int32_t>(code))) {
      const Rect b = button->Bounds();
      Click(b.top + b.height / 2, b.left + b.width / 2);
    }
  }
  // False while the bar has no button with the code.
  bool ClickBarButton(ButtonBar& bar, FourCC code) const {
    const Button* button = FindBarButton(bar, static_cast<std::int32_t>(code));
    if (button == nullptr) return false;
    const Rect b = button->Bounds();
    Click(b.top + b.height / 2, b.left + b.width / 2);
    return true;
  }
  static const Iactor* FindButton(const Iactor* root, std::int32_t code) {
    for (const Iactor* child = root->firstChild; child != nullptr; child = child->nextSibling) {
      if (const auto* button = dynamic_cast<const Button*>(child); button != nullptr && button->code == code) {
        return button;
      }
      if (const Iactor* inner = FindButton(child, code)) return inner;
    }
    return nullptr;
  }

  // What the X server shows, as `name`.Bmp in the pictures folder.
  void Picture(const std::string& name) {
    int height = 0, width = 0;
    const std::vector<std::uint32_t> pixels = user_.Pixels(height, width);
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    XUser::SaveBmp(pixels, height, width, std::string(VELTO_TEST_PICTURE_DIR) + "/" + name + ".Bmp");
  }

 private:
  XUser user_;
  Display* hand_;
};

}  // namespace velto::test
#endif
