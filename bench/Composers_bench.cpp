// The composers drawing in a full-HD window with the default skin. The Song
// Composer on a song of 128 tracks with 10,000 one-bar parts: a full redraw
// (goal under 8 ms) and one scroll step to the right or left, or a track up
// or down, with its redraw (goal under 4 ms). The same at 1,000,000 parts
// (a hundred times as long) must cost at most 1.2 times as much, with the
// view near the song's start, in its middle and near its end; the program
// prints each pair's ratio with its verdict when it ends. A drag of 100 selected parts with the cross from press
// to release, the drop and its redraw included (goal under 20 ms; the input
// arrives at once, so nothing is spent waiting for it). The Loop Composer's
// periodic redraw while 64 tracks play, when nothing but the loop bars
// moved (goal under 1 ms a frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "BenchScreen.h"
#include "BenchSkin.h"
#include "SizeRatio.h"
#include "BenchWorld.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editing/tools/MouseToolBox.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/Frame.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/KernelSettings.h"
#include "gui/regions/Region.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Errors.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/player/Player.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

constexpr std::int32_t kHeight = 1080;
constexpr std::int32_t kWidth = 1920;
constexpr int kLoops = 16;
constexpr Ticks kBar = 3840;

bool UseDefaultSkin() { return bench::LoadDefaultSkin(); }

// A song whose one-bar parts fill the 128 tracks bar after bar.
Composition* BigSong(Project* project, int partCount) {
  Composition* song = NewComposition(project, kSongComposition, "Big");
  std::vector<Sequence*> loops;
  for (int i = 0; i < kLoops; ++i) {
    Sequence* loop = NewSequence(project, "Loop");
    loop->length = 960;
    InsertEvent(loop, NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, static_cast<std::uint8_t>(40 + i), 100), 100),
                nullptr);
    loops.push_back(loop);
  }
  Part* last = nullptr;
  for (int i = 0; i < partCount; ++i) {
    Part* part = NewPart();
    InitPart(part);
    part->track = static_cast<std::uint8_t>(i % kTrackCount);
    part->start = (i / kTrackCount) * kBar;
    part->end = part->start + kBar;
    part->sequence = loops[static_cast<std::size_t>(i % kLoops)];
    InsertPart(song, part, last);
    last = part;
  }
  for (int t = 0; t < kTrackCount; ++t) song->trackPlayers[t] = 0;
  return song;
}

// A loop composition whose 64 tracks each play a loop of 1 to 4 beats.
Composition* BusyLoop(Project* project) {
  Composition* loop = NewComposition(project, kLoopComposition, "Busy");
  for (int t = 0; t < 64; ++t) {
    Sequence* sequence = NewSequence(project, "Loop");
    sequence->length = 960 * (1 + t % 4);
    Part* part = NewPart();
    InitPart(part);
    part->track = static_cast<std::uint8_t>(t);
    part->start = 0;
    part->end = kEndless;
    part->sequence = sequence;
    InsertPart(loop, part, nullptr);
    loop->trackPlayers[t] = 0;
  }
  return loop;
}

// A full-screen frame to host a composer in, over one project.
class ComposerScene {
 public:
  ComposerScene() : world_(std::size_t{256} << 20, 1u << 20), frameArea_(std::size_t{64} << 20) {
    bench::SetUpBenchScreen(frameArea_, kHeight, kWidth);
    bench::OpenBenchHost(host_, kHeight, kWidth);
  }
  ~ComposerScene() {
    StructureFrameHost() = {};
    CloseIactor(host_);
    ResetEditSession();
    TheFrameMemory().Reset();
  }
  ComposerScene(const ComposerScene&) = delete;
  ComposerScene& operator=(const ComposerScene&) = delete;

  Project* project() const { return world_.project(); }
  // Opens the window into the frame and shows both.
  void Host(Iactor& window) {
    StructureFrameHost().editorCode = MakeCode("ARED");  // what the arrangement's redraws ask for
    OpenIactor(window, &host_, 0, 0);
    ShowIactor(host_, true, true);
  }

 private:
  bench::BenchWorld world_;
  std::vector<std::byte> frameArea_;
  Frame host_;
};

