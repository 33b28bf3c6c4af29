// The List Editor drawing in a full-HD window with the default skin, on a
// part whose sequence holds 1,000,000 events (notes and controllers) over
// 4,000 bars: a page down or up with its redraw and a jump to the end or the
// start with its redraw (goal under 2 ms each), and a full redraw of the
// rows (goal under 1 ms for 60 rows); the page step also through the poll,
// as the running program draws it, and a selection step through the poll.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BenchScreen.h"
#include "BenchSkin.h"
#include "SizeRatio.h"
#include "BenchWorld.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editing/tools/MouseToolBox.h"
#include "editors/list/ListEditor.h"
#include "gui/events/InputEvent.h"
#include "gui/screen/Frame.h"
#include "gui/fonts/Font.h"
#include "gui/objects/Iactor.h"
#include "gui/screen/Screen.h"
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

constexpr std::int32_t kWidth = 1920;
constexpr Ticks kBar = 3840;
constexpr int kEvents = 1000000;
constexpr std::int32_t kRows = 60;

// A note and a controller by turns, 250 events a bar.
Sequence* LongSequence(Project* project, int events) {
  Sequence* sequence = NewSequence(project, "Long");
  sequence->length = events / 250 * kBar;
  Event* last = nullptr;
  for (int i = 0; i < events; ++i) {
    const Ticks at = static_cast<Ticks>(std::int64_t{i} * sequence->length / events);
    const auto key = static_cast<std::uint8_t>(36 + i % 48);
    const auto value = static_cast<std::uint8_t>(i % 128);
    Event* e = i % 2 == 0 ? NewEventWith(kNoteEvent, 0, at, MidiWord(0x90, key, 100), 120)
                          : NewEventWith(kControllerEvent, 0, at, MidiWord(0xB0, 7, value), 0);
    InsertEvent(sequence, e, last);
    last = e;
  }
  return sequence;
}

// The List Editor hosted in a frame 60 rows high on the long part.
class ListEditorScene {
 public:
  explicit ListEditorScene(int events) : world_(std::size_t{512} << 20, 1u << 21), frameArea_(std::size_t{64} << 20) {
    const std::int32_t height = FontHeight(kMediumFont) * (kRows + 2) + 8;
    bench::SetUpBenchScreen(frameArea_, height, kWidth);
    bench::OpenBenchHost(host_, height, kWidth);
    BuildGrids();
    Project* project = world_.project();
    Composition* song = NewComposition(project, kSongComposition, "Song");
    SetCurrentComposition(song);
    Part* part = NewPart();
    InitPart(part);
    part->sequence = LongSequence(project, events);
    part->start = 0;
    part->end = part->sequence->length;
    InsertPart(song, part, nullptr);
    SetCurrentPart(part, true);
    TheEditModule().editedPart = part;
    BeginEditSession();
    ListEditor& w = TheListEditor();
    w.Layout(height, kWidth);
    StructureFrameHost() = {kListEditorCode, &w};
    OpenIactor(w, &host_, 0, 0);
    w.OpenWidgets();
    ShowIactor(host_, true, true);
    RedrawEditor(RedrawWhile::kAlways);
    w.Draw(0);
    UpdateScreen();
  }
  ~ListEditorScene() {
    StructureFrameHost() = {};
    CloseMouseToolBox();
    CloseIactor(TheListEditor());
    CloseIactor(host_);
    ResetEditSession();
    TheEditModule().laneStrip.reset();
    TheFrameMemory().Reset();
  }
  ListEditorScene(const ListEditorScene&) = delete;
  ListEditorScene& operator=(const ListEditorScene&) = delete;

 private:
  bench::BenchWorld world_;
  std::vector<std::byte> frameArea_;
  Frame host_;
};

// The keys by turns, each drawn at once as the poll would, or through the
// poll itself, which first brings the edit session's shown marks up to date
// as the running program does.
// Near the list's end the keys go the other way first, so that both move.
void KeysByTurns(benchmark::State& state, const char* name, std::int32_t there, std::int32_t back,
                 bool polled = false, bool shift = false) {
  if (!bench::LoadDefaultSkin()) return state.SkipWithError("the default skin does not load");
  ListEditorScene scene(static_cast<int>(state.range(0)));
  ListEditor& w = TheListEditor();
  const bool nearEnd = state.range(1) != 0;
  if (nearEnd) {
    MakeEvent(CurrentEvent, kKeyDown, kKeyEnd);
    w.HandleEvent();
    w.Poll();
    std::swap(there, back);
  }
  bool forward = true;
  bench::SizeTimer timer(state, std::string(name) + bench::PlaceName(state.range(1)));
  for (auto _ : state) {
    MakeEvent(CurrentEvent, kKeyDown, forward ? there : back);
    CurrentEvent.shift = shift ? -1 : 0;
    w.HandleEvent();
    if (polled) {
      w.Poll();
    } else {
      w.Draw(0);
    }
    forward = !forward;
  }
  timer.Stop();
  state.SetLabel(std::to_string(w.rowCount) + " rows of " + std::to_string(ShownEventCount()) +
                 bench::PlaceName(state.range(1)));
}

void BM_ListEditorPage(benchmark::State& state) { KeysByTurns(state, "List Editor page", kKeyPageDown, kKeyPageUp); }
BENCHMARK(BM_ListEditorPage)->Apply(bench::SizesNearStartAndEnd<kEvents / 10>)->Unit(benchmark::kMillisecond);

void BM_ListEditorHomeEnd(benchmark::State& state) { KeysByTurns(state, "List Editor Home/End", kKeyEnd, kKeyHome); }
BENCHMARK(BM_ListEditorHomeEnd)->Apply(bench::SizesNearStartAndEnd<kEvents / 10>)->Unit(benchmark::kMillisecond);

void BM_ListEditorPagePolled(benchmark::State& state) {
  KeysByTurns(state, "List Editor page through the poll", kKeyPageDown, kKeyPageUp, true);
}
BENCHMARK(BM_ListEditorPagePolled)->Apply(bench::SizesNearStartAndEnd<kEvents / 10>)->Unit(benchmark::kMillisecond);

// Shift+Down and Shift+Up change the selection, which the poll's visibility
// update must then walk the list for.
void BM_ListEditorShiftStepPolled(benchmark::State& state) {
  KeysByTurns(state, "List Editor Shift step through the poll", kKeyArrowDown, kKeyArrowUp, true, true);
}
BENCHMARK(BM_ListEditorShiftStepPolled)->Apply(bench::SizesNearStartAndEnd<kEvents / 10>)->Unit(benchmark::kMillisecond);

void BM_ListEditorFullRedraw(benchmark::State& state) {
  if (!bench::LoadDefaultSkin()) return state.SkipWithError("the default skin does not load");
  ListEditorScene scene(static_cast<int>(state.range(0)));
  ListEditor& w = TheListEditor();
  if (state.range(1) != 0) {
    MakeEvent(CurrentEvent, kKeyDown, kKeyEnd);
    w.HandleEvent();
    w.Poll();
  }
  bench::SizeTimer timer(state, std::string("List Editor redraw") + bench::PlaceName(state.range(1)));
  for (auto _ : state) {
    MarkAllRowsChanged();
    w.Draw(0);
  }
  timer.Stop();
  state.SetLabel(std::to_string(w.rowCount) + " rows" + bench::PlaceName(state.range(1)));
}
BENCHMARK(BM_ListEditorFullRedraw)->Apply(bench::SizesNearStartAndEnd<kEvents / 10>)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
