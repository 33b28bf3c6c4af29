// The windows the wiring gives the libraries below: the model's and the
// developer reports' text window, the developer menu at the mouse, the
// bitmap file dialog, the interface settings' list and editor, the font
// creator's and the record viewer's dialogs, each run as the program runs it
// and answered by a scripted user.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ProgramSeams.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/dialogs/SettingsEditor.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/widgets/Button.h"
#include "gui/FrameServiceSeams.h"
#include "gui/developer/DeveloperToolSeams.h"
#include "gui/developer/FontCreator.h"
#include "gui/objects/TextLabel.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/settings/Settings.h"
#include "model/objects/ModelSeams.h"
#include "shell/PlayerWindowsTestSupport.h"

namespace velto {
namespace {

struct SeenWindow {
  static inline std::string title;
  static inline std::vector<std::string> rows;
};

class ProgramDialogsTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    // The wired members are taken from the program's wiring, then the test
    // bench's own seams go in under them.
    InstallProgramSeams();
    model_ = TheModelSeams();
    frames_ = TheFrameServiceSeams();
    developer_ = TheDeveloperToolSeams();
    ResetProgramSeams();
    PlayerWindowsTest::SetUp();
    SettingsEditorForKernel(TheSettingsDialogSeams());
    SeenWindow::title.clear();
    SeenWindow::rows.clear();
  }
  void TearDown() override {
    // The program-wide file chooser keeps its lists in the object memory.
    FreeFileChooserLists(TheFileChooser());
    ResetFileChooser(TheFileChooser());
    InterfaceSettings().Clear();
    ResetSettingsDialogSeams();
    PlayerWindowsTest::TearDown();
  }

  // The front window's title is noted, then the key is pressed.
  static void NoteTitleThenPress(std::int32_t key) {
    Idle().push_back([key] {
      Frame* window = ReadyFrontFrame();
      if (window == nullptr) return;
      SeenWindow::title = window->frameTitle.data();
      QueueKeyDown(key, 0, 0, 0, 0);
    });
  }

  // The rows of the pop-up list are noted, then row `n` is chosen, or the
  // list is left with Escape when `n` is negative.
  static void NoteRowsThenChoose(std::int32_t n) {
    Idle().push_back([n] {
      auto* list = dynamic_cast<Chooser*>(FocusIactor);
      if (list == nullptr) {
        RetryLater() = true;
        return;
      }
      SeenWindow::rows = RowTexts(*list);
      if (n >= 0) {
        ChooseInPopUp(n);
      } else {
        QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
      }
    });
  }

  // The labels of the front dialog's fields are noted, top to bottom, then
  // it is answered.
  static void NoteFieldsThenAnswer(bool ok, std::int32_t value = -1) {
    Idle().push_back([] {
      auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
      if (dialog == nullptr) return;
      SeenWindow::rows.clear();
      for (std::int32_t i = 0; i < dialog->fieldCount; ++i) {
        const char* label = dialog->fields[static_cast<std::size_t>(i)].label;
        SeenWindow::rows.emplace_back(label != nullptr ? label : "");
      }
    });
    AnswerNextDialog(ok, value);
  }

  ModelSeams model_{};
  FrameServiceSeams frames_{};
  DeveloperToolSeams developer_{};
};

TEST_F(ProgramDialogsTest, TextsAreShownInTheTextWindowUntilOk) {
  struct Case {
    const char* who;
    void (*show)(const char* title, const char* text);
  };
  for (const Case& c : {Case{"model", model_.gui.textWindow}, Case{"frames", frames_.showTextWindow}}) {
    NoteTitleThenPress(kKeyReturn);
    c.show("Moves", "Used by 2 Part(s)");
    EXPECT_EQ(SeenWindow::title, "Moves") << c.who;
    EXPECT_TRUE(Idle().empty()) << c.who;
  }
}

TEST_F(ProgramDialogsTest, TheDeveloperMenuAnswersTheChosenRow) {
  static constexpr const char* kEntries[] = {"Start editing layouts ...", "Stop !", "#", "VLT Font Converter"};
  NoteRowsThenChoose(3);
  EXPECT_EQ(frames_.chooseFromListAtMouse(kEntries, 4), 3);
  EXPECT_EQ(SeenWindow::rows.front(), "Start editing layouts ...");
  NoteRowsThenChoose(-1);
  EXPECT_EQ(frames_.chooseFromListAtMouse(kEntries, 4), -1);
  EXPECT_TRUE(Idle().empty());
}

TEST_F(ProgramDialogsTest, TheBitmapFileDialogAsksAndCancelSavesNothing) {
  NoteTitleThenPress(kKeyEscape);
  char path[256] = "unchanged";
  EXPECT_FALSE(frames_.askSavePath("Save frame as bitmap", path));
  EXPECT_EQ(SeenWindow::title, "Save frame as bitmap");
}

TEST_F(ProgramDialogsTest, TheInterfaceSettingsAreListedByKey) {
  std::int32_t layout = 3;
  InterfaceSettings().Clear();
  ASSERT_EQ(InterfaceSettings().Add("ButtonLayout", 'I', &layout, 0, 99), Outcome::Done);
  NoteRowsThenChoose(-1);
  frames_.chooseInterfaceSettings();
  EXPECT_EQ(SeenWindow::rows, std::vector<std::string>{"ButtonLayout"});
}

