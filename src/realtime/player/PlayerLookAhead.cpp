// How far ahead the player is sure to do nothing: the first of the coming
// ticks at which PlayOneTick could send an event or change the song's
// course. The timer-clocked engine sleeps through the periods before it.
// Every test here must match a step of PlayOneTick; a tick taken for
// acting when it does not only costs a wake-up, the other way round an
// event would leave late.
#include "model/objects/Project.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/PlayerInternal.h"

namespace velto::player_detail {

namespace {

// The song position at which the cycle wraps, or -1 without a cycle.
std::int64_t CycleEnd(const PlayerPartState& state) {
  const Composition* composition = CurrentComposition();
  if (composition == nullptr || composition->cycle == 0) return -1;
  if (composition->rightLocator <= composition->leftLocator) return -1;
  return static_cast<std::int64_t>(state.compositionOrigin) + composition->rightLocator;
}

}  // namespace

std::int32_t FirstActingTick(const SequencerPlayer& player, std::int32_t limit) {
  const PlayerPartState& state = PartState();
  // A count-in and a queued switch act on ticks of their own; both are short.
  if (player.countInTicks.load(std::memory_order_relaxed) > 0 || state.pendingSwitch != nullptr) return 0;
  limit = std::min(limit, kWheelSlots - 1);
  const std::int64_t cycleEnd = CycleEnd(state);
  const bool metronome = MetronomeOn();
  const bool clock = ClockPlayer() != NoPlayerId;
  const Ticks clockAt = clock ? ClockTableEntry(player.clockIndex) : 0;
  WheelNode* const* parts = player.wheels[player.activeWheel].begin;
  for (std::int32_t ahead = 0; ahead < limit; ++ahead) {
    const std::int64_t song = static_cast<std::int64_t>(state.songPosition) + ahead;
    const Ticks inBeat = static_cast<Ticks>(song % kTicksPerBeat);
    if ((metronome && inBeat == 0) || (clock && inBeat == clockAt)) return ahead;
    if (song == cycleEnd || (state.nextPart != nullptr && song == state.nextPartTime)) return ahead;
    if (player.noteOffSlots != nullptr && player.noteOffSlots[(player.noteOffSlot + ahead) % kWheelSlots] != nullptr) {
      return ahead;
    }
    if (parts != nullptr && parts[(player.partSlot + ahead) % kWheelSlots] != nullptr) return ahead;
    if (song + 1 >= kSongPositionLimit) return ahead;
  }
  return limit;
}

}  // namespace velto::player_detail
