/*
 * Puts a layer of plain functions and scope objects between the program's editors, desks and shell
 * and the real-time engine, so that callers needn't touch the player, sampler, audio devices or
 * MIDI driver directly. Most calls pass straight through; the others check arguments, build MIDI
 * words, or turn engine state into small value structs. Objects named Hold take something in the
 * constructor and give it back in the destructor, so their lifetime is the protected stretch.
 * Audio recording shares one CaptureState: open the input, call StartCapture, take frames
 * repeatedly, then close. Functions that record controllers or events do nothing unless a
 * recording runs.
 */
#include "realtime/EngineDoor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/sound/MixerValues.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/AudioMix.h"
#include "realtime/backends/OfflineRender.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/core/RecordingNotices.h"
#include "realtime/core/RingWatcher.h"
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

// Constructor and destructor form a pair, so an early return or an exception in the caller's scope
// still ends the hold. The sequence and patch holds below work the same way and keep their pointer
// to release the same object.
RealTimeHold::RealTimeHold() { HoldRealTime(true); }
RealTimeHold::~RealTimeHold() { HoldRealTime(false); }

SequenceHold::SequenceHold(Sequence* sequence) : sequence_(sequence) { HoldSequencePlay(sequence_, true); }
SequenceHold::~SequenceHold() { HoldSequencePlay(sequence_, false); }

PatchHold::PatchHold(Patch* patch) : patch_(patch) { HoldPatchPlay(patch_, true); }
PatchHold::~PatchHold() { HoldPatchPlay(patch_, false); }

namespace {

// Builds the event for both the start and the stop of a preview, which makes the two agree on
// player and key. A velocity below 1 is raised to 1, since a MIDI note-on with velocity 0 means
// note off.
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

// Starts from a note-on for the same sound and key and lets NoteOffWord convert it; the 127 only
// serves to build that word.
void StopNotePreview(PlayerId sound, std::int32_t key) {
  Event note = PreviewNoteEvent(sound, key, 127);
  note.data = NoteOffWord(note.data);
  SendEventNow(&note, OwnPlayerId, 0, 0);
}

void PlayEventNow(const Event& event, PlayerId destination) {
  Event copy = event;
  // The copy still carries the links of the list the original sits in. Clearing them makes it a
  // lone event, and the original stays unchanged.
  copy.next = copy.previous = nullptr;
  SendEventNow(&copy, destination, 0, 0);
}

// Returns the voice's index as the handle for the other preview calls, or -1 when no voice was
// started. Those calls accept -1, so a caller may pass the result on unchecked.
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
  // A voice can have ended since the preview began, so its position counts only while InUse holds;
  // otherwise the answer is -1.
  return playing != nullptr && playing->InUse() ? playing->position : -1;
}

void ShowMeterSection(std::int32_t section) { MixerStripMeters().section.store(section); }

namespace {

// Rounds to the nearest millisecond, so 10.6 ms gives 11. A stopped output gives 0, as
// OutputLatencyMs does.
std::int32_t LatencyDelayMs() { return static_cast<std::int32_t>(std::lround(OutputLatencyMs())); }

StereoLevel ReadLevel(PeakMeter& meter) {
  StereoLevel level;
  // The output latency goes in as the meter's delay, so that the display follows what is heard and
  // not what has just been rendered.
  ReadPeakMeter(meter, level.left, level.right, LatencyDelayMs());
  return level;
}

}  // namespace

