// The pools of sequences and compositions and the grid a sequence is matched
// to, as a user reaches them on a virtual X server of the test's own: a
// click on the control panel's grid offers "SwingFactor", whose dialog sets
// the swing while the list stays open, and "My Sequence ...", which opens
// the Sequence-Pool; the sequence chosen there with OK becomes the grid.
// The Sequence menu's "Match to Current Grid" then lays the grid's notes
// between the notes of the selected part. The Arrange menu's "Select Pool"
// opens the Composition-Pool, and the composition chosen there with OK is
// the one the Song Composer shows. Pictures of the screen go to the build's
// pictures folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "PartEditorUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/songcomposer/SongComposer.h"
#include "controls/pools/PoolWindow.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "kernel/text/Text.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/UserFuncMenus.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::pools_x11 {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGrooveName = "Groove";
constexpr const char* kSecondName = "Second";

// Four notes a beat, the second and fourth pushed early: the groove of a
// quarter, finer than the song's eighths, so that a note of it falls
// between every two of theirs.
constexpr Ticks kGrooveBeat = 960;
constexpr std::array<Ticks, 4> kGroove{0, 200, 480, 700};

// The song of eighths with a sequence to match it to and a second song.
bool WriteSongWithGroove(const fs::path& path) {
  return test::WriteEighthsSong(path, [](Composition& song) {
    Project* project = song.owner;
    if (Sequence* groove = NewSequence(project, kGrooveName)) {
      groove->length = kGrooveBeat;
      for (const Ticks at : kGroove) {
        if (Event* note = NewEventWith(kNoteEvent, 0, at, MidiWord(0x90, 42, 90), 120)) InsertEvent(groove, note, nullptr);
      }
    }
    NewComposition(project, kSongComposition, kSecondName);
  });
}

std::int32_t EventsOf(const Part* part) {
  std::int32_t count = 0;
  for (const Event* e = part != nullptr && part->sequence != nullptr ? part->sequence->events : nullptr; e != nullptr;
       e = e->Next()) {
    ++count;
  }
  return count;
}

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum Step {
  WaitForScreen, OpenGrids, ChooseSwingFactor, SetSwing, ChooseMySequence, ChooseGroove, WaitForGrid, OpenComposer, SelectPart, OpenSequenceMenu,
  ChooseMatch, WaitForMatch, OpenArrangeMenu, ChooseSelectPool, ChooseSecond, WaitForSecond, Quit, Done
};

// The pool window in front when its title is the kind's, else null.
PoolDialog* PoolInFront(const std::string& kind) {
  auto* pool = dynamic_cast<PoolDialog*>(AsFrame(TopLevelList));
  return pool != nullptr && pool->frameTitle.data() == kind + "-Pool" && pool->list.rowHeight > 0 ? pool : nullptr;
}

class PoolUser final : public test::PacedUser<Step> {
 public:
  explicit PoolUser(const Hand& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}

