// The Sequence-menu passes over long sequences: quantize and rotate (move
// passes: cut, change, re-insert under the hold) and the calculation
// window's percent of velocity (in place). They should grow linearly.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "BenchWorld.h"
#include "editing/functions/Calculation.h"
#include "editing/functions/FunctionTime.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// Times three editing passes, each handed as a lambda to one shared runner. The runner fills a new
// sequence with evenly spaced notes before the timed loop, so building them costs the figures
// nothing. The notes are not rebuilt between rounds: each later round works on what the one before
// left.
constexpr Ticks kSpacing = 37;

Sequence* Notes(std::int64_t count) {
  Sequence* sequence = NewSequence(CurrentProject(), "Bench");
  sequence->length = kEndless;
  Event* last = nullptr;
  for (std::int64_t i = 0; i < count; ++i) {
    // Keys cycle through 40 to 79, so note 40 has key 40 again, at tick 40 * 37 = 1480.
    Event* event = NewEventWith(kNoteEvent, 0, static_cast<Ticks>(i * kSpacing),
                                MidiWord(0x90, static_cast<std::uint8_t>(40 + i % 40), 100), 200);
    // The previous note goes in as the hint, since positions only rise.
    InsertEvent(sequence, event, last);
    last = event;
  }
  return sequence;
}

template <class Pass>
void Run(benchmark::State& state, Pass pass) {
  // Must come before Notes, which needs a current project.
  const bench::BenchWorld world(std::size_t{512} << 20, 0);
  Sequence* sequence = Notes(state.range(0));
  for (auto _ : state) pass(sequence);
  // Counts notes, so linear growth shows as a steady rate across the sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Quantize(benchmark::State& state) {
  Run(state, [](Sequence* s) { QuantizeSequence(s, kNoteEvent, 50, BuiltInGrid(kNewProjectGrid)); });
}
void BM_Rotate(benchmark::State& state) {
  Run(state, [](Sequence* s) { RotateSequence(s, 1000, kRotateRight); });
}
void BM_PercentOfVelocity(benchmark::State& state) {
  Run(state, [](Sequence* s) { CalculateInSequence(s, 'V', kCalcPercent, 99, 0, 0); });
}

BENCHMARK(BM_Quantize)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PercentOfVelocity)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