// Where the view lies in the song: its first bar.
enum ViewPlace : std::int64_t { kNearStart, kInMiddle, kNearEnd };
const char* PlaceName(std::int64_t place) {
  return place == kNearStart ? " near the start" : place == kInMiddle ? " in the middle" : " near the end";
}
Ticks ViewStart(int parts, std::int64_t place) {
  const Ticks bars = parts / kTrackCount;
  if (place == kInMiddle) return bars / 2 * kBar;
  if (place == kNearEnd) return (bars - 40) * kBar;
  return 8 * kBar;
}

// The Song Composer on a song of `parts` parts, showing 32 bars from bar 9
// (or from the middle, or 40 bars before the end) and as many tracks as fit.
class SongComposerScene : public ComposerScene {
 public:
  explicit SongComposerScene(int parts, std::int64_t place = kNearStart) {
    SetCurrentComposition(BigSong(project(), parts));
    EditModuleState& module = TheEditModule();
    module.arrangeWindowStart = ViewStart(parts, place);
    module.arrangeWindowBeats = 128;
    SongComposer& w = TheSongComposer();
    w.composition = CurrentComposition();
    w.firstTrack = 0;
    w.endTrack = kTrackCount;  // all of them, as far as the lanes let them be shown
    LayoutSongComposer(kHeight, kWidth);
    Host(w);
    // The scroll bars' ranges, which the arrow keys scroll within.
    UpdateSongComposerHScroll();
    UpdateSongComposerVScroll();
  }
  // Narrows the window until an arrow step (a sixteenth of the window's
  // beats) is a whole number of pixels, so that the step moves the pixels.
  void NarrowToWholePixelSteps() {
    LayoutSongComposer(kHeight, kWidth - TheEditSession().lanes.width % 16);
    UpdateSongComposerHScroll();
  }
  ~SongComposerScene() {
    CloseIactor(TheSongComposer());
    TheSongComposer().composition = nullptr;
  }
};

// The Loop Composer on the busy loop, with its smallest rows.
class LoopComposerScene : public ComposerScene {
 public:
  LoopComposerScene() {
    SetCurrentComposition(BusyLoop(project()));
    LoopComposerTrackSize = 0;
    LoopComposer& w = TheLoopComposer();
    w.composition = CurrentComposition();
    LayoutLoopComposer(kHeight, kWidth);
    Host(w);
  }
  ~LoopComposerScene() {
    CloseIactor(TheLoopComposer());
    TheLoopComposer().composition = nullptr;
  }
};

void BM_SongComposerFullRedraw(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  SongComposerScene scene(static_cast<int>(state.range(0)), state.range(1));
  SongComposer& w = TheSongComposer();
  for (int pass = 0; pass < 2; ++pass) {  // the first pass after the song was made visits every part
    RedrawEditor(RedrawWhile::kArrangementHosted);
    w.Draw(0);
  }
  bench::SizeTimer timer(state, std::string("Song Composer redraw") + PlaceName(state.range(1)));
  for (auto _ : state) {
    RedrawEditor(RedrawWhile::kArrangementHosted);
    w.Draw(0);
  }
  timer.Stop();
  state.SetLabel(std::to_string(w.endTrack - w.firstTrack) + " tracks shown" + PlaceName(state.range(1)));
}
// Both sizes at each place of the view.
void SizesAndPlaces(benchmark::internal::Benchmark* b) {
  for (const std::int64_t place : {kNearStart, kInMiddle, kNearEnd}) {
    for (const std::int64_t parts : {10000, 1000000}) b->Args({parts, place});
  }
}
BENCHMARK(BM_SongComposerFullRedraw)->Apply(SizesAndPlaces)->Unit(benchmark::kMillisecond);