StereoLevel ReadStripLevel(std::int32_t strip) {
  auto& meters = MixerStripMeters().meters;
  // The sign is tested before the cast to std::size_t below, which would turn -1 into a huge
  // index. A strip outside the range reads as an empty level.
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
// One overload per field type, taking field and value in the same type, so a desk value is
// converted by the caller if at all and not on its way into the field.
void WriteDeskValue(std::int8_t& field, std::int8_t value) { StoreDeskValue(field, value); }
void WriteDeskValue(std::uint8_t& field, std::uint8_t value) { StoreDeskValue(field, value); }
void WriteDeskValue(std::uint32_t& field, std::uint32_t value) { StoreDeskValue(field, value); }

std::vector<std::string> DeviceOutputPairNames() { return GetOutputChannelNames(); }

bool EngineIsRecording() { return IsRecording(); }

// Takes a desk value from 0 to 1 and records it as a 7-bit controller. A number outside 0 to 127
// is refused, not masked, so it can't land on another controller.
void RecordDeskController(PlayerId strip, std::int32_t controller, float value) {
  if (!IsRecording() || controller < 0 || controller > 127) return;
  // The comparison is written so that NaN fails it and takes the 0 branch. Without this step the
  // cast to an unsigned integer below would be undefined for NaN and for negative values.
  const float held = value > 0.0f ? std::fmin(value, 1.0f) : 0.0f;  // NaN too becomes 0
  // Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 gives 63.5 + 0.5 = 64,
  // and 1.0 gives 127.5, cut to 127.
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

// Returns a default state when the voice is negative, no longer in use, or lacks a patch or wave.
// The checks run in that order because each later one goes through the pointer tested before it.
PreviewVoiceState ReadPreviewVoice(std::int32_t voice) {
  const SamplerVoice* playing = voice >= 0 ? VoiceAt(voice) : nullptr;
  PreviewVoiceState state;
  if (playing == nullptr || !playing->InUse() || playing->patch == nullptr || playing->patch->wave == nullptr) {
    return state;
  }
  const Wave& wave = *playing->patch->wave;
  state.frame = playing->position;
  switch (playing->mode) {
    // Both ends are set to the selection's end, so the loop is empty and the test below reports
    // looping as false even if the voice has its looped flag set.
    case kPlaySelectionOnce: state.loopStart = state.loopEnd = wave.selectionEnd; break;
    case kLoopSelection:
      state.loopStart = wave.selectionStart;
      state.loopEnd = wave.selectionEnd;
      break;
    // Outside the selection modes the loop comes from the patch's two locators, which have to be
    // turned into positions in this wave first.
    default:
      state.loopStart = LocatorPosition(&wave, playing->patch->loopStart, kLocatorEnd);
      state.loopEnd = LocatorPosition(&wave, playing->patch->loopEnd, kLocatorEnd);
      break;
  }
  // The voice's flag alone isn't enough: a loop whose start isn't before its end is reported as
  // not looping.
  state.looping = playing->looped && state.loopStart < state.loopEnd;
  return state;
}

// ---- the sound editors

void RecordSoundController(PlayerId sound, std::int32_t controller, std::int32_t value) {
  if (!IsRecording()) return;
  std::uint32_t word = 0;
  // Controller and value are masked to 7 bits, not clamped, so callers must pass 0 to 127; a value
  // of 130 would be recorded as 2.
  MakeMidiWord(&word, kControllerEvent, controller & 0x7F, value & 0x7F);
  RecordUserEvent(kControllerEvent, sound, PublishedPlayerPositions().tickCounter, word, 0);
}

void EngineResetSampler() { ResetAudioEngine(); }

std::int32_t GlobalInterpolationType() { return InterpolationType; }

const char* ProgramModusName(std::int32_t modus) {
  return modus >= 0 && modus < kProgramTemplateCount ? ProgramTemplateAt(modus).name : "";
}

// Finds the template by comparing zones, both split counts and layers. All four must match and the
// lowest matching index wins; a program without zones or with a shape of its own gives -1, for
// which ProgramModusName returns an empty name.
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

// The one watcher is created at first use and shared by the two functions below. Its reading place
// is shared too, so an entry taken by one caller of NextMidiInputEcho isn't seen by another.
RingWatcher<MidiInputEntry>& EchoWatcher() {
  static RingWatcher<MidiInputEntry> watcher(MidiInputRing());
  return watcher;
}

}  // namespace

void RestartMidiInputEcho() { EchoWatcher().SkipToPresent(); }

// Skips everything but notes and returns one note per call, so the caller loops until it gets
// false. The false return leaves the note argument unchanged.
bool NextMidiInputEcho(PlayedNote& note) {
  MidiInputEntry entry{};
  while (EchoWatcher().Next(entry)) {
    // The mask drops the channel from the status, so 0x93 and 0x90 both count as note-on.
    const std::uint8_t status = MidiWordByte(entry.word, 0) & 0xF0;
    if (status != 0x90 && status != 0x80) continue;
    note.key = MidiWordByte(entry.word, 1) & 0x7F;
    // A note-on with velocity 0 counts as a release, the usual MIDI convention: the bytes 0x90,
    // 60, 0 give key 60 with on false.
    note.on = status == 0x90 && MidiWordByte(entry.word, 2) != 0;
    return true;
  }
  return false;
}

// ---- Add-A-Sound's file preview
bool EngineOutputRunning() { return AudioOutputDevice().IsDeviceStarted(); }

// The index alone doesn't tell what sounds there, since a voice may have ended or be playing
// another patch by now. Comparing the patch pointer settles it.
bool PatchPreviewPlays(std::int32_t voice, const Patch* patch) {
  const SamplerVoice* playing = voice >= 0 ? VoiceAt(voice) : nullptr;
  return playing != nullptr && playing->InUse() && playing->patch == patch;
}

}  // namespace velto

