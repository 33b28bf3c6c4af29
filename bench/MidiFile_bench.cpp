// Importing a Standard MIDI File of 100,000 events (goal: under 50 ms): a
// tempo track and eight tracks of notes, chords and controllers, made once
// per run in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "files/MidiFiles.h"
#include "kernel/FileBuffers.h"
#include "kernel/PathHost.h"

namespace velto {
namespace {

constexpr int kTracks = 8;
constexpr int kEventsPerTrack = 12500;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void PutDelta(std::vector<std::uint8_t>& out, std::uint32_t delta) {
  std::uint8_t bytes[4];
  out.insert(out.end(), bytes, WriteVarLength(delta, bytes));
}

void PutTrack(std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& events) {
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  Put32(file, std::uint32_t(events.size()));
  file.insert(file.end(), events.begin(), events.end());
}

// Four-note chords every eighth note, each note off after a sixteenth, a
// controller between chords: 12,500 events per track.
std::vector<std::uint8_t> NotesTrack(int channel) {
  std::vector<std::uint8_t> events;
  int written = 0;
  while (written + 9 <= kEventsPerTrack) {
    for (int k = 0; k < 4; ++k) {
      PutDelta(events, 0);
      events.insert(events.end(), {std::uint8_t(0x90 | channel), std::uint8_t(72 - k * 4), 100});
    }
    for (int k = 0; k < 4; ++k) {
      PutDelta(events, k == 0 ? 120 : 0);
      events.insert(events.end(), {std::uint8_t(0x80 | channel), std::uint8_t(72 - k * 4), 64});
    }
    PutDelta(events, 120);
    events.insert(events.end(), {std::uint8_t(0xB0 | channel), 7, std::uint8_t(written % 128)});
    written += 9;
  }
  while (written < kEventsPerTrack) {
    PutDelta(events, 1);
    events.insert(events.end(), {std::uint8_t(0xB0 | channel), 10, 64});
    ++written;
  }
  events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
  return events;
}

class BenchFile {
 public:
  BenchFile() : folder_("velto-midi-bench"), path_(folder_.path() / "many-events.mid") {
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
    Put32(file, 6);
    file.insert(file.end(), {0, 1, 0, kTracks + 1, 0x01, 0xE0});
    PutTrack(file, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00});
    for (int t = 0; t < kTracks; ++t) PutTrack(file, NotesTrack(t));
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  bench::BenchFolder folder_;
  std::filesystem::path path_;
};

void BM_ImportHundredThousandEvents(benchmark::State& state) {
  static const BenchFile file;
  bench::BenchWorld world(std::size_t(64) << 20, 1 << 20);
  InitFileBuffers();
  char path[1024];
  HostToProgramPath(file.path().string().c_str(), path);
  for (auto _ : state) {
    if (ImportFileAt(path) != -1) {
      state.SkipWithError("import failed");
      return;
    }
    state.PauseTiming();
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(NewProjectObject());
    state.ResumeTiming();
  }
  state.counters["events"] = double(kTracks * kEventsPerTrack);
}
BENCHMARK(BM_ImportHundredThousandEvents)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace velto