TEST_F(ProgramDialogsTest, TheFontCreatorsMenuAndRangeDialogShowTheFonts) {
  UseDefaultSkin();
  InstallDeveloperToolSeams(developer_);
  static std::vector<std::string> menu;
  static std::vector<std::string> fields;
  menu.clear();
  Idle().push_back([] {
    auto* list = dynamic_cast<Chooser*>(FocusIactor);
    if (list == nullptr || ReadyFrontFrame() == nullptr) {
      RetryLater() = true;
      return;
    }
    menu = RowTexts(*list);
    SavePicture("font-creator-menu", *FrontFrame());
    ChooseInPopUp(2);  // "Show current fonts"
    // The list pumps as it closes: a later step that ran meanwhile and
    // waits for its dialog asked for its own retry, not for this one's.
    RetryLater() = false;
  });
  NoteFieldsThenAnswer(true);
  Idle().push_back([] { fields = SeenWindow::rows; });
  NoteRowsThenChoose(-1);
  FontCreator();
  ResetDeveloperToolSeams();
  EXPECT_EQ(menu, (std::vector<std::string>{"Copy ASCII string to clipboard", "Load & Analyze raw font bitmap",
                                            "Show current fonts"}));
  EXPECT_EQ(fields, (std::vector<std::string>{"From char", "To char"}));
  EXPECT_EQ(SeenWindow::rows, menu) << "the menu comes back after the fonts were shown";
  EXPECT_TRUE(Idle().empty());
}

TEST_F(ProgramDialogsTest, TheRangeAndTopDialogsKeepTheirValuesOnCancel) {
  std::int32_t from = 32, to = 256;
  NoteFieldsThenAnswer(false, 65);
  EXPECT_FALSE(developer_.askCharRange(from, to));
  EXPECT_EQ(from, 32);
  EXPECT_EQ(to, 256);
  std::int32_t top = 0;
  NoteFieldsThenAnswer(true, 45);
  EXPECT_TRUE(developer_.askTopRecord(top));
  EXPECT_EQ(top, 45);
  EXPECT_EQ(SeenWindow::rows, std::vector<std::string>{"Top"});
  NoteFieldsThenAnswer(false, 7);
  EXPECT_FALSE(developer_.askTopRecord(top));
  EXPECT_EQ(top, 45);
  EXPECT_TRUE(Idle().empty());
}

TEST_F(ProgramDialogsTest, TheFontCreatorsFilesComeFromTheFileChooser) {
  char path[256] = {};
  ScriptFileChoices({"@U\\Fonts\\Raw.Bmp", "@U\\Fonts\\Small.Vft", ""});
  EXPECT_TRUE(developer_.chooseFileToLoad(MakeCode("BMP"), path));
  EXPECT_STREQ(path, "@U\\Fonts\\Raw.Bmp");
  EXPECT_TRUE(developer_.chooseFileToSave(MakeCode("VFT"), path));
  EXPECT_STREQ(path, "@U\\Fonts\\Small.Vft");
  EXPECT_FALSE(developer_.chooseFileToLoad(MakeCode("BMP"), path)) << "an empty answer cancels";
  // Unscripted, the chooser itself is shown; Escape cancels it.
  Idle().push_back([] {
    if (ReadyFrontFrame() == nullptr) return;
    SeenWindow::title = FrontFrame()->className.data();
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_FALSE(developer_.chooseFileToSave(MakeCode("VFT"), path));
  EXPECT_EQ(SeenWindow::title, "FileChooser");
  ClearScriptedFileChoices();
}

// Developer layout editing: an object's, a label's, a control's and a
// frame's EDLO open the interface settings editor on their layout ids.
TEST_F(ProgramDialogsTest, LayoutEditingOpensTheSettingsEditorOnTheLayoutIds) {
  InterfaceSettings().Clear();
  RegisterLayoutSettings(InterfaceSettings());
  Iactor plain;
  plain.layoutReference = &LayoutSettings[kDividorLayout];
  TextLabel label;
  label.layoutReference = &LayoutSettings[kMessageLayout];
  Button button;
  SetupTextButton(button, "Play", 0);
  Frame frame;
  SetupFrame(frame, "Layouts", nullptr, 40, 80, nullptr);
  struct Case {
    Iactor* object;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {&plain, {"DividorLayout"}},
      {&label, {"MessageLayout"}},
      {&button, {"StandardButtonLayout"}},
      {&frame,
       {"StandardUntitledFrameLayout", "StandardFrameTitleLayout", "StandardFrameWorkLayout", "FramedUpdateSingleLayout",
        "FramedUpdateTitleLayout", "FramedUpdateWorkLayout"}},
  };
  for (const Case& c : cases) {
    OpenIactor(*c.object, c.object == &frame ? nullptr : &parent_, 0, 0);
    NoteFieldsThenAnswer(false);
    EXPECT_EQ(SendEvent(*c.object, kEditLayout), -1) << c.fields.front();
    EXPECT_EQ(SeenWindow::rows, c.fields);
    EXPECT_TRUE(Idle().empty()) << c.fields.front();
    CloseIactor(*c.object);
  }
}

}  // namespace
}  // namespace velto
