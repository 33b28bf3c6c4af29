// The developer menu of the running program, on a virtual X server of the
// test's own: Control+Alt+F4 opens it at the mouse. The font creator ("VLT
// Font Converter") shows its menu, its range dialog and the fonts; "Start
// editing layouts ..." makes a Control-click on a button open the settings
// editor on the button's layout id. Pictures of the screen go to the build's
// pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/playroom/PlayRoom.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/screen/Frame.h"
#include "gui/screen/RunLoop.h"
#include "kernel/settings/Settings.h"
#include "shell/frames/MainFrames.h"

#include "PacedUser.h"
#include "XHand.h"

namespace velto::developer_menu_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::int32_t kFontConverterRow = 7;  // the separator counts
constexpr std::int32_t kEditLayoutsRow = 0;
constexpr std::int32_t kStopRow = 2;
constexpr std::int32_t kShowFontsRow = 2;
constexpr const char* kFontCreatorTitle = "Velto Font Creator";

// The text of row `n` of the list, empty past its end.
std::string RowText(const Chooser& list, std::int32_t n) {
  ChooserEntry entry;
  return GetChooserEntry(list, n, entry) ? std::string(entry.text.data()) : std::string();
}

// The pop-up list in front when its window has the title (the developer
// menu has none), else null.
const Chooser* ListTitled(const char* title) {
  const Chooser* list = test::OpenPopUpList();
  const Frame* front = AsFrame(TopLevelList);
  if (list == nullptr || front == nullptr || std::string(front->frameTitle.data()) != title) return nullptr;
  return list;
}

FramedUpdate* DialogInFront() { return dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList)); }

// The labels of the dialog's fields, top to bottom.
std::vector<std::string> FieldLabels(const FramedUpdate& dialog) {
  std::vector<std::string> labels;
  for (std::int32_t i = 0; i < dialog.fieldCount; ++i) {
    const char* label = dialog.fields[static_cast<std::size_t>(i)].label;
    labels.emplace_back(label != nullptr ? label : "");
  }
  return labels;
}

// The user that walks the developer menu: the steps of both tests, each
// test starting where its walk begins.
enum class Step {
  WaitForScreen,
  OpenMenu,
  ChooseInMenu,
  // the font creator
  OnFontCreator,
  OnRange,
  OnFontsShown,
  // layout editing
  ControlClickButton,
  OnLayoutEditor,
  StopEditing,
  ChooseStop,
  Quit,
  Done
};

class DeveloperUser final : public test::PacedUser<Step> {
 public:
  DeveloperUser(const std::string& display, std::int32_t menuRow)
      : PacedUser(Step::WaitForScreen, Step::Quit, Step::Done), menuRow_(menuRow), hand_(display) {}

