// The Grafix Editor: the lane analysis of a sequence of 1,000,000 events
// (goal under 50 ms), and a full redraw in a full-HD window with the
// default skin of 16 controller lanes over 100,000 controller events
// (goal under 4 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchScreen.h"
#include "BenchSkin.h"
#include "SizeRatio.h"
#include "BenchWorld.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/RedrawRequests.h"
#include "editing/tools/MouseToolBox.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/grafix/lanes/LaneAnalysis.h"
#include "gui/screen/Frame.h"
#include "gui/objects/Iactor.h"
#include "gui/screen/Screen.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/MainWindowParts.h"

namespace velto {
namespace {

constexpr std::int32_t kHeight = 1080;
constexpr std::int32_t kWidth = 1920;
constexpr Ticks kBar = 3840;
// Both the number of different controllers written and the number of lanes the redraw aims to
// show.
constexpr int kLanes = 16;

// `count` events over `bars` bars: notes on one player, then controllers 0
// to 15 in turn, every one shown.
Sequence* ControllerSequence(Project* project, int count, bool notes, Ticks bars = 400) {
  // The events are spread evenly over the length in rising order, so each one can be inserted
  // after the last without a search by the caller.
  Sequence* sequence = NewSequence(project, "Controllers");
  sequence->length = bars * kBar;
  Event* last = nullptr;
  for (int i = 0; i < count; ++i) {
    // The product needs 64 bits: for 1,000,000 events over 400 bars the length is 1,536,000, and
    // the last product is about 1.5 * 10^12. The last event lands at 1,535,998, still inside the
    // sequence.
    const Ticks at = static_cast<Ticks>(std::int64_t{i} * sequence->length / count);
    // With notes, every fourth event is one, so 1,000,000 events hold 250,000 notes. The
    // controllers between them then use the 12 numbers that are not multiples of 4; without notes
    // all 16 occur.
    const bool note = notes && i % 4 == 0;
    Event* e = note ? NewEventWith(kNoteEvent, 0, at, MidiWord(0x90, static_cast<std::uint8_t>(36 + i % 48), 100), 120)
                    : NewEventWith(kControllerEvent, 0, at,
                                   MidiWord(0xB0, static_cast<std::uint8_t>(i % kLanes), static_cast<std::uint8_t>(i % 128)), 0);
    // With no event to be had, the sequence is returned with what it holds so far.
    if (e == nullptr) return sequence;
    e->flags |= kShown | kInRange;
    InsertEvent(sequence, e, last);
    last = e;
  }
  return sequence;
}

void BM_GrafixAnalyseMillionEvents(benchmark::State& state) {
  bench::BenchWorld world(std::size_t{512} << 20, 1u << 22);
  const Sequence* sequence = ControllerSequence(world.project(), 1000000, true);
  // One set serves all rounds, so from the second round on the analysis refills lanes that are
  // already there.
  LaneSet lanes;
  for (auto _ : state) {
    AnalyseLanes(lanes, true, sequence, OwnPlayerId);
    benchmark::DoNotOptimize(lanes.endLane);
  }
  state.SetLabel(std::to_string(lanes.endLane - 1) + " lanes from 1,000,000 events");
}
BENCHMARK(BM_GrafixAnalyseMillionEvents)->Unit(benchmark::kMillisecond);

// The Grafix Editor hosted in a full-screen frame on a part of `events`
// controllers, 250 a bar, showing eight bars from bar 9 in 16 lanes.
class GrafixEditorScene {
 public:
  // At 250 events a bar, 100,000 events make 400 bars, and the eight bars in view hold 2,000 of
  // them, 125 a lane. Fewer than 250 events would give a sequence of no length.
  explicit GrafixEditorScene(int events, bool nearEnd = false) : world_(std::size_t{512} << 20, 1u << 21), frameArea_(std::size_t{64} << 20) {
    // The screen comes first, because the lane strip takes its type from the screen's canvas.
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
    part->sequence = ControllerSequence(project, events, false, events / 250);
    part->start = 0;
    part->end = part->sequence->length;
    InsertPart(song, part, nullptr);
    // The part is made current and edited before the edit session begins and before the editor is
    // opened on it.
    SetCurrentPart(part, true);
    TheEditModule().editedPart = part;
    BeginEditSession();
    GrafixEditor& w = TheGrafixEditor();
    w.Layout(kHeight, kWidth);
    StructureFrameHost() = {kGrafixEditorCode, &w};
    OpenIactor(w, &host_, 0, 0);
    w.OpenWidgets();
    ShowIactor(host_, true, true);
    AnalyseEditedLanes(true);
    // The start is 8 * 3,840 = 30,720 ticks, or twelve bars before the end: for 400 bars, 388 *
    // 3,840 = 1,489,920. The view near the end needs a part of at least twelve bars, or the start
    // would be negative.
    SetTimeWindow(nearEnd ? (part->end / kBar - 12) * kBar : 8 * kBar, 32);
    UpdateHorizontalScrollBar(TheEditSession());
    // One full redraw is done here, so the first timed one does not also bear the work of a first
    // drawing.
    RedrawEditor(RedrawWhile::kAlways);
    w.Draw(0);
    UpdateScreen();
  }
  // Undoes the set-up from the inside out: the editor is closed before the frame that hosts it,
  // and the frame memory is reset last. The members are still alive throughout, so host_ and
  // frameArea_ remain valid for these calls.
  ~GrafixEditorScene() {
    StructureFrameHost() = {};
    CloseMouseToolBox();
    CloseIactor(TheGrafixEditor());
    CloseIactor(host_);
    ResetEditSession();
    TheEditModule().laneStrip.reset();
    TheFrameMemory().Reset();
  }
  // The editor was opened with the address of host_, so a scene must stay where it was built.
  GrafixEditorScene(const GrafixEditorScene&) = delete;
  GrafixEditorScene& operator=(const GrafixEditorScene&) = delete;

 private:
  bench::BenchWorld world_;
  std::vector<std::byte> frameArea_;
  Frame host_;
};

void BM_GrafixEditorFullRedraw(benchmark::State& state) {
  // The skin is loaded before the scene, whose constructor already draws.
  if (!bench::LoadDefaultSkin()) return state.SkipWithError("the default skin does not load");
  GrafixEditorScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
  GrafixEditor& w = TheGrafixEditor();
  // Started after the scene stands and stopped before the label is put together, so neither is
  // timed.
  bench::SizeTimer timer(state, std::string("Grafix Editor redraw") + bench::PlaceName(state.range(1)));
  for (auto _ : state) {
    RedrawEditor(RedrawWhile::kOtherHosted);
    w.Draw(0);
  }
  timer.Stop();
  state.SetLabel(std::to_string(w.lanes.endLane - w.lanes.firstLane) + " lanes shown, " +
                 std::to_string(TheEditSession().laneHeight) + " pixels high" + bench::PlaceName(state.range(1)));
}
// Supplies both arguments: range(0) is the number of events, and a range(1) other than 0 puts the
// view near the end of the part.
BENCHMARK(BM_GrafixEditorFullRedraw)->Apply(bench::SizesNearStartAndEnd<100000>)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
