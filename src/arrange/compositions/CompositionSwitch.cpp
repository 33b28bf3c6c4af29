/*
 * Makes a composition current, at once when the player is stopped or on a snap boundary while it
 * plays, and lets the caller wait for that moment. A queued switch goes to the engine, and its
 * tick is kept in queuedSwitchTime. The wait then polls the engine's published tick count until
 * that tick has passed. Each request must be followed by the wait, which uses queuedSwitchTime and
 * then resets it.
 */
#include "arrange/compositions/CompositionSwitch.h"

#include <algorithm>

#include "controls/dialogs/NamingDialogs.h"
#include "controls/pools/ObjectPools.h"
#include "controls/widgets/ProgressBar.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "platform/system/HostClock.h"
#include "realtime/door/Holds.h"
#include "realtime/door/Recording.h"
#include "realtime/door/Transport.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

// The switch time as queued by this side; the engine's own copy is its own.
Ticks queuedSwitchTime = kEndless;

// `later - earlier` across the 32-bit wrap of the engine's tick count.
std::int32_t TickDistance(Ticks later, Ticks earlier) {
  // Unsigned subtraction may wrap, and the signed reading then gives the short way round:
  // 0x80000002 less 0x7FFFFFFE is 4. This holds while the two times lie less than 2^31 ticks
  // apart.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

Ticks ProjectPlaySnap() {
  const Project* project = CurrentProject();
  return project != nullptr ? project->playSnap : kDefaultPlaySnap;
}

void SwitchNow(Composition* composition) {
  SetCurrentComposition(composition);
  EngineSendInitialEvents(composition);
  EngineLocateTo(0);
}

void QueueSwitch(Composition* composition) {
  // Held to the end of the function, so that the song position, the tick counter and the queued
  // time belong together; if the engine moved on in between, the switch would miss its snap
  // boundary.
  const RealTimeHold hold;
  const PlayerPartState& state = ThePlayerPartState();
  const Ticks delay = CompositionSwitchDelay(state.songPosition - state.compositionOrigin, ProjectPlaySnap());
  queuedSwitchTime = static_cast<Ticks>(static_cast<std::uint32_t>(EngineTickCounter()) + delay);
  // Also rewinds the header's play cursor, so its initial events go out again.
  EngineQueueCompositionSwitch(composition, queuedSwitchTime);
  // The recording gets the same tick as the queue, so the recorded switch falls where the played
  // one does.
  if (EngineIsRecording()) EngineRecordCompositionSwitch(composition, queuedSwitchTime);
}

// Milliseconds the player takes for `ticks` at the project's tempo
// (thousandths of a beat per minute).
std::uint64_t ExpectedMicroseconds(std::int64_t ticks) {
  // The floor of 1000, one beat per minute, rules out a division by zero. At 120000 (120 beats per
  // minute), 960 ticks give 960 * 62,500,000 / 120,000 = 500,000 microseconds.
  const std::int64_t tempo = std::max<std::int32_t>(EngineTempo(), 1000);
  return static_cast<std::uint64_t>(std::max<std::int64_t>(ticks, 0) * 62'500'000 / tempo);
}

bool SwitchTickPlayed(Ticks switchTime) {
  // Strictly greater: a count equal to the switch time does not yet show that this tick was
  // played.
  return TickDistance(EnginePlayPositions().tickCounter, switchTime) > 0;
}

enum class WaitEnd { kSwitched, kStopped, kEscaped, kStalled };

// Polls the engine's published tick count until the switch tick has been
// played. The deadline moves on whenever the engine advances, so only an
// engine that stopped advancing runs into it.
WaitEnd WaitForSwitchTick(Ticks switchTime) {
  Ticks lastSeen = EnginePlayPositions().tickCounter;
  std::uint64_t deadline = 0;
  bool fresh = true;
  while (EngineIsPlaying()) {
    const Ticks now = EnginePlayPositions().tickCounter;
    // Tested before the deadline, so a switch that came late still counts as done.
    if (SwitchTickPlayed(switchTime)) return WaitEnd::kSwitched;
    const std::uint64_t clock = platform::SystemMicroseconds();
    // `fresh` forces a first deadline, since the count may not have moved since lastSeen was read.
    if (fresh || now != lastSeen) {
      fresh = false;
      lastSeen = now;
      // One tick more than the distance, because the wait ends only once the count is past the
      // switch tick. The margin is turned from milliseconds into microseconds.
      deadline = clock + ExpectedMicroseconds(TickDistance(switchTime, now) + 1) + kSwitchWaitMarginMs * 1000;
    }
    if (clock >= deadline) return WaitEnd::kStalled;
    if (!UpdateProgress(now, nullptr)) return WaitEnd::kEscaped;
    platform::SleepSystemMicroseconds(1000);
  }
  return WaitEnd::kStopped;
}

void ShowWaitingForSwitch(Ticks switchTime) {
  if (SwitchTickPlayed(switchTime)) return;
  const Ticks now = EnginePlayPositions().tickCounter;
  // The end is never below the start, even if the switch tick has gone by since the test above.
  BeginProgress("Waiting ...", now, std::max(switchTime, now), false);
  const WaitEnd end = WaitForSwitchTick(switchTime);
  // After Escape or a stall the switch is still queued with the engine and would happen later
  // unless it is dropped here.
  if (end == WaitEnd::kEscaped || end == WaitEnd::kStalled) CancelCompositionSwitch();
  EndProgress();
}

}  // namespace

