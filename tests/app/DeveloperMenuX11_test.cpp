// The developer menu of the running program, on a virtual X server of the
// test's own: Control+Alt+F4 opens it at the mouse. The font creator ("VLT
// Font Converter") shows its menu, its range dialog and the fonts; "Start
// editing layouts ..." makes a Control-click on a button open the settings
// editor on the button's layout id; "Start saving frames as bitmap ..."
// makes a Control-click save the frame clicked, and a Control+Shift-click
// the whole screen, as BMP files named in the file dialog; the two checks of
// the skin report on the default skin. Pictures of the screen go to the
// build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/playroom/PlayRoom.h"
#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/screen/Frame.h"
#include "gui/screen/RunLoop.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/settings/Settings.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"

#include "PacedUser.h"
#include "XHand.h"

namespace velto::developer_menu_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::int32_t kFontConverterRow = 7;  // the separator counts
constexpr std::int32_t kEditLayoutsRow = 0;
constexpr std::int32_t kSaveFramesRow = 1;
constexpr std::int32_t kStopRow = 2;
constexpr std::int32_t kUnusedGraphicsRow = 5;
constexpr std::int32_t kBlackMasksRow = 6;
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
  // saving frames and the screen, then the skin's checks
  ControlClickPanel,
  OnSaveDialog,
  WaitForBitmap,
  OnReport,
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
  std::vector<std::string> saveTitles;    // the file dialogs' titles, frame then screen
  std::vector<std::string> reports;       // what the skin's checks showed, by title or text

  // The BMP file the dialog saved of the typed name, wherever the dialog was.
  static fs::path Saved(const std::string& name) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(std::getenv("HOME")).parent_path())) {
      if (entry.path().filename() == name + ".Bmp") return entry.path();
    }
    return {};
  }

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
        boxBefore_ = LastShownBox().text;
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
      case Step::ControlClickPanel: {
        clickMode = DeveloperClickMode;
        if (test::OpenPopUpList() != nullptr || !Settled(true)) break;
        // The control panel's frame, then (Shift held too) the whole screen.
        const Rect panel = TheControlPanel().Bounds();
        const std::int32_t y = panel.top + panel.height / 2;
        const std::int32_t x = panel.left + 4;
        if (saveTitles.empty()) {
          hand_.ControlClick(y, x);
        } else {
          hand_.ClickHolding({XK_Control_L, XK_Shift_L}, y, x);
        }
        Advance(Step::OnSaveDialog, now);
        break;
      }
      case Step::OnSaveDialog: {
        FileChooser& chooser = TheFileChooser();
        if (!Settled(chooser.IsShown() && chooser.fileNameField.IsShown())) break;
        saveTitles.emplace_back(chooser.frameTitle.data());
        hand_.Picture(saveTitles.size() == 1 ? "SavingFrames-FrameDialog" : "SavingFrames-ScreenDialog");
        hand_.Press(XK_a, ControlMask);  // over the name the field keeps
        for (const char c : BitmapName()) hand_.Press(static_cast<KeySym>(c));
        hand_.Press(XK_Return);
        Advance(Step::WaitForBitmap, now);
        break;
      }
      case Step::WaitForBitmap:
        if (!Settled(!TheFileChooser().IsShown() && !Saved(BitmapName()).empty())) break;
        if (saveTitles.size() == 1) {
          Advance(Step::ControlClickPanel, now);
          break;
        }
        menuRow_ = kStopRow;
        hand_.Press(XK_F4, ControlMask | Mod1Mask);
        Advance(Step::ChooseInMenu, now);
        break;
      case Step::OnReport: {
        // A list found shows in a text window; none, in a brief message.
        const Frame* front = AsFrame(TopLevelList);
        const std::string shown = front != nullptr ? front->frameTitle.data() : "";
        const std::string box = LastShownBox().text;
        if (!Settled(true) || (shown.empty() && box == boxBefore_)) break;
        reports.push_back(shown.empty() ? box : shown);
        hand_.Picture(menuRow_ == kUnusedGraphicsRow ? "SkinCheck-UnusedGraphics" : "SkinCheck-BlackMasks");
        if (!shown.empty()) hand_.Press(XK_Escape);
        menuRow_ = menuRow_ == kUnusedGraphicsRow ? kBlackMasksRow : -1;
        if (menuRow_ < 0) {
          Advance(Step::Quit, now);
          break;
        }
        hand_.Press(XK_F4, ControlMask | Mod1Mask);
        Advance(Step::ChooseInMenu, now);
        break;
      }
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

  // Once the saving is stopped, the skin's checks follow when the walk
  // began with the saving.
  Step AfterMenu() {
    if (menuRow_ == kFontConverterRow) return Step::OnFontCreator;
    if (menuRow_ == kEditLayoutsRow) return Step::ControlClickButton;
    if (menuRow_ == kSaveFramesRow) return Step::ControlClickPanel;
    if (menuRow_ == kStopRow && !saveTitles.empty()) {
      stopChosen = true;
      menuRow_ = kUnusedGraphicsRow;
      return Step::OpenMenu;
    }
    if (menuRow_ == kUnusedGraphicsRow || menuRow_ == kBlackMasksRow) return Step::OnReport;
    return Step::Quit;
  }
  std::string BitmapName() const { return saveTitles.size() == 1 ? "frame" : "screen"; }

 public:
  bool stopChosen = false;

 private:
  std::int32_t menuRow_;
  std::string boxBefore_;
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

TEST_F(DeveloperMenuOnX11, SavingFramesAControlClickSavesTheFrameAndWithShiftTheScreenThenTheSkinIsChecked) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  DeveloperUser user(server_->Display(), kSaveFramesRow);
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Songs" / "Frames.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << static_cast<int>(user.stuckAt) << ": " << user.screenWhenGivingUp;
  EXPECT_EQ(user.clickMode, kDeveloperSaveFrames);
  EXPECT_EQ(user.saveTitles, (std::vector<std::string>{"Save frame as bitmap", "Save screen as bitmap"}));
  const fs::path frame = DeveloperUser::Saved("frame");
  const fs::path screen = DeveloperUser::Saved("screen");
  ASSERT_FALSE(frame.empty());
  ASSERT_FALSE(screen.empty());
  // BMP files of the panel's frame and of the whole 1024 x 768 screen.
  const auto size = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, header + 18, 4);
    std::memcpy(&height, header + 22, 4);
    return std::string(header, 2) + " " + std::to_string(width) + "x" + std::to_string(std::abs(height));
  };
  EXPECT_EQ(size(screen), "BM 1024x768");
  EXPECT_EQ(size(frame).substr(0, 3), "BM ");
  EXPECT_NE(size(frame), size(screen)) << "the frame alone";
  EXPECT_TRUE(user.stopChosen);
  EXPECT_EQ(DeveloperClickMode, 0u) << "Stop ! ends the saving";
  EXPECT_EQ(user.reports, (std::vector<std::string>{"No unused grafics :-)", "No such layouts found"}))
      << "the default skin uses every graphic it loads and has no layout masked black all over";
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