// A shown part's selection toggled, as a click does, and the window's
// redraw of the change: the marks of a whole song are swept after it.
void BM_SongComposerSelectionStep(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  SongComposerScene scene(static_cast<int>(state.range(0)), state.range(1));
  SongComposer& w = TheSongComposer();
  for (int pass = 0; pass < 2; ++pass) {
    RedrawEditor(RedrawWhile::kArrangementHosted);
    w.Draw(0);
  }
  const Ticks shown = TheEditModule().arrangeWindowStart + 2 * kBar;
  Part* part = w.composition->parts;
  while (part != nullptr && (part->start != shown || part->track != 0)) part = part->Next();
  if (part == nullptr) return state.SkipWithError("no part in the window");
  bench::SizeTimer timer(state, std::string("Song Composer selection step") + PlaceName(state.range(1)));
  for (auto _ : state) {
    SelectObject(part, kToggleSelection);
    RedrawSongComposerChanges();
  }
  timer.Stop();
}
BENCHMARK(BM_SongComposerSelectionStep)->Apply(SizesAndPlaces)->Unit(benchmark::kMillisecond);

// One arrow key a step, back and forth: the window then draws what the
// scroll asked for, as after the user's key.
void ScrollSteps(benchmark::State& state, const char* name, std::uint32_t forth, std::uint32_t back,
                 bool wholePixels = false) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  SongComposerScene scene(static_cast<int>(state.range(0)), state.range(1));
  if (wholePixels) scene.NarrowToWholePixelSteps();
  SongComposer& w = TheSongComposer();
  for (int pass = 0; pass < 2; ++pass) {  // the first pass after the song was made visits every part
    RedrawEditor(RedrawWhile::kArrangementHosted);
    w.Draw(0);
  }
  UpdateScreen();  // whatever else the layout asked for, before the steps
  const EditSession& s = TheEditSession();
  const auto where = [&] { return std::pair{s.windowStart, w.firstTrack}; };
  const auto before = where();
  bool forward = true;
  bool moved = true;
  bench::SizeTimer timer(state, std::string(name) + PlaceName(state.range(1)));
  for (auto _ : state) {
    MakeEvent(CurrentEvent, kKeyDown, forward ? forth : back);
    HandleSongComposerEvent(w);
    RedrawSongComposerChanges();
    moved = moved && (where() != before) == forward;
    forward = !forward;
  }
  timer.Stop();
  state.SetLabel(PlaceName(state.range(1)));
  // A step that scrolled nothing would time nothing.
  if (!moved) return state.SkipWithError("the view did not move");
}

void BM_SongComposerScrollStep(benchmark::State& state) {
  ScrollSteps(state, "Song Composer scroll step", kKeyArrowRight, kKeyArrowLeft);
}
BENCHMARK(BM_SongComposerScrollStep)->Apply(SizesAndPlaces)->Unit(benchmark::kMillisecond);

// The step falls between pixels in the window above, which is then drawn
// anew; here it is a whole number of pixels.
void BM_SongComposerWholePixelScrollStep(benchmark::State& state) {
  ScrollSteps(state, "Song Composer whole-pixel scroll step", kKeyArrowRight, kKeyArrowLeft, true);
}
BENCHMARK(BM_SongComposerWholePixelScrollStep)->Apply(SizesAndPlaces)->Unit(benchmark::kMillisecond);

void BM_SongComposerTrackScrollStep(benchmark::State& state) {
  ScrollSteps(state, "Song Composer track scroll step", kKeyArrowDown, kKeyArrowUp);
}
BENCHMARK(BM_SongComposerTrackScrollStep)->Apply(SizesAndPlaces)->Unit(benchmark::kMillisecond);

// The mouse as the drag loop polls it: a script of places, the button held
// until the last one.
struct MousePlace {
  std::int32_t y, x;
  std::uint16_t buttons;
};
std::deque<MousePlace>& MouseScript() {
  static std::deque<MousePlace> script;
  return script;
}
// The hand moves to the next place at each look at the mouse, and lets go
// where it is once the script ends.
void MoveScriptedMouse() {
  MainWindowInput& hand = TheMainWindowInput();
  if (MouseScript().empty()) {
    hand.mouseY = CursorState.y;
    hand.mouseX = CursorState.x;
    hand.buttons = 0;
    return;
  }
  const MousePlace place = MouseScript().front();
  MouseScript().pop_front();
  hand.mouseY = static_cast<std::int16_t>(place.y);
  hand.mouseX = static_cast<std::int16_t>(place.x);
  hand.buttons = place.buttons;
}

