// Importing a Standard MIDI File of 10,000 to 1,000,000 events, so the
// printout shows how the cost grows (goal: 100,000 events under 50 ms): a
// tempo track and eight tracks of notes, chords and controllers, made once
// per size and run in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchMust.h"
#include "BenchFolder.h"
#include "BenchWorld.h"
#include "files/midi/MidiFiles.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/PathHost.h"

namespace velto {
namespace {

// Builds the file's bytes in memory, writes them out and times their import into a project. The
// Put functions append to a byte vector, NotesTrack makes one channel's events, and BenchFile
// joins the header and tracks on disk. FileOfEvents keeps each file for reuse, so its making falls
// outside the timed loop.
constexpr int kTracks = 8;

// Highest byte first, as the format's chunk lengths need: 6 becomes 00 00 00 06.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void PutDelta(std::vector<std::uint8_t>& out, std::uint32_t delta) {
  std::uint8_t bytes[4];
  out.insert(out.end(), bytes, WriteVarLength(delta, bytes));
}

// The chunk's length comes before its content, so the events must be complete, end-of-track
// included, before this call.
void PutTrack(std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& events) {
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  Put32(file, std::uint32_t(events.size()));
  file.insert(file.end(), events.begin(), events.end());
}

// Four-note chords every eighth note, each note off after a sixteenth, a
// controller between chords.
std::vector<std::uint8_t> NotesTrack(int channel, int eventsPerTrack) {
  std::vector<std::uint8_t> events;
  int written = 0;
  // A round is nine events: four notes on, four off, one controller. With 1,250 events a track,
  // 138 rounds give 1,242 and the loop below adds the last eight.
  while (written + 9 <= eventsPerTrack) {
    for (int k = 0; k < 4; ++k) {
      PutDelta(events, 0);
      events.insert(events.end(), {std::uint8_t(0x90 | channel), std::uint8_t(72 - k * 4), 100});
    }
    for (int k = 0; k < 4; ++k) {
      // Only the first note off waits; the other three have delta 0, so the chord ends together.
      PutDelta(events, k == 0 ? 120 : 0);
      events.insert(events.end(), {std::uint8_t(0x80 | channel), std::uint8_t(72 - k * 4), 64});
    }
    PutDelta(events, 120);
    events.insert(events.end(), {std::uint8_t(0xB0 | channel), 7, std::uint8_t(written % 128)});
    written += 9;
  }
  while (written < eventsPerTrack) {
    PutDelta(events, 1);
    events.insert(events.end(), {std::uint8_t(0xB0 | channel), 10, 64});
    ++written;
  }
  // The end-of-track event is not counted in eventsPerTrack.
  events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
  return events;
}

class BenchFile {
 public:
  explicit BenchFile(int eventsPerTrack) : folder_("velto-midi-bench"), path_(folder_.path() / "many-events.mid") {
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
    Put32(file, 6);
    // Format 1, nine tracks, 0x01E0 = 480 ticks to the quarter; the two waits of 120 in NotesTrack
    // thus make an eighth.
    file.insert(file.end(), {0, 1, 0, kTracks + 1, 0x01, 0xE0});
    // The tempo is 0x07A120 = 500,000 microseconds a quarter, 120 beats a minute.
    PutTrack(file, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00});
    for (int t = 0; t < kTracks; ++t) PutTrack(file, NotesTrack(t, eventsPerTrack));
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  // Must stay declared before path_, which is initialised from it.
  bench::BenchFolder folder_;
  std::filesystem::path path_;
};

const BenchFile& FileOfEvents(int events) {
  static std::map<int, BenchFile> files;
  // A map's nodes do not move, so references given out earlier stay valid when another size is
  // added.
  return files.try_emplace(events, events / kTracks).first->second;
}

void BM_ImportEvents(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  const BenchFile& file = FileOfEvents(events);
  bench::BenchWorld world(std::size_t(768) << 20, 1 << 20);
  velto::bench::Must(InitFileBuffers(), "InitFileBuffers");
  char path[1024];
  HostToProgramPath(file.path().string().c_str(), path);
  for (auto _ : state) {
    if (!Succeeded(ImportFileAt(path))) {
      state.SkipWithError("import failed");
      return;
    }
    // Replacing the project is untimed, and keeps one import's events from piling up on the last.
    state.PauseTiming();
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(NewProjectObject());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_ImportEvents)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace velto
