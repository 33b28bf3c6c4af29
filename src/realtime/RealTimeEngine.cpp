#include "realtime/core/RealTimeEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/system/BusyWait.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/system/OsPriority.h"
#include "model/objects/Project.h"
#include "platform/system/HostClock.h"
#include "platform/system/TimerThread.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/core/Mailbox.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/recording/Recording.h"
#include "realtime/player/Transport.h"

namespace velto {

std::atomic<std::int32_t> EngineActivity{0};
std::atomic<std::int32_t> MidiInputBlockCount{0};

namespace {

constexpr FourCC kHardModule = MakeCode("HARD");
// A timer-clocked player catches up every period a late tick missed, so
// music stays on time after a stall; only a gap this long (a suspended
// system, a clock jump) is taken as lost and play goes on from now.
constexpr std::int32_t kMaxCatchUpMicroseconds = 2'000'000;
// The timer rests only after this long without work, so that what follows
// a piece of work (a stop's notes off, the next key of a player) still
// finds the timer at its period; a rest lasts at most this long, so that
// work nobody woke the timer for waits no longer.
constexpr std::int32_t kQuietBeforeRestMs = 250;
constexpr std::int32_t kRestMs = 100;
// While the timer-clocked player plays, the periods before its next event
// are slept through, at most this many milliseconds at a time: the positions
// the GUI reads move only when the timer steps the player, and a change
// nobody wakes the timer for (the metronome switched on) waits no longer.
constexpr std::int32_t kLongestSkipMs = 8;
// While the output renders the player, the timer sleeps until the next
// scheduled MIDI, at most this many milliseconds at a time: MIDI and
// changes wake it, and only the positions the GUI reads wait for it. It is
// a frame of a 60 Hz screen, finer than the GUI redraws them; an output
// whose thread wakes the timer more often (SDL's, at every call) moves them
// at its own pace.
constexpr std::int32_t kLongestAudioSkipMs = 16;
// While the output renders the player, the timer comes back this long before
// the next scheduled event falls due: the device clock it predicts from may
// move a little when the render thread next corrects it.
constexpr std::int32_t kScheduledMarginUs = 250;
// `Engine::audioSkipEnd` while the timer sleeps for audio-clocked play: this
// bit, with the output frame the timer is back by in the low 32 bits.
constexpr std::uint64_t kAudioSkipping = std::uint64_t{1} << 32;

struct Engine {
  std::atomic<FourCC> timerState{0};
  TickFunction tick = nullptr;
  platform::TimerThread timer;
  bool started = false;
  std::uint32_t nextTickTime = 0;  // microseconds, timer-clocked mode
  // Timer thread only: how long the tick has found nothing to do, and
  // whether it let the timer rest after the last period.
  std::int32_t quietMs = 0;
  bool rested = false;
  // Timer thread only: the timer sleeps through periods the player had
  // nothing in (timer-clocked play) or no scheduled MIDI fell due in
  // (audio-clocked play).
  bool skipping = false;
  // Audio-clocked play: whether the timer sleeps and until which output
  // frame (kAudioSkipping). The render thread wakes it for MIDI it schedules
  // sooner; 0 while the timer is awake or sleeps for another reason.
  std::atomic<std::uint64_t> audioSkipEnd{0};
  // Set by WakeRealTimeTimer: the quiet time starts again.
  std::atomic<bool> woken{false};
  std::atomic<TimerPeriodHook> periodHook{nullptr};
  // Set by the GUI or the player; the tick, the stamps' one reader, empties them.
  std::atomic<bool> dropPositionStamps{false};
  // Held by the transport's stop while it flushes the ScheduledEventRing.
  RealTimeGate tickGate;
  FixedRing<MidiInputEntry> midiInput;
  FixedRing<std::uint8_t*> sysexMessages;
  FixedRing<MidiInputRecord> guiMidi;
  std::uint8_t* sysexBuffers = nullptr;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

void OnTimer(void*) { TimerCallback(); }

void WaitSlowly(std::int32_t ms) {
  if (ms > 0) WaitMs(ms);
}

std::int32_t TimerPeriodUs() { return std::max(TimerResolution, 1) * 1000; }

// Timer-clocked: one player step per elapsed timer period. The player's
// source was set to the timer before the timer started; the GUI thread reads
// it at any time, so the timer thread never writes it.
void StepTimerClockedPlayer(Engine& engine) {
  SequencerPlayer& player = ThePlayer();
  // Without audio no render hands the Keyboard Mapper its input: the timer does.
  PassInputToKeyMapper(player);
  const std::int32_t period = TimerPeriodUs();
  std::int32_t behind = static_cast<std::int32_t>(ReadMicrosecondClock() - engine.nextTickTime);
  if (behind > kMaxCatchUpMicroseconds || behind < -kMaxCatchUpMicroseconds) {
    engine.nextTickTime = ReadMicrosecondClock() - static_cast<std::uint32_t>(period);
    behind = period;
  }
  while (behind > 0) {
    PlayerTick(player, 1);
    engine.nextTickTime += static_cast<std::uint32_t>(period);
    behind -= period;
  }
}

// The player follows the output's renders only while the output runs.
void StartOutput() {
  StartAudioOutput();
  SetPlayerDriven(AudioOutputDevice().IsDeviceStarted());
}

void StopOutput() {
  StopAudioOutput();
  SetPlayerDriven(false);
}

bool MailboxEmpty(const RealTimeMailbox& box) { return box.command.load() == 0; }

// No request, input or output waits for the tick apart from the player's
// own music; whoever brings some wakes the timer.
bool NothingWaiting(const Engine& engine) {
  return MailboxEmpty(TimerMailbox()) && MailboxEmpty(ThePlayer().mailbox) && engine.midiInput.IsEmpty() &&
         engine.sysexMessages.IsEmpty() && SysexQueuesEmpty() && !AudioBackEndsNeedPolls();
}

// Nothing for the tick to do now, nor in a later period unless someone
// brings it (and wakes the timer when they do).
bool EngineQuiet(const Engine& engine) {
  return !IsPlaying() && !IsRecording() && NothingWaiting(engine) && ScheduledEventRing().IsEmpty() &&
         PositionStampRing().IsEmpty();
}

// After a period: the timer rests once the engine has been quiet long enough.
void RestWhenQuiet(Engine& engine) {
  const std::int32_t period = std::max(TimerResolution, 1);
  if (engine.woken.exchange(false) || !EngineQuiet(engine)) {
    engine.quietMs = 0;
    return;
  }
  engine.quietMs = std::min(engine.quietMs + period, kQuietBeforeRestMs);
  if (engine.quietMs < kQuietBeforeRestMs) return;
  engine.rested = true;
  engine.timer.Rest(kRestMs);
}

// Stamps at most half a timer period ahead of the output are due.
bool StampDue(std::uint32_t stamp, std::uint32_t position, std::int32_t window) {
  return static_cast<std::int32_t>(stamp - position) <= window;
}

// Half a timer period in output frames: the tick sends scheduled MIDI that
// falls due within it.
std::int32_t ReleaseWindowFrames() {
  return static_cast<std::int32_t>(std::min(std::max(TimerResolution, 1) * EngineRate() / 2000.0, 1.0e9));
}

// The output frame by which the timer must be back for a scheduled stamp: a
// margin before the frame at which the tick sends it.
std::uint32_t WakeFrameFor(std::uint32_t stamp, std::int32_t window, double rate) {
  const auto margin = static_cast<std::uint32_t>(rate * kScheduledMarginUs / 1.0e6);
  return stamp - static_cast<std::uint32_t>(window) - margin;
}

bool FrameBefore(std::uint32_t frame, std::uint32_t other) { return static_cast<std::int32_t>(frame - other) < 0; }

// Timer-clocked play: the timer sleeps through the periods in which the
// player is sure to play nothing, and comes back for the one that plays the
// next event, when the timer of a period each would have played it. The
// catch-up steps the player through the periods slept, one by one, so it
// counts exactly as it would have. A recording keeps every period: what it
// takes in is stamped with the positions the periods publish.
void SkipQuietTimerPeriods(Engine& engine) {
  const std::int32_t period = TimerPeriodUs();
  const std::int32_t quiet = QuietPlayerUnits(ThePlayer(), kLongestSkipMs * 1000 / period);
  if (quiet <= 0) return;
  // The call that plays the next event is the first after the clock passed
  // that call's period.
  const std::uint64_t now = platform::MonotonicMicroseconds();
  const std::uint32_t due = engine.nextTickTime + static_cast<std::uint32_t>(quiet * period) + 1;
  const auto ahead = static_cast<std::int32_t>(due - static_cast<std::uint32_t>(now));
  if (ahead > 0) engine.skipping = engine.timer.SkipUntil(now + static_cast<std::uint64_t>(ahead));
}

// Audio-clocked play: the render thread plays the player and stamps its MIDI
// with output frames; the tick only sends each stamp at the first period in
// which the output has reached it. The timer sleeps until a margin before the
// first stamp falls due, at most kLongestAudioSkipMs, and comes back at the
// period that a timer of a period each would have sent it in. Position
// stamps wait for that period (the GUI's positions then move in steps of up
// to kLongestAudioSkipMs). MIDI the render thread schedules sooner wakes the timer
// (FeedScheduledEvents). Only while no back-end needs the tick at every
// period: JACK renders on a thread of its own, SDL's thread wakes the timer
// when it has played what the tick renders after.
void SkipToScheduledEvents(Engine& engine) {
  const AudioDevice& output = AudioOutputDevice();
  const double rate = EngineRate();
  if (!output.IsDeviceStarted() || !(rate >= 1.0)) return;
  const std::uint32_t position = output.GetDevicePosition();
  const std::uint64_t now = platform::MonotonicMicroseconds();
  std::uint32_t end = position + static_cast<std::uint32_t>(kLongestAudioSkipMs * rate / 1000.0);
  // Said before the ring is read, by a read-modify-write the render thread's
  // own on the same word is ordered with: MIDI it stamps is either in the
  // read below or checked by it against this end (WakeTimerForStamp).
  engine.audioSkipEnd.exchange(kAudioSkipping | end, std::memory_order_acq_rel);
  const FixedRing<RingEvent>& scheduled = ScheduledEventRing();
  if (!scheduled.IsEmpty()) {
    const auto stamp = static_cast<std::uint32_t>(scheduled.Front().time);
    const std::uint32_t first = WakeFrameFor(stamp, ReleaseWindowFrames(), rate);
    if (FrameBefore(first, end)) end = first;
  }
  const auto ahead = static_cast<std::int32_t>(end - position);
  if (ahead > 0) {
    engine.audioSkipEnd.store(kAudioSkipping | end);
    if (engine.timer.SkipUntil(now + static_cast<std::uint64_t>(ahead / rate * 1.0e6))) {
      engine.skipping = true;
      return;
    }
  }
  engine.audioSkipEnd.store(0);
}

// While playing, not recording and with nothing else waiting, the timer
// sleeps through the periods in which the tick would do nothing.
void SkipQuietPeriods(Engine& engine) {
  if (!IsPlaying() || IsRecording() || !NothingWaiting(engine)) return;
  if (DisableAudio != 0) {
    SkipQuietTimerPeriods(engine);
  } else {
    SkipToScheduledEvents(engine);
  }
}

// Render thread, after it scheduled MIDI whose earliest stamp is `stamp`:
// a timer asleep past the frame that stamp needs it by is woken.
void WakeTimerForStamp(Engine& engine, std::uint32_t stamp) {
  // Read after the stamps were pushed, as a read-modify-write that leaves
  // the word as it is: see SkipToScheduledEvents.
  const std::uint64_t skip = engine.audioSkipEnd.fetch_or(0, std::memory_order_acq_rel);
  if ((skip & kAudioSkipping) == 0) return;
  const std::uint32_t needed = WakeFrameFor(stamp, ReleaseWindowFrames(), EngineRate());
  if (FrameBefore(needed, static_cast<std::uint32_t>(skip))) engine.timer.Wake();
}

void PublishDueStamps(std::uint32_t position, std::int32_t window) {
  FixedRing<PositionStamp>& positions = PositionStampRing();
  if (TheEngine().dropPositionStamps.exchange(false)) positions.Clear();
  while (!positions.IsEmpty() && StampDue(positions.Front().stamp, position, window)) {
    const PositionStamp stamp = positions.Front();
    positions.Pop();
    if (IsPlaying()) PublishPositions(stamp.tickCounter, stamp.songPosition, stamp.compositionOrigin);
  }
}

// The first period after a rest: the timer-clocked player, which stood still,
// goes on from now rather than catching up the rest's periods.
void EndRest(Engine& engine) {
  if (!engine.rested) return;
  engine.rested = false;
  engine.nextTickTime = ReadMicrosecondClock() - static_cast<std::uint32_t>(TimerPeriodUs());
}

}  // namespace

std::uint32_t ReadMicrosecondClock() { return static_cast<std::uint32_t>(platform::MonotonicMicroseconds()); }

// ---- timer

std::int32_t InstallTimer(TickFunction tick) {
  platform::TimerCapabilities capabilities;
  if (!platform::QueryTimerCapabilities(capabilities)) {
    Log(kHardModule, 161);
    return 0;
  }
  if (TimerResolution < capabilities.minPeriodMs) {
    Log(kHardModule, 160);
    return 0;
  }
  if (TimerResolution > capabilities.maxPeriodMs) {
    Log(kHardModule, 159);
    return 0;
  }
  Engine& engine = TheEngine();
  engine.tick = tick;
  engine.timerState.store(kTimerInstalled);
  return -1;
}

std::int32_t StartTimer() {
  Engine& engine = TheEngine();
  if (engine.timerState.load() != kTimerInstalled) return 0;
  engine.timerState.store(kTimerRunning);
  if (!engine.timer.Start(TimerResolution, OnTimer, nullptr)) {
    engine.timerState.store(kTimerInstalled);
    return 0;
  }
  TimerMailbox().serverTag.store(EventSource::Timer);
  TimerMailbox().serverRunning.store(true);
  return -1;
}

std::int32_t StopTimer() {
  Engine& engine = TheEngine();
  if (engine.timerState.load() != kTimerRunning) return 0;
  engine.timerState.store(kTimerInstalled);
  engine.timer.Stop();
  TimerMailbox().serverRunning.store(false);
  return -1;
}

void EndTimerPeriod() { TheEngine().timerState.store(0); }

FourCC TimerState() { return TheEngine().timerState.load(); }

void TimerCallback() {
  Engine& engine = TheEngine();
  if (engine.timerState.load() != kTimerRunning) return;
  if (const TimerPeriodHook hook = engine.periodHook.load(std::memory_order_acquire)) hook();
  const RealTimeLogScope realTimeLog;
  EngineActivity.fetch_add(1);
  engine.audioSkipEnd.store(0);
  EndRest(engine);
  BeginMidiPeriod();
  if (engine.tick != nullptr) engine.tick();
  PollAudioBackEnds();
  EndMidiPeriod();
  RestWhenQuiet(engine);
  SkipQuietPeriods(engine);
  EngineActivity.fetch_sub(1);
}

void WakeRealTimeTimer() {
  Engine& engine = TheEngine();
  engine.woken.store(true);
  engine.timer.Wake();
}

void WakeTimerForOutput() { TheEngine().timer.Wake(); }

bool RealTimeTimerResting() { return TheEngine().timer.Resting(); }

std::uint64_t RealTimeTimerCalls() { return TheEngine().timer.Calls(); }

void SetTimerPeriodHook(TimerPeriodHook hook) { TheEngine().periodHook.store(hook, std::memory_order_release); }

// ---- engine start and stop

std::int32_t StartRealTime() {
  Engine& engine = TheEngine();
  if (engine.started) return 1;
  ResetOutputRings(TimerClockRings(), kRingsAll);
  ScheduledEventRing().Clear();
  ResetPositionStamps();
  ResetOutputRings(AudioClockRings(), kRingsAll);
  ClearRealTimeErrors();
  if (engine.timerState.load() == 0 && InstallTimer(RealTimeTick) == 0) BriefMessage("Couldn't install timer");
  engine.nextTickTime = ReadMicrosecondClock();
  // The player's clock and source are set before the timer can step it, and
  // stay as they are while it runs.
  if (DisableAudio != 0) {
    SetPlayerClockBase(ThePlayer());
    ThePlayer().source = EventSource::Timer;
  } else {
    ThePlayer().source = EventSource::Audio;
  }
  StartTimer();
  WaitSlowly(OpenRltmSlowly);
  if (DisableAudio != 0) {
    SetPlayerDriven(TimerState() == kTimerRunning);
  } else {
    OpenAudioOutput();
  }
  WaitSlowly(OpenRltmSlowly);
  if (DisableMidi == 0) OpenMidiPorts();
  if (RealTimePriority != 0) IgnoreOutcome(SetRealTimePriority(true), "a refusal is told once and logged after; the engine runs at normal priority");
  WaitSlowly(OpenRltmSlowly);
  StartOutput();
  WaitSlowly(OpenRltmSlowly);
  engine.started = true;
  return 1;
}

std::int32_t StopRealTime(std::int32_t keepPeriod) {
  Engine& engine = TheEngine();
  if (!engine.started) return 0;
  StopPlay(EventSource::User);
  StopOutput();
  ResetAudioEngine();
  if (RealTimePriority != 0) IgnoreOutcome(SetRealTimePriority(false), "a refusal is told once and logged after; the engine runs at normal priority");
  StopTimer();
  SetPlayerDriven(false);
  if (keepPeriod == 0) EndTimerPeriod();
  CloseMidiPorts();
  const std::int32_t closed = CloseAudioOutput();
  engine.started = false;
  return closed;
}

bool RealTimeStarted() { return TheEngine().started; }

// ---- the tick

void RealTimeTick() {
  Engine& engine = TheEngine();
  if (const GatePass pass{engine.tickGate}) {
    RefillEventPools();
    // Input that woke the timer early from a skip finds the player and the
    // positions where a timer of a period each would have had them.
    if (std::exchange(engine.skipping, false)) {
      if (DisableAudio != 0) {
        StepTimerClockedPlayer(engine);
      } else {
        PublishDueStamps(AudioOutputDevice().GetDevicePosition(), ReleaseWindowFrames());
      }
    }
    if (CurrentProject() != nullptr) {
      if (!engine.midiInput.IsEmpty()) ProcessMidiInput();
      if (!engine.sysexMessages.IsEmpty()) RecordSysexInput();
    }
    if (DisableAudio != 0) {
      StepTimerClockedPlayer(engine);
    } else {
      ReleaseScheduledEvents();
    }
    ServeMailbox(TimerMailbox(), EventSource::Timer);
    if (IsRecording()) DrainRecordRings(EventSource::Timer);
  }
}

void PollRealTimeTick() {
  if (TimerState() != kTimerRunning) RealTimeTick();
}

RealTimeGate& TickGate() { return TheEngine().tickGate; }

void RequestPositionStampDrop() { TheEngine().dropPositionStamps.store(true); }

void ResetPositionStamps() {
  TheEngine().dropPositionStamps.store(false);
  PositionStampRing().Clear();
}

// ---- clocks

void SetPlayerClockBase(SequencerPlayer&) {
  if (DisableAudio != 0) {
    SetPlayerClock(1000, std::max(TimerResolution, 1));
    return;
  }
  const double rate = EngineRate();
  if (std::isfinite(rate) && rate >= 1.0) SetPlayerClock(std::llround(rate), 1);
}

void SetPlayerDriven(bool driven) {
  RealTimeMailbox& box = ThePlayer().mailbox;
  box.serverTag.store(ThePlayer().source);
  box.serverRunning.store(driven);
}

void FeedScheduledEvents(SequencerPlayer&) {
  const AudioDevice& output = AudioOutputDevice();
  const std::uint32_t base = output.framesDone.load(std::memory_order_relaxed) +
                             output.latencyFrames.load(std::memory_order_relaxed) +
                             static_cast<std::uint32_t>(Midi2AudioShift);
  FixedRing<RingEvent>& scheduled = ScheduledEventRing();
  bool fed = false;
  bool midi = false;
  std::uint32_t soonest = 0;
  AudioClockRings().Ring(OutputRingKind::Midi).ForEachUnread([&](const RingEvent& entry) {
    RingEvent stamped = entry;
    const std::uint32_t stamp = base + static_cast<std::uint32_t>(entry.time);
    stamped.time = static_cast<std::int32_t>(stamp);
    stamped.type = entry.type & 0xFF;
    if (!scheduled.Push(stamped)) CountRealTimeError(kOutputRingFull);
    if (!midi || FrameBefore(stamp, soonest)) soonest = stamp;
    fed = midi = true;
  });
  FixedRing<PositionStamp>& positions = PositionStampRing();
  AudioClockRings().Ring(OutputRingKind::Extra).ForEachUnread([&](const RingEvent& entry) {
    if (entry.type != kPositionStampType) return;
    const PositionStamp stamp{base + static_cast<std::uint32_t>(entry.time), static_cast<std::int32_t>(entry.data1),
                              static_cast<std::int32_t>(entry.data2), static_cast<std::int32_t>(entry.data3)};
    if (!positions.Push(stamp)) CountRealTimeError(kOutputRingFull);
    fed = true;
  });
  // The tick releases them: a resting timer would release them late.
  if (fed && !IsPlaying()) {
    WakeRealTimeTimer();
  } else if (midi) {
    WakeTimerForStamp(TheEngine(), soonest);
  }
}

void ReleaseScheduledEvents() {
  const std::uint32_t position = AudioOutputDevice().GetDevicePosition();
  const std::int32_t window = ReleaseWindowFrames();
  FixedRing<RingEvent>& scheduled = ScheduledEventRing();
  while (!scheduled.IsEmpty() && StampDue(static_cast<std::uint32_t>(scheduled.Front().time), position, window)) {
    const RingEvent entry = scheduled.Front();
    scheduled.Pop();
    SendRingEvent(entry, EventSource::Timer);
  }
  PublishDueStamps(position, window);
}

// ---- input rings

FixedRing<MidiInputEntry>& MidiInputRing() { return TheEngine().midiInput; }
FixedRing<std::uint8_t*>& SysexMessageRing() { return TheEngine().sysexMessages; }
FixedRing<MidiInputRecord>& GuiMidiRing() { return TheEngine().guiMidi; }
std::uint8_t* SysexMessageBuffers() { return TheEngine().sysexBuffers; }

void AttachInputRings(MidiInputEntry* midiInput, std::uint8_t** sysexPointers, std::uint8_t* sysexBuffers,
                      MidiInputRecord* guiMidi) {
  Engine& engine = TheEngine();
  engine.midiInput.Attach(midiInput, 256);
  engine.sysexMessages.Attach(sysexPointers, 128);
  engine.guiMidi.Attach(guiMidi, 384);
  engine.sysexBuffers = sysexBuffers;
}

}  // namespace velto
