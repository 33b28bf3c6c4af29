#pragma once
// What a window may ask of the engine, and what it may read of it: the
// transport, the holds it takes while it changes what the engine plays,
// notes and patches previewed, meters, the output latency. A window
// includes this header and no other of the real-time library, so the
// player, the mixer and the devices can change behind it (the source check
// tests/check_engine_door.sh holds the windows to it).
//
// Every call here is made on the GUI thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/Outcome.h"
#include "model/MusicalTime.h"
#include "model/PlayerId.h"
#include "realtime/EventSource.h"

namespace velto {

struct Event;
struct Patch;
struct Program;
struct Sequence;

// ---- transport
// Done when playback started; Failed when it was playing already or there
// is no current composition.
[[nodiscard]] Outcome EngineStartPlay();
void EngineStopPlay();
bool EngineIsPlaying();
void EngineLocateTo(Ticks position);
// The song position the player last published (the play line while
// playing).
Ticks EngineSongPosition();

// ---- holds: taken for as long as the object lives
// The player stands still between two steps.
class RealTimeHold {
 public:
  RealTimeHold();
  ~RealTimeHold();
  RealTimeHold(const RealTimeHold&) = delete;
  RealTimeHold& operator=(const RealTimeHold&) = delete;
};
// The sequence's parts leave the schedule while it is edited and come back
// with fresh cursors when the hold ends, so an edit is heard at once.
class SequenceHold {
 public:
  explicit SequenceHold(Sequence* sequence);
  ~SequenceHold();
  SequenceHold(const SequenceHold&) = delete;
  SequenceHold& operator=(const SequenceHold&) = delete;

 private:
  Sequence* sequence_;
};
// The patch's voices stop and none starts while its wave or settings
// change.
class PatchHold {
 public:
  explicit PatchHold(Patch* patch);
  ~PatchHold();
  PatchHold(const PatchHold&) = delete;
  PatchHold& operator=(const PatchHold&) = delete;

 private:
  Patch* patch_;
};

// ---- previews
// A note on `sound` (a player, patch, program or instrument) starts now and
// sounds until StopNotePreview with the same sound and key; nothing waits
// for the mouse here, the window stops the note when its button comes up.
void StartNotePreview(PlayerId sound, std::int32_t key, std::int32_t velocity);
void StopNotePreview(PlayerId sound, std::int32_t key);
// The event as it stands, sent now through `destination` (OwnPlayerId: the
// event's own player).
void PlayEventNow(const Event& event, PlayerId destination);
// A voice of the patch at `ratio` (1: its own pitch) and `gain`, played
// through the sampler: the voice's number, or -1 when none was free.
std::int32_t StartPatchPreview(Patch* patch, double ratio, double gain);
void StopPatchPreview(std::int32_t voice);
// The frame the previewed voice plays in its wave, -1 once it has ended.
std::int32_t PatchPreviewFrame(std::int32_t voice);

// ---- readings
struct StereoLevel {
  float left = 0.0f;
  float right = 0.0f;
};
// The mixing desk's eight strip meters show the section the window chose
// (0 Channels, 1 Aux-Groups, 2 Outputs).
void ShowMeterSection(std::int32_t section);
// What a strip's meter shows now, delayed by the output latency so it
// matches what is heard.
StereoLevel ReadStripLevel(std::int32_t strip);
StereoLevel ReadInputLevel();
// The output device's latency in milliseconds (0 while none is open).
double OutputLatencyMs();
// The rate the engine renders at.
double EngineSampleRate();

// ---- the audio mixing desk
// A value of the project's mixing desk, written at once and without a hold:
// the render reads each whole while it plays.
void WriteDeskValue(float& field, float value);
void WriteDeskValue(std::int8_t& field, std::int8_t value);
void WriteDeskValue(std::uint8_t& field, std::uint8_t value);
void WriteDeskValue(std::uint32_t& field, std::uint32_t value);
// The output device's stereo pairs, by name, that an Outputs strip feeds.
std::vector<std::string> DeviceOutputPairNames();
// Recording: true while it runs, and a desk change as the event that
// repeats it, at the play position: a strip's controller (value 0 to 1 as
// seven bits) or a Player Mute.
bool EngineIsRecording();
void RecordDeskController(PlayerId strip, std::int32_t controller, float value);
void RecordDeskMute(PlayerId strip, bool muted);

// ---- the sample editor's preview
// A voice of the patch playing its region (mode 0), its wave's selection
// once ('1') or looped ('L'; without a selection both play the region):
// the voice's number, or -1 when none was free.
std::int32_t StartWavePreview(Patch* patch, char mode);
// Where a previewed voice is in its wave and the loop it wraps in (looping
// once it has wrapped at least once); frame -1 once it has ended.
struct PreviewVoiceState {
  std::int32_t frame = -1;
  std::int32_t loopStart = 0;
  std::int32_t loopEnd = 0;
  bool looping = false;
};
PreviewVoiceState ReadPreviewVoice(std::int32_t voice);

// ---- the sound editors (EngineIsRecording above tells whether it records)
// While recording, a Controller event of `sound` at the player's position
// (a fader of a sound editor moved by the user); nothing otherwise.
void RecordSoundController(PlayerId sound, std::int32_t controller, std::int32_t value);
// Every sampler voice stops and the sampler starts afresh (before a wave
// that may be playing is deleted).
void EngineResetSampler();
// The program-wide interpolation setting: -1 while each patch's own counts.
std::int32_t GlobalInterpolationType();
// The sampler's program layouts ("Quad Layer", "Split 128"): how many, the
// name of one, the one whose four layout bytes a program has (-1: none, or
// no zones), and a program's zones laid out anew from one.
inline constexpr std::int32_t kProgramModusCount = 2;
const char* ProgramModusName(std::int32_t modus);
std::int32_t ProgramModusIndex(const Program& program);
void ApplyProgramModus(Program* program, std::int32_t modus);
// ---- the MIDI input as it arrives (the Key Editor's echo in its key column)
// Read beside the engine's own reader, which loses nothing by it.
struct PlayedNote {
  std::int32_t key = 0;
  bool on = false;  // a note-on with a velocity above 0
};
// From the newest input on: what arrived before is not given.
void RestartMidiInputEcho();
// The next note that arrived since, into `note` (other messages are passed
// over); false when none is new.
bool NextMidiInputEcho(PlayedNote& note);

// ---- Add-A-Sound's file preview
// True while the audio output device runs (a preview without it is not heard).
bool EngineOutputRunning();
// True while the voice still plays that patch (a voice ends, or is taken over
// by another sound, without telling the window).
bool PatchPreviewPlays(std::int32_t voice, const Patch* patch);

}  // namespace velto

