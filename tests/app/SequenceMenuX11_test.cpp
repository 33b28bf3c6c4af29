// The Sequence menu as a user meets it, on a virtual X server of the test's
// own: the program starts with a song of eighth notes, the user opens the
// Song Composer from its frame button, clicks the part and opens the
// Structure Frame's Sequence menu. Then either he chooses "Legato Length",
// confirms its dialog with OK and sees every note last until the next one
// starts; or he chooses "Velocity", picks "Procent" in the calculation
// window, types 50 and applies it once, and every velocity is halved.
// Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/songcomposer/SongComposer.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/Calculation.h"
#include "editing/functions/CalculationWindow.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::sequence_menu_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

// When no list has opened this many milliseconds after the click on the menu button, ChooseRow
// goes back to OpenMenu and the user clicks again, so one lost click does not end the run.
constexpr std::uint32_t kClickAgainMs = 3000;

using Hand = test::XView;

// The length and velocity of the first note the song's first part plays,
// read while the program still holds the song.
struct FirstNote {
  // -1 stands for "not seen yet". It differs from the awaited 479 and 50, so a run that never
  // reads a note cannot pass by accident.
  std::int32_t length = -1;
  std::int32_t velocity = -1;
};
// One static value shared by the watcher that writes it, the user who waits on it and the tests
// that read it after the run. It outlives a run, so RunWithMenuUser resets it first.
FirstNote& SeenFirstNote() {
  static FirstNote note;
  return note;
}

void LookAtFirstNote() {
  const Composition* c = CurrentComposition();
  // Without a song, part, sequence or event the last reading stays as it was. The tests can
  // therefore still check the note after the program has let go of the song.
  if (c == nullptr || c->parts == nullptr || c->parts->sequence == nullptr || c->parts->sequence->events == nullptr) {
    return;
  }
  const Event& note = *c->parts->sequence->events;
  // Byte 2 of the note's MIDI word is its velocity.
  SeenFirstNote() = {static_cast<std::int32_t>(note.length), MidiWordByte(note.data, 2)};
}

// Searches depth first and returns the first button with the code, or null. The root itself is not
// tested, only what lies beneath it.
const Button* FindButton(const Iactor* root, FourCC code) {
  for (const Iactor* child = root->firstChild; child != nullptr; child = child->nextSibling) {
    const auto* button = dynamic_cast<const Button*>(child);
    if (button != nullptr && button->code == static_cast<std::int32_t>(code)) return button;
    if (const Button* inner = FindButton(child, code)) return inner;
  }
  return nullptr;
}

// Both runs share the steps up to ChooseRow, then follow one of the two middle rows, and meet
// again at Quit.
enum Step { WaitForScreen, OpenComposer, WaitForComposer, WaitForSelected, OpenMenu, ChooseRow,
            WaitForDialog, WaitForLegato,                                          // "Legato Length"
            WaitForCalculation, ChoosePercent, TypeFactor, DoItOnce, WaitForVelocity,  // "Velocity"
            Quit, Done };

class MenuUser final : public test::PacedUser<Step> {
 public:
  MenuUser(const Hand& hand, FourCC row) : PacedUser(WaitForScreen, Quit, Done), hand_(hand), row_(row) {}
  bool sawDialog = false;