Ticks CompositionSwitchDelay(Ticks inComposition, Ticks playSnap) {
  if (inComposition == 0) return 0;
  const std::int64_t snap = std::clamp(playSnap, kShortestPlaySnap, kLongestPlaySnap);
  const std::int64_t d = inComposition;
  // With a snap of 960, position 1000 gives (1 + 1) * 960 - 1000 = 920. Position 1920, already on
  // a boundary, gives a whole snap of 960. The 64-bit values keep the product from overflowing.
  return static_cast<Ticks>((d / snap + 1) * snap - d);
}

void MakeCompositionCurrent(Composition* composition) {
  if (composition == nullptr) return;
  if (EngineIsPlaying()) {
    QueueSwitch(composition);
  } else {
    SwitchNow(composition);
  }
}

Composition* WaitCompositionSwitch() {
  if (EngineIsPlaying() && queuedSwitchTime != kEndless) {
    ShowWaitingForSwitch(queuedSwitchTime);
  } else {
    // Nothing to wait for: either the switch was immediate or the player has stopped since.
    // Clearing the engine's queue keeps a leftover switch from happening later.
    CancelCompositionSwitch();
  }
  queuedSwitchTime = kEndless;
  FetchBeatsPerBar();
  return CurrentComposition();
}

void CancelCompositionSwitch() {
  queuedSwitchTime = kEndless;
  EngineQueueCompositionSwitch(nullptr, kEndless);
}

Ticks QueuedSwitchTime() { return queuedSwitchTime; }

void AskNewComposition() {
  Composition* composition = NewCompositionDialog('*');
  if (composition == nullptr) return;
  MakeCompositionCurrent(composition);
  WaitCompositionSwitch();
}

void ChooseCompositionFromPool() {
  Composition* composition = OpenCompositionPool(CurrentComposition(), false);
  if (composition == nullptr) return;
  MakeCompositionCurrent(composition);
  WaitCompositionSwitch();
}

void CompositionSwitchForModel(ModelSeams& seams) { seams.gui.cancelCompositionSwitch = CancelCompositionSwitch; }

void CompositionSwitchForSoundObjects(SoundObjectSeams& seams) {
  seams.shell.makeCompositionCurrent = MakeCompositionCurrent;
  // The lambda drops the returned composition, which this seam does not pass on.
  seams.shell.waitCompositionSwitch = [] { WaitCompositionSwitch(); };
}

}  // namespace velto
