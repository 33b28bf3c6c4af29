// The Song Composer as a user meets it, on a virtual X server of the
// test's own: the program starts with a one-part song, the user clicks the
// Structure Frame's Composer button, clicks the part to make it current,
// takes the pencil from the Mouse Tool Box and draws, with Control held, a
// part on the third track from bar 3 to bar 5 that plays the same sequence,
// drags it with the cross to the fifth track, plays the song through the
// control panel while a second JACK client counts the notes of both parts
// (the fifth track plays on the second MIDI channel, the first on the
// first), stops, undoes the move and saves. The program then starts again
// on the saved song, which holds the arrangement the user last saw.
// Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "MidiListener.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "PacedUser.h"
#include "app/ProgramSeams.h"
#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/tools/MouseToolBox.h"
#include "gui/skin/BmpFile.h"
#include "gui/canvas/Canvas.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/Path.h"
#include "model/base/UserFuncCodes.h"
#include "platform/window/Display.h"
#include "platform/window/MainWindow.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/player/Player.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/run/Skins.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "XView.h"
#include "DialogLookup.h"
#include "HandOnX11.h"
#include "PartEditorUser.h"


namespace velto::song_composer_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

constexpr std::uint32_t kClickAgainMs = 4000;
constexpr Ticks kBar = 3840;

// The note-ons the second JACK client received, by MIDI channel (written on
// JACK's thread).
std::array<std::atomic<int>, 16>& NotesByChannel() {
  static std::array<std::atomic<int>, 16> counts{};
  return counts;
}
void CountNotesByChannel(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what != platform::MidiInputEvent::Short) return;
  if ((MidiWordByte(word, 0) & 0xF0) == 0x90 && MidiWordByte(word, 2) != 0) {
    NotesByChannel()[MidiWordByte(word, 0) & 0x0F].fetch_add(1);
  }
}

// The song the program starts with: the eighths on the first track, which
// with the third plays on the first MIDI player (channel 1); the fifth
// plays on the second (channel 2).
bool WriteComposerSong(const fs::path& path) {
  return test::WriteEighthsSong(path, [](Composition& song) {
    song.trackPlayers[0] = 0;
    song.trackPlayers[2] = 0;
    song.trackPlayers[4] = 1;
  });
}

// What the song held: the part count and the second part's place.
struct Arrangement {
  int parts = 0;
  int track = -1;
  Ticks start = -1, end = -1;
  bool sameSequence = false;
};
Arrangement ArrangementNow() {
  Arrangement a;
  const Composition* c = CurrentComposition();
  if (c == nullptr || c->parts == nullptr) return a;
  for (const Part* p = c->parts; p != nullptr; p = p->Next()) ++a.parts;
  if (const Part* second = c->parts->Next(); second != nullptr) {
    a.track = second->track;
    a.start = second->start;
    a.end = second->end;
    a.sameSequence = second->sequence == c->parts->sequence;
  }
  return a;
}

void ClickPanel(const Hand& hand, int element) {
  const Rect panel = TheControlPanel().Bounds();
  const Rect r = ControlPanelElementRect(element);
  hand.Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
}

using test::SavePicture;

// A point of the composer's lanes in window coordinates: the track's middle, a little after the tick.
struct Point {
  std::int32_t y, x;
};
Point LanePoint(int track, Ticks at) {
  const Rect w = TheSongComposer().Bounds();
  return {w.top + LaneToY(track) + TheEditSession().laneHeight / 2, w.left + TimeToX(at) + 3};
}

enum Step { WaitForScreen, WaitForComposer, WaitForCurrent, WaitForPencil, PressAt, DragTo,
            WaitForPart, WaitForCross, MovePress, MoveDrag, WaitForMove, StartPlaying,
            Playing, Stopping, WaitForUndo, Quit, Done };

class ComposerUser final : public test::PacedUser<Step> {
 public:
  bool moved = false;
  bool played = false;
  bool undone = false;
  bool saved = false;
  Arrangement drawn;  // the drawn part as it first appeared
  Arrangement savedArrangement;
  ComposerUser(const Hand& hand, fs::path song)
      : PacedUser(WaitForScreen, Quit, Done), hand_(hand), song_(std::move(song)) {}

