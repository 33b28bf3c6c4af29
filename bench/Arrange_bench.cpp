// Inserting and deleting the cycle's time, and copying a composition, on a
// song of 128 tracks and 1,000 to 100,000 parts.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "arrange/compositions/CompositionTime.h"
#include "arrange/compositions/CopyComposition.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

constexpr int kSequences = 16;
constexpr Ticks kBar = 3840;

// A song whose parts fill the 128 tracks bar after bar, each part one bar
// long and playing one of a few one-beat loops.
Composition* BigSong(Project* project, int partCount) {
  Composition* song = NewComposition(project, kSongComposition, "Big");
  Sequence* loops[kSequences];
  for (int i = 0; i < kSequences; ++i) {
    loops[i] = NewSequence(project, "Loop");
    loops[i]->length = 960;
    InsertEvent(loops[i], NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, static_cast<std::uint8_t>(40 + i), 100), 100),
                nullptr);
  }
  Part* last = nullptr;
  for (int i = 0; i < partCount; ++i) {
    Part* part = NewPart();
    part->track = static_cast<std::uint8_t>(i % kTrackCount);
    part->start = (i / kTrackCount) * kBar;
    part->end = part->start + kBar;
    part->sequence = loops[i % kSequences];
    InsertPart(song, part, last);
    last = part;
  }
  SetCurrentComposition(song);
  // The cycle: two bars in the middle of the song, across a part boundary
  // and inside the parts of its bars.
  const Ticks middle = (partCount / kTrackCount / 2) * kBar;
  song->leftLocator = middle + 960;
  song->rightLocator = middle + 2 * kBar + 960;
  return song;
}

void BM_InsertThenDeleteCycle(benchmark::State& state) {
  bench::BenchWorld world(std::size_t{512} << 20, 1u << 20);
  BigSong(world.project(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    InsertCycle();
    DeleteCycle();
  }
  state.SetLabel("one insert and one delete, each with its undo snapshot");
}
BENCHMARK(BM_InsertThenDeleteCycle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CopyComposition(benchmark::State& state) {
  bench::BenchWorld world(std::size_t{512} << 20, 1u << 20);
  Composition* song = BigSong(world.project(), static_cast<int>(state.range(0)));
  Composition* target = NewComposition(world.project(), kSongComposition, "Copy");
  for (auto _ : state) {
    ClearComposition(target);
    CopyComposition(song, target);
  }
}
BENCHMARK(BM_CopyComposition)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
