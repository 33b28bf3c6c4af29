// Saving and loading a project of 128 tracks and 10,000 to 1,000,000 events,
// so the printout shows how each cost grows; at 200,000 events each should
// take well under 100 ms, the whole file passing through the shared buffers.
// A save that follows a load must cost what the first save cost. Loads also
// of files whose events are stored in orders our saves never make (last
// first; keys alternating low and high at one tick): a hostile file must
// load as fast as a sorted one, well under a second.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMust.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/files/PathHost.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

constexpr int kTracks = 128;
constexpr int kEvents = 200000;

enum class Order { Sorted, Reversed, AlternatingKeysAtOneTick };

// The i-th of n events as the file will hold it.
Event* NoteInOrder(Order order, int i, int n) {
  switch (order) {
    case Order::Sorted: break;
    case Order::Reversed: return NewEventWith(kNoteEvent, 0, (n - i) * 60, MidiWord(0x90, 60, 100), 50);
    case Order::AlternatingKeysAtOneTick: {
      const int key = i % 2 == 0 ? (i / 2) % 60 : 127 - (i / 2) % 60;
      return NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, static_cast<std::uint8_t>(key), 100), 50);
    }
  }
  return NewEventWith(kNoteEvent, 0, i * 60, MidiWord(0x90, static_cast<std::uint8_t>(36 + i % 48), 100), 50);
}

// One object memory with a current project of one song whose 128 tracks each
// play their own sequence of notes.
class BigProject {
 public:
  explicit BigProject(Order order = Order::Sorted, int tracks = kTracks, int events = kEvents) : area_(768u << 20) {
    const int eventsPerTrack = events / tracks;
    TheObjectMemory().Init(area_.data(), area_.data() + area_.size(), kBlockAlignment, false);
    RegisterObjectTypes();
    ResetModelSeams();
    velto::bench::Must(InitFileBuffers(), "InitFileBuffers");
    SetCurrentProjectPointer(NewProjectObject());
    Composition* song = NewComposition(CurrentProject(), kSongComposition, "Song");
    for (int track = 0; track < tracks; ++track) {
      Sequence* sequence = NewSequence(CurrentProject(), ("Track " + std::to_string(track)).c_str());
      Event* last = nullptr;
      sequence->length = kEndless;
      for (int i = 0; i < eventsPerTrack; ++i) {
        Event* note = NoteInOrder(order, i, eventsPerTrack);
        // Linked as they come, sorted or not: the save stores this order.
        ObjectListAppend(&sequence->events, last, note);
        last = note;
      }
      Part* part = NewPart();
      part->sequence = sequence;
      part->track = static_cast<std::uint8_t>(track);
      part->start = 0;
      part->end = eventsPerTrack * 60;
      InsertPart(song, part, nullptr);
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("velto-bench-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder);
    folder_ = folder;
    char path[256];
    HostToProgramPath((folder / "Big.Vlt").c_str(), path);
    path_ = path;
  }
  ~BigProject() {
    std::filesystem::remove_all(folder_);
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    TheObjectMemory().Reset();
  }
  const char* path() const { return path_.c_str(); }

 private:
  std::vector<std::byte> area_;
  std::filesystem::path folder_;
  std::string path_;
};

// No box waits: the overwrite question answers yes.
BoxAnswer Yes(const BoxRequest&) { return 0; }

void AnswerYes() {
  GuiIsUp = -1;
  TheMessageBoxSeams().showBox = Yes;
}

void StopAnswering() {
  ResetMessageBoxSeams();
  GuiIsUp = 0;
}

void BM_SaveProject(benchmark::State& state) {
  BigProject project(Order::Sorted, kTracks, static_cast<int>(state.range(0)));
  AnswerYes();
  for (auto _ : state) {
    if (!Succeeded(SaveProject(project.path()))) state.SkipWithError("save failed");
  }
  StopAnswering();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveProject)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

// The user opens the saved project in place of the one open before and saves
// it at once: each timed save follows its own load.
void BM_SaveAfterLoad(benchmark::State& state) {
  BigProject project(Order::Sorted, kTracks, static_cast<int>(state.range(0)));
  AnswerYes();
  if (!Succeeded(SaveProject(project.path()))) state.SkipWithError("save failed");
  for (auto _ : state) {
    state.PauseTiming();
    if (!Succeeded(OpenProject(project.path()))) {
      state.ResumeTiming();
      state.SkipWithError("open failed");
      break;
    }
    state.ResumeTiming();
    if (!Succeeded(SaveProject(project.path()))) state.SkipWithError("save failed");
  }
  StopAnswering();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveAfterLoad)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

// Saves the project once, then times reading it back.
void TimeReading(benchmark::State& state, BigProject& project) {
  AnswerYes();
  // The object check refuses to save a sequence out of order, as it should;
  // such a file is what another writer may leave, so this save skips the
  // check as saves do while recording. The project saved then goes, so that
  // each read's check of everything sees only what was read.
  TheModelSeams().realTime.isRecording = [] { return true; };
  const bool saved = Succeeded(SaveProject(project.path()));
  ResetModelSeams();
  DeleteProject(CurrentProject());
  SetCurrentProjectPointer(nullptr);
  if (!saved) state.SkipWithError("save failed");
  for (auto _ : state) {
    Project* loaded = ReadProject(project.path());
    if (loaded == nullptr) {
      state.SkipWithError("read failed");
      break;
    }
    state.PauseTiming();
    DeleteProject(loaded);
    state.ResumeTiming();
  }
  StopAnswering();
}

void BM_ReadProject(benchmark::State& state) {
  BigProject project(Order::Sorted, kTracks, static_cast<int>(state.range(0)));
  TimeReading(state, project);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadProject)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

// One sequence of 200,000 events in the order the argument names.
void BM_ReadProjectStoredInOrder(benchmark::State& state) {
  const auto order = static_cast<Order>(state.range(0));
  BigProject project(order, 1);
  TimeReading(state, project);
}
BENCHMARK(BM_ReadProjectStoredInOrder)
    ->ArgName("order")
    ->Arg(static_cast<int>(Order::Sorted))
    ->Arg(static_cast<int>(Order::Reversed))
    ->Arg(static_cast<int>(Order::AlternatingKeysAtOneTick))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
