/*
 * Turns elapsed units, audio frames or timer periods, into sequencer ticks and SMPTE quarter
 * frames, and plays each tick at the unit where it falls due. PlayerTick passes the gate, serves
 * the mailbox and steps AdvanceClock, which moves two integer phases and hands due ticks to
 * PlayOneTick. Positions go out before a tick plays: through the audio-clock ring for the audio
 * source, straight to the published atomics otherwise. Storage must be attached before
 * ResetPlayer, and the clock rate set by SetPlayerClock outlives a reset.
 */
#include "realtime/player/Player.h"

#include <algorithm>
#include <cmath>

#include "model/objects/Project.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/KeyMapPlayer.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/PlayerInternal.h"
#include "realtime/player/Transport.h"

namespace velto {

using namespace player_detail;

namespace {

// A tempo in thousandths of a beat per minute gives tempo x 960 / 60000 = tempo x 2 / 125 ticks a
// second. The 125 goes into the phase limit and the 2 into the step, which keeps the count in
// whole numbers.
constexpr std::int64_t kTicksPerUnitScale = 125;  // tick phase unit: 1 / (125 x N)

// Each field is atomic by itself, so a reader may catch the three positions from neighbouring
// ticks. The time code shares one word so that its four parts belong to the same moment.
struct Published {
  std::atomic<Ticks> tickCounter{0};
  std::atomic<Ticks> songPosition{0};
  std::atomic<Ticks> compositionOrigin{0};
  std::atomic<std::uint32_t> timeCode{0};  // hours, minutes, seconds, quarter frames: a byte each
};

Published& ThePublished() {
  static Published published;
  return published;
}

std::int64_t TickPhaseLimit(const SequencerPlayer& player) { return kTicksPerUnitScale * player.unitsNumerator; }

// Ceiling of a / b for positive values.
std::int64_t CeilDivide(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// At 25 frames a second the quarter frames run 0 to 99. A count left too high by a change to a
// lower rate wraps on the next step, and the hours wrap after 23.
void AdvanceSmpte(SmpteClock& clock, std::int32_t frameRate) {
  if (++clock.quarterFrames < 4 * frameRate) return;
  clock.quarterFrames = 0;
  if (++clock.seconds < 60) return;
  clock.seconds = 0;
  if (++clock.minutes < 60) return;
  clock.minutes = 0;
  if (++clock.hours >= 24) clock.hours = 0;
}

// One tick of the song, or of the count-in before it. FirstActingTick predicts these steps, so a
// new step that can send or change something needs a matching test there, or the sleeping timer
// would play it late.
void PlayOneTick(SequencerPlayer& player) {
  PlayerPartState& state = PartState();
  const std::int32_t countIn = player.countInTicks.load(std::memory_order_relaxed);
  if (countIn > 0) {
    // The count runs down, so four beats start at 3840 and click at 3840, 2880, 1920 and 960. Song
    // position and TickCounter stand still meanwhile; only the note-off wheel turns.
    if (countIn % kTicksPerBeat == 0) PlayMetronomeClick(player);
    player.countInTicks.store(countIn - 1, std::memory_order_relaxed);
    RunNoteOffWheel(player);
    AdvanceNoteOffWheel(player);
    return;
  }
  if (MetronomeOn() && state.songPosition % kTicksPerBeat == 0) PlayMetronomeClick(player);
  SendMidiClock(player);
  RunNoteOffWheel(player);
  SwitchQueuedComposition(player);
  RunCycle(player);
  StartDueParts(player);
  PlayPartEvents(player);
  ++state.songPosition;
  // TickCounter may wrap around 32 bits, so it is advanced through unsigned arithmetic; the song
  // position is stopped at its limit below instead.
  player.tickCounter = TickAfter(player.tickCounter, 1);
  AdvanceNoteOffWheel(player);
  AdvancePartWheel(player);
  if (state.songPosition >= kSongPositionLimit) StopPlay(player.source);
}

void ProcessDueTicks(SequencerPlayer& player) {
  PlayerPartState& state = PartState();
  // Playing is tested again for each tick because a tick can stop the player, and the ticks still
  // pending must then not sound.
  while (player.pendingTicks > 0 && player.playing.load() != 0) {
    if (player.source == EventSource::Audio) {
      // Written ahead of the tick's own events and with the same frame offset, so the stamp
      // carries the positions the tick starts from.
      WriteOutputRing(AudioClockRings(), player.unitsDone, NoPlayerId, kPositionStampType,
                      static_cast<std::uint32_t>(player.tickCounter), static_cast<std::uint32_t>(state.songPosition),
                      static_cast<std::uint32_t>(state.compositionOrigin));
    } else {
      PublishPositions(player.tickCounter, state.songPosition, state.compositionOrigin);
    }
    PlayOneTick(player);
    --player.pendingTicks;
  }
}

// Steps the clock through `units` units, playing each tick at the unit it
// becomes due.
void AdvanceClock(SequencerPlayer& player, std::int32_t units) {
  const std::int64_t tickLimit = TickPhaseLimit(player);
  const std::int64_t quarterLimit = player.unitsNumerator;
  while (units > 0) {
    const std::int32_t frameRate = PlayerFrameRate();
    if (player.pendingQuarterFrames > 0) {
      while (player.pendingQuarterFrames > 0) {
        AdvanceSmpte(player.smpte, frameRate);
        --player.pendingQuarterFrames;
      }
      PublishTimeCode(player.smpte);
    }
    ProcessDueTicks(player);
    if (player.playing.load() == 0) return;

    // The tempo is read after the due ticks have played, so a change made by one of them counts
    // from here on. At 48000 frames a second and tempo 120000 the step is 240000 against a limit
    // of 6000000: one tick every 25 frames.
    const std::int64_t tickStep = 2 * static_cast<std::int64_t>(PlayerTempo()) * player.unitsDenominator;
    const std::int64_t quarterStep = 4 * static_cast<std::int64_t>(frameRate) * player.unitsDenominator;
    const std::int64_t untilQuarter = CeilDivide(quarterLimit - player.quarterFramePhase, quarterStep);
    const std::int64_t untilTick = CeilDivide(tickLimit - player.tickPhase, tickStep);
    // Jumps straight to the nearer of the next tick and the next quarter frame, but not past the
    // end of the call.
    const auto step = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min(untilQuarter, untilTick), 1, units));

    player.quarterFramePhase += step * quarterStep;
    player.pendingQuarterFrames += static_cast<std::int32_t>(player.quarterFramePhase / quarterLimit);
    player.quarterFramePhase %= quarterLimit;
    player.tickPhase += step * tickStep;
    // One timer period can bring several ticks: at 1000 / 2 units a second and tempo 120000 the
    // step is 480000 against 125000, so 3 ticks fall due and 105000 stays in the phase. What falls
    // due on the last unit waits for the next call.
    player.pendingTicks += static_cast<std::int32_t>(player.tickPhase / tickLimit);
    player.tickPhase %= tickLimit;
    player.unitsDone += step;
    units -= step;
  }
}

}  // namespace