// ---- the Keyboard Mapper and the MIDI Mixing Desk
#include "realtime/player/KeyMapPlayer.h"

namespace velto {

void EngineTriggerKey(Part* part, std::int32_t velocity) { TriggerKeyMap(EventSource::User, part, velocity); }
void EngineStopKey(Part* part) { StopKeyMap(EventSource::User, part); }
void EngineAssignKeySequence(Part* part, Sequence* sequence, PlayerId player) {
  AssignKeyMapSequence(part, sequence, player);
}

void EngineSetKeyMode(Part* part, std::uint8_t mode) {
  // The hold spans both the stop and the change of mode, and the stop comes first, while
  // part->mode still has the value the key was started with.
  HoldRealTime(true);
  // A key changing its mode ends what its old mode sounds.
  if (part->mode != mode) StopKeyMap(EventSource::User, part);
  part->mode = mode;
  HoldRealTime(false);
}

std::int32_t EngineKeyQuantize(const Part* part) { return KeyMapQuantize(part); }

void EngineSetKeyQuantize(Part* part, std::int32_t quantize) {
  HoldRealTime(true);
  SetKeyMapQuantize(part, quantize);
  HoldRealTime(false);
}

Ticks EngineKeyStartOffset(std::int32_t quantize, Ticks position) { return KeyMapStartOffset(quantize, position); }

void EngineSendUserEvent(PlayerId destination, std::int32_t type, std::uint32_t word1, std::uint32_t word2) {
  DispatchUserEvent(destination, type, word1, word2);
}

void EngineRecordUserEvent(PlayerId destination, std::int32_t type, std::uint32_t word1, std::uint32_t word2) {
  if (IsRecording()) RecordUserEvent(type, destination, PublishedPlayerPositions().tickCounter, word1, word2);
}

// ---- MixDown

bool EngineAudioDisabled() { return DisableAudio != 0; }

void SetGlobalInterpolationType(std::int32_t type) { InterpolationType = type; }

// Constructor and destructor stand here, where OfflineRenderScope is a complete type, as
// std::make_unique and the deletion by std::unique_ptr require. The scope lasts exactly as long as
// the hold.
OfflineRenderHold::OfflineRenderHold() : scope_(std::make_unique<OfflineRenderScope>()) {}
OfflineRenderHold::~OfflineRenderHold() = default;

std::int32_t OfflineBlockLength() { return OfflineBlockFrames(); }

// Renders first, then writes out as many frames as the render reported, which need not be the
// number asked for. The caller should go on from the returned count and stop on reachedEnd.
RenderedBlock RenderOfflineStereo16(std::int32_t frames, Ticks end, std::uint8_t* out, char byteOrder) {
  const OfflineBlock block = RenderOfflineBlock(frames, end);
  WriteOfflineStereo16(block.frames, out, byteOrder);
  return {block.frames, block.reachedEnd};
}

Ticks OfflineRenderPosition() { return OfflineSongPosition(); }


// ---- Record Audio
namespace {

constexpr std::int32_t kCaptureRingSeconds = 10;

// The state behind all the capture functions. The device is handed raw pointers into the ring, so
// the vector must not be resized or freed while it records; readAt is a byte offset, kept below
// the ring's size.
struct CaptureState {
  AudioDeviceSettings settings;
  std::vector<std::uint8_t> ring;  // whole frames; the input wraps at its end
  std::size_t readAt = 0;
};

CaptureState& Capture() {
  static CaptureState state;
  return state;
}

// The input as the settings remember it (both inputs of the first device
// until a setup chose).
AudioDeviceSettings& InputSettings() {
  // Refills the shared record from the remembered values at each call, so edits from a setup that
  // was given up vanish at the next call. The reference returned points into Capture(), not to a
  // copy.
  AudioDeviceSettings& settings = Capture().settings;
  settings.driverType = AudioOutDriverType;
  settings.systemId = settings.deviceIndex = RecordInDeviceIndex;
  settings.sampleRate = RecordInSampleRate;
  settings.inputChannels = RecordInChannels != 0 ? RecordInChannels : 0x3;
  // The setting keeps up to 255 characters; a device name is cut to what the settings record holds.
  std::snprintf(settings.name, sizeof settings.name, "%.*s", static_cast<int>(sizeof settings.name - 1),
                RecordInDeviceName);
  return settings;
}

void RememberInputSettings(const AudioDeviceSettings& settings) {
  RecordInDeviceIndex = settings.deviceIndex;
  RecordInSampleRate = settings.sampleRate;
  RecordInChannels = settings.inputChannels;
  std::snprintf(RecordInDeviceName, sizeof RecordInDeviceName, "%s", settings.name);
}

// Two bytes per sample for each channel, so stereo takes 4. At least one channel is assumed, which
// keeps the divisions by this size in TakeCapturedFrames valid.
std::int32_t FrameBytes() { return std::max(AudioInputChannels(), 1) * 2; }

}  // namespace

bool RunAudioInputSetup() {
  AudioDeviceSettings& settings = InputSettings();
  // A result of 0 leaves the remembered settings as they were; otherwise the edited record is
  // stored and later opens use it.
  if (RunRecordSetup(settings) == 0) return false;
  RememberInputSettings(settings);
  return true;
}

bool OpenAudioInput() {
  CaptureState& capture = Capture();
  AudioDevice& input = AudioInputDevice();
  if (OpenRecordDevice(InputSettings()) == 0) return false;
  // Read after the open, from the device and not from the remembered settings, so the ring is
  // sized by the rate the device holds. At 48000 Hz and two channels that is 48000 * 10 * 4 =
  // 1920000 bytes.
  const std::int32_t rate = std::max(input.settings.sampleRate, 1);
  capture.ring.assign(static_cast<std::size_t>(rate) * kCaptureRingSeconds * static_cast<std::size_t>(FrameBytes()), 0);
  // Given while the device is stopped: the capture thread reads it only
  // while the device runs.
  SetRecordBuffer(input, capture.ring.data(), capture.ring.data() + capture.ring.size(), kRecordWrapAtEnd,
                  kRecordInt16);
  capture.readAt = 0;
  if (StartRecordDevice() == 0) {
    // The device is already open and has the ring's addresses, so a failed start goes through the
    // full close to take both back.
    CloseAudioInput();
    return false;
  }
  return true;
}

// The order matters: the device stops first, then loses its pointers to the ring, and only after
// that is the memory released. Freeing it earlier would leave the capture thread writing into
// released memory.
void CloseAudioInput() {
  AudioDevice& input = AudioInputDevice();
  StopRecordDevice();
  SetRecordBuffer(input, nullptr, nullptr, 0, kRecordInt16);
  CloseRecordDevice();
  Capture().ring = {};
}

bool AudioInputRuns() { return AudioInputDevice().IsDeviceStarted() && !Capture().ring.empty(); }

std::int32_t AudioInputChannels() {
  return CountDeviceChannels(static_cast<std::uint32_t>(AudioInputDevice().settings.inputChannels));
}

std::int32_t AudioInputRate() { return AudioInputDevice().settings.sampleRate; }

std::int32_t AudioInputLatencyFrames() {
  const AudioDevice& input = AudioInputDevice();
  return input.IsDeviceStarted() ? static_cast<std::int32_t>(input.latencyFrames.load()) : 0;
}

std::int32_t AudioOutputLatencyFrames() {
  const AudioDevice& output = AudioOutputDevice();
  return output.IsDeviceStarted() ? static_cast<std::int32_t>(output.latencyFrames.load()) : 0;
}

// Moves the reading place to where the input is writing now, so that whatever was captured before
// the call is left out. The remainder maps a position at the ring's very end to 0.
void StartCapture() {
  CaptureState& capture = Capture();
  const std::uint8_t* write = AudioInputDevice().recordWrite.load(std::memory_order_acquire);
  capture.readAt = write != nullptr && !capture.ring.empty()
                       ? static_cast<std::size_t>(write - capture.ring.data()) % capture.ring.size()
                       : 0;
}

// Appends up to room frames to samples and returns how many were added, 0 when there is no ring or
// nothing new. Existing contents of samples are kept.
std::int32_t TakeCapturedFrames(std::vector<std::int16_t>& samples, std::int32_t room) {
  CaptureState& capture = Capture();
  // The acquire load keeps the copying below from being ordered ahead of the reading of this
  // position.
  const std::uint8_t* write = AudioInputDevice().recordWrite.load(std::memory_order_acquire);
  if (capture.ring.empty() || write == nullptr || room <= 0) return 0;
  // The input leaves its position at the ring's end until its next frame wraps.
  const auto writeAt = static_cast<std::size_t>(write - capture.ring.data()) % capture.ring.size();
  const std::size_t frameBytes = static_cast<std::size_t>(FrameBytes());
  std::size_t taken = 0;
  const std::size_t limit = static_cast<std::size_t>(room) * frameBytes;
  // Runs at most twice unless the limit ends it sooner: once up to the ring's end and once from
  // its start. With a ring of 1920000 bytes, readAt at 1919600, writeAt at 800, 4-byte frames and
  // enough room, it copies 400 bytes, wraps, copies 800 and returns 300 frames.
  while (capture.readAt != writeAt && taken < limit) {
    const std::size_t end = capture.readAt < writeAt ? writeAt : capture.ring.size();
    // Dividing and multiplying by the frame size cuts the piece to whole frames, so channels can't
    // get out of step between calls.
    const std::size_t n = std::min(end - capture.readAt, limit - taken) / frameBytes * frameBytes;
    if (n == 0) break;
    const std::size_t at = samples.size();
    samples.resize(at + n / 2);
    std::memcpy(samples.data() + at, capture.ring.data() + capture.readAt, n);
    capture.readAt += n;
    taken += n;
    if (capture.readAt >= capture.ring.size()) capture.readAt = 0;
  }
  return static_cast<std::int32_t>(taken / frameBytes);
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

// ---- the sequence editors' session and the record functions (editing)
#include "realtime/player/PlaybackProject.h"

namespace velto {

PlayPositions EnginePlayPositions() {
  // All three positions come from a single published reading, so they belong together; separate
  // calls could fall on either side of a tick.
  const PublishedPositions published = PublishedPlayerPositions();
  return {published.tickCounter, published.songPosition, published.compositionOrigin};
}

void EngineSetCycle(Composition* composition, Ticks left, Ticks right) { SetCycle(composition, left, right); }

// EngineSetRecord casts the mode straight to the engine's number, so these checks stop the build
// if the two sets of values drift apart.
static_assert(static_cast<std::int32_t>(EngineRecordMode::Off) == kRecordOff);
static_assert(static_cast<std::int32_t>(EngineRecordMode::Midi) == kRecordMidi);
static_assert(static_cast<std::int32_t>(EngineRecordMode::Jam) == kRecordJam);
static_assert(static_cast<std::int32_t>(EngineRecordMode::Armed) == kRecordArmed);

Outcome EngineSetRecord(EngineRecordMode mode) { return SetRecord(static_cast<std::int32_t>(mode)); }

bool EngineRecordQuantiseOn() { return RecordQuantiseOn(); }

void EngineCountInNextStart() { ThePlayer().countInTicks.store(CountInBeats() * kTicksPerBeat); }

Event* EngineTakeRecordedEvents() {
  Event* events = nullptr;
  TakeRecordedEvents(EventSource::User, &events);
  return events;
}

void EngineFreeRecordedEvents() { FreeRecordedEvents(); }

void EngineTakeOverRecording(Ticks start, Event* events) {
  SetRecordStart(start);
  while (events != nullptr) {
    // The successor is fetched before the append, so the walk doesn't depend on what the append
    // does with the event's links.
    Event* next = events->Next();
    AppendRecordedEvent(events);
    events = next;
  }
  TheRecordingNotices().stopped(kRecordMidi, true);
}

}  // namespace velto

// ---- the arrangement, the composition switch and the Play Room (arrange)
namespace velto {

// Any running recording is switched off, whatever its mode; only from the idle state does this
// begin a jam recording.
void EngineToggleJamRecording() {
  IgnoreOutcome(SetRecord(IsRecording() ? kRecordOff : kRecordJam),
                "Failed only when the other state was reached meanwhile, which the buttons show on their next poll");
}

void EngineSendInitialEvents(const Composition* composition) { SendInitialEvents(composition, EventSource::User); }

Ticks EngineTickCounter() { return ThePlayer().tickCounter; }

void EngineQueueCompositionSwitch(Composition* composition, Ticks time) { QueueCompositionSwitch(composition, time); }

void EngineRecordCompositionSwitch(const Composition* composition, Ticks time) {
  RecordCompositionSwitch(composition, time);
}

std::int32_t EngineTempo() { return PlayerTempo(); }

}  // namespace velto

// ---- the Synth Rack (plugins)
namespace velto {

// Locks first and waits second. The other way round, a render could begin between the end of the
// wait and the lock.
RenderHold::RenderHold() {
  AudioDevice& device = AudioOutputDevice();
  device.LockDevice(true);
  device.WaitUntilRenderIdle();
}

RenderHold::~RenderHold() { AudioOutputDevice().LockDevice(false); }

StereoLevel ReadSynthRackLevel(std::int32_t slot) {
  auto& meters = SynthRackMeters();
  if (slot < 0 || slot >= static_cast<std::int32_t>(meters.size())) return {};
  const double rate = EngineRate();
  // Turns latency frames into milliseconds: 480 frames at 48000 Hz give 10. A rate of 0 or less
  // gives no delay, which also avoids the division. Fractions are cut off here, where
  // LatencyDelayMs rounds.
  const std::int32_t delay =
      rate <= 0.0 ? 0
                  : static_cast<std::int32_t>(AudioOutputDevice().latencyFrames.load(std::memory_order_relaxed) *
                                              1000.0 / rate);
  StereoLevel level;
  ReadPeakMeter(meters[static_cast<std::size_t>(slot)], level.left, level.right, delay);
  return level;
}

}  // namespace velto

// ---- the shell's commands, fields and run states (shell)
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiHardwareSetup.h"

namespace velto {

void EngineStartRealTime() { StartRealTime(); }
void EngineStopRealTime(bool keepTimerPeriod) { StopRealTime(keepTimerPeriod ? -1 : 0); }
bool EngineRealTimeStarted() { return RealTimeStarted(); }
std::int32_t DeviceSettleMs() { return OpenRltmSlowly; }
void EngineKeepRecordingUnasked() { KeepRecordingUnasked(); }
void RunAudioOutputSetupDialog(std::int32_t reset) { RunAudioOutputSetup(reset); }
void RunMidiHardwareSetupDialog(std::int32_t restart) { RunMidiHardwareSetup(restart); }
std::int32_t MidiOutputCount() { return MidiOutputPortCount; }
const char* MidiOutputName(std::int32_t port) { return MidiOutPortName(port); }
std::int32_t AudioOutputRate() { return AudioOutSampleRate; }
void EngineSendMidiToPlayer(PlayerId player, std::uint32_t word) { SendMidiToPlayer(player, word); }
void EngineResetMidiPorts() { ResetAllPorts(); }
void EngineResetAudio() { ResetAudioEngine(); }

}  // namespace velto

// ---- the control panel and the Tempo Controller (shell)
#include "realtime/core/RealTimeErrors.h"
#include "realtime/midi/MidiInput.h"

namespace velto {

static_assert(kSlowestTempo == kMinTempo && kFastestTempo == kMaxTempo);
static_assert(kSongPositionEnd == kSongPositionLimit);

void EngineSetTempo(std::int64_t tempo) { SetProjectTempo(tempo); }
void EngineSetRecordQuantise(bool on) { SetRecordQuantise(on); }
// Compares function pointers, so it is true only while PlayMidiInput itself is the installed hook.
bool MidiInputGoesToPlayer() { return CurrentMidiInputHook() == PlayMidiInput; }

TempoControl ReadTempoControl() {
  const TempoControllerSetting& setting = TheTempoController();
  return {setting.controller.load(), setting.centre.load(), setting.range.load()};
}

void WriteTempoControl(const TempoControl& control) {
  TempoControllerSetting& setting = TheTempoController();
  // The controller is stored last and ReadTempoControl loads it first, so a reader that sees the
  // new controller also finds this centre and range in place.
  setting.centre.store(control.centre);
  setting.range.store(control.range);
  setting.controller.store(control.controller);
}

EngineTimeCode ReadEngineTimeCode() {
  const SmpteClock clock = PublishedTimeCode();
  return {clock.hours, clock.minutes, clock.seconds, clock.quarterFrames};
}

OutputTiming ReadOutputTiming() {
  const AudioDevice& output = AudioOutputDevice();
  return {output.latencyFrames.load(), output.settings.sampleRate};
}

double EngineRenderLoad() { return AudioCpuLoad.load(std::memory_order_relaxed); }
std::uint8_t TakeMidiInputActivity() { return TakeLastReceivedStatus(); }
// Reads and clears in one atomic step, so a status sent at the same moment isn't wiped unseen.
// Until something more is sent, the next call returns 0.
std::uint8_t TakeMidiOutputActivity() { return LastMidiStatusSent.exchange(0, std::memory_order_relaxed); }

void ShowEngineAlerts() {
  ShowRealTimeErrors();
  ServiceAudioEngineAlerts();
}

}  // namespace velto

// ---- the MIDI Monitor, the Info Desk's MIDI figures and the MIDI Players (shell)
#include "model/objects/MidiPlayerTable.h"
#include "realtime/midi/MidiSysex.h"

namespace velto {

// Each MidiInputWatch owns its own pair of watchers, so several can follow the same rings without
// taking messages from each other or from the note echo.
struct MidiInputWatch::Watchers {
  RingWatcher<MidiInputEntry> shortMessages{MidiInputRing()};
  RingWatcher<std::uint8_t*> sysexMessages{SysexMessageRing()};
};

MidiInputWatch::MidiInputWatch() : watchers_(std::make_unique<Watchers>()) {}
MidiInputWatch::~MidiInputWatch() = default;

bool MidiInputWatch::NextShort(std::uint32_t& word) {
  MidiInputEntry entry{};
  if (!watchers_->shortMessages.Next(entry)) return false;
  word = entry.word;
  return true;
}

// Returns true for each message taken, even one with a null buffer, which arrives as an empty
// vector. A first byte of 5, for example, yields the five bytes after it.
bool MidiInputWatch::NextSysex(std::vector<std::uint8_t>& bytes) {
  std::uint8_t* buffer = nullptr;
  if (!watchers_->sysexMessages.Next(buffer)) return false;
  // A buffer's first byte counts the bytes behind it.
  const std::size_t length = buffer != nullptr ? std::min<std::size_t>(buffer[0], 255) : 0;
  bytes.assign(buffer != nullptr ? buffer + 1 : nullptr, buffer != nullptr ? buffer + 1 + length : nullptr);
  return true;
}

MidiTraffic ReadMidiTraffic() {
  const MidiDriverCounters& midi = MidiCounters();
  const SysexInputCounters& sysex = SysexCounters();
  const auto count = [](const std::atomic<std::uint32_t>& counter) { return counter.load(std::memory_order_relaxed); };
  // The values fill MidiTraffic by position, so their order must follow its fields. Each counter
  // is loaded on its own, so the figures need not stem from one instant.
  return {count(midi.inData),       count(midi.inError),   count(midi.inLongDone), count(midi.inLongError),
          count(midi.outData),      count(midi.outError),  count(midi.sysexRequests), count(midi.sysexDone),
          count(sysex.messages),    count(sysex.ignored),  count(sysex.errors)};
}

void ClearMidiTraffic() {
  ClearMidiCounters();
  SysexInputCounters& sysex = SysexCounters();
  sysex.messages.store(0);
  sysex.ignored.store(0);
  sysex.errors.store(0);
}

SysexBufferReading ReadSysexInputBuffer(std::int32_t index) {
  const SysexBufferState state = SysexInputBufferState(index);
  return {state.flags, state.bytesReceived};
}

static_assert(kMidiOutputPortLimit == kMidiPorts);

void EngineClearMidiPlayers() { ClearMidiPlayers(); }

}  // namespace velto

// ---- the program's start (shell)
namespace velto {

bool HardwareSetupAsked() { return ResetRltmSetup != 0; }
void ForgetHardwareSetupAsk() { ResetRltmSetup = 0; }

void SetUpHardwareAfresh() {
  TimerResolution = 1;
  // Only the never-chosen marker is replaced by 0; a priority the user picked survives a fresh
  // setup.
  if (RealTimePriority == kRealTimePriorityNeverChosen) RealTimePriority = 0;
  RunAudioOutputSetup(-1);
  RunMidiHardwareSetup(0);
}

bool ChooseAudioOutputIfNone() { return ChooseAudioOutputWhenNoneChosen(); }
void NameMidiOutputPorts() { NameMidiOutputs(); }

}  // namespace velto

// ---- the recording take (editing, arrange)
namespace velto {

Ticks EngineRecordStart() { return RecordStart(); }

std::uint32_t EngineCompositionSwitchNumber(const Composition* composition) {
  return CompositionSwitchNumber(composition);
}

std::int32_t EngineCompositionHeaderOffset(const Composition* composition) {
  return CompositionHeaderOffset(composition);
}

}  // namespace velto
