// The FastKeys window: binding a combination to a command, moving it to
// another command after the overwrite question, refusing keys that cannot
// be FastKeys, saving the table when the window closes; and the text list.
#include "shell/commands/FastKeysWindow.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlayerWindowsTestSupport.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/dialogs/ListDialog.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "shell/commands/FastKeyEvents.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/MainWindowParts.h"
#include "shell/Modules.h"
#include "shell/UserFunctions.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/files/PathHost.h"
#include "support/IsolatedFolders.h"

namespace velto {
namespace {

// Drives modal windows from inside their own event loop. OpenFastKeys, SaveFastKeys(nullptr) and
// LoadFastKeys(nullptr) return only when their window has closed, so a test first puts its steps
// into Idle() and then makes the call that runs them. Keys and clicks queued by one step are
// handled after it returns, so their effect is read in the next. Two global records are in play:
// the table of codes by slot, and the state in each command's row. The text list needs no window
// and is tested from the row states.
constexpr int kWindowShiftF5 = 2560 + 304;

class FastKeysWindowTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    FastKeysTable = table_.data();
    ClearFastKeys();
    ClearFastKeyStates();
    FastKeysChanged = false;
  }
  // The command rows outlive the test, so their states are cleared here; the pointer goes back to
  // null because table_ dies with the fixture.
  void TearDown() override {
    ClearFastKeyStates();
    FastKeysChanged = false;
    FastKeysTable = nullptr;
    PlayerWindowsTest::TearDown();
  }
  static std::uint32_t StateOf(FourCC code) { return FindUserFunc(code)->fastKeyState; }
  // Gives null when the front frame is not a list dialog; the steps test for that before they
  // touch the window.
  static ListDialog* Window() { return dynamic_cast<ListDialog*>(ReadyFrontFrame()); }
  // Makes the row with the text current.
  static void Select(ListDialog& window, const std::string& text) {
    const std::vector<std::string> rows = RowTexts(window.list);
    const auto at = std::find(rows.begin(), rows.end(), text);
    ASSERT_NE(at, rows.end()) << text;
    SetChooserPosition(window.list, 0, static_cast<std::int32_t>(at - rows.begin()), false);
  }
  // Makes the row with the text current and assigns the next key to it.
  static void AssignTo(ListDialog& window, const std::string& text, std::int32_t key, std::int8_t shift) {
    Select(window, text);
    // F1 starts the assignment and the key queued behind it is taken as the combination, so the
    // order of the two counts.
    QueueKeyDown(kKeyF1, 0, 0, 0, 0);
    QueueKeyDown(key, shift, 0, 0, 0);
  }
  // The command's FastKey as the table and its row hold it.
  static void Bind(FourCC code, int slot) {
    // Both records are written because they are read apart: saving takes the table, the text list
    // takes the rows. Slot 2864 puts its code into the table and 0x8000 | 304, that is 0x8130,
    // into the row.
    FastKeyCodes()[slot] = code;
    FindUserFuncRow(code)->fastKeyState = FastKeyState(CombinationOfSlot(slot));
  }

  alignas(8) std::array<std::byte, kFastKeysBytes> table_{};
};

// Static members, because the steps that fill them run inside OpenFastKeys and capture nothing
// from the test.
struct FastKeysSeen {
  static inline std::size_t rows = 0;
  static inline std::string playShortcut;
  static inline std::uint32_t afterRefusal = 0;
};