 private:
  void Act(std::uint32_t now) override {
    if (const Arrangement seen = ArrangementNow(); seen.parts == 2 && drawn.parts == 0) drawn = seen;
    SongComposer& composer = TheSongComposer();
    switch (step) {
      case WaitForScreen:
        // The song was written before MIDI player 0 existed.
        if (test::ConfirmMissingMidiPlayer(hand_, now, lastClick_)) break;
        if (!Settled(test::MainScreenIsUp())) break;
        if (!test::ClickFrameButton(hand_, kArrangeEditorCode)) break;
        Advance(WaitForComposer, now);
        break;
      case WaitForComposer: {
        if (!Settled(StructureFrameHost().editorCode == kArrangeEditorCode && composer.IsShown())) break;
        SavePictureOfScreen("SongComposer-Opened");
        const Point part = LanePoint(0, 1920);
        hand_.Click(part.y, part.x);
        Advance(WaitForCurrent, now);
        break;
      }
      case WaitForCurrent: {
        if (CurrentPart() == nullptr) break;
        if (!TheMouseToolBox().IsShown()) break;
        ClickTool(1);  // the pencil
        Advance(WaitForPencil, now);
        break;
      }
      case WaitForPencil:
        if (composer.Tool() != kToolPencil) break;
        Advance(PressAt, now);
        break;
      case PressAt: {
        const Point from = LanePoint(2, 2 * 3840);
        hand_.Control(true);
        hand_.MoveTo(from.y, from.x);
        hand_.Button(true);
        Advance(DragTo, now);
        break;
      }
      case DragTo: {
        const Point to = LanePoint(2, 4 * 3840);
        if (!PacedDragEnd(hand_, to.y, to.x, now)) break;
        hand_.Control(false);
        Advance(WaitForPart, now);
        break;
      }
      case WaitForPart: {
        const Composition* song = CurrentComposition();
        if (!Settled(song != nullptr && song->parts != nullptr && song->parts->Next() != nullptr)) break;
        SavePictureOfScreen("SongComposer-Drawn");
        ClickTool(0);  // back to the cross, which selects and drags
        Advance(WaitForCross, now);
        break;
      }
      case WaitForCross:
        if (composer.Tool() != kToolCross) break;
        Advance(MovePress, now);
        break;
      case MovePress: {
        const Point from = LanePoint(2, 3 * 3840);
        hand_.MoveTo(from.y, from.x);
        hand_.Button(true);
        Advance(MoveDrag, now);
        break;
      }
      case MoveDrag: {
        const Point to = LanePoint(4, 3 * 3840);
        if (!PacedDragEnd(hand_, to.y, to.x, now)) break;
        Advance(WaitForMove, now);
        break;
      }
      case WaitForMove: {
        if (!Settled(SecondTrack() == 4)) break;
        moved = true;
        SavePictureOfScreen("SongComposer-Moved");
        Advance(StartPlaying, now);
        break;
      }
      case StartPlaying:
        ClickPanel(hand_, kPanelPlay);
        Advance(Playing, now);
        break;
      case Playing:
        if (!IsPlaying()) {
          if (Waited(now) > kClickAgainMs) Advance(StartPlaying, now);
          break;
        }
        // The first part from bar 1, the moved one from bar 3.
        if (NotesByChannel()[0].load() < 4 || NotesByChannel()[1].load() < 4) break;
        played = true;
        SavePictureOfScreen("SongComposer-Playing");
        ClickPanel(hand_, kPanelPlay);
        Advance(Stopping, now);
        break;
      case Stopping:
        if (IsPlaying()) {
          if (Waited(now) > kClickAgainMs) Advance(Playing, now);
          break;
        }
        EXPECT_EQ(DoUserFunc(kUndoLastEditCode), Outcome::Done);  // Undo Last Edit, as the Edit menu runs it
        Advance(WaitForUndo, now);
        break;
      case WaitForUndo: {
        if (!Settled(SecondTrack() == 2)) break;
        undone = true;
        std::error_code error;
        const auto before = fs::last_write_time(song_, error);
        ClearScriptedAnswers();
        ScriptAnswers({0});  // "... already exists => Overwrite ?" -> Yes
        EXPECT_EQ(DoUserFunc(kSaveProjectCode), Outcome::Done);  // Save Project, as the Project menu runs it
        saved = fs::last_write_time(song_, error) != before;
        savedArrangement = ArrangementNow();
        Advance(Quit, now);
        break;
      }
      default: break;
    }
  }
  // The track of the part that starts at bar 3, or -1.
  static int SecondTrack() {
    const Composition* song = CurrentComposition();
    for (const Part* p = song != nullptr ? song->parts : nullptr; p != nullptr; p = p->Next()) {
      if (p->start == 2 * 3840) return p->track;
    }
    return -1;
  }
  void ClickTool(int index) const {
    const MouseToolBox& box = TheMouseToolBox();
    const Rect b = box.Bounds();
    hand_.Click(b.top + box.ClientOffsetY() + kToolCell / 2,
                b.left + box.ClientOffsetX() + index * kToolCell + kToolCell / 2);
  }
  void SavePictureOfScreen(const std::string& name) const {
    if (auto shown = hand_.Grab(); shown != nullptr) SavePicture(*shown, name);
  }

