#pragma once
// A sparse index beside a long sequence's event list, so that an event finds
// its place by a binary search over anchors and a short walk instead of a
// walk from the head.
//
// The anchors are members of the list, about kEventsPerAnchor apart, the
// first always the head. The index lives outside the object memory; the
// sequence holds only its serial number, so a copied record, a record at a
// reused address and a list whose head changed behind the index's back all
// find no index and simply walk. Every anchor carries kIndexAnchor in its
// `indexMark`, so taking an event out of the list learns in O(1) whether an
// anchor must move. Anything that relinks a list other than through
// InsertEvent, RemoveEvent and EventBatch calls ForgetEventIndex (or
// RebuildEventIndex); the object check verifies every index against its list.
//
// Only the GUI thread edits sequences, so only it touches the indexes; the
// player walks the list itself and never sees them.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Event;
struct Sequence;

inline constexpr int kEventsPerAnchor = 16;
// A sequence keeps its index from its first event on. One that lost it (too
// many sequences edited since, the object memory moved) rebuilds it on the
// first walk from the head longer than this.
inline constexpr int kWalkThatBuildsIndex = 2 * kEventsPerAnchor;
inline constexpr std::uint8_t kIndexAnchor = 0x01;  // Event::indexMark bit

// Links `event` after every member that does not sort after it, as
// ObjectListInsert would from `start`, using and keeping the index.
void LinkEventInOrder(Sequence& sequence, Event* event, Event* start);
// Keeps the index right for an event about to leave the list.
void EventLeaving(Sequence& sequence, Event* event);
// The last event, found from the last anchor when there is an index.
Event* LastEventOf(const Sequence& sequence);
// The first event at or after `position`, found from the anchors when there
// is an index (so a view far into a long list does not walk all before
// it); null when every event lies before.
Event* FirstEventFrom(Sequence& sequence, Ticks position);

// After a list was relinked directly: its index is dropped and rebuilt by a
// later long walk.
void ForgetEventIndex(Sequence& sequence);
// After a whole list was linked at once (a batch): indexed anew from its head.
void RebuildEventIndex(Sequence& sequence);
// Every index goes: the object memory is about to move or was reset.
void ForgetAllEventIndexes();

// True when the sequence has no index, or when every anchor is a marked
// member of its list, none twice, the first the head. For the object check.
bool EventIndexIsSound(const Sequence& sequence);
// Anchors of the sequence's index (0 without one). For tests and benchmarks.
int EventIndexAnchorCount(const Sequence& sequence);

// A count that moves whenever any event list is relinked (everything above,
// which every relink goes through) or an event's shown mark changes, so that
// a view keeping its own table of shown events knows when to make it anew.
std::uint64_t EventListStamp();
void StampEventListChange();

}  // namespace velto
