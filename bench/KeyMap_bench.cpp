// The keyboard map's cost on the render thread: 128 keys, each mapped to a
// sequence of four notes (half of them Chordal, half Triggered while the
// song plays), pressed in one block through the KeyMap Player's ring. The
// counter period_share_percent is the presses' time as a share of a
// 256-frame period at 48 kHz (5.33 ms); the target is below 5 %.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchEngine.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/player/KeyMapPlayer.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/Player.h"

namespace velto {
namespace {

constexpr std::int32_t kPeriodFrames = 256;
constexpr double kSampleRate = 48000.0;
constexpr int kNotesPerKey = 4;

void MapEveryKey(Project& project) {
  SetCurrentComposition(NewComposition(&project, kSongComposition, "Song"));
  for (int key = 0; key < kKeyCount; ++key) {
    Sequence* sequence = NewSequence(&project, "Key");
    sequence->length = 960;
    for (int n = 0; n < kNotesPerKey; ++n) {
      Event* note = NewEventWith(kNoteEvent, 0, n * 240, MidiWord(0x90, static_cast<std::uint8_t>(48 + n), 100), 200);
      InsertEvent(sequence, note, nullptr);
    }
    Part* part = &project.keyMapParts[key];
    part->mode = key % 2 == 0 ? kChordalMode : kTriggeredMode;
    AssignKeyMapSequence(part, sequence, MakePlayerId(kPatchKind, static_cast<std::uint32_t>(key)));
  }
}

void PressEveryKey(std::uint8_t velocity) {
  FixedRing<RingEvent>& input = TimerClockRings().Ring(OutputRingKind::Extra);
  SequencerPlayer& player = ThePlayer();
  for (int key = 0; key < kKeyCount; ++key) {
    if (!input.Push(RingEvent{.time = 0, .destination = KeyMapPlayerId, .type = kNoteEvent, .data2 = 0,
                              .data1 = MidiWord(0x90, static_cast<std::uint8_t>(key), velocity), .data3 = 0})) {
      PassInputToKeyMapper(player);  // a full ring is handed over first
      --key;
    }
  }
  PassInputToKeyMapper(player);
}

void BM_KeyMap128KeysPressedInOneBlock(benchmark::State& state) {
  bench::BenchEngine engine(kPeriodFrames);
  MapEveryKey(*engine.project());
  SetPlayerClock(static_cast<std::int64_t>(kSampleRate), 1);
  PositionPlayer(0);
  SequencerPlayer& player = ThePlayer();
  player.source = EventSource::Audio;
  player.playing.store(-1);
  double seconds = 0.0;
  for (auto _ : state) {
    ResetOutputRings(AudioClockRings(), kRingsAll);
    const auto started = std::chrono::steady_clock::now();
    PressEveryKey(100);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.PauseTiming();
    ResetOutputRings(AudioClockRings(), kRingsAll);
    PressEveryKey(0);    // Chordal keys let go
    PressEveryKey(100);  // Triggered keys stop on their second press
    PressEveryKey(0);
    FlushNoteOffs(EventSource::Audio);
    ResetOutputRings(AudioClockRings(), kRingsAll);
    state.ResumeTiming();
  }
  player.playing.store(0);
  const double period = kPeriodFrames / kSampleRate;
  state.counters["period_share_percent"] = 100.0 * seconds / static_cast<double>(state.iterations()) / period;
}
BENCHMARK(BM_KeyMap128KeysPressedInOneBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto
