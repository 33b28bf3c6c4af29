/*
 * Changes the current composition, at once when the player is stopped and at a play-snap boundary
 * when it is running. MakeCompositionCurrent starts the change, and WaitCompositionSwitch must
 * follow to wait for a queued one, forget its time and return the composition that is then
 * current. The queued time is kept here in engine ticks and compared with the player's published
 * tick count. The dialog commands and the seams use this same pair of calls.
 */
#include "arrange/CompositionSwitch.h"

#include <algorithm>

#include "controls/pools/ObjectPools.h"
#include "controls/widgets/ProgressBar.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/ModelSeams.h"
#include "model/Project.h"
#include "model/SoundObjectSeams.h"
#include "platform/HostClock.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/Player.h"
#include "realtime/recording/Recording.h"
#include "realtime/player/Transport.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

// The switch time as queued by this side; the engine's own copy is its own.
Ticks queuedSwitchTime = kEndless;

// `later - earlier` across the 32-bit wrap of the engine's tick count.
std::int32_t TickDistance(Ticks later, Ticks earlier) {
  // Subtracting as unsigned avoids signed overflow, and the cast restores the sign. From
  // 2147483646 to -2147483647 the count has wrapped, yet the distance is 3. This holds while the
  // two lie less than half the 32-bit range apart.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

Ticks ProjectPlaySnap() {
  const Project* project = CurrentProject();
  return project != nullptr ? project->playSnap : kDefaultPlaySnap;
}

void SwitchNow(Composition* composition) {
  SetCurrentComposition(composition);
  // With the player stopped there is no boundary to wait for: the new composition becomes current
  // first, then its initial events go out and the position returns to 0.
  SendInitialEvents(composition, EventSource::User);
  LocateTo(0);
}

void QueueSwitch(Composition* composition) {
  // The hold covers both the reading of the position and tick count and the queueing, so the delay
  // is added to the count it was worked out for. It has to be released on every way out.
  HoldRealTime(true);
  const PlayerPartState& state = ThePlayerPartState();
  const Ticks delay = CompositionSwitchDelay(state.songPosition - state.compositionOrigin, ProjectPlaySnap());
  queuedSwitchTime = static_cast<Ticks>(static_cast<std::uint32_t>(ThePlayer().tickCounter) + delay);
  // Also rewinds the header's play cursor, so its initial events go out again.
  QueueCompositionSwitch(composition, queuedSwitchTime);
  // The recording gets the same tick as the engine, so both place the switch at the same moment.
  if (IsRecording()) RecordCompositionSwitch(composition, queuedSwitchTime);
  HoldRealTime(false);
}

// Milliseconds the player takes for `ticks` at the project's tempo
// (thousandths of a beat per minute).
std::uint64_t ExpectedMicroseconds(std::int64_t ticks) {
  // A floor of one beat per minute keeps the division from meeting zero.
  const std::int64_t tempo = std::max<std::int32_t>(PlayerTempo(), 1000);
  // The result is in microseconds: 960 ticks at a tempo of 120000 give 500000, half a second.
  // Negative tick counts are taken as 0.
  return static_cast<std::uint64_t>(std::max<std::int64_t>(ticks, 0) * 62'500'000 / tempo);
}

bool SwitchTickPlayed(Ticks switchTime) {
  // The count must have passed the switch tick; being equal to it is not enough.
  return TickDistance(PublishedPlayerPositions().tickCounter, switchTime) > 0;
}

enum class WaitEnd { kSwitched, kStopped, kEscaped, kStalled };

// Polls the engine's published tick count until the switch tick has been
// played. The deadline moves on whenever the engine advances, so only an
// engine that stopped advancing runs into it.
WaitEnd WaitForSwitchTick(Ticks switchTime) {
  Ticks lastSeen = PublishedPlayerPositions().tickCounter;
  std::uint64_t deadline = 0;
  bool fresh = true;
  while (IsPlaying()) {
    const Ticks now = PublishedPlayerPositions().tickCounter;
    // Tested before the deadline, so a switch that has been played is never reported as a stall.
    if (SwitchTickPlayed(switchTime)) return WaitEnd::kSwitched;
    const std::uint64_t clock = platform::SystemMicroseconds();
    // The first pass has to set a deadline even though the count has not moved yet; without the
    // flag the deadline would still be 0 and the wait would end as stalled.
    if (fresh || now != lastSeen) {
      fresh = false;
      lastSeen = now;
      // One tick is added because the count must go past the switch tick. The margin is in
      // milliseconds and the clock in microseconds, hence the factor 1000.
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
  const Ticks now = PublishedPlayerPositions().tickCounter;
  BeginProgress("Waiting ...", now, std::max(switchTime, now), false);
  const WaitEnd end = WaitForSwitchTick(switchTime);
  // After an escape or a stall the switch is withdrawn, so it does not stay queued once the wait
  // has been given up.
  if (end == WaitEnd::kEscaped || end == WaitEnd::kStalled) CancelCompositionSwitch();
  EndProgress();
}

}  // namespace

Ticks CompositionSwitchDelay(Ticks inComposition, Ticks playSnap) {
  if (inComposition == 0) return 0;
  const std::int64_t snap = std::clamp(playSnap, kShortestPlaySnap, kLongestPlaySnap);
  const std::int64_t d = inComposition;
  // Gives the distance to the next boundary after the position. With a snap of 3840, position 1000
  // waits 2840 ticks, and position 3840, already on a boundary, waits a full 3840. The sum is done
  // in 64 bits so that the product cannot overflow.
  return static_cast<Ticks>((d / snap + 1) * snap - d);
}

void MakeCompositionCurrent(Composition* composition) {
  if (composition == nullptr) return;
  if (IsPlaying()) {
    QueueSwitch(composition);
  } else {
    SwitchNow(composition);
  }
}

Composition* WaitCompositionSwitch() {
  // If the player has stopped or nothing was queued here, there is no tick to wait for, and a
  // leftover queue entry is cleared instead.
  if (IsPlaying() && queuedSwitchTime != kEndless) {
    ShowWaitingForSwitch(queuedSwitchTime);
  } else {
    CancelCompositionSwitch();
  }
  queuedSwitchTime = kEndless;
  FetchBeatsPerBar();
  // After an escape this can still be the former composition, so callers should use the result and
  // not assume the requested one.
  return CurrentComposition();
}

void CancelCompositionSwitch() {
  queuedSwitchTime = kEndless;
  // A null composition with an endless time empties the engine's queue.
  QueueCompositionSwitch(nullptr, kEndless);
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
  // The wrapper drops the composition that WaitCompositionSwitch returns.
  seams.shell.waitCompositionSwitch = [] { WaitCompositionSwitch(); };
}

}  // namespace velto
