#pragma once
// Compositions: parts arranged on 128 tracks, with locators, initial events,
// track players, mutes and solos.
#include <cstdint>
#include <type_traits>

#include "model/base/MusicalTime.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Sequence.h"

namespace velto {

class ObjectMemory;

struct Project;

inline constexpr char kSongComposition = 'A';
inline constexpr char kLoopComposition = 'P';
inline constexpr char kKeyMapComposition = 'K';
inline constexpr Ticks kNewSongRightLocator = 3840;

// A composition (type code ARNG, pooled).
struct Composition : Linked<Composition> {
  Project* owner;
  char name[kObjectNameSize];
  char type;                      // 'A' song, 'P' loop, 'K' keyboard map
  std::uint8_t storedByte;        // kept in the project file only
  std::uint8_t beatsPerBar;
  std::int8_t cycle;              // 0 off, -1 on
  Part* parts;                    // sorted by CompareParts
  Ticks leftLocator;
  Ticks rightLocator;
  Ticks lastSetPosition;
  Ticks lastStopPosition;
  Ticks cues[3];
  Part* firstPartAfterLeft;       // first part whose effective end lies after the left locator
  Part initialPart;               // embedded: plays the initial events, in no list
  Sequence initialEvents;         // embedded "Initial Events", endless
  std::int16_t arrangeValues[3];  // used by the arrangement windows: 12, 128, 16 (kHeaderOffsetValue)
  Composition* copiedFrom;        // for an undo copy: the composition it copies
  PlayerId trackPlayers[kTrackCount];   // -1 when the track has none
  std::uint8_t muteSolo[kTrackCount][2];  // per track: mute, solo
  std::uint8_t muteGroups[kTrackCount][16];
};
static_assert(std::is_trivially_copyable_v<Composition>);

// arrangeValues[kHeaderOffsetValue]: how many ticks before a switch to the
// composition its Initial Events start (0..959; a new one has 12).
inline constexpr int kHeaderOffsetValue = 0;
inline constexpr int kLongestHeaderOffset = 959;

// A new composition of `type`; with a name it is named and linked. Null on failure.
Composition* NewComposition(Project* project, char type, const char* name);
void InitComposition(Composition* composition, char type);
// Enters the project's list sorted by name (equal names in arrival order).
void LinkComposition(Project* project, Composition* composition);
void UnlinkComposition(Composition* composition);
void DeleteComposition(Composition* composition);
// Frees every part and the initial events.
void ClearComposition(Composition* composition);
// The n-th composition (from 0) of the current project that is not a copy.
Composition* NthComposition(int n);
// Whether at least one, or more than one, of its parts is selected.
bool HasSelectedParts(const Composition* composition);
bool HasSeveralSelectedParts(const Composition* composition);
// Lowest track at or above `from` that no part uses, or -1.
int FirstFreeTrack(const Composition* composition, int from);
// Highest track used by a part, or -1.
int HighestTrack(const Composition* composition);
void MakeFirstSelectedPartCurrent(Composition* composition);
// how: -1 select, 0 unselect, anything else toggle.
void SelectAllParts(Composition* composition, int how);
// The first part in list order whose effective end lies after the left locator.
Part* FindFirstPartAfterLeft(const Composition* composition);
// Recomputes the first part after the left locator and every restart cursor.
void RecomputeCompositionCursors(Composition* composition);
// A track's mute and solo counts (signed bytes), read by the player while
// it plays and written without the hold: one atomic byte each.
std::int8_t TrackMuteCount(const Composition* composition, int track);
std::int8_t TrackSoloCount(const Composition* composition, int track);
void SetTrackMuteCount(Composition* composition, int track, int count);
void SetTrackSoloCount(Composition* composition, int track, int count);
// Muted: the mute count above 0 and the solo count not above 0.
inline bool IsTrackMuted(const Composition* composition, int track) {
  return TrackMuteCount(composition, track) > 0 && TrackSoloCount(composition, track) <= 0;
}

// Sets the back-link of the part list and of the initial-events list.
void SetPartListBackLink(Composition* composition);
void ClearPartListBackLink(Composition* composition);

void RelocateComposition(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckComposition(const void* data);

}  // namespace velto