TEST_F(FastKeysWindowTest, AssignMoveRefuseAndSaveOnClosing) {
  Idle().push_back([] {
    ListDialog* window = Window();
    if (window == nullptr) return;
    FastKeysSeen::rows = RowTexts(window->list).size();
    AssignTo(*window, "Control->Play", kKeyF1 + 4, -1);  // Shift+F5
  });
  Idle().push_back([] {
    ListDialog* window = Window();
    if (window == nullptr) return;
    ChooserEntry entry;
    // Play is still the current row from the step before, so this reads the key text the window
    // shows beside it.
    GetChooserEntry(window->list, window->list.current, entry);
    FastKeysSeen::playShortcut = entry.rightText.data();
    SavePicture("fastkeys", *window);
    // The answer has to be waiting before the keys are handled: Shift+F5 already belongs to Play,
    // so giving it to Stop raises the question.
    ScriptAnswers({0});  // Overwrite
    AssignTo(*window, "Control->Stop", kKeyF1 + 4, -1);
  });
  Idle().push_back([] {
    ListDialog* window = Window();
    if (window == nullptr) return;
    AssignTo(*window, "System->Quit", kKeyEscape, 0);  // refused
  });
  Idle().push_back([] {
    ListDialog* window = Window();
    if (window == nullptr) return;
    FastKeysSeen::afterRefusal = FindUserFunc(MakeCode("YSQT"))->fastKeyState;
    QueueClickOn(*ButtonWithCode(window, kOkButtonCode));
  });
  OpenFastKeys();
  // A step left over would mean that the window closed before it could run, and the values checked
  // below would say nothing.
  EXPECT_TRUE(Idle().empty());
  std::size_t commands = 0;
  for (const UserFuncGroup& group : UserFuncGroups()) {
    for (const UserFunc& row : group.rows) commands += row.name[0] != '#' ? 1 : 0;
  }
  EXPECT_EQ(FastKeysSeen::rows, commands) << "every row that is not a separator";
  EXPECT_FALSE(FastKeysSeen::playShortcut.empty());
  EXPECT_EQ(FastKeysSeen::afterRefusal, 0u) << "Esc is no FastKey";
  EXPECT_EQ(FastKeyCodes()[kWindowShiftF5], MakeCode("CTST"));
  EXPECT_EQ(StateOf(MakeCode("CTST")), 0x8000u | 304u);
  EXPECT_EQ(StateOf(MakeCode("CTP!")), 0u) << "overwritten";
  EXPECT_FALSE(FastKeysChanged) << "saved when the window closed";
  std::ifstream in(test::UserSettingsFolder() / "Startup.Fky", std::ios::binary);
  const std::vector<std::uint8_t> saved((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(saved.size(), kFastKeysFileBytes);
  // Ten header bytes, then four for each slot: slot 2864 starts at 10 + 4 * 2864 = 11466 and ends
  // before 11470.
  EXPECT_EQ(std::string(saved.begin() + 10 + 4 * kWindowShiftF5, saved.begin() + 14 + 4 * kWindowShiftF5), "CTST");
}

struct AfterClearing {
  static inline std::uint32_t play = 0, stop = 0, save = 0;
  static inline int slotsLeft = 0;
};

int SlotsInUse() {
  return static_cast<int>(std::count_if(FastKeyCodes(), FastKeyCodes() + kFastKeyCount, [](FourCC c) { return c != 0; }));
}

// Clear (the Delete key) forgets the current row's FastKey and only that;
// Clear All (in the Extra button's list) forgets every one; what is left is
// saved as the window closes.
TEST_F(FastKeysWindowTest, ClearForgetsTheRowsKeyAndClearAllEveryKey) {
  // Start values that the checks at the end reject, so a step that never ran cannot pass for a
  // cleared key.
  AfterClearing::play = AfterClearing::stop = AfterClearing::save = 1;
  AfterClearing::slotsLeft = -1;
  Bind(MakeCode("CTP!"), kWindowShiftF5);
  Bind(MakeCode("CTST"), 'a');
  Bind(MakeCode("YSSP"), 's');
  Idle().push_back([] {
    ListDialog* window = Window();
    if (window == nullptr) return;
    Select(*window, "Control->Play");
    QueueKeyDown(kKeyDelete, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    ListDialog* window = Window();
    if (window == nullptr) return;
    // Read after Delete and before Clear All: Play's slot is gone, 'a' and 's' remain, which makes
    // two slots in use.
    AfterClearing::play = StateOf(MakeCode("CTP!"));
    AfterClearing::stop = StateOf(MakeCode("CTST"));
    AfterClearing::slotsLeft = SlotsInUse();
    QueueClickOn(*ButtonWithCode(window, MakeCode("XTRA")));
  });
  Idle().push_back([] { ASSERT_TRUE(ChooseInPopUp(0)); });  // Clear All
  Idle().push_back([] {
    ListDialog* window = Window();
    if (window == nullptr) return;
    // Read before OK is clicked, which shows that Clear All works at once and does not wait for
    // the window to close.
    AfterClearing::save = StateOf(MakeCode("YSSP"));
    QueueClickOn(*ButtonWithCode(window, kOkButtonCode));
  });
  OpenFastKeys();
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(AfterClearing::play, 0u);
  EXPECT_EQ(AfterClearing::stop, static_cast<std::uint32_t>('a')) << "only the current row is cleared";
  EXPECT_EQ(AfterClearing::slotsLeft, 2);
  EXPECT_EQ(AfterClearing::save, 0u);
  EXPECT_EQ(SlotsInUse(), 0);
  EXPECT_EQ(StateOf(MakeCode("CTST")), 0u);
  std::ifstream in(test::UserSettingsFolder() / "Startup.Fky", std::ios::binary);
  const std::vector<std::uint8_t> saved((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(saved.size(), kFastKeysFileBytes);
  EXPECT_TRUE(std::all_of(saved.begin() + 10, saved.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(FastKeysWindowTest, TheTextListNamesEveryBoundCommandGroupByGroup) {
  const char* program = "@AF\\Keys.Txt";
  const std::string path = (programFolder_ / "Keys.Txt").string();
  ASSERT_EQ(SaveFastKeysText(program), -1);
  std::ifstream empty(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(empty), {}), "") << "no FastKeys: an empty file";
  std::remove(path.c_str());
  // Only the rows are set and the table stays empty, so the list must come from the row states.
  FindUserFuncRow(MakeCode("CTP!"))->fastKeyState = 0x8000 | 304;
  FindUserFuncRow(MakeCode("YSSP"))->fastKeyState = 0x4000 | 's';
  FindUserFuncRow(MakeCode("CTST"))->fastKeyState = ' ';
  ASSERT_EQ(SaveFastKeysText(program), -1);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // One line for System, a blank, two for Control, a blank: a group with a bound command ends in
  // an empty line, and groups without one leave no trace.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("System->Save Project = ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2].rfind("Control->Play = ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("Control->Stop = ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4], "");
}

// The user saves the table to a file of their own and loads it back, both
// through the file dialog.
TEST_F(FastKeysWindowTest, FastKeysFilesTheUserPicksInTheFileDialog) {
  FileChooser& dialog = TheFileChooser();
  ResetFileChooser(dialog);
  static std::string folder;
  // Assigned apart from the declaration, because a static's initializer runs only once and a
  // repeated run may have another folder.
  folder = programFolder_.string();
  // Types the name into the dialog, opened on the program folder, and confirms it.
  static const auto typeName = [] {
    FreeFileChooserLists(TheFileChooser());
    ResetFileChooser(TheFileChooser());
    HostToProgramPath(folder.c_str(), TheFileChooser().folder.data());
    Idle().push_back([] {
      FileChooser& shown = TheFileChooser();
      // The step asks to be run again until the dialog is the top frame and enabled, since keys
      // queued earlier could go elsewhere.
      RetryLater() = AsFrame(TopLevelList) != &shown || shown.enableCount <= 0;
      if (RetryLater()) return;
      SetFocus(shown.fileNameField, true);
      QueueKeyDown(kKeyHome, 0, 0, 0, 0);
      for (const char c : std::string("Mine")) QueueKeyDown(static_cast<std::uint8_t>(c), 0, 0, 0, 0);
      QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
    });
  };
  Bind(MakeCode("CTP!"), kWindowShiftF5);
  typeName();
  // A null path asks for the file dialog. Only Mine is typed; the ending .Fky is added on the way
  // to the disk.
  EXPECT_EQ(SaveFastKeys(nullptr), -1);
  EXPECT_TRUE(Idle().empty());
  const std::filesystem::path saved = programFolder_ / "Mine.Fky";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(std::filesystem::file_size(saved), kFastKeysFileBytes);

  ClearFastKeys();
  ClearFastKeyStates();
  typeName();
  EXPECT_EQ(LoadFastKeys(nullptr), -1);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(FastKeyCodes()[kWindowShiftF5], MakeCode("CTP!"));
  EXPECT_EQ(StateOf(MakeCode("CTP!")), 0x8000u | 304u);

  FreeFileChooserLists(dialog);
}

}  // namespace
}  // namespace velto
