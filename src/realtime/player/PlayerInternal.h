#pragma once
// Pieces of the player shared by its source files (not for other callers).
#include <cstdint>

#include "realtime/player/Player.h"

namespace velto::player_detail {

inline PlayerPartState& PartState() { return ThePlayerPartState(); }

// `later - earlier` in ticks, right across the 32-bit wrap of TickCounter.
inline std::int32_t TickDistance(Ticks later, Ticks earlier) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}
inline Ticks TickAfter(Ticks value, std::int64_t delta) {
  return static_cast<Ticks>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(delta));
}

// A sequence loops when its length is a real, positive length.
inline bool Loops(const Sequence* sequence) {
  return sequence != nullptr && sequence->length > 0 && sequence->length < kEndless;
}
inline bool HasEnd(const Part* part) { return PartEnd(part) < kEndless; }
// True when the track is muted (the composition's mute rule).
inline bool TrackSilent(const Composition* composition, int track) { return IsTrackMuted(composition, track); }
// Note-off cut-off of a part's events: endless, or the ticks to its end.
Ticks PartCutOff(const Part* part);

// Wheels (PlayerWheels.cpp).
bool ScheduleNoteOff(SequencerPlayer& player, PlayerId destination, std::uint32_t word, std::int64_t length);
void RunNoteOffWheel(SequencerPlayer& player);
void AdvanceNoteOffWheel(SequencerPlayer& player);
void AdvancePartWheel(SequencerPlayer& player);
// Detaches the chain of the active wheel's current slot.
WheelNode* TakeCurrentPartSlot(SequencerPlayer& player);
void ReleaseWheelNode(SequencerPlayer& player, WheelNode* node);
WheelNode* TakeWheelNode(SequencerPlayer& player);
void SwitchPartWheel(SequencerPlayer& player);
void ClearWheelLeftBehind(SequencerPlayer& player);
void ClearAllWheels(SequencerPlayer& player);
void ResetNoteOffPool(SequencerPlayer& player);
void ResetWheelNodePool(SequencerPlayer& player);

// Parts (PlayerParts.cpp).
void SwitchQueuedComposition(SequencerPlayer& player);
void RunCycle(SequencerPlayer& player);
void StartDueParts(SequencerPlayer& player);
void PlayPartEvents(SequencerPlayer& player);
// Files a part whose next event is `cursor` of the pass starting at `loopBase`.
void FilePartAt(Part* part, Event* cursor, Ticks loopBase);

// Keys of the keyboard map playing when the part wheel switches (a cycle
// wrap, a composition switch) go on in the new wheel, their times moved by
// the jump of the song position (KeyMapPlayer.cpp).
void CarryKeyMapParts(Ticks jump);

// Look-ahead (PlayerLookAhead.cpp): how many of the coming ticks, counted
// from the next one PlayOneTick plays, pass before one that could act (at
// most `limit`).
std::int32_t FirstActingTick(const SequencerPlayer& player, std::int32_t limit);

// Events (PlayerSchedule.cpp).
void PlayMetronomeClick(SequencerPlayer& player);
void SendMidiClock(SequencerPlayer& player);

}  // namespace velto::player_detail