  const Hand& hand_;
  const fs::path song_;
  std::uint32_t lastClick_ = 0;
};

// After the restart: looks at the song once the screen is up, and quits.
enum class RestartStep { WaitForScreen, Quit, Done };
class RestartUser final : public test::PacedUser<RestartStep> {
 public:
  RestartUser() : PacedUser(RestartStep::WaitForScreen, RestartStep::Quit, RestartStep::Done) {}
  Arrangement found;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case RestartStep::WaitForScreen:
        if (!Settled(test::MainScreenIsUp())) break;
        found = ArrangementNow();
        Advance(RestartStep::Quit, now);
        break;
      default: break;
    }
  }
};

#endif

class SongComposerOnX11 : public test::HandOnX11 {};

TEST_F(SongComposerOnX11, DrawMovePlayUndoSaveAndFindTheSongAgainAfterARestart) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();

  const test::MidiListener listener(CountNotesByChannel);
  ASSERT_EQ(listener.Problem(), "");
  test::WriteUserSettings(listener.Settings() + "GrafXFolder=Skins\\Default\r\n");
  for (auto& count : NotesByChannel()) count.store(0);

  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  static fs::path song;
  song = songs / "Composed.Vlt";
  ComposerUser user(hand, song);
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> Outcome {
    return OutcomeOf(phase != kPhaseHot || WriteComposerSong(song));
  }, nullptr);
  ScriptAnswers({0});  // "Some MIDI port names are too long" -> Auto Rename
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ", notes " << NotesByChannel()[0].load() << "/"
                            << NotesByChannel()[1].load();
  EXPECT_EQ(user.step, Done);
  const Arrangement& drawn = user.drawn;
  EXPECT_EQ(drawn.parts, 2);
  EXPECT_EQ(drawn.track, 2);
  EXPECT_EQ(drawn.start, 2 * kBar);
  EXPECT_EQ(drawn.end, 4 * kBar);
  EXPECT_TRUE(drawn.sameSequence) << "Control draws a part of the current part's sequence";
  EXPECT_TRUE(user.moved) << "the cross drags the part to the fifth track";
  EXPECT_TRUE(user.played) << "both parts play: " << NotesByChannel()[0].load() << " notes on channel 1, "
                           << NotesByChannel()[1].load() << " on channel 2";
  EXPECT_TRUE(user.undone) << "Undo puts it back";
  EXPECT_TRUE(user.saved) << "Save Project writes the song";

  // The program starts again on the saved song.
  SetModuleHooks(MakeCode("WLAB"), [](FourCC) -> Outcome { return Outcome::Done; }, nullptr);
  RestartUser again;
  ClearScriptedAnswers();
  ScriptAnswers({0});  // "Some MIDI port names are too long" -> Auto Rename
  EXPECT_EQ(test::RunProgramLookedAt(again, song), 0);
  EXPECT_FALSE(again.gaveUp);
  const Arrangement& found = again.found;
  const Arrangement& saved = user.savedArrangement;
  EXPECT_EQ(found.parts, saved.parts);
  EXPECT_EQ(found.track, saved.track);
  EXPECT_EQ(found.start, saved.start);
  EXPECT_EQ(found.end, saved.end);
  EXPECT_EQ(found.sameSequence, saved.sameSequence);
  EXPECT_EQ(found.parts, 2);
  EXPECT_EQ(found.track, 2) << "the undone move stays undone";
#endif
}

}  // namespace
}  // namespace velto::song_composer_x11
