#pragma once
// What a user does around the editors of a part in the whole-program tests:
// opening the demo song, waiting for the program, opening the Song Composer
// with the Structure Frame's button and clicking (or double-clicking) the
// song's first part, choosing a tool of the Mouse Tool Box, starting and
// stopping the song with the control panel's Play, saving over the opened
// song, and looking at the song once the program has started again on it.
// Also the second JACK client that listens at MIDI player 0's port and the
// note-ons it heard, in order.
#if VELTO_HAVE_XTEST
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "PacedUser.h"
#include "ProgramRun.h"
#include "arrange/SongComposer.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/tools/MouseToolBox.h"
#include "kernel/messages/MessageBox.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/MidiWords.h"
#include "model/Part.h"
#include "model/Project.h"
#include "platform/MidiPorts.h"
#include "realtime/JackServer.h"
#include "realtime/MidiFake.h"
#include "realtime/player/Player.h"
#include "shell/commands/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::test {

inline constexpr Ticks kEditorBar = 3840;
inline constexpr Ticks kEditorBeat = 960;

// ---- the song a run opens

// Where a run keeps its copy of the demo song.
inline std::filesystem::path DemoSongCopy() { return std::filesystem::path(std::getenv("HOME")) / "Songs" / "Demo.Vlt"; }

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

// True once the program shows a project and its control panel, `waited` ms
// into the step; until then a question for a MIDI player the song names is
// answered OK.
inline bool ProgramIsUp(const XView& hand, std::uint32_t now, std::uint32_t& lastClick, std::uint32_t waited) {
  if (ConfirmMissingMidiPlayer(hand, now, lastClick)) return false;
  return CurrentProject() != nullptr && TheControlPanel().built && waited >= 500;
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
inline bool ClickFrameMenu(const XView& hand, FourCC code) { return ClickBarButton(hand, StructureFrame().menuBar, code); }

// A click on the Structure Frame's title: the window it shows takes the
// keys again (after a click on the control panel, say).
inline void ClickStructureFrameTitle(const XView& hand) {
  const MainFrame& frame = StructureFrame();
  const Rect b = frame.Bounds();
  hand.Click(b.top + frame.titleBarHeight / 2, b.left + b.width / 2);
}

// True once `editor` is what the Structure Frame shows (with the Mouse Tool
// Box where `withTools`), `waited` ms into the step.
inline bool StructureFrameShows(const Iactor& editor, bool withTools, std::uint32_t waited) {
  return StructureFrameHost().editor == &editor && editor.IsShown() && (!withTools || TheMouseToolBox().IsShown()) &&
         waited >= 500;
}

// True once the Song Composer shows the song and its first part.
inline bool ComposerShowsFirstPart(std::uint32_t waited) {
  return FirstPart() != nullptr && StructureFrameShows(TheSongComposer(), false, waited);
}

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
    if (since_ == 0) since_ = now;
    const std::uint32_t waited = now - since_;
    switch (stage_) {
      case kStarting:
        if (!ProgramIsUp(hand, now, lastClick_, waited)) return Walk::Waiting;
        return To(kOpeningComposer, now);
      case kOpeningComposer:
        if (!ClickFrameButton(hand, kArrangeEditorCode)) return Walk::Waiting;
        return To(kComposerOpening, now);
      case kComposerOpening:
        if (!ComposerShowsFirstPart(waited)) return Walk::Waiting;
        To(kAtComposer, now);
        return composer ? Walk::Arrived : Walk::Stepped;
      case kAtComposer:
        if (composer) return Walk::Arrived;
        ClickFirstPart(hand, button_ == 0 ? 2 : 1);  // a double click opens the part's editor
        return To(button_ == 0 ? kEditorOpening : kPartClicked, now);
      case kPartClicked:
        if (CurrentPart() != FirstPart() || waited < 300 || !ClickFrameButton(hand, button_)) return Walk::Waiting;
        return To(kEditorOpening, now);
      case kEditorOpening:
        if (!StructureFrameShows(editor_, withTools_, waited)) return Walk::Waiting;
        To(kThere, now);
        return Walk::Arrived;
      case kThere: break;
    }
    return Walk::Arrived;
  }

 private:
  enum Stage { kStarting, kOpeningComposer, kComposerOpening, kAtComposer, kPartClicked, kEditorOpening, kThere };
  Walk To(Stage stage, std::uint32_t now) {
    stage_ = stage;
    since_ = now;
    return Walk::Stepped;
  }

  const Iactor& editor_;
  FourCC button_;
  bool withTools_;
  Stage stage_ = kStarting;
  std::uint32_t since_ = 0;
  std::uint32_t lastClick_ = 0;
};

