// Delete Doubles and Thinner over a million events: every second note
// repeats the one before it, and controller moves lie ten ticks apart, so
// that half of the events go. Both should stay well under 100 ms there.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>

#include "BenchWorld.h"
#include "editing/functions/EventCountFunctions.h"
#include "model/objects/Event.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// `count` events made by `make(i)`, appended in order.
template <class Make>
void Fill(Sequence* sequence, std::int64_t count, Make make) {
  Event* last = nullptr;
  for (std::int64_t i = 0; i < count; ++i) {
    Event* event = make(i);
    InsertEvent(sequence, event, last);
    last = event;
  }
}

// Pairs of notes, the second a double of the first (another velocity).
void PairsOfNotes(Sequence* sequence, std::int64_t count) {
  Fill(sequence, count, [](std::int64_t i) {
    return NewEventWith(kNoteEvent, 0, static_cast<Ticks>(i / 2 * 40),
                        MidiWord(0x90, static_cast<std::uint8_t>(40 + i / 2 % 40), i % 2 == 0 ? 100 : 64), 200);
  });
}

// A volume controller moving every ten ticks, its value rising in steps.
void DenseController(Sequence* sequence, std::int64_t count) {
  Fill(sequence, count, [](std::int64_t i) {
    return NewEventWith(kControllerEvent, 0, static_cast<Ticks>(i * 10),
                        MidiWord(0xB0, 7, static_cast<std::uint8_t>(i / 50 % 128)), 0);
  });
}

// Room for `count` events and the project around them.
std::size_t HeapFor(std::int64_t count) { return static_cast<std::size_t>(count) * 128 + (std::size_t{16} << 20); }

// Each pass works on a sequence just made in a fresh object memory, as a
// project read from a file lies there: a heap whose blocks were freed and
// handed out again in another order costs the walk cache misses instead.
template <class Build, class Pass>
void Run(benchmark::State& state, Build build, Pass pass) {
  std::optional<bench::BenchWorld> world;
  std::int64_t deleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.reset();
    world.emplace(HeapFor(state.range(0)), 0);
    Sequence* sequence = NewSequence(CurrentProject(), "Bench");
    sequence->length = kEndless;
    build(sequence, state.range(0));
    state.ResumeTiming();
    deleted += pass(sequence);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["deleted"] = benchmark::Counter(static_cast<double>(deleted) / static_cast<double>(state.iterations()));
}

void BM_DeleteDoubles(benchmark::State& state) {
  Run(state, PairsOfNotes, [](Sequence* s) { return DeleteDoublesInSequence(s); });
}
void BM_Thinner(benchmark::State& state) {
  Run(state, DenseController, [](Sequence* s) { return ThinSequence(s, ThinnerChoice{kControllerEvent, 0, 7, 100}); });
}

BENCHMARK(BM_DeleteDoubles)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thinner)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
