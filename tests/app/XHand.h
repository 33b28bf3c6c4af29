#pragma once
// A user at the X server in a whole-program test. Its hand and eyes
// (XHand): clicks with either button at points of the main window's client
// area, on control-panel elements, rows of a pop-up list and buttons of a
// window, and pictures of the screen for the pictures folder. Its pace
// (PacedUser): it looks whenever the program reads its input, acts by the
// step it is at, and gives up when a step waits too long.
#if VELTO_HAVE_XTEST
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "controls/Button.h"
#include "controls/Chooser.h"
#include "gui/InputSeams.h"
#include "kernel/MessageBox.h"
#include "kernel/OsClock.h"
#include "model/CurrentObjects.h"
#include "platform/MainWindow.h"
#include "shell/ControlPanel.h"
#include "shell/Modules.h"
#include "shell/UserFunctions.h"
#include "support/XUser.h"

// The requests of the X server's test extension the hand needs.
extern "C" int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
extern "C" int XTestFakeButtonEvent(Display* display, unsigned int button, int press, unsigned long delay);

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
  // True once the program shows its control panel and a composition and
  // the window has been there for half a second (`waited` ms of the step).
  bool SeesProgram(std::uint32_t waited) {
    return CurrentComposition() != nullptr && TheControlPanel().built && waited >= 500 && SeesWindow();
  }

  void Click(std::int32_t y, std::int32_t x, unsigned button = kLeft) const {
    const platform::ClientArea area = platform::MainWindowClientArea();
    XTestFakeMotionEvent(hand_, -1, area.x + x, area.y + y, 0);
    XTestFakeButtonEvent(hand_, button, True, 0);
    XTestFakeButtonEvent(hand_, button, False, 0);
    XFlush(hand_);
  }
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

// Steps of type `Step` (an enum whose `quit` step ends the program and
// whose `done` step is the last): Act runs at most every 50 ms and never
// inside itself; a step that waits longer than the patience gives up and
// goes to `quit`.
template <class Step>
class PacedUser {
 public:
  static constexpr std::uint32_t kPatienceMs = 30000;

  PacedUser(Step first, Step quit, Step done) : step(first), stuckAt(done), quit_(quit), done_(done) {}
  virtual ~PacedUser() = default;

  Step step;
  bool gaveUp = false;
  Step stuckAt;

  void Look() {
    if (step == done_ || busy_) return;
    const std::uint32_t now = TickCount();
    if (now - lastLook_ < 50) return;
    lastLook_ = now;
    busy_ = true;
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs && step != quit_) {
      gaveUp = true;
      stuckAt = step;
      Advance(quit_, now);
    }
    Act(now);
    busy_ = false;
  }

 protected:
  virtual void Act(std::uint32_t now) = 0;
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  // How long the present step has waited.
  std::uint32_t Waited(std::uint32_t now) const { return now - since_; }

 private:
  Step quit_;
  Step done_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
};

// The user's last step: "Quitting ..." answered "Quit without Save".
inline void QuitWithoutSave() {
  ClearScriptedAnswers();
  ScriptAnswers({1});
  DoUserFunc(MakeCode("YSQT"));
}

// Runs the program with the default skin on the project `song`, which
// `writeSong` makes while the program starts (the object memory exists only
// then), while `user` looks whenever the program reads its input. Returns
// the program's result.
template <class User>
int RunProgramWithUser(User& user, const std::filesystem::path& song, bool (*writeSong)(const std::filesystem::path&)) {
  WriteUserSettings("GrafXFolder=Skins\\Default\r\n");
  std::filesystem::create_directories(song.parent_path());
  static std::filesystem::path project;
  static bool (*write)(const std::filesystem::path&) = nullptr;
  project = song;
  write = writeSong;
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> std::int32_t {
    return phase != kPhaseHot || write(project) ? -1 : 0;
  }, nullptr);
  static void (*programPump)() = nullptr;
  static User* looking = nullptr;
  looking = &user;
  programPump = TheInputSeams().pumpMessages;
  TheInputSeams().pumpMessages = [] {
    programPump();
    if (looking != nullptr) looking->Look();
  };
  const int result = RunProgramWith(song);
  looking = nullptr;
  return result;
}

}  // namespace velto::test
#endif
