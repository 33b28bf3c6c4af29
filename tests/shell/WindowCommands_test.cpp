// The commands and keys that reach the player windows: each opens its
// window or dialog through DoUserFunc (or the global key handler), the
// scripted steps answer it, and the values chosen arrive in the project.
#include <string>
#include <vector>

#include "PlayerWindowsTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/dialogs/ListDialog.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "model/base/ModelSettings.h"
#include "model/base/UserFuncCodes.h"
#include "realtime/midi/MidiSysex.h"
#include "shell/commands/ShellCommands.h"
#include "shell/developer/SystemFunx.h"
#include "shell/developer/SystemMenu.h"
#include "shell/panel/TempoController.h"
#include "shell/UserFunctions.h"
#include "support/IsolatedFolders.h"

namespace velto {
namespace {

// What the steps saw while the windows ran.
struct CommandsSeen {
  // Static so that steps and replaced callbacks that capture nothing can write here. The values
  // outlive a test, hence the clearing in SetUp.
  static inline std::vector<std::string> titles;
  static inline std::vector<std::string> labels;
  static inline std::vector<PlayerId> notesOff;
};

class WindowCommandsTest : public test::PlayerWindowsTest {
 protected:
  // The steps queued with Idle() run while a command keeps its window open, so a test queues them
  // before it calls the command. A step that finds its window not ready sets RetryLater() to be
  // run again, and an empty queue afterwards proves that the steps were carried out.
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    ResetUserFuncActions();
    CommandsSeen::titles.clear();
    CommandsSeen::labels.clear();
    CommandsSeen::notesOff.clear();
    SystemFunxEnabled = false;
  }
  void TearDown() override {
    SystemFunxEnabled = false;
    // This window stays open after its command returns, so a test that stops early could leave it
    // behind. It goes before the base class takes down what it stands on.
    DestroyTempoControllerWindow();
    ResetUserFuncActions();
    PlayerWindowsTest::TearDown();
  }

  // The front window's title once it takes input.
  static void NoteTitle(Frame& frame) { CommandsSeen::titles.emplace_back(frame.frameTitle.data()); }

  // A step for the pop-up list that has the focus: notes its title and
  // chooses the row showing `text`.
  static void ChooseRow(const std::string& text) {
    // Captures the text by value, because the step runs after ChooseRow has returned.
    Idle().push_back([text] {
      // The cast also yields null when nothing has the focus, so both a missing list and some
      // other focused object lead to a retry.
      auto* list = dynamic_cast<Chooser*>(FocusIactor);
      if (list == nullptr) {
        RetryLater() = true;
        return;
      }
      const std::vector<std::string> rows = RowTexts(*list);
      for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] != text) continue;
        // Noted before the choice, which closes the list and its window.
        if (Frame* window = AsFrame(list->frame)) NoteTitle(*window);
        // Choosing may run later steps while the list closes; this one is done.
        const bool chosen = ChooseInPopUp(static_cast<std::int32_t>(row));
        // Set after the choice returns, because steps that ran inside it may have left their own
        // value in this shared flag.
        RetryLater() = !chosen;
        return;
      }
      std::string shown;
      for (const std::string& row : rows) shown += "|" + row;
      ADD_FAILURE() << "no row " << text << " in " << shown;
      // Closes the list after the failure is reported; otherwise it would go on waiting for a
      // choice and the command would not return.
      QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    });
  }
  // A step for the dialog in front: notes its title and field labels, runs
  // `fill` and presses OK.
  static void AnswerDialog(std::function<void(FramedUpdate&)> fill) {
    Idle().push_back([fill] {
      auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
      if (dialog == nullptr) {
        RetryLater() = true;
        return;
      }
      NoteTitle(*dialog);
      for (std::int32_t i = 0; i < dialog->fieldCount; ++i) CommandsSeen::labels.emplace_back(dialog->fields[i].label);
      fill(*dialog);
      // The click is queued rather than carried out here, so the step is finished before the
      // dialog reacts and closes.
      QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
    });
  }
  // A key once the front window takes input and no pop-up list runs.
  static void KeyToPage(std::int32_t key) {
    Idle().push_back([key] {
      // Waits for a pop-up list to close as well, since a list that has the focus would take the
      // key meant for the page.
      RetryLater() = ReadyFrontFrame() == nullptr || dynamic_cast<Chooser*>(FocusIactor) != nullptr;
      if (!RetryLater()) QueueKeyDown(key, 0, 0, 0, 0);
    });
  }
  static void EscapeList() {
    Idle().push_back([] {
      RetryLater() = dynamic_cast<Chooser*>(FocusIactor) == nullptr;
      if (!RetryLater()) QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    });
  }
  static std::int32_t PressKey(std::int32_t key, std::int8_t control) {
    // Fills the current event and calls the handler directly, past the event queue, so the caller
    // gets the handler's result: -1 for a key that was used.
    MakeEvent(CurrentEvent, kKeyDown, key);
    CurrentEvent.control = control;
    return HandleGlobalKey();
  }
};

