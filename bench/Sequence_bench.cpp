// Building, editing and copying a long sequence in the object memory, at
// 1,000 to 1,000,000 notes, so that the printout shows how each cost grows.
// Goal: 10,000 inserts at random places into 100,000 notes under 20 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "PairTiming.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

constexpr int kRandomEdits = 10000;
constexpr Ticks kSpacing = 48;
constexpr double kInsertGoalMs = 20.0;  // for 10,000 inserts into 100,000 notes
constexpr int kGoalSize = 100000;

// One object memory with the project types and a current project.
class Model {
 public:
  Model() : area_(std::size_t{512} << 20) {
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
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

 private:
  std::vector<std::byte> area_;
};

Event* Note(Ticks position, int key) {
  return NewEventWith(kNoteEvent, 0, position, MidiWord(0x90, static_cast<std::uint8_t>(key), 100), 200);
}

// Notes in time order, each appended after the previous one.
Sequence* BuildInOrder(int notes) {
  Sequence* sequence = NewSequence(CurrentProject(), "Bench");
  sequence->length = kEndless;
  Event* last = nullptr;
  for (int i = 0; i < notes; ++i) {
    Event* event = Note(i * kSpacing, 60 + i % 12);
    InsertEvent(sequence, event, last);
    last = event;
  }
  return sequence;
}

// The cost of one edit at each size, so that each size's line can say how
// much more an edit costs than at the size ten times smaller.
std::string Growth(const char* what, int size, double nanoseconds) {
  static std::map<std::string, std::map<int, double>> seen;
  std::map<int, double>& bySize = seen[what];
  bySize[size] = nanoseconds;
  const auto smaller = bySize.find(size / 10);
  char text[96];
  if (smaller == bySize.end() || smaller->second <= 0) {
    std::snprintf(text, sizeof text, "%.0f ns each", nanoseconds);
  } else {
    std::snprintf(text, sizeof text, "%.0f ns each, %.2fx the cost at a tenth of the size", nanoseconds,
                  nanoseconds / smaller->second);
  }
  return text;
}

// Labels a size's line with the cost of one edit and how it grew; at the
// goal's size also with the verdict.
void LabelEdits(benchmark::State& state, const char* what, int notes, double seconds, int edits, bool judged) {
  const double perBatchMs = seconds * 1000.0 / static_cast<double>(state.iterations());
  std::string label = Growth(what, notes, perBatchMs * 1e6 / edits);
  if (judged && notes == kGoalSize) {
    char verdict[96];
    std::snprintf(verdict, sizeof verdict, "; %.1f ms for 10,000 inserts: %s the %.0f ms goal", perBatchMs,
                  perBatchMs < kInsertGoalMs ? "within" : "OVER", kInsertGoalMs);
    label += verdict;
  }
  state.SetLabel(label);
  state.SetItemsProcessed(state.iterations() * edits);
}

// Processor time, so that other programs on a shared machine do not count.
double SecondsSince(double start) { return bench::ThreadCpuSeconds() - start; }

void BM_BuildSequenceInTimeOrder(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  Model model;
  for (auto _ : state) {
    Sequence* sequence = BuildInOrder(notes);
    benchmark::DoNotOptimize(sequence);
    state.PauseTiming();
    DeleteSequence(sequence);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * notes);
}
BENCHMARK(BM_BuildSequenceInTimeOrder)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// Processor seconds of `inserts` notes put in at random places with no hint
// into a fresh sequence of `notes`, summed over the benchmark's rounds; with
// dropIndex the sequence first loses its index.
double TimeRandomInserts(benchmark::State& state, int notes, int inserts, unsigned seed, bool dropIndex) {
  Model model;
  std::mt19937 random(seed);
  std::uniform_int_distribution<Ticks> position(0, notes * kSpacing);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Sequence* sequence = BuildInOrder(notes);
    if (dropIndex) ForgetEventIndex(*sequence);
    state.ResumeTiming();
    const double start = bench::ThreadCpuSeconds();
    for (int i = 0; i < inserts; ++i) InsertEvent(sequence, Note(position(random), 64), nullptr);
    seconds += SecondsSince(start);
    state.PauseTiming();
    state.counters["Anchors"] = EventIndexAnchorCount(*sequence);
    DeleteSequence(sequence);
    state.ResumeTiming();
  }
  return seconds;
}

// 10,000 notes put in at random places with no hint, as an editor or a
// paste puts them, into a sequence that kept its index since it was built.
void BM_InsertAtRandomPositions(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const double seconds = TimeRandomInserts(state, notes, kRandomEdits, 7, false);
  LabelEdits(state, "insert", notes, seconds, kRandomEdits, true);
}
BENCHMARK(BM_InsertAtRandomPositions)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// One insert into a sequence whose index was dropped (the object memory
// moved, or many other sequences were edited since): it walks from the head
// and builds the index anew over the whole list.
void BM_FirstInsertAfterIndexDropped(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const double seconds = TimeRandomInserts(state, notes, 1, 5, true);
  LabelEdits(state, "rebuild", notes, seconds, 1, false);
}
BENCHMARK(BM_FirstInsertAfterIndexDropped)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// 10,000 notes taken out at random places and put back elsewhere, as moving
// notes in an editor does.
void BM_MoveAtRandom(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  Model model;
  std::mt19937 random(11);
  std::uniform_int_distribution<Ticks> position(0, notes * kSpacing);
  Sequence* sequence = BuildInOrder(notes);
  std::vector<Event*> picks;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    picks.clear();
    for (Event* e = sequence->events; e != nullptr; e = e->Next()) picks.push_back(e);
    std::shuffle(picks.begin(), picks.end(), random);
    picks.resize(std::min<std::size_t>(picks.size(), kRandomEdits));
    state.ResumeTiming();
    const double start = bench::ThreadCpuSeconds();
    for (Event* event : picks) {
      RemoveEvent(sequence, event);
      event->position = position(random);
      InsertEvent(sequence, event, nullptr);
    }
    seconds += SecondsSince(start);
  }
  LabelEdits(state, "move", notes, seconds, static_cast<int>(picks.size()), false);
}
BENCHMARK(BM_MoveAtRandom)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void BM_CopySequence(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  Model model;
  Sequence* source = BuildInOrder(notes);
  for (auto _ : state) {
    Sequence* copy = CopySequence(source, nullptr, "Copy");
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    DeleteSequence(copy);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * notes);
}
BENCHMARK(BM_CopySequence)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