 private:
  // Each look handles one step. A break without Advance leaves the step in place, so its condition
  // is tested again at the next look.
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        Advance(OpenComposer, now);
        break;
      case OpenComposer:
        // False means the bar has no such button yet; the step stays and the next look tries
        // again.
        if (!ClickBarButton(StructureFrame().windowBar, kArrangeEditorCode)) break;
        Advance(WaitForComposer, now);
        break;
      case WaitForComposer: {
        if (StructureFrameHost().editorCode != kArrangeEditorCode || !TheSongComposer().IsShown() ||
            Waited(now) < 500) {
          break;
        }
        const Rect w = TheSongComposer().Bounds();
        // Click takes y before x. Lane and time coordinates are relative to the composer, hence
        // the added window origin. The point is the middle of the first lane, three pixels right
        // of tick 1920, which lies inside the part and not on its edge.
        hand_.Click(w.top + LaneToY(0) + TheEditSession().laneHeight / 2, w.left + TimeToX(1920) + 3);
        Advance(WaitForSelected, now);
        break;
      }
      case WaitForSelected: {
        const Part* part = CurrentPart();
        // The menu's function needs a part to work on, so the menu waits until the click has made
        // the part both current and selected.
        if (part == nullptr || !part->IsSelected()) break;
        Advance(OpenMenu, now);
        break;
      }
      case OpenMenu:
        if (!ClickBarButton(StructureFrame().menuBar, MakeCode("SQMN"))) break;
        Advance(ChooseRow, now);
        break;
      case ChooseRow: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) {
          if (Waited(now) > kClickAgainMs) Advance(OpenMenu, now);
          break;
        }
        test::SavePictureOfScreen(hand_, "SequenceMenu-Open");
        const Rect r = list->Bounds();
        // The list may be scrolled, so the row is counted from the first visible one: row 7 with
        // firstRow 2 is drawn as row 5. An unknown code (-1) or a row out of view gives no click.
        const std::int32_t row = RowOf(row_) - list->firstRow;
        if (row < 0 || row >= list->visibleRows) break;
        hand_.Click(r.top + 2 + row * list->rowHeight + list->rowHeight / 2, r.left + r.width / 2);
        // The chosen row decides which of the two branches the user follows.
        Advance(row_ == kLegatoLengthCode ? WaitForDialog : WaitForCalculation, now);
        break;
      }
      case WaitForDialog: {
        auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
        // The title is compared because another framed dialog could be on top; OK must go to this
        // one only.
        if (dialog == nullptr || std::string(dialog->frameTitle.data()) != "Legato Length" || Waited(now) < 300) {
          break;
        }
        sawDialog = true;
        test::SavePictureOfScreen(hand_, "SequenceMenu-LegatoLength");
        ClickButton(*dialog, kOkButtonCode);
        Advance(WaitForLegato, now);
        break;
      }
      case WaitForLegato:
        // An eighth is 480 ticks, so legato less the overlap of 1 gives 479. Waiting for the value
        // shows that the edit reached the song, not merely that the dialog closed.
        if (SeenFirstNote().length != 479 || Waited(now) < 500) break;
        test::SavePictureOfScreen(hand_, "SequenceMenu-AfterLegato");
        Advance(Quit, now);
        break;
      case WaitForCalculation: {
        const CalculationWindow* window = OpenCalculationWindow();
        if (window == nullptr || Waited(now) < 300) break;
        // A wrong title does not stop the user. It leaves sawDialog false, which the test reports
        // after the run.
        sawDialog = std::string(window->frameTitle.data()) == "Velocity";
        ClickButton(*window, MakeCode("PRCT"));
        Advance(ChoosePercent, now);
        break;
      }
      case ChoosePercent: {
        const CalculationWindow* window = OpenCalculationWindow();
        // The digits wait until the click on "Procent" has taken effect.
        if (window == nullptr || window->operation != kCalcPercent || Waited(now) < 200) break;
        hand_.Key(XK_5);
        hand_.Key(XK_0);
        Advance(TypeFactor, now);
        break;
      }
      case TypeFactor: {
        const CalculationWindow* window = OpenCalculationWindow();
        // Both keys must have arrived in the first value field; applying earlier would calculate
        // with another factor.
        if (window == nullptr || GetUpdaterValue(window->valueFields[0]) != 50 || Waited(now) < 200) break;
        test::SavePictureOfScreen(hand_, "SequenceMenu-CalculationWindow");
        ClickButton(*window, MakeCode("DO1x"));
        Advance(DoItOnce, now);
        break;
      }
      case DoItOnce:
        if (OpenCalculationWindow() != nullptr) break;
        Advance(WaitForVelocity, now);
        break;
      case WaitForVelocity:
        // 50 percent of the velocity 100 is 50.
        if (SeenFirstNote().velocity != 50 || Waited(now) < 300) break;
        test::SavePictureOfScreen(hand_, "SequenceMenu-AfterVelocity");
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  // Clicks the button's centre. True says only that the button was found and clicked, not that the
  // program has reacted.
  bool ClickBarButton(ButtonBar& bar, FourCC code) const {
    const Button* button = FindBarButton(bar, static_cast<std::int32_t>(code));
    if (button == nullptr) return false;
    const Rect b = button->Bounds();
    hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
    return true;
  }
  // A missing button is passed over silently; the following step then waits for an effect that
  // does not come.
  void ClickButton(const Iactor& window, FourCC code) const {
    if (const Button* button = FindButton(&window, code)) {
      const Rect b = button->Bounds();
      hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
    }
  }
  // A calculation window that exists but is hidden counts as closed, which is what DoItOnce waits
  // for.
  static const CalculationWindow* OpenCalculationWindow() {
    const auto* window = dynamic_cast<const CalculationWindow*>(AsFrame(TopLevelList));
    return window != nullptr && window->IsShown() ? window : nullptr;
  }
  // The row's place in the Sequence menu's own table, counted from 0, or -1 when the code is not
  // there.
  static std::int32_t RowOf(FourCC code) {
    const auto rows = UserFuncGroups()[static_cast<std::size_t>(kSequenceMenuGroup)].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].code == code) return static_cast<std::int32_t>(i);
    }
    return -1;
  }

  // Held by reference, so the hand must outlive the user.
  const Hand& hand_;
  FourCC row_;
};