  std::string menuRowText;              // the developer menu's row chosen
  std::vector<std::string> creatorRows;  // the font creator's menu
  std::vector<std::string> rangeFields;
  bool creatorMenuCameBack = false;
  FourCC clickMode = 0;                   // the developer click mode after the choice
  std::string buttonLayoutKey;            // the setting the clicked button's layout id is
  std::vector<std::string> editorFields;  // what the settings editor showed

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case Step::WaitForScreen:
        if (!hand_.SeesProgram(Waited(now))) break;
        Advance(Step::OpenMenu, now);
        break;
      case Step::OpenMenu:
        hand_.Press(XK_F4, ControlMask | Mod1Mask);
        Advance(Step::ChooseInMenu, now);
        break;
      case Step::ChooseInMenu: {
        const Chooser* list = ListTitled("");
        if (list == nullptr || !Settled(true)) break;
        menuRowText = RowText(*list, menuRow_);
        hand_.Picture(menuRow_ == kStopRow ? "DeveloperMenu-Stop" : "DeveloperMenu");
        hand_.ClickRow(*list, menuRow_);
        Advance(AfterMenu(), now);
        break;
      }
      case Step::OnFontCreator: {
        const Chooser* list = ListTitled(kFontCreatorTitle);
        if (list == nullptr || !Settled(true)) break;
        for (std::int32_t i = 0; !RowText(*list, i).empty(); ++i) creatorRows.push_back(RowText(*list, i));
        hand_.Picture("FontCreator-Menu");
        hand_.ClickRow(*list, kShowFontsRow);
        Advance(Step::OnRange, now);
        break;
      }
      case Step::OnRange:
        if (AnsweredDialog(rangeFields, "FontCreator-Range", kOkButtonCode)) Advance(Step::OnFontsShown, now);
        break;
      case Step::OnFontsShown:
        // The menu comes back after each action, over the fonts shown.
        if (ListTitled(kFontCreatorTitle) == nullptr || !Settled(true)) break;
        creatorMenuCameBack = true;
        hand_.Picture("FontCreator-FontsShown");
        hand_.Press(XK_Escape);
        Advance(Step::Quit, now);
        break;
      case Step::ControlClickButton: {
        clickMode = DeveloperClickMode;
        const Button* button = FindBarButton(StructureFrame().windowBar, static_cast<std::int32_t>(kPlayRoomCode));
        if (button == nullptr || test::OpenPopUpList() != nullptr || !Settled(true)) break;
        const std::int32_t index = InterfaceSettings().FindVariable(button->layoutReference);
        if (index >= 0) buttonLayoutKey = InterfaceSettings().Item(index).key;
        const Rect b = button->Bounds();
        hand_.ControlClick(b.top + b.height / 2, b.left + b.width / 2);
        Advance(Step::OnLayoutEditor, now);
        break;
      }
      case Step::OnLayoutEditor:
        if (AnsweredDialog(editorFields, "LayoutEditing-Settings", kCancelButtonCode)) Advance(Step::StopEditing, now);
        break;
      case Step::StopEditing:
        if (DialogInFront() != nullptr || !Settled(true)) break;
        menuRow_ = kStopRow;
        hand_.Press(XK_F4, ControlMask | Mod1Mask);
        Advance(Step::ChooseInMenu, now);
        break;
      default: break;
    }
  }
  // The font creator's menu and the settings editor go before the program quits.
  bool ReadyToQuit() const override { return test::OpenPopUpList() == nullptr && DialogInFront() == nullptr; }

  // Once the dialog in front has settled: its field labels noted, its
  // picture taken and the button clicked.
  bool AnsweredDialog(std::vector<std::string>& fields, const char* picture, FourCC button) {
    FramedUpdate* dialog = DialogInFront();
    if (dialog == nullptr || !Settled(true)) return false;
    fields = FieldLabels(*dialog);
    hand_.Picture(picture);
    hand_.ClickButton(*dialog, button);
    return true;
  }

  Step AfterMenu() const {
    if (menuRow_ == kFontConverterRow) return Step::OnFontCreator;
    if (menuRow_ == kEditLayoutsRow) return Step::ControlClickButton;
    return Step::Quit;
  }

  std::int32_t menuRow_;
  test::XHand hand_;
};

#endif

class DeveloperMenuOnX11 : public test::ProgramOnX11 {
 protected:
  void TearDown() override {
    ResetRunLoopState();
    ProgramOnX11::TearDown();
  }
};

TEST_F(DeveloperMenuOnX11, TheFontConverterShowsItsMenuItsRangeAndTheFonts) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  DeveloperUser user(server_->Display(), kFontConverterRow);
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Songs" / "Fonts.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << static_cast<int>(user.stuckAt);
  EXPECT_EQ(user.menuRowText, "VLT Font Converter");
  EXPECT_EQ(user.creatorRows, (std::vector<std::string>{"Copy ASCII string to clipboard",
                                                        "Load & Analyze raw font bitmap", "Show current fonts"}));
  EXPECT_EQ(user.rangeFields, (std::vector<std::string>{"From char", "To char"}));
  EXPECT_TRUE(user.creatorMenuCameBack);
#endif
}

TEST_F(DeveloperMenuOnX11, EditingLayoutsAControlClickOnAButtonEditsItsLayoutId) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  DeveloperUser user(server_->Display(), kEditLayoutsRow);
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Songs" / "Layouts.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << static_cast<int>(user.stuckAt);
  EXPECT_EQ(user.clickMode, kDeveloperEditLayouts);
  ASSERT_FALSE(user.buttonLayoutKey.empty()) << "the Play Room button has a layout id of the interface settings";
  EXPECT_EQ(user.editorFields, std::vector<std::string>{user.buttonLayoutKey});
  EXPECT_EQ(user.menuRowText, "Stop !");
  EXPECT_EQ(DeveloperClickMode, 0u) << "Stop ! ends the layout editing";
#endif
}

}  // namespace
}  // namespace velto::developer_menu_x11
