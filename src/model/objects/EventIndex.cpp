#include "model/objects/EventIndex.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

#include "model/objects/Event.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// An anchor and the members from it up to the next anchor. The counts only
// decide when a stretch is split; the walks never trust them.
// Its position is kept here too, so that the search touches no event
// until the end; an edit in place may make it stale, which costs speed only.
struct Anchor {
  Event* event;
  Ticks position;
  std::uint32_t count;
};

struct Index {
  std::uint32_t serial = 0;  // 0: the slot is free
  const Sequence* owner = nullptr;
  std::uint64_t lastUse = 0;
  std::vector<Anchor> anchors;
};

// A sequence keeps its index from its first event on, or from the batch
// that filled it; when more sequences than this are edited, the least
// recently used index makes room, and its sequence walks again until a long
// walk rebuilds it.
constexpr std::size_t kIndexSlots = 64;

// A serial names its slot (serial % kIndexSlots), so that finding a
// sequence's index costs one look, not a search of the table.
struct IndexTable {
  std::array<Index, kIndexSlots> slots;
  std::uint32_t lastRound = 0;
  std::uint64_t clock = 0;
};

IndexTable& TheIndexTable() {
  static IndexTable table;
  return table;
}

constexpr std::size_t kNoAnchor = static_cast<std::size_t>(-1);

std::uint64_t& ListStamp() {
  static std::uint64_t stamp = 0;
  return stamp;
}

bool IsMarked(const Event* event) { return (event->indexMark & kIndexAnchor) != 0; }
void Mark(Event* event) { event->indexMark |= kIndexAnchor; }
void Unmark(Event* event) { event->indexMark &= static_cast<std::uint8_t>(~kIndexAnchor); }

void Release(Index& index) {
  index.serial = 0;
  index.owner = nullptr;
  std::vector<Anchor>().swap(index.anchors);
}

// The slot the sequence's serial names, when it was made for this record.
Index* Find(const Sequence& sequence) {
  if (sequence.eventIndex == 0) return nullptr;
  Index& index = TheIndexTable().slots[sequence.eventIndex % kIndexSlots];
  return index.serial == sequence.eventIndex && index.owner == &sequence ? &index : nullptr;
}

// An index describes its list while its first anchor is still the head.
bool Describes(const Index& index, const Sequence& sequence) {
  return !index.anchors.empty() && index.anchors.front().event == sequence.events;
}

// The sequence's index, dropped when its list changed head behind its back.
Index* Usable(Sequence& sequence) {
  Index* index = Find(sequence);
  if (index == nullptr) return nullptr;
  if (!Describes(*index, sequence)) {
    Release(*index);
    sequence.eventIndex = 0;
    return nullptr;
  }
  index->lastUse = ++TheIndexTable().clock;
  return index;
}

Index& Acquire(Sequence& sequence) {
  IndexTable& table = TheIndexTable();
  ForgetEventIndex(sequence);
  std::size_t chosen = 0;
  for (std::size_t slot = 0; slot < kIndexSlots; ++slot) {
    if (table.slots[slot].serial == 0) {
      chosen = slot;
      break;
    }
    if (table.slots[slot].lastUse < table.slots[chosen].lastUse) chosen = slot;
  }
  Index& index = table.slots[chosen];
  Release(index);
  // Serials of one slot differ by whole rounds of the table; 0 is never one.
  const std::uint32_t rounds = std::numeric_limits<std::uint32_t>::max() / kIndexSlots;
  if (++table.lastRound >= rounds) table.lastRound = 1;
  index.serial = static_cast<std::uint32_t>(table.lastRound * kIndexSlots + chosen);
  index.owner = &sequence;
  index.lastUse = ++table.clock;
  sequence.eventIndex = index.serial;
  return index;
}

// Anchors every kEventsPerAnchor members; every other mark is cleared.
void Build(Sequence& sequence) {
  if (sequence.events == nullptr) return;
  Index& index = Acquire(sequence);
  for (Event* event = sequence.events; event != nullptr; event = event->Next()) {
    if (index.anchors.empty() || index.anchors.back().count == kEventsPerAnchor) {
      index.anchors.push_back({event, event->position, 0});
      Mark(event);
    } else {
      Unmark(event);
    }
    ++index.anchors.back().count;
  }
}