  std::vector<std::string> sequencePool;     // the Sequence-Pool's rows
  std::vector<std::string> compositionPool;  // the Composition-Pool's rows
  std::string grid;                          // the name of the project's grid after the choice
  std::int32_t swing = -1;
  bool gridsStayed = false;                  // the list stayed open after the swing's dialog
  std::int32_t eventsBefore = 0;
  std::int32_t eventsAfter = 0;
  std::string shownComposition;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!Settled(test::ProgramIsUp(hand_, now, lastClick_))) break;
        ClearScriptedAnswers();  // the start's notices are over: the user answers from here
        Advance(OpenGrids, now);
        break;
      case OpenGrids:
        test::ClickPanelElement(hand_, kPanelGridText);
        Advance(ChooseSwingFactor, now);
        break;
      case ChooseSwingFactor:
      case ChooseMySequence: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr && test::DialogTitled("Grids") != nullptr)) break;
        if (step == ChooseSwingFactor) {
          test::SavePictureOfScreen(hand_, "Pools-Grids");
          test::ClickListRow(hand_, *list, test::ListRowShowing(*list, "SwingFactor"));
          Advance(SetSwing, now);
          break;
        }
        gridsStayed = true;
        test::ClickListRow(hand_, *list, test::ListRowShowing(*list, "My Sequence ..."));
        Advance(ChooseGroove, now);
        break;
      }
      case SetSwing: {
        Frame* dialog = test::DialogTitled("Grid Swing Factor");
        if (!Settled(dialog != nullptr)) break;
        test::SavePictureOfScreen(hand_, "Pools-SwingFactor");
        hand_.Key(XK_BackSpace);
        hand_.Key(XK_BackSpace);
        hand_.Key(XK_BackSpace);
        hand_.Key(XK_3);
        hand_.Key(XK_0);
        test::ClickCentre(hand_, *test::ButtonWithCode(dialog, kOkButtonCode));
        Advance(ChooseMySequence, now);
        break;
      }
      case ChooseGroove:
        if (!PickInPool("Sequence", kGrooveName, sequencePool)) break;
        Advance(WaitForGrid, now);
        break;
      case WaitForGrid: {
        const Sequence* chosen = CurrentProject()->grid;
        if (!Settled(PoolInFront("Sequence") == nullptr && chosen != nullptr)) break;
        grid = chosen->name;
        swing = CurrentProject()->swing;
        Advance(OpenComposer, now);
        break;
      }
      case OpenComposer:
        if (!test::ClickFrameButton(hand_, kArrangeEditorCode)) break;
        Advance(SelectPart, now);
        break;
      case SelectPart:
        if (!Settled(test::ComposerShowsFirstPart())) break;
        test::ClickFirstPart(hand_, 1);
        Advance(OpenSequenceMenu, now);
        break;
      case OpenSequenceMenu:
        if (!Settled(test::FirstPart() != nullptr && test::FirstPart()->IsSelected())) break;
        eventsBefore = EventsOf(test::FirstPart());
        test::ClickFrameMenu(hand_, MakeCode("SQMN"));
        Advance(ChooseMatch, now);
        break;
      case ChooseMatch:
        if (!ClickMenuRow(kSequenceMenuGroup, kMatchToCurrentGridCode)) break;
        Advance(WaitForMatch, now);
        break;
      case WaitForMatch:
        eventsAfter = EventsOf(test::FirstPart());
        if (!Settled(eventsAfter > eventsBefore)) break;
        test::SavePictureOfScreen(hand_, "Pools-Matched");
        Advance(OpenArrangeMenu, now);
        break;
      case OpenArrangeMenu:
        test::ClickFrameMenu(hand_, MakeCode("ARMN"));
        Advance(ChooseSelectPool, now);
        break;
      case ChooseSelectPool:
        if (!ClickMenuRow(kCompositionGroup, kSelectPoolCode)) break;
        Advance(ChooseSecond, now);
        break;
      case ChooseSecond:
        if (!PickInPool("Composition", kSecondName, compositionPool)) break;
        Advance(WaitForSecond, now);
        break;
      case WaitForSecond: {
        const Composition* current = CurrentComposition();
        if (!Settled(PoolInFront("Composition") == nullptr && current != nullptr &&
                     StrEqual(current->name, kSecondName, 0))) {
          break;
        }
        shownComposition = StructureFrame().frameTitle.data();
        test::SavePictureOfScreen(hand_, "Pools-SecondSong");
        Advance(Quit, now);
        break;
      }
      default: break;
    }
  }

  // The row of the open menu chosen, once it has settled: clicked when it
  // is in view, else reached with Up from below the last row (the menu
  // opens with no row lit) and Return.
  bool ClickMenuRow(int group, FourCC code) {
    const Chooser* list = test::OpenPopUpList();
    if (!Settled(list != nullptr)) return false;
    const std::int32_t row = test::MenuRowOf(group, code);
    if (row - list->firstRow < list->visibleRows) {
      test::ClickListRow(hand_, *list, row - list->firstRow);
      return true;
    }
    for (std::int32_t up = list->count - row; up > 0; --up) hand_.Key(XK_Up);
    hand_.Key(XK_Return);
    return true;
  }
  // In the kind's pool, once it has settled: its rows noted, a picture, the
  // row of `name` clicked and OK; true once done.
  bool PickInPool(const std::string& kind, const char* name, std::vector<std::string>& rows) {
    PoolDialog* pool = PoolInFront(kind);
    if (!Settled(pool != nullptr)) return false;
    ChooserEntry entry;
    for (std::int32_t row = 0; GetChooserEntry(pool->list, row, entry); ++row) rows.emplace_back(entry.text.data());
    test::ClickListRow(hand_, pool->list, test::ListRowShowing(pool->list, name));
    test::SavePictureOfScreen(hand_, "Pools-" + kind);
    test::ClickCentre(hand_, *test::ButtonWithCode(pool, kOkButtonCode));
    return true;
  }

  const Hand& hand_;
  std::uint32_t lastClick_ = 0;
};

#endif

class PoolsOnX11 : public test::HandOnX11 {};

TEST_F(PoolsOnX11, TheGridComesFromTheSequencePoolAPartIsMatchedToItAndTheCompositionPoolSwitchesTheSong) {
#if VELTO_HAVE_XTEST
  PoolUser user(TheHand());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Songs" / "Groove.Vlt", WriteSongWithGroove),
            0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp;
  EXPECT_EQ(user.sequencePool, (std::vector<std::string>{"Eighths", kGrooveName}));
  EXPECT_EQ(user.swing, 30);
  EXPECT_TRUE(user.gridsStayed) << "the Grids list stays open after the swing's dialog";
  EXPECT_EQ(user.grid, kGrooveName);
  EXPECT_GT(user.eventsAfter, user.eventsBefore) << "the groove's notes are laid between the part's own";
  EXPECT_EQ(user.compositionPool.size(), 2u);
  EXPECT_EQ(user.shownComposition, std::string("Song Composer : ") + kSecondName);
#endif
}

}  // namespace
}  // namespace velto::pools_x11
