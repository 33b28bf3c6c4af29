#pragma once
// Sequences: named, time-ordered lists of events with a length.
#include <cstdint>
#include <type_traits>

#include "model/objects/Event.h"
#include "model/base/MusicalTime.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/PlayerId.h"

namespace velto {

class ObjectMemory;

struct Part;
struct Project;

inline constexpr int kObjectNameSize = 16;  // 15 characters and the terminator
inline constexpr std::uint16_t kInSequencePool = 0x02;  // sequence flag: listed in the pool

// A named event list (type code SQNC, pooled).
struct Sequence : Linked<Sequence> {
  Project* owner;                   // null while unlinked
  char name[kObjectNameSize];
  std::int16_t duplicate;           // -1 without namesakes, else 0, 1, 2 ... by arrival
  std::uint32_t preferredEditor;    // stored with the sequence, not used here
  Event* events;                    // first event
  Ticks length;                     // kEndless: does not loop
  Part* parts;                      // first of the parts that play it
  std::uint8_t holdCount;           // raised while edited under the player hold
  std::uint32_t eventIndex;         // serial of the events' index, 0 without
  Sequence* copiedFrom;             // for an undo copy: the sequence it copies

  Event* LastEvent() const;
};
static_assert(std::is_trivially_copyable_v<Sequence>);

// A new sequence; with a name it is named and linked into the project.
// Null on failure (reported through the one-second throttle).
Sequence* NewSequence(Project* project, const char* name);
// Clears the record: pool flag, endless length, duplicate number -1.
void InitSequence(Sequence* sequence);
// Makes `target` (created in the source's project when null, named `name`
// or the source's name) an exact copy of the source's flags, length and
// events; `name` renames a given target. Null on failure, nothing half made.
Sequence* CopySequence(const Sequence* source, Sequence* target, const char* name);
// Enters the project's list sorted by name and duplicate number, numbering namesakes.
void LinkSequence(Project* project, Sequence* sequence);
void UnlinkSequence(Sequence* sequence);
// Deletes the sequence, the parts that play it and what refers to it.
void DeleteSequence(Sequence* sequence);
// Frees every event.
void ClearSequence(Sequence* sequence);
// "Name", "Name(2)" or "Name(***)", in a buffer the next call overwrites.
const char* SequenceDisplayName(const Sequence* sequence);
// Whether any event, or more than one, has the selected flag.
bool SequenceHasSelection(const Sequence* sequence);
bool SequenceHasSeveralSelected(const Sequence* sequence);
// The player every event shares, or -1 (empty, or two differ).
PlayerId CommonEventPlayer(const Sequence* sequence);
// Parts plus mapped keys that play the sequence; with `show` a text window
// tells them when there are any.
int SequenceUsage(const Sequence* sequence, bool show);
// Raises (on) or lowers the sequence's hold; the real-time engine takes its
// parts out of the schedule meanwhile and recomputes them on release.
void HoldSequencePlay(Sequence* sequence, bool on);

void RelocateSequence(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckSequence(const void* data);

}  // namespace velto