// A point of the main window's client area.
struct ScreenPoint {
  std::int32_t y, x;
};

// A drag with the left button at a user's pace: pressed at `from`, moved to
// `to` 200 ms later, let go 200 ms after that. Ready for the next drag once
// arrived.
class ButtonDrag {
 public:
  Walk Go(const XView& hand, std::uint32_t now, ScreenPoint from, ScreenPoint to) {
    if (stage_ > 0 && now - since_ < 200) return Walk::Waiting;
    since_ = now;
    switch (stage_++) {
      case 0:
        hand.MoveTo(from.y, from.x);
        hand.Button(true);
        return Walk::Stepped;
      case 1:
        hand.MoveTo(to.y, to.x);
        return Walk::Stepped;
      default:
        hand.Button(false);
        stage_ = 0;
        return Walk::Arrived;
    }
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
  DoUserFunc(MakeCode("YSSP"));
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
    if (CurrentProject() == nullptr || !TheControlPanel().built || Waited(now) < 500) return;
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

// ---- a second JACK client at MIDI player 0's port

// A JACK server with its dummy back-end and a second client whose input
// port (the program's output device ":MIDI In 8") `heard` is called for;
// Problem() is empty once all is set up.
class MidiListener {
 public:
  static constexpr int kSlot = 7;

  explicit MidiListener(platform::MidiInputCallback heard) {
    if (!jack_.Up()) {
      problem_ = "no JACK server: " + jack_.Log();
      return;
    }
    platform::MidiSystem& host = platform::HostMidiSystem();
    if (host.OpenInput(kSlot, platform::kMidiUnconnectedDevice, heard, nullptr, false) != platform::kMidiOk) {
      problem_ = "the listening client did not open";
      return;
    }
    open_ = true;
    if (host.StartInput(kSlot) != platform::kMidiOk) {
      problem_ = "the listening client did not start";
      return;
    }
    device_ = FindDevice(ListMidiOutputs, ":MIDI In 8");
    if (device_ < 0) problem_ = "the program lists no output device of the listening client";
  }
  ~MidiListener() {
    if (open_) platform::HostMidiSystem().CloseInput(kSlot);
  }
  MidiListener(const MidiListener&) = delete;
  MidiListener& operator=(const MidiListener&) = delete;

  const std::string& Problem() const { return problem_; }
  // The settings that give MIDI player 0 the listener's port.
  std::string Settings() const { return "MidiOutDevice1=" + std::to_string(device_) + "\r\n"; }

 private:
  JackServer jack_;
  std::string problem_;
  std::int32_t device_ = -1;
  bool open_ = false;
};

// A note-on as heard: its key and velocity.
struct HeardNote {
  std::int32_t key;
  std::int32_t velocity;
  auto operator<=>(const HeardNote&) const = default;
};

// The note-ons the listener heard, in order (written on JACK's thread, the
// only writer; those past its room are dropped).
class NotesHeard {
 public:
  static NotesHeard& Now() {
    static NotesHeard heard;
    return heard;
  }
  static void Listen(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
    if (what != platform::MidiInputEvent::Short || (MidiWordByte(word, 0) & 0xF0) != 0x90) return;
    if (MidiWordByte(word, 2) == 0) return;  // a note-off
    Now().Add(word & 0xFFFF00);
  }
  int Count() const { return count_.load(std::memory_order_acquire); }
  // Those heard after the first `mark`.
  std::vector<HeardNote> After(int mark) const {
    std::vector<HeardNote> notes;
    for (int i = mark; i < Count(); ++i) {
      const std::uint32_t word = words_[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
      notes.push_back({MidiWordByte(word, 1), MidiWordByte(word, 2)});
    }
    return notes;
  }

 private:
  void Add(std::uint32_t word) {
    const int at = count_.load(std::memory_order_relaxed);
    if (at >= static_cast<int>(words_.size())) return;
    words_[static_cast<std::size_t>(at)].store(word, std::memory_order_relaxed);
    count_.store(at + 1, std::memory_order_release);
  }
  std::array<std::atomic<std::uint32_t>, 1024> words_{};
  std::atomic<int> count_{0};
};

}  // namespace velto::test
#endif