#endif

class SequenceMenuOnX11 : public test::ProgramOnX11 {
 protected:
#if VELTO_HAVE_XTEST
  // Runs the program on the song of eighths with a user who chooses `row`
  // from the Sequence menu; false when no X server could start.
  bool RunWithMenuUser(FourCC row, Step& reached, bool& sawDialog) {
    if (!StartServer()) return false;
    const Hand hand(server_->Display());
    EXPECT_TRUE(hand.Open());
    const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
    MenuUser user(hand, row);
    // Clears what an earlier test in the same process left behind.
    SeenFirstNote() = FirstNote{};
    // The user, and at every look the first note's state.
    struct Watcher {
      MenuUser& user;
      void Look() const {
        // The user acts before the note is read, so his waiting steps see the reading of the
        // previous look.
        user.Look();
        LookAtFirstNote();
      }
      void RunEnded() const { user.RunEnded(); }
    } watcher{user};
    ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
    EXPECT_EQ(test::RunProgramWithUser(watcher, songs / "Eighths.Vlt"), 0);
    EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
    // Copied out because the user ends with this function. When the server did not start, both
    // results keep the caller's values.
    reached = user.step;
    sawDialog = user.sawDialog;
    return true;
  }
#endif
};

TEST_F(SequenceMenuOnX11, LegatoLengthRunsFromTheStructureFramesSequenceMenu) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  Step reached = WaitForScreen;
  bool sawDialog = false;
  if (!RunWithMenuUser(kLegatoLengthCode, reached, sawDialog)) GTEST_SKIP() << "Xvfb is not installed or could not start";
  EXPECT_EQ(reached, Done);
  EXPECT_TRUE(sawDialog) << "the menu's row opened the function's dialog";
  EXPECT_EQ(SeenFirstNote().length, 479) << "the eighths last until the next one starts, less the overlap of 1";
#endif
}

TEST_F(SequenceMenuOnX11, TheCalculationWindowHalvesTheVelocitiesByMouseAndKeys) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  // The run changes these shared values by choosing percent and typing 50. They are put back
  // afterwards so that later tests find them unchanged.
  const CalculationValues stored = TheCalculationValues();
  Step reached = WaitForScreen;
  bool sawWindow = false;
  if (!RunWithMenuUser(kVelocityCode, reached, sawWindow)) GTEST_SKIP() << "Xvfb is not installed or could not start";
  TheCalculationValues() = stored;
  EXPECT_EQ(reached, Done);
  EXPECT_TRUE(sawWindow) << "the menu's row opened the calculation window titled \"Velocity\"";
  EXPECT_EQ(SeenFirstNote().velocity, 50) << "Procent 50 of velocity 100";
#endif
}

}  // namespace
}  // namespace velto::sequence_menu_x11