TEST_F(WindowCommandsTest, MidiPlayersOpensTheWindowItsControllerMappingAndSavesThePlayers) {
  AddPlayer(2, "Bass");
  Idle().push_back([] {
    auto* window = dynamic_cast<ListDialog*>(ReadyFrontFrame());
    if (window == nullptr) {
      RetryLater() = true;
      return;
    }
    NoteTitle(*window);
    CommandsSeen::labels = RowTexts(window->list);
    // Row 0 is player 2: the list shows just the players that exist, so a row number is not a
    // player number.
    SetChooserPosition(window->list, 0, 0, false);  // Bass
    QueueClickOn(*ButtonWithCode(window, MakeCode("CNTL")));
  });
  Idle().push_back([] {  // Bass's Controller Mapping
    Frame* window = ReadyFrontFrame();
    // As long as the list dialog is in front, the mapping window has not opened yet. The third
    // step waits for the opposite, the list coming back to the front once the mapping is closed.
    if (window == nullptr || dynamic_cast<ListDialog*>(window) != nullptr) {
      RetryLater() = true;
      return;
    }
    NoteTitle(*window);
    SetUpdaterValue(*FieldLabelled(window, "Source"), 7);
    SetUpdaterValue(*FieldLabelled(window, "Destination"), 11);
    QueueClickOn(*ButtonWithCode(window, kOkButtonCode));
  });
  Idle().push_back([] {
    auto* window = dynamic_cast<ListDialog*>(ReadyFrontFrame());
    if (window == nullptr) {
      RetryLater() = true;
      return;
    }
    QueueClickOn(*ButtonWithCode(window, kOkButtonCode));
  });
  EXPECT_EQ(DoUserFunc(kMidiPlayersCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(CommandsSeen::titles, (std::vector<std::string>{"MIDI Players", "Controller Mapping"}));
  // The map is indexed by the source controller and holds the destination, so 7 entered as Source
  // and 11 as Destination give controllerMap[7] == 11.
  EXPECT_EQ(players_[2].controllerMap[7], 11);
  EXPECT_EQ(CommandsSeen::labels, (std::vector<std::string>{"Bass"}));
  EXPECT_TRUE(std::filesystem::exists(test::UserSettingsFolder() / "Midiplayers.Set"));
}

TEST_F(WindowCommandsTest, TempoControllerOpensBesideTheOtherWindows) {
  // Returns with the window still open, so no steps are queued and the test works on the window
  // directly.
  EXPECT_EQ(DoUserFunc(kTempoControllerCode), Outcome::Done);
  TempoControllerWindow& window = TheTempoControllerWindow();
  ASSERT_TRUE(window.IsShown());
  EXPECT_STREQ(window.frameTitle.data(), "Tempo Controller");
  EXPECT_EQ(FocusIactor, &window.fader);
  Key(window.fader, kKeyEscape);
  EXPECT_FALSE(window.IsOpen());
}

TEST_F(WindowCommandsTest, SetMidiInputPlayerChoosesAndResetsTheOldPlayer) {
  AddPlayer(0, "Piano");
  AddPlayer(5, "Bass");
  project_->midiInputPlayer = MakePlayerId(kMidiPlayerKind, 0);
  // Replaces the shell's function with one that records the player it is given, so the test sees
  // who is silenced.
  TheSoundObjectSeams().shell.sendAllNotesOff = [](PlayerId player) { CommandsSeen::notesOff.push_back(player); };
  ChooseRow("Bass");
  EXPECT_EQ(DoUserFunc(kSetMidiInputPlayerCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(project_->midiInputPlayer, MakePlayerId(kMidiPlayerKind, 5));
  // The notes-off goes to the player being left, 0, and not to the newly chosen 5.
  EXPECT_EQ(CommandsSeen::notesOff, (std::vector<PlayerId>{MakePlayerId(kMidiPlayerKind, 0)}));

  // The input now goes from player 5 to none. With the setting off the count must stay at the one
  // entry from the first change.
  ResetOnPlayerChange = 0;
  ChooseRow("No Player");
  EXPECT_EQ(DoUserFunc(kSetMidiInputPlayerCode), Outcome::Done);
  EXPECT_EQ(project_->midiInputPlayer, NoPlayerId);
  EXPECT_EQ(CommandsSeen::notesOff.size(), 1u) << "without the setting the old player is left alone";

  EscapeList();  // no choice changes nothing
  EXPECT_EQ(DoUserFunc(kSetMidiInputPlayerCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(project_->midiInputPlayer, NoPlayerId);
  // The setting is global, so it is switched on again for the tests that follow.
  ResetOnPlayerChange = -1;
}

TEST_F(WindowCommandsTest, MetronomeAndSyncChooseTheirPlayersInSoundFields) {
  AddPlayer(0, "Piano");
  AddPlayer(9, "Click");
  // Both players start with values other than those chosen below, so the checks cannot pass unless
  // the dialogs write them.
  project_->metronomeEvent.player = MakePlayerId(kMidiPlayerKind, 0);
  project_->clockPlayer = NoPlayerId;
  AnswerDialog([](FramedUpdate& dialog) {
    Updater* player = FieldLabelled(&dialog, "Player");
    // A failed ASSERT leaves only this lambda. AnswerDialog still presses OK, so the dialog closes
    // and the test goes on.
    ASSERT_NE(player, nullptr);
    ChooseInSoundField(*player, MakePlayerId(kMidiPlayerKind, 9));
    SavePicture("metronome", dialog);
  });
  EXPECT_EQ(DoUserFunc(kMetronomeCode), Outcome::Done);
  EXPECT_EQ(project_->metronomeEvent.player, MakePlayerId(kMidiPlayerKind, 9));
  EXPECT_EQ(CommandsSeen::labels, (std::vector<std::string>{"Play Metronome", "Player", "Key", "Velocity", "Count-Off"}));

  // Cleared so that labels[0] belongs to the second dialog. The titles are kept, because they are
  // compared for both dialogs together.
  CommandsSeen::labels.clear();
  AnswerDialog([](FramedUpdate& dialog) {
    Updater* sync = FieldLabelled(&dialog, "Transmit MIDI Sync");
    ASSERT_NE(sync, nullptr);
    ChooseInSoundField(*sync, MakePlayerId(kMidiPlayerKind, 0));
  });
  EXPECT_EQ(DoUserFunc(kSynchronizationCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(project_->clockPlayer, MakePlayerId(kMidiPlayerKind, 0));
  ASSERT_FALSE(CommandsSeen::labels.empty());
  EXPECT_EQ(CommandsSeen::labels[0], "Transmit MIDI Sync");
  EXPECT_EQ(CommandsSeen::titles, (std::vector<std::string>{"Metronome", "Synchronisation Setup"}));

  // Cancel puts the sync player back.
  Idle().push_back([] {
    // Written out because AnswerDialog would press OK. The field is changed first, so that there
    // is something for Escape to take back.
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) {
      RetryLater() = true;
      return;
    }
    ChooseInSoundField(*FieldLabelled(dialog, "Transmit MIDI Sync"), NoPlayerId);
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_EQ(DoUserFunc(kSynchronizationCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(project_->clockPlayer, MakePlayerId(kMidiPlayerKind, 0));
}

TEST_F(WindowCommandsTest, TheDeveloperKeysOpenSystemFunxOnlyOnceSwitchedOn) {
  // Switched off, the key is still reported as used, so it is not passed on as ordinary input.
  EXPECT_EQ(PressKey(kF12Key, 0), -1);  // used, but the menu stays closed
  EXPECT_TRUE(CommandsSeen::titles.empty());

  SystemFunxEnabled = true;
  // The steps are queued in the order the windows appear: the System Funx list, the System Menu
  // list, the Midi Info page, the notepad, the page again, and the System Menu once more, which
  // Escape leaves.
  ChooseRow("Hard Sys Menu");
  ChooseRow("Midi Info");
  KeyToPage(kKeyF1 + 1);  // F2: the sysex buffers in the notepad
  Idle().push_back([] {
    Frame* notepad = ReadyFrontFrame();
    // The page under the notepad can be the front frame as well, so the title decides whether the
    // notepad has opened.
    if (notepad == nullptr || std::string(notepad->frameTitle.data()) != "Notepad") {
      RetryLater() = true;
      return;
    }
    NoteTitle(*notepad);
    SavePicture("system-menu-notepad", *notepad);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  KeyToPage('X');  // back to the System Menu
  EscapeList();
  // The call comes back after the menus have closed, so the whole chain of steps runs inside it.
  EXPECT_EQ(PressKey(kF10Key, -1), -1);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(CommandsSeen::titles, (std::vector<std::string>{"System Funx", "System Menu", "Notepad"}));
}

TEST_F(WindowCommandsTest, TheNotepadListsEverySysexBuffer) {
  const auto lines = SysexBufferLines();
  ASSERT_EQ(lines.size(), 128u);
  // Line by line what the buffers hold now (other tests in this process may
  // have left input in them).
  for (int i = 0; i < 128; ++i) {
    // The expected text is built from the buffer's present state; a buffer without flags or input
    // gives "Flags=0,br=0".
    const SysexBufferState state = SysexInputBufferState(i);
    EXPECT_EQ(lines[i], "Flags=" + std::to_string(state.flags) + ",br=" + std::to_string(state.bytesReceived)) << i;
  }
  // Valid buffers are 0 to 127. An index just outside at either end must give an empty state.
  EXPECT_EQ(SysexInputBufferState(128).flags, 0u);
  EXPECT_EQ(SysexInputBufferState(-1).bytesReceived, 0u);
}

}  // namespace
}  // namespace velto
