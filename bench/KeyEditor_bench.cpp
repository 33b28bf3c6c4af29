// The Key Editor drawing in a full-HD window with the default skin, on a
// part whose sequence holds 100,000 notes over 400 bars: a full redraw
// (goal under 4 ms), one scroll step to the right or left with its redraw
// (goal under 2 ms), and a drag of 1,000 selected notes with the cross from
// press to release, the move and its redraw included, per mouse step of
// the drag (goal under 10 ms a step; the input arrives at once).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "BenchScreen.h"
#include "BenchSkin.h"
#include "SizeRatio.h"
#include "BenchWorld.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/RedrawRequests.h"
#include "editing/tools/MouseToolBox.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/KernelSettings.h"
#include "gui/objects/Iactor.h"
#include "gui/regions/Region.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Errors.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/MainWindowParts.h"

namespace velto {
namespace {

constexpr std::int32_t kHeight = 1080;
constexpr std::int32_t kWidth = 1920;
constexpr Ticks kBar = 3840;
constexpr int kNotes = 100000;
constexpr int kDragSteps = 20;

bool UseDefaultSkin() { return bench::LoadDefaultSkin(); }

// 250 notes a bar (over 400 bars for the notes of the goals), on keys 36 to 83.
Sequence* BusySequence(Project* project, int notes) {
  Sequence* sequence = NewSequence(project, "Busy");
  sequence->length = notes / 250 * kBar;
  Event* last = nullptr;
  for (int i = 0; i < notes; ++i) {
    const Ticks at = static_cast<Ticks>(std::int64_t{i} * sequence->length / notes);
    Event* note = NewEventWith(kNoteEvent, 0, at, MidiWord(0x90, static_cast<std::uint8_t>(36 + i % 48), 100), 120);
    InsertEvent(sequence, note, last);
    last = note;
  }
  return sequence;
}

// The Key Editor hosted in a full-screen frame on the busy part, showing
// eight bars from bar 9.
class KeyEditorScene {
 public:
  explicit KeyEditorScene(int notes = kNotes, bool nearEnd = false) : world_(std::size_t{256} << 20, 1u << 20), frameArea_(std::size_t{64} << 20) {
    bench::SetUpBenchScreen(frameArea_, kHeight, kWidth);
    PrepareLaneStrip(ScreenCanvas()->Type(), kWidth);
    bench::OpenBenchHost(host_, kHeight, kWidth);
    BuildGrids();
    Project* project = world_.project();
    project->grid = BuiltInGrid(kNewProjectGrid);
    Composition* song = NewComposition(project, kSongComposition, "Song");
    SetCurrentComposition(song);
    Part* part = NewPart();
    InitPart(part);
    part->sequence = BusySequence(project, notes);
    part->start = 0;
    part->end = part->sequence->length;
    InsertPart(song, part, nullptr);
    SetCurrentPart(part, true);
    TheEditModule().editedPart = part;
    BeginEditSession();
    KeyEditor& w = TheKeyEditor();
    w.Layout(kHeight, kWidth);
    StructureFrameHost() = {kKeyEditorCode, &w};
    OpenIactor(w, &host_, 0, 0);
    w.OpenWidgets();
    ShowIactor(host_, true, true);
    SetTimeWindow(nearEnd ? (part->end / kBar - 12) * kBar : 8 * kBar, 32);
    UpdateHorizontalScrollBar(TheEditSession());
    RedrawEditor(RedrawWhile::kAlways);
    w.Draw(0);
    UpdateScreen();
  }
  ~KeyEditorScene() {
    StructureFrameHost() = {};
    CloseMouseToolBox();  // opened for the editor; its bitmap lives in the frame memory
    CloseIactor(TheKeyEditor());
    CloseIactor(host_);
    ResetEditSession();
    TheEditModule().laneStrip.reset();  // before the memory it lives in goes
    TheFrameMemory().Reset();
  }
  KeyEditorScene(const KeyEditorScene&) = delete;
  KeyEditorScene& operator=(const KeyEditorScene&) = delete;

  Sequence* sequence() const { return TheEditModule().editedPart->sequence; }
  // Narrows the window until an arrow step (a sixteenth of the window's
  // beats) is a whole number of pixels.
  void NarrowToWholePixelSteps() {
    KeyEditor& w = TheKeyEditor();
    const std::int32_t firstLane = w.firstLane, lastLane = w.lastLane;
    const Ticks start = TheEditSession().windowStart;
    const std::int32_t beats = TheEditSession().windowBeats;
    w.Layout(kHeight, kWidth - TheEditSession().lanes.width % 16);
    w.firstLane = firstLane;
    w.lastLane = lastLane;
    RefitLaneView(TheEditSession());
    SetTimeWindow(start, beats);
    UpdateHorizontalScrollBar(TheEditSession());
    RedrawEditor(RedrawWhile::kAlways);
    w.Draw(0);
    UpdateScreen();
  }

