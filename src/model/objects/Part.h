#pragma once
// Parts: a sequence placed on one track of a composition between two ticks.
#include <cstdint>
#include <type_traits>

#include "model/objects/Event.h"
#include "model/base/MusicalTime.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/PlayerId.h"

namespace velto {

class ObjectMemory;

struct Composition;
struct Sequence;

inline constexpr int kTrackCount = 128;
inline constexpr std::uint32_t kNotesStopAtPartEnd = 0x01;  // Part::options bit

// A part (type code PART, pooled).
struct Part : Linked<Part> {
  Composition* composition;   // the owner
  std::uint8_t mode;          // 0; 'C' for keyboard-map parts
  std::uint8_t track;         // 0 to 127
  std::uint8_t muteCount;     // muted while above 0
  // Added to the key and to the velocity of every note the part plays;
  // signed bytes, read by the player while the GUI writes them.
  std::uint8_t transpose;
  std::uint8_t velocityOffset;
  PlayerId player;            // own player, default OwnPlayerId
  Ticks start;
  Ticks end;                  // exclusive; kEndless
  std::int16_t shift;         // added to start and end
  Sequence* sequence;
  Part* nextOfSequence;       // the sequence's chain of parts
  Part* previousOfSequence;   // null for the chain's first part
  // Written by the player; repaired here when events go away.
  Event* playCursor;
  Ticks playTime;
  Ticks loopBase;
  std::uint8_t scheduled;
  std::uint8_t holdCount;
  // Where playback from the composition's left locator begins.
  Event* restartCursor;
  Ticks restartBase;
  std::uint32_t options;      // kNotesStopAtPartEnd
};
static_assert(std::is_trivially_copyable_v<Part>);

Part* NewPart();
// Clears the record: player OwnPlayerId, end 960, play time endless, notes stop at the end.
void InitPart(Part* part);
// Links into the composition's list (searching from `start`), the sequence's
// chain and playback.
void InsertPart(Composition* composition, Part* part, Part* start);
// Unlinks from both (not freed).
void RemovePart(Part* part);
// Moves a part of a composition by `delta` ticks (start, and end unless
// endless), re-sorting it into the list from `start`; it stays in its
// sequence's chain, so moving many parts costs no walk of the chains.
void MovePartInTime(Part* part, Ticks delta, Part* start);
void FreePart(Part* part);
void LinkPartToSequence(Part* part);
void UnlinkPartFromSequence(Part* part);
void SetPartSequence(Part* part, Sequence* sequence);
void SetPartLength(Part* part, Ticks end);
// Effective start and end: with the shift, never below 0; endless stays endless.
Ticks PartStart(const Part* part);
Ticks PartEnd(const Part* part);
PlayerId PartPlayer(const Part* part);
void UpdatePartCursor(Part* part);
int CompareParts(const Part* a, const Part* b);
// True for a part embedded in a keyboard-map composition.
bool IsKeyMapPart(const Part* part);
// A key of the keyboard map lets go of its sequence (the part stays, as it
// is embedded in the project): out of the schedule and the chain, no cursor.
void DetachKeyMapPart(Part* part);

// The part's mute count, a signed byte (0 audible). The player reads it
// while it plays and the GUI writes it without the hold, so both go
// through these, one atomic byte each.
std::int8_t PartMuteCount(const Part* part);
void SetPartMuteCount(Part* part, int count);
inline bool IsPartMuted(const Part* part) { return PartMuteCount(part) != 0; }
// The transpose (semitones) and velocity offset, shared with the player the same way.
std::int8_t PartTranspose(const Part* part);
void SetPartTranspose(Part* part, int semitones);
std::int8_t PartVelocityOffset(const Part* part);
void SetPartVelocityOffset(Part* part, int offset);

void RelocatePart(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckPart(const void* data);

}  // namespace velto