// The number of anchors for which `before` holds, found by halving; the
// anchors are in list order, so `before` holds for a first stretch of them.
// (Written out so that an order upset by an in-place edit only costs speed.)
template <class Before>
std::size_t CountBefore(const std::vector<Anchor>& anchors, Before before) {
  std::size_t low = 0;
  std::size_t high = anchors.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (before(anchors[middle])) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// The last anchor that does not sort after `event`, or kNoAnchor.
std::size_t StretchOf(const Index& index, const Event& event) {
  const std::vector<Anchor>& anchors = index.anchors;
  const Ticks position = event.position;
  std::size_t after = CountBefore(anchors, [position](const Anchor& anchor) { return anchor.position <= position; });
  while (after > 0 && CompareEvents(anchors[after - 1].event, &event) > 0) --after;
  return after == 0 ? kNoAnchor : after - 1;
}

// Where `event` stands among the anchors, or kNoAnchor. Only marked events
// are looked up: among the anchors of its position, else among all.
std::size_t FindAnchor(const Index& index, const Event* event) {
  if (!IsMarked(event)) return kNoAnchor;
  const std::vector<Anchor>& anchors = index.anchors;
  const Ticks position = event->position;
  std::size_t i = CountBefore(anchors, [position](const Anchor& anchor) { return anchor.position < position; });
  for (; i < anchors.size() && anchors[i].position == position; ++i) {
    if (anchors[i].event == event) return i;
  }
  for (i = 0; i < anchors.size(); ++i) {
    if (anchors[i].event == event) return i;
  }
  return kNoAnchor;
}

// Puts a new anchor kEventsPerAnchor members into a stretch grown too long.
void Split(Index& index, std::size_t stretch) {
  Event* event = index.anchors[stretch].event;
  for (std::uint32_t walked = 1; walked <= kEventsPerAnchor; ++walked) {
    event = event->Next();
    if (event == nullptr || FindAnchor(index, event) != kNoAnchor) {
      index.anchors[stretch].count = walked;  // the count was wrong
      return;
    }
  }
  Anchor& anchor = index.anchors[stretch];
  const std::uint32_t rest = anchor.count - kEventsPerAnchor;
  anchor.count = kEventsPerAnchor;
  Mark(event);
  index.anchors.insert(index.anchors.begin() + static_cast<std::ptrdiff_t>(stretch) + 1, Anchor{event, event->position, rest});
}

void CountLinked(Index& index, std::size_t stretch, Sequence& sequence, Event* event) {
  if (sequence.events == event) {
    // A new head takes over the first anchor.
    Anchor& first = index.anchors.front();
    Unmark(first.event);
    first.event = event;
    first.position = event->position;
    Mark(event);
    stretch = 0;
  } else if (stretch == kNoAnchor) {
    stretch = 0;
  }
  if (++index.anchors[stretch].count > 2 * kEventsPerAnchor) Split(index, stretch);
}

void AnchorLeaving(Index& index, std::size_t at, Sequence& sequence, Event* event) {
  std::vector<Anchor>& anchors = index.anchors;
  Event* successor = event->Next();
  if (successor != nullptr && FindAnchor(index, successor) == kNoAnchor) {
    anchors[at].event = successor;
    anchors[at].position = successor->position;
    Mark(successor);
    if (anchors[at].count > 1) --anchors[at].count;
    return;
  }
  if (at == 0 && successor == nullptr) {
    Release(index);
    sequence.eventIndex = 0;
    return;
  }
  if (at > 0) anchors[at - 1].count += anchors[at].count - 1;
  anchors.erase(anchors.begin() + static_cast<std::ptrdiff_t>(at));
}

// True when `event` belongs right after `hint`: the hint does not sort
// after it and its successor does. Appending in time order takes this way.
bool FitsAfter(const Event* hint, const Event* event) {
  if (hint == nullptr || CompareEvents(hint, event) > 0) return false;
  const Event* successor = hint->Next();
  return successor == nullptr || CompareEvents(event, successor) < 0;
}

// The stretch a member linked between `before` and `after` was counted in.
std::size_t StretchLinked(const Index& index, const Event& event, const Event* after) {
  return after == nullptr ? index.anchors.size() - 1 : StretchOf(index, event);
}

}  // namespace

