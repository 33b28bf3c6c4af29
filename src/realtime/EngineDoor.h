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

#include "kernel/base/Outcome.h"
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"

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
// at `start`: the take above is told, as when a MIDI recording ends.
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
// (null, kEndless: a queued change is cancelled); recorded, the change
// plays back with the take.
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

// ---- the shell's commands, fields and run states (shell)
namespace velto {

// The engine started (timer, devices, MIDI ports) or stopped; stopped with
// `keepTimerPeriod` when it starts again at once.
void EngineStartRealTime();
void EngineStopRealTime(bool keepTimerPeriod);
bool EngineRealTimeStarted();
// The milliseconds a driver is given after letting a device go and before
// taking it back (the technical preferences' slow opening).
std::int32_t DeviceSettleMs();
// A take under way goes into the project without the questions a take asks
// (no one can answer them as the display closes).
void EngineKeepRecordingUnasked();
// The setup dialogs of the audio output (`reset` non-zero: from the first
// page) and of the MIDI ports (`restart` -1: the engine restarts with them).
void RunAudioOutputSetupDialog(std::int32_t reset);
void RunMidiHardwareSetupDialog(std::int32_t restart);
// The MIDI output ports: how many, and one's name.
std::int32_t MidiOutputCount();
const char* MidiOutputName(std::int32_t port);
// The output rate the audio device was asked for (a plain read: any thread).
std::int32_t AudioOutputRate();
// A MIDI word sent now to a MIDI player's port and channel.
void EngineSendMidiToPlayer(PlayerId player, std::uint32_t word);
// Every MIDI output port silenced and reset, and the audio engine's voices
// and effect tails with it (Panic).
void EngineResetMidiPorts();
void EngineResetAudio();

}  // namespace velto

// ---- the control panel and the Tempo Controller (shell)
namespace velto {

// The tempo range the player plays, in thousandths of a beat per minute.
inline constexpr std::int32_t kSlowestTempo = 40000;
inline constexpr std::int32_t kFastestTempo = 500000;
// The first song position the player cannot reach.
inline constexpr Ticks kSongPositionEnd = 0x3FFFFFF;
// The project's tempo as the player takes it up at once.
void EngineSetTempo(std::int64_t tempo);
// The Auto Quantize switch of the transport (read by EngineRecordQuantiseOn).
void EngineSetRecordQuantise(bool on);
// True while the MIDI input goes to the MIDI input player (not to a window
// that took it, nor to nobody).
bool MidiInputGoesToPlayer();
// The controller that sets the tempo from the MIDI input (255: none), and
// the tempo its middle and its full range give.
struct TempoControl {
  std::int32_t controller = 255;
  std::int32_t centre = 0;
  std::int32_t range = 0;
};
TempoControl ReadTempoControl();
void WriteTempoControl(const TempoControl& control);
// The time code as the player counts it.
struct EngineTimeCode {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  std::int32_t quarterFrames = 0;
};
EngineTimeCode ReadEngineTimeCode();
// The output device's latency in frames and the rate it was set up with, as
// its record holds them.
struct OutputTiming {
  std::uint32_t latencyFrames = 0;
  std::int32_t sampleRate = 0;
};
OutputTiming ReadOutputTiming();
// The share of a block's time the last render took (0 to 1 and above).
double EngineRenderLoad();
// The status byte of the last MIDI message received or sent since the last
// call (0: none), for the panel's activity lamps.
std::uint8_t TakeMidiInputActivity();
std::uint8_t TakeMidiOutputActivity();
// What the engine's threads left for the user: errors and the audio
// device's alerts, shown now.
void ShowEngineAlerts();

}  // namespace velto

// ---- the MIDI Monitor, the Info Desk's MIDI figures and the MIDI Players (shell)
namespace velto {

// A reader beside the engine's own of everything the MIDI input brings
// from its making on; the engine loses nothing by it.
class MidiInputWatch {
 public:
  MidiInputWatch();
  ~MidiInputWatch();
  MidiInputWatch(const MidiInputWatch&) = delete;
  MidiInputWatch& operator=(const MidiInputWatch&) = delete;
  // The next short message's MIDI word; false when none is new.
  bool NextShort(std::uint32_t& word);
  // The next system-exclusive message's bytes (at most 255 of them) into
  // `bytes`; false when none is new.
  bool NextSysex(std::vector<std::uint8_t>& bytes);

 private:
  struct Watchers;
  std::unique_ptr<Watchers> watchers_;
};
// The MIDI drivers' counts since the program started or they were cleared.
struct MidiTraffic {
  std::uint32_t inData = 0;         // short messages received
  std::uint32_t inError = 0;        // malformed short messages
  std::uint32_t inLongDone = 0;     // sysex buffers returned
  std::uint32_t inLongError = 0;    // sysex lost for want of a buffer
  std::uint32_t outData = 0;        // short messages sent
  std::uint32_t outError = 0;       // short messages refused or lost
  std::uint32_t sysexRequests = 0;  // sysex messages asked to go out
  std::uint32_t sysexDone = 0;      // sysex messages gone out
  std::uint32_t sysexMessages = 0;  // whole sysex messages received
  std::uint32_t sysexIgnored = 0;   // sysex ends without a valid message
  std::uint32_t sysexErrors = 0;    // bytes outside a sysex message
};
MidiTraffic ReadMidiTraffic();
void ClearMidiTraffic();
// One of the 128 sysex input buffers: its flags (bit 0 the port is through
// with it, bit 1 the buffers are lent to a port) and the bytes it holds.
struct SysexBufferReading {
  std::uint32_t flags = 0;
  std::uint32_t bytesReceived = 0;
};
SysexBufferReading ReadSysexInputBuffer(std::int32_t index);
// The MIDI output ports a player may name.
inline constexpr std::int32_t kMidiOutputPortLimit = 8;
// Every MIDI player record emptied.
void EngineClearMidiPlayers();

}  // namespace velto

// ---- the program's start (shell)
namespace velto {

// True when the user asked for the real-time setup afresh (the technical
// preferences' reset); the ask is forgotten once it is done.
bool HardwareSetupAsked();
void ForgetHardwareSetupAsk();
// The audio and MIDI hardware set up again as that reset asks: the finest
// timer resolution, the default priority when none was ever chosen, then
// the audio output's and the MIDI ports' setup dialogs.
void SetUpHardwareAfresh();
// The audio output chosen when the settings name none; false when none is
// there to choose.
bool ChooseAudioOutputIfNone();
// The MIDI output ports named from the system's devices before they open.
void NameMidiOutputPorts();


// ---- the recording take (editing, arrange)
// Where the take begins, a tick counter value (realtime/core/RecordingNotices.h
// tells the take when recording starts and stops).
Ticks EngineRecordStart();
// The number a recorded composition switch names the composition by.
std::uint32_t EngineCompositionSwitchNumber(const Composition* composition);
// Where the player starts a composition's parts after its header (its
// initial events lie before it), in ticks.
std::int32_t EngineCompositionHeaderOffset(const Composition* composition);

}  // namespace velto