// ---- the Keyboard Mapper and the MIDI Mixing Desk
namespace velto {

struct Part;

// A key of the keyboard map played from the window (as a note to the
// KeyMap Player would), and what it sounds ended.
void EngineTriggerKey(Part* part, std::int32_t velocity);
void EngineStopKey(Part* part);
// The key lets go of its sequence and takes `sequence` (null: none)
// through `player`, under the engine's hold.
void EngineAssignKeySequence(Part* part, Sequence* sequence, PlayerId player);
// A key's mode ('C', 'G', 'T') and start quantization (0..8), changed
// under the hold so the render never sees half of it.
void EngineSetKeyMode(Part* part, std::uint8_t mode);
std::int32_t EngineKeyQuantize(const Part* part);
void EngineSetKeyQuantize(Part* part, std::int32_t quantize);
// The start offset of a quantization at a song position.
Ticks EngineKeyStartOffset(std::int32_t quantize, Ticks position);
// An event sent at once from the window (source User), and the same
// recorded at the play position while a recording runs.
void EngineSendUserEvent(PlayerId destination, std::int32_t type, std::uint32_t word1, std::uint32_t word2);
void EngineRecordUserEvent(PlayerId destination, std::int32_t type, std::uint32_t word1, std::uint32_t word2);

// ---- MixDown: the composition rendered offline into a file
class OfflineRenderScope;
// Audio switched off in the technical preferences.
bool EngineAudioDisabled();
// The program-wide interpolation setting (-1 each patch's own, 0 none,
// 1 linear, 2 cubic Hermite).
void SetGlobalInterpolationType(std::int32_t type);
// While it lives the engine renders for the window alone: the live output
// hands silence to its driver, MIDI output and the desk meters are held,
// the player moves only by RenderOfflineStereo16; all as before once it
// goes.
class OfflineRenderHold {
 public:
  OfflineRenderHold();
  ~OfflineRenderHold();
  OfflineRenderHold(const OfflineRenderHold&) = delete;
  OfflineRenderHold& operator=(const OfflineRenderHold&) = delete;