void LinkEventInOrder(Sequence& sequence, Event* event, Event* start) {
  StampEventListChange();
  Unmark(event);
  if (sequence.events == nullptr) {
    // The first event starts the index, which the sequence then keeps as it grows.
    ObjectListLinkBetween(&sequence.events, event, static_cast<Event*>(nullptr), static_cast<Event*>(nullptr));
    Acquire(sequence).anchors.push_back({event, event->position, 1});
    Mark(event);
    return;
  }
  Index* index = Usable(sequence);
  if (FitsAfter(start, event)) {
    Event* after = start->Next();
    ObjectListLinkBetween(&sequence.events, event, start, after);
    if (index != nullptr) CountLinked(*index, StretchLinked(*index, *event, after), sequence, event);
    return;
  }
  const std::size_t stretch = index != nullptr ? StretchOf(*index, *event) : kNoAnchor;
  Event* before = stretch != kNoAnchor ? index->anchors[stretch].event : nullptr;
  // The caller's hint wins when it is nearer.
  if (start != nullptr && CompareEvents(start, event) <= 0 && (before == nullptr || CompareEvents(start, before) > 0)) {
    before = start;
  }
  Event* after = before != nullptr ? before->Next() : sequence.events;
  int walked = 0;
  while (after != nullptr && CompareEvents(event, after) >= 0) {
    before = after;
    after = after->Next();
    ++walked;
  }
  ObjectListLinkBetween(&sequence.events, event, before, after);
  if (index != nullptr) {
    CountLinked(*index, stretch, sequence, event);
  } else if (walked > kWalkThatBuildsIndex) {
    Build(sequence);
  }
}

void EventLeaving(Sequence& sequence, Event* event) {
  StampEventListChange();
  Index* index = Usable(sequence);
  if (index == nullptr) return;
  const std::size_t at = FindAnchor(*index, event);
  Unmark(event);
  if (at != kNoAnchor) {
    AnchorLeaving(*index, at, sequence, event);
    return;
  }
  const std::size_t stretch = StretchOf(*index, *event);
  Anchor& anchor = index->anchors[stretch == kNoAnchor ? 0 : stretch];
  if (anchor.count > 1) --anchor.count;
}

Event* LastEventOf(const Sequence& sequence) {
  Event* last = sequence.events;
  if (const Index* index = Find(sequence); index != nullptr && Describes(*index, sequence)) {
    last = index->anchors.back().event;
  }
  while (last != nullptr && last->next != nullptr) last = last->Next();
  return last;
}

Event* FirstEventFrom(Sequence& sequence, Ticks position) {
  Event* event = sequence.events;
  if (Index* index = Usable(sequence); index != nullptr) {
    // The anchors' own positions, not the copies, which an edit in place may have left stale.
    const std::size_t before = CountBefore(
        index->anchors, [position](const Anchor& anchor) { return anchor.event->position < position; });
    if (before > 0) event = index->anchors[before - 1].event;
  }
  while (event != nullptr && event->position < position) event = event->Next();
  return event;
}

void ForgetEventIndex(Sequence& sequence) {
  StampEventListChange();
  if (Index* index = Find(sequence)) Release(*index);
  sequence.eventIndex = 0;
}

void RebuildEventIndex(Sequence& sequence) {
  StampEventListChange();
  if (sequence.events == nullptr) {
    ForgetEventIndex(sequence);
    return;
  }
  Build(sequence);
}

void ForgetAllEventIndexes() {
  StampEventListChange();
  for (Index& index : TheIndexTable().slots) Release(index);
}

bool EventIndexIsSound(const Sequence& sequence) {
  const Index* index = Find(sequence);
  if (index == nullptr || !Describes(*index, sequence)) return true;  // never used as it stands
  std::vector<const Event*> anchors;
  anchors.reserve(index->anchors.size());
  for (const Anchor& anchor : index->anchors) {
    if (!IsMarked(anchor.event)) return false;
    anchors.push_back(anchor.event);
  }
  std::sort(anchors.begin(), anchors.end(), std::less<>());
  if (std::adjacent_find(anchors.begin(), anchors.end()) != anchors.end()) return false;
  std::size_t members = 0;
  for (const Event* event = sequence.events; event != nullptr; event = event->Next()) {
    if (std::binary_search(anchors.begin(), anchors.end(), event, std::less<>())) ++members;
  }
  return members == anchors.size();
}

int EventIndexAnchorCount(const Sequence& sequence) {
  const Index* index = Find(sequence);
  return index != nullptr && Describes(*index, sequence) ? static_cast<int>(index->anchors.size()) : 0;
}

std::uint64_t EventListStamp() { return ListStamp(); }

void StampEventListChange() { ++ListStamp(); }

}  // namespace velto
