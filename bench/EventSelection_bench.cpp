// The Logical Selector over long sequences, and a cut and paste of many
// selected events, at 10,000 to 1,000,000 events.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "editing/session/EditSession.h"
#include "editing/events/EventCommands.h"
#include "editing/events/LogicalSelector.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/Clipboards.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/player/Player.h"
#include "shell/MainWindowParts.h"

namespace velto {
namespace {

// Successive events start this many ticks apart. At 1,000,000 events the last start is 999,999 *
// 24 = 23,999,976, well inside a signed 32-bit number.
constexpr Ticks kSpacing = 24;

class Model {
 public:
  // The object memory works directly on the bytes of area_, so the vector must not be resized or
  // moved while a Model lives. The memory is set up first, then the types, and only then the
  // project.
  Model() : area_(std::size_t{1} << 30) {
    TheObjectMemory().Init(area_.data(), area_.data() + area_.size(), kBlockAlignment, false);
    RegisterObjectTypes();
    ResetModelSeams();
    SetCurrentProjectPointer(NewProjectObject());
  }
  // Whatever may still point into the project is dropped before the projects are deleted, and the
  // object memory is reset last. The body runs before area_ is destroyed, so the bytes are still
  // there for each step.
  ~Model() {
    ClearEventClipboard();
    ResetEditSession();
    StructureFrameHost() = MainFrameHost{};
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    TheObjectMemory().Reset();
  }

 private:
  std::vector<std::byte> area_;
};

Sequence* Build(std::int64_t count) {
  Sequence* sequence = NewSequence(CurrentProject(), "Bench");
  sequence->length = kEndless;
  Event* last = nullptr;
  // Each event is inserted with its predecessor as the anchor, null for the first, so the list is
  // built in time order.
  for (std::int64_t i = 0; i < count; ++i) {
    // Keys run from 36 to 95 and start again: i = 59 gives 95, i = 60 gives 36.
    const auto key = static_cast<std::uint8_t>(36 + i % 60);
    Event* event = NewEventWith(kNoteEvent, 0, static_cast<Ticks>(i * kSpacing), MidiWord(0x90, key, 100), 200);
    InsertEvent(sequence, event, last);
    last = event;
  }
  return sequence;
}

void BM_LogicalSelector(benchmark::State& state) {
  Model model;
  Sequence* sequence = Build(state.range(0));
  ResetLogicalSelector();
  LogicalSelector& s = TheLogicalSelector();
  s.comparisons[3] = kCompareInside;  // keys 48 to 71
  s.low.data1 = 48;
  s.high.data1 = 72;
  // Nothing restores the sequence between rounds, so each pass starts from the selection the pass
  // before it left. Of every 60 keys in a row, 24 lie in the range, so 10,000 events hold 166 * 24
  // + 24 = 4,008 matches.
  s.action = kToggleMatches;
  for (auto _ : state) benchmark::DoNotOptimize(TestLogicalSelector(sequence));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  DestroyLogicalSelector();
}
BENCHMARK(BM_LogicalSelector)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CutAndPasteSelected(benchmark::State& state) {
  Model model;
  Sequence* sequence = Build(state.range(0));
  Composition* song = NewComposition(CurrentProject(), kSongComposition, "Song");
  Part* part = NewPart();
  part->sequence = sequence;
  part->end = kEndless;
  InsertPart(song, part, nullptr);
  TheEditModule().editedPart = part;
  StructureFrameHost().editorCode = kKeyEditorCode;
  TheEditSession().shownTypes.fill(255);
  TheEditModule().filter.onlySelected = true;
  PublishPositions(0, 0, 0);
  for (auto _ : state) {
    state.PauseTiming();
    // The marks are set anew, untimed, from the current head of the list. Each round works on what
    // the previous paste put back.
    for (Event* e = sequence->events; e != nullptr; e = e->Next()) e->flags |= kSelected;
    state.ResumeTiming();
    CutEvents();
    PasteEvents();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CutAndPasteSelected)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