// Selects the parts of tracks 0..9 that start in bars 9..18: 100 parts.
void SelectHundredParts(Composition* song) {
  for (Part* p = song->parts; p != nullptr; p = p->Next()) {
    if (p->track < 10 && p->start >= 8 * kBar && p->start < 18 * kBar) SelectObject(p, kSelect);
  }
}

// The cross pressed in the first selected part, moved in 20 steps by
// `bars` bars and `tracks` tracks, and released.
void DragSelection(int bars, int tracks, int fromTrack, Ticks fromTime) {
  SongComposer& w = TheSongComposer();
  const Rect at = w.Bounds();
  const std::int32_t half = TheEditSession().laneHeight / 2;
  const std::int32_t y = at.top + LaneToY(fromTrack) + half;
  const std::int32_t x = at.left + TimeToX(fromTime);
  const std::int32_t y2 = at.top + LaneToY(fromTrack + tracks) + half;
  const std::int32_t x2 = at.left + TimeToX(fromTime + bars * kBar);
  constexpr int kSteps = 20;
  for (int i = 1; i <= kSteps; ++i) {
    MouseScript().push_back({y + (y2 - y) * i / kSteps, x + (x2 - x) * i / kSteps, kLeftButton});
  }
  MouseScript().push_back({y2, x2, 0});
  CursorState.y = static_cast<std::int16_t>(y);
  CursorState.x = static_cast<std::int16_t>(x);
  CursorState.buttons = kLeftButton;
  QueueMouseEvent(kLeftClick, y, x, 0, 0, 0, 0);
  CurrentEvent = *NextQueuedEvent();
  CurrentEvent.mouse.buttons = kLeftButton;
  ToLocalMouse(w);
  HandleSongComposerEvent(w);
  RedrawSongComposerChanges();
}

void BM_SongComposerDragHundredParts(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  SongComposerScene scene(10000);
  SongComposer& w = TheSongComposer();
  w.tools[0] = kToolCross;
  Composition* song = w.composition;
  SelectHundredParts(song);
  RedrawEditor(RedrawWhile::kArrangementHosted);
  w.Draw(0);
  TheInputWatch().looking = MoveScriptedMouse;
  // The drag's own work is timed, not the pump's yield to other programs.
  const std::int32_t softPolling = SoftIactPolling;
  SoftIactPolling = 0;
  // Two bars to the right and a track down, then back.
  bool out = true;
  for (auto _ : state) {
    if (out) {
      DragSelection(2, 1, 0, 8 * kBar + kBar / 2);
    } else {
      DragSelection(-2, -1, 1, 10 * kBar + kBar / 2);
    }
    out = !out;
  }
  SoftIactPolling = softPolling;
  TheInputWatch().looking = nullptr;
  // A drag that moved nothing would time nothing: the selection must have
  // ended where the last drag took it.
  int selected = 0, where = 0;
  for (const Part* p = song->parts; p != nullptr; p = p->Next()) {
    if (!p->IsSelected()) continue;
    ++selected;
    where += out ? (p->track < 10 && p->start >= 8 * kBar && p->start < 18 * kBar ? 1 : 0)
                 : (p->track >= 1 && p->track < 11 && p->start >= 10 * kBar && p->start < 20 * kBar ? 1 : 0);
  }
  if (selected != 100 || where != 100) return state.SkipWithError("the drag did not move the 100 parts");
  state.SetLabel("100 parts");
}
BENCHMARK(BM_SongComposerDragHundredParts)->Unit(benchmark::kMillisecond);

void BM_LoopComposerPlayingFrame(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  LoopComposerScene scene;
  LoopComposer& w = TheLoopComposer();
  RedrawEditor(RedrawWhile::kArrangementHosted);
  w.Draw(0);
  Ticks position = 0;
  for (auto _ : state) {
    position += 77;  // a frame of 40 ms at 120 beats a minute
    PublishPositions(position, position, 0);
    RedrawLoopComposerChanges();
  }
  state.SetLabel(std::to_string(w.rowsShown) + " rows shown");
}
BENCHMARK(BM_LoopComposerPlayingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto
