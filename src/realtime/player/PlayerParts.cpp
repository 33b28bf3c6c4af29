// Parts on their way through the player: part starts, the events of the
// parts due in the current wheel slot, the cycle, the queued composition
// switch, and the GUI's scheduling under the hold.
#include <algorithm>

#include "model/objects/Project.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/player/PlayerInternal.h"

namespace velto {

using namespace player_detail;

namespace {

// Carries parts from their start to their last event by way of the part wheel. StartDueParts files
// each part that begins at the song position; PlayPartEvents empties the current slot, sends the
// events due and files each part again for its next one. RunCycle and SwitchQueuedComposition move
// to the other wheel and file the parts that go on sounding. The GUI functions change the same
// part and player state under HoldRealTime. Part and event positions count from the composition's
// start or the current pass, so compositionOrigin or loopBase is added to get song time.
Ticks SongTime(std::int64_t value) { return static_cast<Ticks>(value); }

// Where a part's events go, whether they are heard, and the part's own
// offsets for the keys and velocities of its notes.
struct PartRoute {
  PlayerId destination;
  bool silent;
  int transpose = 0;
  int velocityOffset = 0;
};

// Three cases: a key map part plays to the player of its track and is not silenced here; the
// initial part leaves each event its own player, without offsets; any other part uses its own
// player and is silent when it or its track is.
PartRoute RouteOf(const Part* part) {
  const Composition* composition = part->composition;
  const int transpose = PartTranspose(part), velocity = PartVelocityOffset(part);
  if (composition->type == kKeyMapComposition) {
    return {composition->trackPlayers[part->track & 0x7F], false, transpose, velocity};
  }
  if (part == &composition->initialPart) return {OwnPlayerId, IsPartMuted(part)};
  return {PartPlayer(part), IsPartMuted(part) || TrackSilent(composition, part->track), transpose, velocity};
}

void ScheduleRouted(SequencerPlayer& player, const Event& event, const PartRoute& route, Ticks cutOff) {
  ScheduleEvent(player, event, route.destination, route.transpose, route.velocityOffset, cutOff);
}

// The first event at or after `offset` in a pass (null when none).
Event* FirstEventFrom(const Sequence* sequence, Ticks offset) {
  Event* event = sequence->events;
  while (event != nullptr && event->position < offset) event = event->Next();
  return event;
}

// After the cursor ran off the sequence's end: the first event of the next
// pass (looping sequences), else null.
Event* NextPass(const Sequence* sequence, Ticks& loopBase) {
  // loopBase moves on only when there is an event to return. With a base of 768 and a length of
  // 1536 the next pass begins at 2304, and an event at position 10 falls due at 2314.
  if (!Loops(sequence) || sequence->events == nullptr) return nullptr;
  loopBase = SongTime(static_cast<std::int64_t>(loopBase) + sequence->length);
  return sequence->events;
}

// Sends all events that share the cursor's position and leaves the cursor on the first later one,
// or null at the sequence's end. The cursor must not be null on entry. A silent part moves its
// cursor too, so it is in the right place once it is heard again.
void PlayEventsAtCursor(SequencerPlayer& player, Part* part) {
  const PartRoute route = RouteOf(part);
  const Ticks cutOff = PartCutOff(part);
  const Ticks at = part->playCursor->position;
  Event* event = part->playCursor;
  for (; event != nullptr && event->position == at; event = event->Next()) {
    if (!route.silent) ScheduleRouted(player, *event, route, cutOff);
  }
  part->playCursor = event;
}

void PlayDuePart(SequencerPlayer& player, Part* part) {
  // The flag is cleared without taking the node out of the wheel, so a node may still turn up for
  // a part that is no longer to play.
  if (part->scheduled == 0) return;
  const Ticks song = PartState().songPosition;
  // A part due at 4000 and filed at 0 comes round at 1535 and 3070, each time too early, and is
  // then filed 930 ticks ahead, which meets 4000.
  if (song < part->playTime) {  // filed early: the wheel reaches only 1535 ticks ahead
    InsertPartInWheel(part, std::max(part->playTime - song, 1));
    return;
  }
  // Cleared before the early returns below: a part that ends here counts as out of the wheel and
  // can be filed again later. InsertPartInWheel sets the flag again.
  part->scheduled = 0;
  if (part->playCursor == nullptr || part->sequence == nullptr) return;
  PlayEventsAtCursor(player, part);
  Event* cursor = part->playCursor;
  Ticks loopBase = part->loopBase;
  if (cursor == nullptr) cursor = NextPass(part->sequence, loopBase);
  part->loopBase = loopBase;
  part->playCursor = cursor;
  if (cursor == nullptr) return;
  const std::int64_t playTime = static_cast<std::int64_t>(loopBase) + cursor->position;
  part->playTime = SongTime(playTime);
  // The end is exclusive: an event exactly at the part's end is not played. Both sides are song
  // time in 64 bits, so the sums can't overflow.
  if (HasEnd(part) && playTime >= static_cast<std::int64_t>(PartState().compositionOrigin) + PartEnd(part)) return;
  // The events just played lie at this tick: the next is at least one tick on.
  InsertPartInWheel(part, SongTime(std::max<std::int64_t>(playTime - song, 1)));
}

// Relies on the list being in rising order of part start. Only the flags change; the nodes stay,
// so callers switch or clear the wheel first.
void MarkUnscheduled(Composition* composition, Ticks before) {
  for (Part* part = composition->parts; part != nullptr && PartStart(part) < before; part = part->Next()) {
    part->scheduled = 0;
  }
}

// Turns the part's start into song time. Without a part the time is kEndless and StartDueParts
// does nothing.
void FindNextPartFrom(Part* part, Ticks origin) {
  PlayerPartState& state = PartState();
  state.nextPart = part;
  state.nextPartTime = part != nullptr ? SongTime(static_cast<std::int64_t>(origin) + PartStart(part)) : kEndless;
}

Part* FirstPartStartingAtOrAfter(Composition* composition, Ticks position) {
  Part* part = composition->parts;
  while (part != nullptr && PartStart(part) < position) part = part->Next();
  return part;
}

void SendInitialEventsDue(SequencerPlayer& player, Composition* queued) {
  // The queued composition's initial events run ahead of the switch. With a header offset of 384
  // and a switch at tick 1536 they start at tick 1152, and one at position 96 goes out at 1248.
  const Ticks headerStart = TickAfter(player.switchTime, -CompositionHeaderOffset(queued));
  const std::int32_t elapsed = TickDistance(player.tickCounter, headerStart);
  if (elapsed < 0) return;
  const bool muted = IsPartMuted(&queued->initialPart);
  // Catches up with everything at or before the elapsed time, so a switch queued late still sends
  // its earlier initial events. The cursor keeps each from going out twice, and moves on even when
  // the part is muted.
  while (player.initialCursor != nullptr && elapsed >= player.initialCursor->position) {
    if (!muted) ScheduleEvent(player, *player.initialCursor, OwnPlayerId, 0, 0, kEndless);
    player.initialCursor = player.initialCursor->Next();
  }
}

// Parts starting at position 0 get their events at 0 sent right here; only what follows is filed
// in the wheel. The caller must already have set compositionOrigin to the current song position,
// as cut-offs and play times are measured from it.
void StartSwitchedParts(SequencerPlayer& player, Composition* composition) {
  const Ticks origin = PartState().compositionOrigin;
  for (Part* part = composition->parts; part != nullptr && PartStart(part) == 0; part = part->Next()) {
    if (part->holdCount > 0 || part->sequence == nullptr || part->sequence->events == nullptr) continue;
    Event* event = part->sequence->events;
    const PartRoute route = RouteOf(part);
    const Ticks cutOff = PartCutOff(part);
    for (; event != nullptr && event->position == 0; event = event->Next()) {
      if (!route.silent) ScheduleRouted(player, *event, route, cutOff);
    }
    Ticks loopBase = origin;
    if (event == nullptr) event = NextPass(part->sequence, loopBase);
    part->scheduled = 0;
    if (event != nullptr) FilePartAt(part, event, loopBase);
  }
}

}  // namespace

namespace player_detail {

// Remembers where the part goes on and files it, unless that event lies at or past the part's end.
// A delay of 0 is allowed and means the current slot, unlike in PlayDuePart, whose slot has
// already been taken.
void FilePartAt(Part* part, Event* cursor, Ticks loopBase) {
  const PlayerPartState& state = PartState();
  part->playCursor = cursor;
  part->loopBase = loopBase;
  const std::int64_t playTime = static_cast<std::int64_t>(loopBase) + cursor->position;
  part->playTime = SongTime(playTime);
  if (HasEnd(part) && playTime >= static_cast<std::int64_t>(state.compositionOrigin) + PartEnd(part)) return;
  InsertPartInWheel(part, SongTime(std::max<std::int64_t>(playTime - state.songPosition, 0)));
}

void StartDueParts(SequencerPlayer&) {
  PlayerPartState& state = PartState();
  // The test is for equality, so a start is caught only when this runs at exactly that song
  // position. Whatever makes the position jump must therefore look up the next part again.
  if (state.nextPart == nullptr || state.songPosition != state.nextPartTime) return;
  Part* part = state.nextPart;
  const Ticks start = PartStart(part);
  for (; part != nullptr && PartStart(part) == start; part = part->Next()) {
    // A held part is passed over for good here; SchedulePart lets it join in midway when the last
    // hold ends.
    if (part->holdCount > 0 || part->scheduled != 0 || part->sequence == nullptr) continue;
    Event* first = part->sequence->events;
    if (first != nullptr) FilePartAt(part, first, SongTime(static_cast<std::int64_t>(state.compositionOrigin) + start));
  }
  FindNextPartFrom(part, state.compositionOrigin);
}

void PlayPartEvents(SequencerPlayer& player) {
  WheelNode* node = TakeCurrentPartSlot(player);
  while (node != nullptr) {
    // Read first, because ReleaseWheelNode overwrites the link.
    WheelNode* next = node->next;
    Part* part = node->part;
    // Released before the part plays, so that filing the part again finds at least this node free
    // even when the pool is otherwise spent.
    ReleaseWheelNode(player, node);
    PlayDuePart(player, part);
    node = next;
  }
}

// At the right locator the song position jumps back to the left one. Parts that began before the
// left locator first send their events lying exactly on it, then are filed for the next event
// after it. The tick counter runs on unchanged, so pending note-offs, which are due by tick, keep
// their time.
void RunCycle(SequencerPlayer& player) {
  PlayerPartState& state = PartState();
  Composition* composition = CurrentComposition();
  if (composition == nullptr || composition->cycle == 0) return;
  const Ticks left = composition->leftLocator;
  const Ticks right = composition->rightLocator;
  // A cycle of no length (or a reversed one) would wrap onto itself.
  if (right <= left || state.songPosition != static_cast<std::int64_t>(state.compositionOrigin) + right) return;

  // Comes first: the parts below must be filed in the new wheel, while whatever is still filed in
  // the old one is left behind and not played.
  SwitchPartWheel(player);
  const Ticks before = state.songPosition;
  // Must precede the loops, since PartCutOff and FilePartAt measure from the song position. With
  // an origin of 0 and locators at 1536 and 3072 the position goes from 3072 to 1536, and
  // CarryKeyMapParts gets -1536.
  state.songPosition = SongTime(static_cast<std::int64_t>(state.compositionOrigin) + left);
  CarryKeyMapParts(state.songPosition - before);
  Part* first = composition->firstPartAfterLeft;
  for (Part* part = first; part != nullptr && PartStart(part) < left; part = part->Next()) {
    Event* event = part->restartCursor;
    if (event == nullptr || part->holdCount > 0) continue;
    const PartRoute route = RouteOf(part);
    if (route.silent) continue;
    const Ticks cutOff = PartCutOff(part);
    // restartBase counts from the composition's start, like the locators, so the origin is not
    // added here; it is added below for the loop base.
    for (; event != nullptr && part->restartBase + event->position == left; event = event->Next()) {
      ScheduleRouted(player, *event, route, cutOff);
    }
  }
  // Parts still filed at the wrap keep their flag although their nodes are in the old wheel.
  // StartDueParts would skip them on the next round if it were not cleared.
  MarkUnscheduled(composition, right);
  for (Part* part = first; part != nullptr && PartStart(part) < left; part = part->Next()) {
    Event* event = part->restartCursor;
    if (event == nullptr || part->holdCount > 0) continue;
    while (event != nullptr && part->restartBase + event->position <= left) event = event->Next();
    Ticks loopBase = SongTime(static_cast<std::int64_t>(state.compositionOrigin) + part->restartBase);
    if (event == nullptr) event = NextPass(part->sequence, loopBase);
    if (event != nullptr) FilePartAt(part, event, loopBase);
  }
  // A part starting exactly at the left locator is in neither loop; it becomes the next part and
  // is left to StartDueParts.
  FindNextPartFrom(FirstPartStartingAtOrAfter(composition, left), state.compositionOrigin);
}

// Works in two stages: up to the switch it only sends the initial events that are due, and on the
// very tick of the switch it changes compositions. The switch time is compared with the tick
// counter, which a cycle wrap does not set back.
void SwitchQueuedComposition(SequencerPlayer& player) {
  PlayerPartState& state = PartState();
  Composition* queued = state.pendingSwitch;
  if (queued == nullptr) return;
  SendInitialEventsDue(player, queued);
  if (player.tickCounter != player.switchTime) return;

  SwitchPartWheel(player);
  CarryKeyMapParts(0);
  // Fetched before the queued composition is stored as the current one, since its parts have to be
  // unmarked afterwards.
  Composition* old = CurrentComposition();
  if (Project* project = queued->owner) StoreCurrentComposition(*project, queued);
  // The song position runs on and the new composition's position 0 is placed here. After a switch
  // at 6144 a part starting at 768 is due at 6912.
  state.compositionOrigin = state.songPosition;
  state.pendingSwitch = nullptr;
  player.switchTime = kEndless;
  player.initialCursor = nullptr;
  if (old != nullptr && old != queued) MarkUnscheduled(old, kEndless);
  MarkUnscheduled(queued, kEndless);
  StartSwitchedParts(player, queued);
  // Searches from 1 because StartSwitchedParts has dealt with the parts at 0, which would
  // otherwise start twice.
  FindNextPartFrom(FirstPartStartingAtOrAfter(queued, 1), state.compositionOrigin);
}

}  // namespace player_detail

// ---- GUI side

void HoldRealTime(bool on) {
  // Holds nest, as when HoldPartPlay calls SchedulePart inside its own, so each call with true
  // needs one with false.
  RealTimeGate& gate = ThePlayer().gate;
  if (on) {
    gate.Hold();
  } else {
    gate.Release();
    // A timer sleeping through quiet periods comes back to see the change.
    if (IsPlaying()) WakeRealTimeTimer();
  }
}

// Lets a part that is already under way join in at the song position. One that starts now or later
// is not filed, as StartDueParts will reach it.
void SchedulePart(Part* part) {
  if (part == nullptr || part->composition != CurrentComposition() || part->composition == nullptr) return;
  if (part->scheduled != 0 || part->holdCount > 0 || part->sequence == nullptr) return;
  HoldRealTime(true);
  const PlayerPartState& state = PartState();
  const Sequence* sequence = part->sequence;
  Ticks loopBase = SongTime(static_cast<std::int64_t>(PartStart(part)) + state.compositionOrigin);
  const std::int64_t end = HasEnd(part) ? static_cast<std::int64_t>(state.compositionOrigin) + PartEnd(part) : kEndless;
  if (loopBase < state.songPosition && state.songPosition < end && sequence->events != nullptr) {
    Ticks offset = state.songPosition - loopBase;
    // For a part from 0 with a looping sequence of 1536 ticks, song position 2000 gives an offset
    // of 464 and a loop base of 1536; an event at 500 then plays at 2036.
    if (Loops(sequence)) {
      offset = WrapTicks(offset, sequence->length);
      loopBase = state.songPosition - offset;
    }
    Event* cursor = FirstEventFrom(sequence, offset);
    if (cursor == nullptr) cursor = NextPass(sequence, loopBase);
    if (cursor != nullptr) FilePartAt(part, cursor, loopBase);
  }
  HoldRealTime(false);
}

void UnschedulePart(Part* part) {
  // A part that isn't filed must not get to RemovePartFromWheel, which counts an error when its
  // search finds nothing.
  if (part == nullptr || part->scheduled == 0) return;
  HoldRealTime(true);
  RemovePartFromWheel(part);
  HoldRealTime(false);
}

// Holds are counted, and only the release of the last one schedules the part again, from the
// current song position. A release without a hold changes nothing.
void HoldPartPlay(Part* part, bool on) {
  HoldRealTime(true);
  if (on) {
    UnschedulePart(part);
    ++part->holdCount;
  } else if (part->holdCount > 0 && --part->holdCount == 0) {
    SchedulePart(part);
  }
  HoldRealTime(false);
}

void HoldSequenceParts(Sequence* sequence, bool on) {
  HoldRealTime(true);
  if (on) {
    for (Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) {
      UnschedulePart(part);
      ++part->holdCount;
    }
    ++sequence->holdCount;
  } else {
    if (sequence->holdCount > 0) --sequence->holdCount;
    for (Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) {
      // The cursor is brought up to date for every part, even one still held otherwise, and before
      // SchedulePart may file it.
      UpdatePartCursor(part);
      if (part->holdCount > 0 && --part->holdCount == 0) SchedulePart(part);
    }
  }
  HoldRealTime(false);
}

void SetCycle(Composition* composition, Ticks left, Ticks right) {
  if (composition == nullptr) return;
  HoldRealTime(true);
  // The cursors are recomputed for the new left locator with the right one out of reach; the right
  // one is set last. A right locator at or before the left is stored as it is, and RunCycle then
  // doesn't wrap.
  composition->rightLocator = kEndless;
  composition->leftLocator = BeatStartOf(left);
  RecomputeCompositionCursors(composition);
  composition->rightLocator = BeatStartOf(right);
  HoldRealTime(false);
}

// Replaces any switch already queued; null cancels it. Time and cursor change together with the
// composition under one hold.
void QueueCompositionSwitch(Composition* composition, Ticks switchTime) {
  HoldRealTime(true);
  SequencerPlayer& player = ThePlayer();
  PartState().pendingSwitch = composition;
  player.switchTime = composition != nullptr ? switchTime : kEndless;
  player.initialCursor = composition != nullptr ? composition->initialEvents.events : nullptr;
  HoldRealTime(false);
}

// Afterwards tick counter and song position are equal and the origin is 0. Pending note-offs are
// not touched, so a playing player has to be stopped first, as LocateTo does.
void PositionPlayer(Ticks position) {
  HoldRealTime(true);
  SequencerPlayer& player = ThePlayer();
  PlayerPartState& state = PartState();
  position = std::max(position, 0);
  state.songPosition = position;
  player.tickCounter = position;
  state.compositionOrigin = 0;
  state.pendingSwitch = nullptr;
  player.switchTime = kEndless;
  player.initialCursor = nullptr;
  player.tickPhase = 0;
  player.pendingTicks = 1;
  player.clockIndex = 0;
  PublishPositions(position, position, 0);
  // Wheels are emptied and flags cleared before any part is filed, because SchedulePart ignores a
  // part still marked as scheduled.
  ClearAllWheels(player);
  if (Project* project = CurrentProject()) {
    for (Composition* c = project->compositions; c != nullptr; c = c->Next()) MarkUnscheduled(c, kEndless);
    MarkUnscheduled(&project->keyMap, kEndless);
  }
  state.nextPart = nullptr;
  state.nextPartTime = kEndless;
  if (Composition* composition = CurrentComposition()) {
    // Parts that began earlier and haven't ended join in midway; those starting right at the
    // position are left to nextPart.
    for (Part* part = composition->parts; part != nullptr && PartStart(part) < position; part = part->Next()) {
      if (PartEnd(part) > position) SchedulePart(part);
    }
    FindNextPartFrom(FirstPartStartingAtOrAfter(composition, position), 0);
  }
  HoldRealTime(false);
}

}  // namespace velto
