#pragma once
// What a user does around the editors of a part in the whole-program tests:
// opening the demo song, the way from the program's start through the Song
// Composer to the editor of the song's first part, choosing a tool of the
// Mouse Tool Box, dragging, starting and stopping the song with the control
// panel's switches, saving over the opened song, and looking at the song
// once the program has started again on it.
#if VELTO_HAVE_XTEST
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "MidiListener.h"
#include "PacedUser.h"
#include "ProgramRun.h"
#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/tools/MouseToolBox.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "realtime/player/Player.h"
#include "shell/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::test {

inline constexpr Ticks kEditorBar = 3840;
inline constexpr Ticks kEditorBeat = 960;

// ---- the song a run opens

// Where a run keeps its copy of the demo song.
inline std::filesystem::path DemoSongCopy() {
  return std::filesystem::path(std::getenv("HOME")) / "Songs" / "Demo.Vlt";
}

// The demo song the program ships, as the song the run opens.
inline bool CopyDemoSong(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::copy_file(std::filesystem::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", path,
                             std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}
// The song as the run before left it.
inline bool KeepSong(const std::filesystem::path&) { return true; }

inline Part* FirstPart() {
  Composition* song = CurrentComposition();
  return song != nullptr ? song->parts : nullptr;
}

// ---- steps on the way to a part's editor

// True once the program shows a project and its control panel; until then
// a question for a MIDI player the song names is answered OK.
inline bool ProgramIsUp(const XView& hand, std::uint32_t now, std::uint32_t& lastClick) {
  if (ConfirmMissingMidiPlayer(hand, now, lastClick)) return false;
  return MainScreenIsUp();
}

// A click on the button `code` of a bar; false while it has none.
inline bool ClickBarButton(const XView& hand, ButtonBar& bar, FourCC code) {
  const Button* button = FindBarButton(bar, static_cast<std::int32_t>(code));
  if (button == nullptr) return false;
  ClickCentre(hand, *button);
  return true;
}
// The Structure Frame's window button `code` (an editor's), or its menu
// button `code` (a menu's).
inline bool ClickFrameButton(const XView& hand, FourCC code) {
  return ClickBarButton(hand, StructureFrame().windowBar, code);
}
inline bool ClickFrameMenu(const XView& hand, FourCC code) {
  return ClickBarButton(hand, StructureFrame().menuBar, code);
}

// A click on the Structure Frame's title: the window it shows takes the
// keys again (after a click on the control panel, say).
inline void ClickStructureFrameTitle(const XView& hand) {
  const MainFrame& frame = StructureFrame();
  const Rect b = frame.Bounds();
  hand.Click(b.top + frame.titleBarHeight / 2, b.left + b.width / 2);
}

// True once `editor` is what the Structure Frame shows (with the Mouse Tool
// Box where `withTools`).
inline bool StructureFrameShows(const Iactor& editor, bool withTools) {
  return StructureFrameHost().editor == &editor && editor.IsShown() && (!withTools || TheMouseToolBox().IsShown());
}

// True once the Song Composer shows the song and its first part.
inline bool ComposerShowsFirstPart() { return FirstPart() != nullptr && StructureFrameShows(TheSongComposer(), false); }

// Clicks the first part in the Song Composer a beat after its start: once
// makes it the current part, twice opens its editor.
inline void ClickFirstPart(const XView& hand, int clicks) {
  const Part* part = FirstPart();
  if (part == nullptr) return;
  const Rect w = TheSongComposer().Bounds();
  const std::int32_t y = w.top + LaneToY(part->track) + TheEditSession().laneHeight / 2;
  const std::int32_t x = w.left + TimeToX(part->start + kEditorBeat);
  for (int i = 0; i < clicks; ++i) hand.Click(y, x);
}

// A click on the tool at `index` of the Mouse Tool Box.
inline void ClickMouseTool(const XView& hand, int index) {
  const MouseToolBox& box = TheMouseToolBox();
  const Rect b = box.Bounds();
  const std::int32_t columns = std::max(box.grid.columns, 1);
  hand.Click(b.top + box.ClientOffsetY() + (index / columns) * kToolCell + kToolCell / 2,
             b.left + box.ClientOffsetX() + (index % columns) * kToolCell + kToolCell / 2);
}

// The way from the program's start to the editor of the song's first part,
// a stage at each look, at a user's pace: the program up, the Song
// Composer opened with the Structure Frame's button, then either a double
// click on the part (`button` 0) or a click that makes it the current part
// and a click on the Structure Frame's button `button`, until the frame
// shows `editor` (with the Mouse Tool Box where `withTools`). A walk may
// stop at the composer (Go's `composer`) and go on from there later.
class WayToPartEditor {
 public:
  WayToPartEditor(const Iactor& editor, FourCC button, bool withTools)
      : editor_(editor), button_(button), withTools_(withTools) {}

  Walk Go(const XView& hand, std::uint32_t now, bool composer = false) {
    switch (stage_) {
      case kStarting:
        if (!rest_.Settled(ProgramIsUp(hand, now, lastClick_))) return Walk::Waiting;
        return To(kOpeningComposer, now);
      case kOpeningComposer:
        if (!ClickFrameButton(hand, kArrangeEditorCode)) return Walk::Waiting;
        return To(kComposerOpening, now);
      case kComposerOpening:
        if (!rest_.Settled(ComposerShowsFirstPart())) return Walk::Waiting;
        To(kAtComposer, now);
        return composer ? Walk::Arrived : Walk::Stepped;
      case kAtComposer:
        if (composer) return Walk::Arrived;
        ClickFirstPart(hand, button_ == 0 ? 2 : 1);  // a double click opens the part's editor
        return To(button_ == 0 ? kEditorOpening : kPartClicked, now);
      case kPartClicked:
        if (!rest_.Settled(CurrentPart() == FirstPart()) || !ClickFrameButton(hand, button_)) return Walk::Waiting;
        return To(kEditorOpening, now);
      case kEditorOpening:
        if (!rest_.Settled(StructureFrameShows(editor_, withTools_))) return Walk::Waiting;
        To(kThere, now);
        return Walk::Arrived;
      case kThere: break;
    }
    return Walk::Arrived;
  }

 private:
  enum Stage { kStarting, kOpeningComposer, kComposerOpening, kAtComposer, kPartClicked, kEditorOpening, kThere };
  Walk To(Stage stage, std::uint32_t) {
    stage_ = stage;
    rest_.Reset();
    return Walk::Stepped;
  }

  const Iactor& editor_;
  FourCC button_;
  bool withTools_;
  Stage stage_ = kStarting;
  RestWatch rest_;
  std::uint32_t lastClick_ = 0;
};

// A point of the main window's client area.
struct ScreenPoint {
  std::int32_t y, x;
};

// A drag with the left button at a user's pace: pressed at `from`, moved to
// `to` 200 ms later, let go once the program has seen the pointer there
// with the button still down (a drag that reads the pointer only while the
// button is down would otherwise miss a move that reached it with the
// release), and 200 ms at least. Ready for the next drag once arrived.
class ButtonDrag {
 public:
  Walk Go(const XView& hand, std::uint32_t now, ScreenPoint from, ScreenPoint to) {
    if (stage_ > 0 && now - since_ < 200) return Walk::Waiting;
    switch (stage_) {
      case 0:
        hand.MoveTo(from.y, from.x);
        hand.Button(true);
        break;
      case 1:
        hand.MoveTo(to.y, to.x);
        break;
      default:
        if (CursorState.y != to.y || CursorState.x != to.x || CursorState.buttons == 0) return Walk::Waiting;
        hand.Button(false);
        stage_ = 0;
        return Walk::Arrived;
    }
    ++stage_;
    since_ = now;
    return Walk::Stepped;
  }

 private:
  int stage_ = 0;
  std::uint32_t since_ = 0;
};

// ---- playing

// A switch of the control panel (Play, the metronome ...), pressed until
// what it switches is on (or off): pressed again when the program has not
// followed four seconds after a press, as a user would whose click went
// astray.
class PanelSwitch {
 public:
  PanelSwitch(int element, bool (*isOn)()) : element_(element), isOn_(isOn) {}
  bool Reached(const XView& hand, bool on, std::uint32_t now) {
    if (isOn_() == on) {
      pressed_ = false;
      return true;
    }
    if (!pressed_ || now - pressedAt_ > 4000) {
      ClickPanelElement(hand, element_);
      pressed_ = true;
      pressedAt_ = now;
    }
    return false;
  }

 private:
  int element_;
  bool (*isOn_)();
  bool pressed_ = false;
  std::uint32_t pressedAt_ = 0;
};
inline PanelSwitch PlayButton() { return PanelSwitch(kPanelPlay, IsPlaying); }
inline PanelSwitch MetronomeButton() {
  return PanelSwitch(kPanelMetronome, [] { return CurrentProject() != nullptr && CurrentProject()->metronomeOn != 0; });
}

// ---- saving and the run after

// "Save Project" as the Project menu runs it, with Yes to "... already
// exists => Overwrite ?"; true when `path` was written anew.
inline bool SaveProjectOver(const std::filesystem::path& path) {
  ClearScriptedAnswers();
  ScriptAnswers({0});
  std::error_code error;
  const auto before = std::filesystem::last_write_time(path, error);
  EXPECT_EQ(DoUserFunc(kSaveProjectCode), Outcome::Done);
  return std::filesystem::last_write_time(path, error) != before;
}

// The user of the program started again: once the screen is up, `look`
// reads what the song holds, and the user quits.
enum class LookStep { WaitForScreen, Quit, Done };
class LookAfterRestart final : public PacedUser<LookStep> {
 public:
  explicit LookAfterRestart(std::function<void()> look)
      : PacedUser(LookStep::WaitForScreen, LookStep::Quit, LookStep::Done), look_(std::move(look)) {}
  bool looked = false;

 private:
  void Act(std::uint32_t now) override {
    if (!Settled(MainScreenIsUp())) return;
    look_();
    looked = true;
    Advance(LookStep::Quit, now);
  }
  std::function<void()> look_;
};

// The program started again on the saved `song` with the settings `more`
// (as the first run had them), looked at by `user`; the program's result.
inline int RunAgain(LookAfterRestart& user, const std::filesystem::path& song, const std::string& more = {}) {
  ClearScriptedAnswers();
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  return RunProgramWithUser(user, song, KeepSong, more);
}

}  // namespace velto::test
#endif
