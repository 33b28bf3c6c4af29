// Building, editing and copying a long sequence in the object memory.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "kernel/ObjectMemory.h"
#include "model/Event.h"
#include "model/ModelSeams.h"
#include "model/ObjectTypes.h"
#include "model/Project.h"
#include "model/Sequence.h"

namespace velto {
namespace {

constexpr int kNoteCount = 100000;
constexpr int kRandomInserts = 10000;
constexpr Ticks kSpacing = 48;

// One object memory with the project types and a current project.
class Model {
 public:
  Model() : area_(256u << 20) {
    TheObjectMemory().Init(area_.data(), area_.data() + area_.size(), kBlockAlignment, false);
    RegisterObjectTypes();
    ResetModelSeams();
    SetCurrentProjectPointer(NewProjectObject());
  }
  ~Model() {
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    TheObjectMemory().Reset();
  }

 private:
  std::vector<std::byte> area_;
};

Event* Note(Ticks position, int key) {
  return NewEventWith(kNoteEvent, 0, position, MidiWord(0x90, static_cast<std::uint8_t>(key), 100), 200);
}

// Notes in time order, each appended after the previous one.
Sequence* BuildInOrder() {
  Sequence* sequence = NewSequence(CurrentProject(), "Bench");
  sequence->length = kEndless;
  Event* last = nullptr;
  for (int i = 0; i < kNoteCount; ++i) {
    Event* event = Note(i * kSpacing, 60 + i % 12);
    InsertEvent(sequence, event, last);
    last = event;
  }
  return sequence;
}

void BM_BuildSequenceInTimeOrder(benchmark::State& state) {
  Model model;
  for (auto _ : state) {
    Sequence* sequence = BuildInOrder();
    benchmark::DoNotOptimize(sequence);
    state.PauseTiming();
    DeleteSequence(sequence);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kNoteCount);
}
BENCHMARK(BM_BuildSequenceInTimeOrder)->Unit(benchmark::kMillisecond);

// Each event found by a walk from the head, as an editor inserts one event.
void BM_InsertAtRandomPositions(benchmark::State& state) {
  Model model;
  std::mt19937 random(7);
  std::uniform_int_distribution<Ticks> position(0, kNoteCount * kSpacing);
  for (auto _ : state) {
    state.PauseTiming();
    Sequence* sequence = BuildInOrder();
    state.ResumeTiming();
    for (int i = 0; i < kRandomInserts; ++i) InsertEvent(sequence, Note(position(random), 64), nullptr);
    state.PauseTiming();
    DeleteSequence(sequence);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRandomInserts);
}
BENCHMARK(BM_InsertAtRandomPositions)->Unit(benchmark::kMillisecond);

void BM_CopySequence(benchmark::State& state) {
  Model model;
  Sequence* source = BuildInOrder();
  for (auto _ : state) {
    Sequence* copy = CopySequence(source, nullptr, "Copy");
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    DeleteSequence(copy);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kNoteCount);
}
BENCHMARK(BM_CopySequence)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
