// The Logical Selector as a user meets it, on a virtual X server of the
// test's own: the program starts with a song of two parts played by two
// MIDI players; the user opens the Song Composer from its frame button,
// chooses "Select Logically" from the Structure Frame's Edit menu, steps the
// Player condition from "All" to "Equal" with a right click (the bound is
// the first MIDI player) and presses "Do It": only the first player's part
// ends selected and current. Every row of every command menu (the Edit
// menu among them) has its command once the program runs. Pictures of the
// screen go to the pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/songcomposer/SongComposer.h"
#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/Updater.h"
#include "editing/session/EditSession.h"
#include "editing/events/LogicalSelector.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"

#include "XHand.h"

namespace velto::logical_selector_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::uint32_t kClickAgainMs = 3000;
constexpr PlayerId kSecondPlayer = MakePlayerId(kMidiPlayerKind, 1);

// Two one-bar parts on tracks 0 and 1, the first played by MIDI player 0,
// the second by MIDI player 1; made while the program starts.
bool WriteTwoPlayerSong(const fs::path& path) {
  NewProject(kSongComposition);
  Project* project = CurrentProject();
  Composition* song = CurrentComposition();
  if (project == nullptr || song == nullptr) return false;
  for (int track = 0; track < 2; ++track) {
    Sequence* sequence = NewSequence(project, track == 0 ? "First" : "Second");
    Part* part = NewPart();
    Event* note = NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, 60, 100), 240);
    if (sequence == nullptr || part == nullptr || note == nullptr) return false;
    sequence->length = 3840;
    InsertEvent(sequence, note, nullptr);
    part->sequence = sequence;
    part->track = static_cast<std::uint8_t>(track);
    part->start = 3840 * track;
    part->end = part->start + 3840;
    part->player = track == 0 ? PlayerId{0} : kSecondPlayer;
    song->trackPlayers[track] = OwnPlayerId;
    InsertPart(song, part, nullptr);
  }
  const bool saved = Succeeded(SaveProject(test::ProgramPathOf(path).c_str()));
  DeleteProject(project);
  SetCurrentProjectPointer(nullptr);
  SetLastProjectFile(nullptr);
  return saved;
}

enum class Step { WaitForScreen, OpenComposer, WaitForComposer, OpenEditMenu, ChooseRow, InSelector, WaitForEqual,
                  WaitForSelection, Quit, Done };

class SelectingUser final : public test::PacedUser<Step> {
 public:
  explicit SelectingUser(const std::string& display)
      : PacedUser(Step::WaitForScreen, Step::Quit, Step::Done), hand_(display) {}

  std::string withoutAction;  // the command menus' rows that run nothing
  std::string title;
  std::string songName;
  std::string message;
  bool firstSelected = false;
  bool secondSelected = true;
  bool firstCurrent = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case Step::WaitForScreen:
        if (!hand_.SeesProgram(Waited(now))) break;
        for (const auto& group : UserFuncGroups()) {
          for (const UserFunc& row : group.rows) {
            if (row.code != 0 && UserFuncActionOf(row.code) == nullptr) withoutAction += std::string(row.name) + "; ";
          }
        }
        Advance(Step::OpenComposer, now);
        break;
      case Step::OpenComposer:
        if (!hand_.ClickBarButton(StructureFrame().windowBar, kArrangeEditorCode)) break;
        Advance(Step::WaitForComposer, now);
        break;
      case Step::WaitForComposer:
        if (StructureFrameHost().editorCode != kArrangeEditorCode || !TheSongComposer().IsShown() ||
            Waited(now) < 500) {
          if (Waited(now) > kClickAgainMs) Advance(Step::OpenComposer, now);
          break;
        }
        Advance(Step::OpenEditMenu, now);
        break;
      case Step::OpenEditMenu:
        if (!hand_.ClickBarButton(StructureFrame().menuBar, MakeCode("EDMN"))) break;
        Advance(Step::ChooseRow, now);
        break;
      case Step::ChooseRow: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) {
          if (Waited(now) > kClickAgainMs) Advance(Step::OpenEditMenu, now);
          break;
        }
        const std::int32_t row = RowOf(kSelectLogicallyCode) - list->firstRow;
        if (row < 0 || row >= list->visibleRows) break;
        hand_.Picture("LogicalSelector-EditMenu");
        hand_.ClickRow(*list, row);
        Advance(Step::InSelector, now);
        break;
      }
      case Step::InSelector: {
        LogicalSelector& selector = TheLogicalSelector();
        if (!selector.IsOpen() || !selector.IsShown() || Waited(now) < 500) break;
        title = selector.frameTitle.data();
        songName = CurrentComposition()->name;
        hand_.Picture("LogicalSelector-Open");
        // A right click on the value steps the Player condition up, "All" to "Equal".
        const Updater& player = selector.fields[3 * 2];
        const Rect field = player.Bounds();
        const Rect value = UpdaterValueTextArea(player);
        hand_.Click(field.top + value.top + value.height / 2, field.left + value.left + 4, test::XHand::kRight);
        Advance(Step::WaitForEqual, now);
        break;
      }
      case Step::WaitForEqual: {
        LogicalSelector& selector = TheLogicalSelector();
        if (selector.comparisons[2] != kCompareEqual || Waited(now) < 300) break;
        hand_.Picture("LogicalSelector-PlayerEqual");
        ClearScriptedAnswers();
        ScriptAnswers({0});  // the count's message
        hand_.ClickButton(selector, MakeCode("DOIT"));
        Advance(Step::WaitForSelection, now);
        break;
      }
      case Step::WaitForSelection: {
        if (TheLogicalSelector().IsOpen()) break;
        message = LastShownBox().text;
        const Composition* song = CurrentComposition();
        const Part* first = song->parts;
        const Part* second = first != nullptr ? first->Next() : nullptr;
        if (first == nullptr || second == nullptr) break;
        firstSelected = first->IsSelected();
        secondSelected = second->IsSelected();
        firstCurrent = CurrentPart() == first;
        hand_.Picture("LogicalSelector-Selected");
        Advance(Step::Quit, now);
        break;
      }
      default: break;
    }
  }
  static std::int32_t RowOf(FourCC code) {
    const auto rows = UserFuncGroups()[static_cast<std::size_t>(kEditGroup)].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].code == code) return static_cast<std::int32_t>(i);
    }
    return -1;
  }

  test::XHand hand_;
};

#endif

class LogicalSelectorOnX11 : public test::ProgramOnX11 {};

TEST_F(LogicalSelectorOnX11, SelectLogicallyFromTheEditMenuSelectsThePartsOfOnePlayer) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  ResetLogicalSelector();
  SelectingUser user(server_->Display());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "TwoPlayers.Vlt";
  EXPECT_EQ(test::RunProgramWithUser(user, song, WriteTwoPlayerSong), 0);
  ResetLogicalSelector();
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << static_cast<int>(user.stuckAt);
  EXPECT_EQ(user.step, Step::Done);
  EXPECT_EQ(user.withoutAction, "") << "every row of every command menu runs its command";
  EXPECT_EQ(user.title, "Logical Select in Composition '" + user.songName + "'");
  EXPECT_EQ(user.message, "1 parts selected");
  EXPECT_TRUE(user.firstSelected) << "the part of the first MIDI player";
  EXPECT_FALSE(user.secondSelected) << "the other player's part";
  EXPECT_TRUE(user.firstCurrent) << "the first selected part becomes current";
#endif
}

}  // namespace
}  // namespace velto::logical_selector_x11
