#include "realtime/EngineDoor.h"

#include <cmath>

#include "model/Event.h"
#include "model/MidiWords.h"
#include "model/Sequence.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/RealTimeEngine.h"
#include "realtime/RingWatcher.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerVoice.h"

namespace velto {

Outcome EngineStartPlay() { return StartPlay(EventSource::User); }
void EngineStopPlay() { StopPlay(EventSource::User); }
bool EngineIsPlaying() { return IsPlaying(); }
void EngineLocateTo(Ticks position) { LocateTo(EventSource::User, position); }
Ticks EngineSongPosition() { return PublishedPlayerPositions().songPosition; }

RealTimeHold::RealTimeHold() { HoldRealTime(true); }
RealTimeHold::~RealTimeHold() { HoldRealTime(false); }

SequenceHold::SequenceHold(Sequence* sequence) : sequence_(sequence) { HoldSequencePlay(sequence_, true); }
SequenceHold::~SequenceHold() { HoldSequencePlay(sequence_, false); }

PatchHold::PatchHold(Patch* patch) : patch_(patch) { HoldPatchPlay(patch_, true); }
PatchHold::~PatchHold() { HoldPatchPlay(patch_, false); }

namespace {

Event PreviewNoteEvent(PlayerId sound, std::int32_t key, std::int32_t velocity) {
  Event note;
  InitEvent(&note);
  note.player = sound;
  MakeMidiWord(&note.data, kNoteEvent, key & 0x7F, velocity < 1 ? 1 : velocity & 0x7F);
  note.length = 0;
  return note;
}

}  // namespace

void StartNotePreview(PlayerId sound, std::int32_t key, std::int32_t velocity) {
  Event note = PreviewNoteEvent(sound, key, velocity);
  SendEventNow(&note, OwnPlayerId, 0, 0);
}

void StopNotePreview(PlayerId sound, std::int32_t key) {
  Event note = PreviewNoteEvent(sound, key, 127);
  note.data = NoteOffWord(note.data);
  SendEventNow(&note, OwnPlayerId, 0, 0);
}

void PlayEventNow(const Event& event, PlayerId destination) {
  Event copy = event;
  copy.next = copy.previous = nullptr;
  SendEventNow(&copy, destination, 0, 0);
}

std::int32_t StartPatchPreview(Patch* patch, double ratio, double gain) {
  const SamplerVoice* voice =
      StartVoice(EventSource::User, patch, static_cast<float>(ratio), static_cast<float>(gain), 0);
  return voice != nullptr ? voice->index : -1;
}

void StopPatchPreview(std::int32_t voice) {
  if (voice >= 0) StopVoice(EventSource::User, VoiceAt(voice));
}

std::int32_t PatchPreviewFrame(std::int32_t voice) {
  const SamplerVoice* playing = voice >= 0 ? VoiceAt(voice) : nullptr;
  return playing != nullptr && playing->InUse() ? playing->position : -1;
}

void ShowMeterSection(std::int32_t section) { MixerStripMeters().section.store(section); }

namespace {

std::int32_t LatencyDelayMs() { return static_cast<std::int32_t>(std::lround(OutputLatencyMs())); }

StereoLevel ReadLevel(PeakMeter& meter) {
  StereoLevel level;
  ReadPeakMeter(meter, level.left, level.right, LatencyDelayMs());
  return level;
}

}  // namespace

StereoLevel ReadStripLevel(std::int32_t strip) {
  auto& meters = MixerStripMeters().meters;
  if (strip < 0 || strip >= static_cast<std::int32_t>(meters.size())) return {};
  return ReadLevel(meters[static_cast<std::size_t>(strip)]);
}

StereoLevel ReadInputLevel() { return ReadLevel(InputPeakMeter()); }

double OutputLatencyMs() {
  const AudioDevice& device = AudioOutputDevice();
  return device.IsDeviceStarted() ? device.DeviceLatencyMs() : 0.0;
}

double EngineSampleRate() { return EngineRate(); }

// ---- the MIDI input as it arrives
namespace {

RingWatcher<MidiInputEntry>& EchoWatcher() {
  static RingWatcher<MidiInputEntry> watcher(MidiInputRing());
  return watcher;
}

}  // namespace

void RestartMidiInputEcho() { EchoWatcher().SkipToPresent(); }

bool NextMidiInputEcho(PlayedNote& note) {
  MidiInputEntry entry{};
  while (EchoWatcher().Next(entry)) {
    const std::uint8_t status = MidiWordByte(entry.word, 0) & 0xF0;
    if (status != 0x90 && status != 0x80) continue;
    note.key = MidiWordByte(entry.word, 1) & 0x7F;
    note.on = status == 0x90 && MidiWordByte(entry.word, 2) != 0;
    return true;
  }
  return false;
}

}  // namespace velto
