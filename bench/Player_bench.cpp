// The sequencer player's cost for one rendered block: a composition of 128
// tracks, each looping a bar of 64 notes, advanced by 1,024-frame blocks at
// 44,100 Hz. The counter block_share_percent is the player's time as a
// share of the block's 23.2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "BenchMust.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/RawMemory.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/RealTimeModule.h"

namespace velto {
namespace {

constexpr int kTracks = 128;
// With 128 tracks this makes 8,192 notes in each pass of the bar.
constexpr int kNotesPerBar = 64;
constexpr Ticks kBar = 4 * kTicksPerBeat;
constexpr std::int32_t kBlockFrames = 1024;
constexpr double kSampleRate = 44100.0;

// One object memory, one project, the real-time module carved and started.
class Engine {
 public:
  Engine() : area_(64u << 20) {
    // The heap lives inside area_, so it is set up first; the object types are registered on it
    // before the project, the first object, is made.
    TheObjectMemory().Init(area_.data(), area_.data() + area_.size(), kBlockAlignment, false);
    RegisterObjectTypes();
    ResetModelSeams();
    Project* project = NewProjectObject();
    SetCurrentProjectPointer(project);
    project->metronomeOn = 0;
    TheRawMemory().Allocate(RealTimeAreaBytes(kBlockFrames) + (1u << 20));
    velto::bench::Must(InitRealTimeModule(MakeCode("COLD")), "InitRealTimeModule");
    velto::bench::Must(InitRealTimeModule(MakeCode("HOT!")), "InitRealTimeModule");
    BuildComposition(project);
    SetPlayerClock(static_cast<std::int64_t>(kSampleRate), 1);
    PositionPlayer(0);
    ThePlayer().source = EventSource::Audio;
    // Set last, once the composition, clock, position and source are in place; the destructor puts
    // it back to 0 before it deletes the projects.
    ThePlayer().playing.store(-1);
  }
  ~Engine() {
    ThePlayer().playing.store(0);
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    ResetModelSeams();
    // Runs while area_ still exists, since members are destroyed only after this body ends.
    TheObjectMemory().Reset();
    TheRawMemory().Release();
  }

 private:
  // Half the tracks play MIDI players, half patches; each track's notes are
  // offset a little so that not every track strikes in the same tick.
  static void BuildComposition(Project* project) {
    Composition* song = NewComposition(project, kSongComposition, "Dense");
    SetCurrentComposition(song);
    const Ticks spacing = kBar / kNotesPerBar;
    for (int track = 0; track < kTracks; ++track) {
      Sequence* sequence = NewSequence(project, "Track");
      sequence->length = kBar;
      // Even tracks share the eight players 0, 2, up to 14 (track 18 gets 2), while each odd track
      // has a patch id made from its own number.
      const PlayerId player = track % 2 == 0 ? static_cast<PlayerId>(track % 16) : MakePlayerId(kPatchKind, track);
      for (int n = 0; n < kNotesPerBar; ++n) {
        // Keys stay within 36 to 95. The step of 7 shares no factor with 60, so a track repeats a
        // key only after 60 notes: on track 5, note 10 gives 36 + 75 % 60 = 51, and so does the
        // 70th.
        const std::uint8_t key = static_cast<std::uint8_t>(36 + (n * 7 + track) % 60);
        // The offset is below one spacing, so a track's notes stay in rising order and inside the
        // bar. Each lasts 10 ticks less than the spacing and ends before the next begins; a
        // spacing under 10 would wrap the unsigned length.
        Event* note = NewEventWith(kNoteEvent, player, n * spacing + track % spacing, MidiWord(0x90, key, 100),
                                   static_cast<std::uint32_t>(spacing - 10));
        InsertEvent(sequence, note, nullptr);
      }
      song->trackPlayers[track] = OwnPlayerId;
      Part* part = NewPart();
      part->sequence = sequence;
      part->track = static_cast<std::uint8_t>(track);
      part->start = 0;
      // The part has no end while its sequence is one bar long, so notes keep coming however many
      // iterations the benchmark chooses.
      part->end = kEndless;
      InsertPart(song, part, nullptr);
    }
  }

  std::vector<std::byte> area_;
};

void BM_PlayerBlockOf128DenseTracks(benchmark::State& state) {
  Engine engine;
  SequencerPlayer& player = ThePlayer();
  std::int64_t events = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Nothing in this loop takes events out, so without the reset the rings would keep filling and
    // Count() would add earlier blocks' events again.
    ResetOutputRings(AudioClockRings(), kRingsAll);
    PlayerTick(player, kBlockFrames);
    for (const FixedRing<RingEvent>& ring : AudioClockRings().rings) events += ring.Count();
  }
  // Covers the whole loop, ring reset and counting included, but not the Engine's set-up.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  const double blockSeconds = kBlockFrames / kSampleRate;
  // An average of 232 microseconds per block, against 1024 / 44100 = 23.2 ms, reads as about 1
  // percent.
  state.counters["block_share_percent"] =
      100.0 * elapsed.count() / static_cast<double>(state.iterations()) / blockSeconds;
  state.counters["events_per_block"] = static_cast<double>(events) / static_cast<double>(state.iterations());
  // A plain count, not divided by the iterations as the two figures above are.
  state.counters["ring_overflows"] = RealTimeErrorCount(kOutputRingFull);
}
BENCHMARK(BM_PlayerBlockOf128DenseTracks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto
