#include "realtime/EngineDoor.h"

#include <cmath>

#include "model/Event.h"
#include "model/MidiWords.h"
#include "model/MixerValues.h"
#include "model/Patch.h"
#include "model/Program.h"
#include "model/Sequence.h"
#include "model/Wave.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/RealTimeEngine.h"
#include "realtime/RingWatcher.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"
#include "realtime/recording/Recording.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"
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

// ---- the audio mixing desk

void WriteDeskValue(float& field, float value) { StoreDeskValue(field, value); }
void WriteDeskValue(std::int8_t& field, std::int8_t value) { StoreDeskValue(field, value); }
void WriteDeskValue(std::uint8_t& field, std::uint8_t value) { StoreDeskValue(field, value); }
void WriteDeskValue(std::uint32_t& field, std::uint32_t value) { StoreDeskValue(field, value); }

std::vector<std::string> DeviceOutputPairNames() { return GetOutputChannelNames(); }

bool EngineIsRecording() { return IsRecording(); }

void RecordDeskController(PlayerId strip, std::int32_t controller, float value) {
  if (!IsRecording() || controller < 0 || controller > 127) return;
  const float held = value > 0.0f ? std::fmin(value, 1.0f) : 0.0f;  // NaN too becomes 0
  const auto seven = static_cast<std::uint32_t>(held * 127.0f + 0.5f);
  const std::uint32_t word = PackMidiWord(0xB0, static_cast<std::uint32_t>(controller), seven, 0);
  RecordEvent(EventSource::User, kControllerEvent, strip, PublishedPlayerPositions().tickCounter, word, 0);
}

void RecordDeskMute(PlayerId strip, bool muted) {
  if (!IsRecording()) return;
  RecordEvent(EventSource::User, kPlayerMuteEvent, strip, PublishedPlayerPositions().tickCounter, muted ? 0xFFu : 0u,
              0);
}

// ---- the sample editor's preview

std::int32_t StartWavePreview(Patch* patch, char mode) {
  const SamplerVoice* voice = StartVoice(EventSource::User, patch, 1.0f, 1.0f, mode);
  return voice != nullptr ? voice->index : -1;
}

PreviewVoiceState ReadPreviewVoice(std::int32_t voice) {
  const SamplerVoice* playing = voice >= 0 ? VoiceAt(voice) : nullptr;
  PreviewVoiceState state;
  if (playing == nullptr || !playing->InUse() || playing->patch == nullptr || playing->patch->wave == nullptr) {
    return state;
  }
  const Wave& wave = *playing->patch->wave;
  state.frame = playing->position;
  switch (playing->mode) {
    case kPlaySelectionOnce: state.loopStart = state.loopEnd = wave.selectionEnd; break;
    case kLoopSelection:
      state.loopStart = wave.selectionStart;
      state.loopEnd = wave.selectionEnd;
      break;
    default:
      state.loopStart = LocatorPosition(&wave, playing->patch->loopStart, kLocatorEnd);
      state.loopEnd = LocatorPosition(&wave, playing->patch->loopEnd, kLocatorEnd);
      break;
  }
  state.looping = playing->looped && state.loopStart < state.loopEnd;
  return state;
}

// ---- the sound editors

void RecordSoundController(PlayerId sound, std::int32_t controller, std::int32_t value) {
  if (!IsRecording()) return;
  std::uint32_t word = 0;
  MakeMidiWord(&word, kControllerEvent, controller & 0x7F, value & 0x7F);
  RecordUserEvent(kControllerEvent, sound, PublishedPlayerPositions().tickCounter, word, 0);
}

void EngineResetSampler() { ResetAudioEngine(); }

std::int32_t GlobalInterpolationType() { return InterpolationType; }

const char* ProgramModusName(std::int32_t modus) {
  return modus >= 0 && modus < kProgramTemplateCount ? ProgramTemplateAt(modus).name : "";
}

std::int32_t ProgramModusIndex(const Program& program) {
  if (program.zoneCount == 0) return -1;
  for (std::int32_t i = 0; i < kProgramTemplateCount; ++i) {
    const ProgramTemplate& t = ProgramTemplateAt(i);
    if (t.zones == program.zoneCount && t.firstSplits == program.firstSplitCount &&
        t.secondSplits == program.secondSplitCount && t.layers == program.layers) {
      return i;
    }
  }
  return -1;
}

void ApplyProgramModus(Program* program, std::int32_t modus) { SetProgramTemplate(program, modus); }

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

// ---- the sample editor (offline processing through a desk plug-in)
bool PauseEngineForOffline() {
  if (!RealTimeStarted()) return false;
  StopRealTime(1);
  return true;
}

void ResumeEngineAfterOffline(bool wasRunning) {
  if (wasRunning) StartRealTime();
}

}  // namespace velto