SequencerPlayer& ThePlayer() {
  static SequencerPlayer player;
  return player;
}

// Only keeps the pointers, so the storage must outlive the player; linking the pools and clearing
// the wheels is left to ResetPlayer.
void AttachPlayerStorage(NoteOffNode** noteOffWheel, WheelNode** wheelA, WheelNode** wheelB,
                         NoteOffNode* noteOffNodes, WheelNode* wheelNodes) {
  SequencerPlayer& player = ThePlayer();
  player.noteOffSlots = noteOffWheel;
  player.wheels[0].begin = wheelA;
  player.wheels[1].begin = wheelB;
  player.noteOffNodes = noteOffNodes;
  player.wheelNodes = wheelNodes;
}

void ResetPlayer() {
  SequencerPlayer& player = ThePlayer();
  player.playing.store(0);
  player.pendingQuarterFrames = 0;
  player.pendingTicks = 0;
  player.countInTicks.store(0);
  player.tickPhase = 0;
  player.quarterFramePhase = 0;
  player.clockIndex = 0;
  player.startWord = MidiWord(0xFA, 0, 0);
  player.stopWord = MidiWord(0xFC, 0, 0);
  player.continueWord = MidiWord(0xFB, 0, 0);
  player.clockWord = MidiWord(0xF8, 0, 0);
  player.smpte = SmpteClock{};
  PublishTimeCode(player.smpte);
  player.unitsDone = 0;
  player.tickCounter = 0;
  player.switchTime = kEndless;
  player.initialCursor = nullptr;
  ResetWheelNodePool(player);
  ClearAllWheels(player);
  ResetNoteOffPool(player);
  ForgetSoundingChords();
  PlayerPartState& state = PartState();
  state.songPosition = 0;
  state.compositionOrigin = 0;
  state.pendingSwitch = nullptr;
  PublishPositions(0, 0, 0);
}

void SetPlayerClock(std::int64_t unitsNumerator, std::int64_t unitsDenominator) {
  if (unitsNumerator <= 0 || unitsDenominator <= 0) return;
  SequencerPlayer& player = ThePlayer();
  // Keep how far the clock has come towards the next tick and quarter frame.
  player.tickPhase = player.tickPhase * unitsNumerator / player.unitsNumerator;
  // Multiplied before dividing to keep the precision. The quotient rounds down, so a phase below
  // the old limit stays below the new one.
  player.quarterFramePhase = player.quarterFramePhase * unitsNumerator / player.unitsNumerator;
  player.unitsNumerator = unitsNumerator;
  player.unitsDenominator = unitsDenominator;
  player.unitsPerSecond = static_cast<double>(unitsNumerator) / static_cast<double>(unitsDenominator);
  player.tempoConstant = player.unitsPerSecond * 62.5;
}

double TickFraction() {
  const SequencerPlayer& player = ThePlayer();
  return static_cast<double>(player.tickPhase) / static_cast<double>(TickPhaseLimit(player));
}

double QuarterFrameFraction() {
  const SequencerPlayer& player = ThePlayer();
  return static_cast<double>(player.quarterFramePhase) / static_cast<double>(player.unitsNumerator);
}

void SetQuarterFrameFraction(double fraction) {
  SequencerPlayer& player = ThePlayer();
  // Drops the whole part, also for negative values: 2.25 gives 0.25 and -0.25 gives 0.75. A tiny
  // negative value can round to 1.0, which is why the phase is also capped one below its limit.
  const double kept = std::clamp(fraction - std::floor(fraction), 0.0, 1.0);
  player.quarterFramePhase =
      std::min(static_cast<std::int64_t>(kept * static_cast<double>(player.unitsNumerator)), player.unitsNumerator - 1);
}

bool IsPlaying() { return ThePlayer().playing.load() != 0; }

void PlayerTick(SequencerPlayer& player, std::int32_t units) {
  // While the gate is held the call does nothing, and its units are not made up later.
  if (const GatePass pass{player.gate}) {
    player.unitsDone = 0;
    ServeMailbox(player.mailbox, player.source);
    TheAudioPlugInSeams().fillTimeInfo(PartState().songPosition);
    if (player.playing.load() != 0 && units > 0) AdvanceClock(player, units);
    // Runs while stopped too, so a wheel left by a switch is cleared in small portions: 1536 slots
    // at 32 a call take 48 calls.
    ClearWheelLeftBehind(player);
  }
}

std::int32_t QuietPlayerUnits(SequencerPlayer& player, std::int32_t limit) {
  const GatePass pass{player.gate};
  if (!pass || player.playing.load() == 0 || limit <= 0) return 0;
  // The ticks pending now are played by the next call; a tick that falls
  // due during a call's unit is played by the call after it.
  const std::int64_t tickStep = 2 * static_cast<std::int64_t>(PlayerTempo()) * player.unitsDenominator;
  const std::int64_t tickLimit = TickPhaseLimit(player);
  const std::int64_t pending = std::max(player.pendingTicks, 0);
  // More ticks than this cannot fall due within `limit` calls.
  const std::int64_t reach = pending + (player.tickPhase + limit * tickStep) / tickLimit + 1;
  // Capping the search at the wheel size can only make the answer shorter, which costs an early
  // wake-up but no late event.
  const std::int64_t acting =
      FirstActingTick(player, static_cast<std::int32_t>(std::min<std::int64_t>(reach, kWheelSlots)));
  if (acting < pending) return 0;
  // The call that plays tick `acting`: the first whose units brought the
  // (acting - pending + 1)-th new tick.
  const std::int64_t call = CeilDivide((acting - pending + 1) * tickLimit - player.tickPhase, tickStep);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(call, 0, limit));
}

void PublishPositions(Ticks tickCounter, Ticks songPosition, Ticks compositionOrigin) {
  Published& published = ThePublished();
  published.tickCounter.store(tickCounter, std::memory_order_relaxed);
  published.songPosition.store(songPosition, std::memory_order_relaxed);
  published.compositionOrigin.store(compositionOrigin, std::memory_order_relaxed);
}

void PublishTimeCode(const SmpteClock& clock) {
  // Each part fits a byte; the largest, quarter frames at 30 frames a second, reaches 119.
  const auto byte = [](std::int32_t value) { return static_cast<std::uint32_t>(value) & 0xFF; };
  ThePublished().timeCode.store(byte(clock.hours) << 24 | byte(clock.minutes) << 16 | byte(clock.seconds) << 8 |
                                    byte(clock.quarterFrames),
                                std::memory_order_relaxed);
}

// The chase word is not published, so the copy returned here has it at 0.
SmpteClock PublishedTimeCode() {
  const std::uint32_t word = ThePublished().timeCode.load(std::memory_order_relaxed);
  SmpteClock clock;
  clock.hours = static_cast<std::int32_t>(word >> 24);
  clock.minutes = static_cast<std::int32_t>(word >> 16 & 0xFF);
  clock.seconds = static_cast<std::int32_t>(word >> 8 & 0xFF);
  clock.quarterFrames = static_cast<std::int32_t>(word & 0xFF);
  return clock;
}

PublishedPositions PublishedPlayerPositions() {
  const Published& published = ThePublished();
  return {published.tickCounter.load(std::memory_order_relaxed),
          published.songPosition.load(std::memory_order_relaxed),
          published.compositionOrigin.load(std::memory_order_relaxed)};
}

}  // namespace velto