 private:
  bench::BenchWorld world_;
  std::vector<std::byte> frameArea_;
  Frame host_;
};

void BM_KeyEditorFullRedraw(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  KeyEditorScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
  KeyEditor& w = TheKeyEditor();
  bench::SizeTimer timer(state, std::string("Key Editor redraw") + bench::PlaceName(state.range(1)));
  for (auto _ : state) {
    RedrawEditor(RedrawWhile::kOtherHosted);
    w.Draw(0);
  }
  timer.Stop();
  state.SetLabel(std::to_string(w.lastLane - w.firstLane) + " keys shown" + bench::PlaceName(state.range(1)));
}
BENCHMARK(BM_KeyEditorFullRedraw)->Apply(bench::SizesNearStartAndEnd<kNotes>)->Unit(benchmark::kMillisecond);

// What a click finds under the mouse: the note in the middle of the window
// on the lowest key shown.
void BM_KeyEditorNoteUnderTheMouse(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  KeyEditorScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
  const EditSession& s = TheEditSession();
  const std::int32_t y = LaneToY(TheKeyEditor().lastLane - 1) + s.laneHeight / 2;
  const std::int32_t x = (s.lanes.left + s.lanes.Right()) / 2;
  bench::SizeTimer timer(state, std::string("Key Editor note under the mouse") + bench::PlaceName(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(NoteAt(y, x));
  timer.Stop();
}
BENCHMARK(BM_KeyEditorNoteUnderTheMouse)->Apply(bench::SizesNearStartAndEnd<kNotes>)->Unit(benchmark::kMicrosecond);

// One arrow key a step, back and forth; the window draws what the step
// asked for at once.
void ScrollSteps(benchmark::State& state, bool wholePixels) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  KeyEditorScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
  KeyEditor& w = TheKeyEditor();
  if (wholePixels) scene.NarrowToWholePixelSteps();
  const EditSession& s = TheEditSession();
  const Ticks before = s.windowStart;
  bool forward = true;
  bool moved = true;
  bench::SizeTimer timer(state, std::string(wholePixels ? "Key Editor whole-pixel scroll step" : "Key Editor scroll step") +
                                    bench::PlaceName(state.range(1)));
  for (auto _ : state) {
    MakeEvent(CurrentEvent, kKeyDown, forward ? kKeyArrowRight : kKeyArrowLeft);
    w.HandleEvent();
    moved = moved && (s.windowStart != before) == forward;
    forward = !forward;
  }
  timer.Stop();
  if (!moved) return state.SkipWithError("the view did not move");
}

// The step falls between pixels here, and the lanes are drawn anew.
void BM_KeyEditorScrollStep(benchmark::State& state) { ScrollSteps(state, false); }
BENCHMARK(BM_KeyEditorScrollStep)->Apply(bench::SizesNearStartAndEnd<kNotes>)->Unit(benchmark::kMillisecond);

// A whole number of pixels: the lanes' pixels move.
void BM_KeyEditorWholePixelScrollStep(benchmark::State& state) { ScrollSteps(state, true); }
BENCHMARK(BM_KeyEditorWholePixelScrollStep)
    ->Apply(bench::SizesNearStartAndEnd<kNotes>)
    ->Unit(benchmark::kMillisecond);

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

// The first 1,000 notes from bar 9 on.
Event* SelectThousandNotes(Sequence* sequence) {
  Event* first = nullptr;
  int selected = 0;
  for (Event* e = sequence->events; e != nullptr && selected < 1000; e = e->Next()) {
    if (e->position < 8 * kBar) continue;
    e->flags |= kSelected;
    if (first == nullptr) first = e;
    ++selected;
  }
  return first;
}

// The cross pressed on `note`, moved in steps by a beat and `keys` keys, released.
void DragNotes(const Event& note, Ticks beats, std::int32_t keys) {
  KeyEditor& w = TheKeyEditor();
  const Rect at = w.Bounds();
  const std::int32_t y = at.top + LaneToY(LaneOfKey(NoteKey(note))) + TheEditSession().laneHeight / 2;
  const std::int32_t x = at.left + PartTimeToX(note.position) + 2;
  const std::int32_t y2 = y - keys * TheEditSession().laneHeight;
  const std::int32_t x2 = at.left + PartTimeToX(note.position + beats * 960) + 2;
  for (int i = 1; i <= kDragSteps; ++i) {
    MouseScript().push_back({y + (y2 - y) * i / kDragSteps, x + (x2 - x) * i / kDragSteps, kLeftButton});
  }
  MouseScript().push_back({y2, x2, 0});
  CursorState.y = static_cast<std::int16_t>(y);
  CursorState.x = static_cast<std::int16_t>(x);
  CursorState.buttons = kLeftButton;
  MakeEvent(CurrentEvent, kMouse, kLeftClick, y, x, 0);
  DispatchToIactor(w);
  w.Draw(0);
}

void BM_KeyEditorDragThousandNotes(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  KeyEditorScene scene;
  KeyEditor& w = TheKeyEditor();
  w.toolSlots = {kToolCross, kToolCross};
  Event* anchor = SelectThousandNotes(scene.sequence());
  TheInputWatch().looking = MoveScriptedMouse;
  // The drag's own work is timed, not the pump's yield to other programs.
  const std::int32_t softPolling = SoftIactPolling;
  SoftIactPolling = 0;
  bool out = true;
  const std::int32_t keyBefore = NoteKey(*anchor);
  for (auto _ : state) {
    DragNotes(*anchor, out ? 1 : -1, out ? 1 : -1);
    out = !out;
  }
  SoftIactPolling = softPolling;
  TheInputWatch().looking = nullptr;
  const bool movedBack = NoteKey(*anchor) == (out ? keyBefore : keyBefore + 1);
  if (!movedBack) return state.SkipWithError("the drag did not move the notes");
  state.counters["per step"] =
      benchmark::Counter(static_cast<double>(kDragSteps + 1), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
  state.SetLabel("1,000 notes, 21 mouse steps a drag");
}
BENCHMARK(BM_KeyEditorDragThousandNotes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
