// Start, stop, locate and the record switch.
#include "realtime/player/Transport.h"

#include <algorithm>
#include <atomic>

#include "kernel/system/BusyWait.h"
#include "kernel/messages/Message.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/Player.h"
#include "realtime/player/PlayerOutlets.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/core/RecordingNotices.h"
#include "realtime/recording/Recording.h"

namespace velto {


namespace {

// Starts, stops and moves playback and switches recording on and off. StartPlay readies the
// external clock, the published positions and the audio engine before it sets the playing flag and
// wakes the timer. SetRecord sets up the recording and, unless armed or already playing, a
// count-in, then starts playback through StartPlay. LocateTo stops a playing player, positions it
// and starts it again.
constexpr std::int32_t kMaxStartDelayMs = 200;

struct TransportState {
  Ticks recordStart = 0;
  std::atomic<bool> quantise{false};
};

TransportState& TheTransport() {
  static TransportState state;
  return state;
}

// A stopped audio engine (too slow, or reported) renders again.
void WakeAudioEngine(EventSource source) {
  // -1 is the state in which nothing needs waking. The outlet is called only on the GUI's behalf;
  // other sources just reset the state.
  if (AudioEngineState == -1) return;
  if (source == EventSource::User) kPlayerOutlets.resetAudioEngine();
  AudioEngineState = -1;
}

void SendStartToClock() {
  const PlayerId clock = ClockPlayer();
  const Project* project = CurrentProject();
  if (clock == NoPlayerId || project == nullptr) return;
  const SequencerPlayer& player = ThePlayer();
  SendMidiToPlayer(clock, project->txStartFA != 0 ? player.startWord : player.continueWord);
  // Blocks the caller between the start message and the extra clock. A negative delay counts as 0
  // and one of 500 as 200.
  WaitMs(std::clamp(project->txStartDelay, 0, kMaxStartDelayMs));
  if (project->txExtraF8 != 0) SendMidiToPlayer(clock, player.clockWord);
}

// The Song Position Pointer in sixteenth notes, two 7-bit bytes, low first.
void SendSongPositionPointer(Ticks position) {
  const PlayerId clock = ClockPlayer();
  if (clock == NoPlayerId) return;
  // 200 sixteenths go out as the bytes 72 and 1, since 1 * 128 + 72 = 200.
  const std::int32_t sixteenths = std::max(position, 0) / (kTicksPerBeat / 4);
  SendMidiToPlayer(clock, MidiWord(0xF2, static_cast<std::uint8_t>(sixteenths & 0x7F),
                                   static_cast<std::uint8_t>((sixteenths >> 7) & 0x7F)));
}

void StartRecording(std::int32_t mode) {
  TransportState& state = TheTransport();
  state.recordStart = TheRecordingNotices().takeStart(PublishedPlayerPositions().tickCounter);
  FreeRecordedEvents();
  // Stored last and with release order, so a thread that reads the new mode with acquire also sees
  // the start time and the emptied event store.
  RecordMode.store(mode, std::memory_order_release);
}

}  // namespace

// The composition's index in the project. One that isn't found, or null, gives the number of
// compositions.
std::uint32_t CompositionSwitchNumber(const Composition* composition) {
  int n = 0;
  for (const Composition* c = NthComposition(0); c != nullptr && c != composition; c = NthComposition(++n)) {
  }
  return static_cast<std::uint32_t>(n);
}

Outcome StartPlay(EventSource source) {
  if (IsPlaying() || CurrentComposition() == nullptr) return Outcome::Failed;
  SendStartToClock();
  const SequencerPlayer& player = ThePlayer();
  const PlayerPartState& state = ThePlayerPartState();
  PublishPositions(player.tickCounter, state.songPosition, state.compositionOrigin);
  WakeAudioEngine(source);
  // Set only after positions and audio engine are ready; the timer is woken afterwards so that it
  // finds the flag set.
  ThePlayer().playing.store(-1);
  WakeRealTimeTimer();
  return Outcome::Done;
}

void StopPlay(EventSource source) { StopPlayer(source); }

Ticks RecordStart() { return TheTransport().recordStart; }
void ResetRecordStart() { TheTransport().recordStart = 0; }
void SetRecordStart(Ticks start) { TheTransport().recordStart = start; }
bool RecordQuantiseOn() { return TheTransport().quantise.load(std::memory_order_relaxed); }
void SetRecordQuantise(bool on) { TheTransport().quantise.store(on, std::memory_order_relaxed); }

Outcome SetRecord(std::int32_t mode) {
  const std::int32_t old = RecordMode.load(std::memory_order_acquire);
  // Only a change between off and on is accepted; going from one recording mode straight to
  // another fails.
  if ((mode != kRecordOff) == (old != kRecordOff)) return Outcome::Failed;
  if (mode == kRecordOff) {
    // Recording is off before the rings are drained, and they are reset only after what they held
    // has been taken out.
    RecordMode.store(kRecordOff, std::memory_order_release);
    DrainRecordRings(EventSource::User);
    ResetRecordRings();
    TheRecordingNotices().stopped(old, true);
    return Outcome::Done;
  }
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return Outcome::Failed;
  StartRecording(mode);
  WakeRealTimeTimer();
  const bool playing = IsPlaying();
  // Notes at the record start which composition a jam begins with. It has to follow
  // StartRecording, which sets that start and frees the earlier events.
  if (mode == kRecordJam && !playing) {
    RecordUserEvent(kCompositionSwitchEvent, MidiInputPlayerId, RecordStart(),
                    CompositionSwitchNumber(composition), 0);
  }
  if (mode == kRecordArmed || playing) return Outcome::Done;
  // Set before StartPlay so that playback begins with the count-in.
  ThePlayer().countInTicks.store(CountInBeats() * kTicksPerBeat);
  return StartPlay(EventSource::User);
}

// Ends a recording like SetRecord does, but passes false to the notice; does nothing when
// recording is off.
void KeepRecordingUnasked() {
  const std::int32_t mode = RecordMode.load(std::memory_order_acquire);
  if (mode == kRecordOff) return;
  RecordMode.store(kRecordOff, std::memory_order_release);
  DrainRecordRings(EventSource::User);
  ResetRecordRings();
  TheRecordingNotices().stopped(mode, false);
}

void RecordCompositionSwitch(const Composition* composition, Ticks time) {
  RecordUserEvent(kCompositionSwitchEvent, 0, time, CompositionSwitchNumber(composition), 0);
}

void LocateTo(Ticks position) { LocateTo(EventSource::User, position); }

void LocateTo(EventSource source, Ticks position) {
  if (IsRecording()) {
    if (source == EventSource::User) BriefMessage("No positioning while recording");
    return;
  }
  if (CurrentProject() == nullptr) {
    // Without a project there is nothing to position, but a queued switch is cancelled.
    QueueCompositionSwitch(nullptr, kEndless);
    return;
  }
  const bool wasPlaying = IsPlaying();
  // Stopping sends the pending note-offs before PositionPlayer changes the tick counter they are
  // timed by.
  if (wasPlaying) StopPlay(source);
  // Five ticks past a beat goes back to that beat, and -5 becomes 0.
  position -= position % kTicksPerBeat;  // towards 0
  PositionPlayer(position);
  // Takes the position from the player, not the argument, because PositionPlayer raises negative
  // ones to 0.
  SendSongPositionPointer(ThePlayerPartState().songPosition);
  ChaseTo(source);
  if (wasPlaying) IgnoreOutcome(StartPlay(EventSource::User), "Failed only when playing already or without a composition");
}

}  // namespace velto