 private:
  std::unique_ptr<OfflineRenderScope> scope_;
};
// Frames of one offline block (defined with no device open too).
std::int32_t OfflineBlockLength();
// One block of at most `frames` rendered (the hold taken) into `out` as
// 16-bit stereo frames in byte order 'B' or 'L', cut at the sample where
// song position `end` begins.
struct RenderedBlock {
  std::int32_t frames = 0;
  bool reachedEnd = false;  // `end` reached, or the player stopped
};
RenderedBlock RenderOfflineStereo16(std::int32_t frames, Ticks end, std::uint8_t* out, char byteOrder);
// Where the offline render stands.
Ticks OfflineRenderPosition();


// ---- Record Audio: the audio input recorded into a take
// The input's setup for the driver type in use (JACK's input ports, the
// capture device of ALSA or SDL with its rate and channels), remembered in
// the settings; true when the user confirmed it.
bool RunAudioInputSetup();
// The input opened with the setup and started; false when it does not run.
// While it runs it captures into a ring of some seconds that the window
// drains with TakeCapturedFrames.
bool OpenAudioInput();
void CloseAudioInput();
bool AudioInputRuns();
std::int32_t AudioInputChannels();
std::int32_t AudioInputRate();
// The input's and the output's latency in frames as their back-ends
// report them (0 for a device that is not started).
std::int32_t AudioInputLatencyFrames();
std::int32_t AudioOutputLatencyFrames();
// From now on what the input captures is kept for TakeCapturedFrames.
void StartCapture();
// Appends what arrived since (at most `room` frames, interleaved 16-bit)
// to `samples`; answers the frames appended.
std::int32_t TakeCapturedFrames(std::vector<std::int16_t>& samples, std::int32_t room);

// ---- the sample editor (offline processing through a desk plug-in)
// Stops the engine, the timer's period kept, so that no block renders
// while the GUI thread drives a desk plug-in; true when it was running.
bool PauseEngineForOffline();
// Starts it again when it was running before the pause.
void ResumeEngineAfterOffline(bool wasRunning);

}  // namespace velto

// ---- the sequence editors' session and the record functions (editing)
namespace velto {

struct Composition;

// The positions the player last published: its tick counter, the song
// position in it and where the current composition starts in song time.
struct PlayPositions {
  Ticks tickCounter = 0;
  Ticks songPosition = 0;
  Ticks compositionOrigin = 0;
};
PlayPositions EnginePlayPositions();
// The composition's cycle between its locators, as the player keeps it.
void EngineSetCycle(Composition* composition, Ticks left, Ticks right);
// Recording switched on (Midi, Jam or Armed: recording without starting
// playback) or off; Failed when it was so already.
enum class EngineRecordMode : std::int32_t { Off = 0, Midi = 'R', Jam = 'A', Armed = 'S' };
[[nodiscard]] Outcome EngineSetRecord(EngineRecordMode mode);
// Note-on positions of a take snapped to the grid (the Quantise switch).
bool EngineRecordQuantiseOn();
// The next start of playback counts in the project's count-in beats first.
void EngineCountInNextStart();
// What the engine recorded since the last call, the caller's to keep or
// free (null: nothing).
Event* EngineTakeRecordedEvents();
// What the engine recorded since the last call, thrown away.
void EngineFreeRecordedEvents();
// `events` (positions in song time) taken over as a recording that started
// at `start`, as the transport takes over its own take when recording ends.
void EngineTakeOverRecording(Ticks start, Event* events);

}  // namespace velto

// ---- the arrangement, the composition switch and the Play Room (arrange)
namespace velto {

// Recording switched off while it runs, else on as a jam session (the
// Record Jam Session buttons).
void EngineToggleJamRecording();
// The composition's initial events (its header's) sent now.
void EngineSendInitialEvents(const Composition* composition);
// The player's own tick count as it stands (a RealTimeHold keeps it still).
Ticks EngineTickCounter();
// The player changes to `composition` when its tick count reaches `time`
// (null, kEndless: a queued change is cancelled); the change recorded too,
// so that a take plays it back.
void EngineQueueCompositionSwitch(Composition* composition, Ticks time);
void EngineRecordCompositionSwitch(const Composition* composition, Ticks time);
// The tempo the player plays at, in thousandths of a beat per minute.
std::int32_t EngineTempo();

}  // namespace velto

// ---- the Synth Rack (plugins)
namespace velto {

// Keeps the render out while it lives: the output device is locked (it
// delivers silence) and a render that began before has returned, so an
// instrument can be replaced or its state loaded.
class RenderHold {
 public:
  RenderHold();
  ~RenderHold();
  RenderHold(const RenderHold&) = delete;
  RenderHold& operator=(const RenderHold&) = delete;
};
// What a rack slot's meter shows now (slots 0..4), delayed by the output
// device's latency.
StereoLevel ReadSynthRackLevel(std::int32_t slot);

}  // namespace velto
