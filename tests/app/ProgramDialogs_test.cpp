// The windows the wiring gives the libraries below: the model's and the
// developer reports' text window, the developer menu at the mouse, the
// bitmap file dialog and the interface settings' list, each run as the
// program runs it and answered by a scripted user.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ProgramSeams.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/dialogs/SettingsEditor.h"
#include "gui/FrameServiceSeams.h"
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

  ModelSeams model_{};
  FrameServiceSeams frames_{};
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

}  // namespace
}  // namespace velto
