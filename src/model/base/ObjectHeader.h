#pragma once
// The header every project object begins with, and the intrusive lists that
// connect the objects through it.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "kernel/bytes/FourCC.h"

namespace velto {

// Flag bits of the header's flag word. Bit 0 means "selected" on every type;
// the others are the edit flags of events and parts.
enum EditFlag : std::uint16_t {
  kSelected = 0x01,
  kInRange = 0x02,
  kMarked = 0x04,
  kShown = 0x08,
  kChanged = 0x10,
};

// Type codes of the project objects.
inline constexpr FourCC kEventCode = MakeCode("EVNT");
inline constexpr FourCC kSysexCode = MakeCode("SYSX");
inline constexpr FourCC kSequenceCode = MakeCode("SQNC");
inline constexpr FourCC kPartCode = MakeCode("PART");
inline constexpr FourCC kCompositionCode = MakeCode("ARNG");
inline constexpr FourCC kMfdrCode = MakeCode("MFDR");
inline constexpr FourCC kPatchCode = MakeCode("PACH");
inline constexpr FourCC kProgramCode = MakeCode("PROG");
inline constexpr FourCC kWaveCode = MakeCode("WAVE");
inline constexpr FourCC kPlugInCode = MakeCode("APIN");
inline constexpr FourCC kProjectCode = MakeCode("PROJ");

// The common beginning of every project object type except SysexData. The
// owner follows in each type with its own type (events keep their player
// there). `previous` of a list's first member is null, except between the
// two halves of a memory reorganisation, when it points back at the owner
// whose field heads the list (the back-link), so that a moved first member
// can find the head to repair.
struct ObjectHeader {
  FourCC tag;
  std::uint32_t word;
  ObjectHeader* next;
  ObjectHeader* previous;
  std::uint16_t flags;

  bool IsSelected() const { return (flags & kSelected) != 0; }
};

// Typed access to the links of a list whose members are all of type Self.
template <class Self>
struct Linked : ObjectHeader {
  Self* Next() const { return static_cast<Self*>(next); }
  // Null for the first member (also while it carries a back-link).
  Self* Previous() const {
    return previous != nullptr && previous->tag == tag ? static_cast<Self*>(previous) : nullptr;
  }
};

// Orders two members: negative, zero or positive.
template <class T>
using MemberCompare = int (*)(const T* a, const T* b);

// Links `item` between two neighbours of a list (either may be null).
template <class T>
void ObjectListLinkBetween(T** head, T* item, T* before, T* after) {
  item->next = after;
  item->previous = before;
  if (after != nullptr) after->previous = item;
  if (before != nullptr) {
    before->next = item;
  } else {
    *head = item;
  }
}

// Inserts `item` into the list headed by `*head`. Without a compare function
// the item goes after `start` (or first). With one, the search begins after
// `start` unless `start` sorts after the item, then at the head; the item is
// placed after every member that compares equal to it.
template <class T>
void ObjectListInsert(T** head, T* item, T* start, MemberCompare<T> compare) {
  T* before = nullptr;
  if (start != nullptr && (compare == nullptr || compare(start, item) <= 0)) before = start;
  T* after = before != nullptr ? before->Next() : *head;
  if (compare != nullptr) {
    while (after != nullptr && compare(item, after) >= 0) {
      before = after;
      after = after->Next();
    }
  }
  ObjectListLinkBetween(head, item, before, after);
}

// Links the `items` into the sorted list headed by `*head` in one pass after
// one stable sort: each goes after every member that compares equal to it
// (the list's own first, then the items in their given order), as inserting
// them one by one would place them, but in n log n whatever their order.
template <class T>
void ObjectListMerge(T** head, std::vector<T*>& items, MemberCompare<T> compare) {
  std::stable_sort(items.begin(), items.end(), [compare](const T* a, const T* b) { return compare(a, b) < 0; });
  T* before = nullptr;
  T* after = *head;
  for (T* item : items) {
    while (after != nullptr && compare(item, after) >= 0) {
      before = after;
      after = after->Next();
    }
    ObjectListLinkBetween(head, item, before, after);
    before = item;
  }
}

// Takes `item` out of the list headed by `*head`; its own links are cleared.
template <class T>
void ObjectListRemove(T** head, T* item) {
  T* before = static_cast<T*>(item->previous);
  if (before != nullptr && before->tag == item->tag) {
    before->next = item->next;
  } else {
    *head = item->Next();
  }
  if (item->next != nullptr) item->next->previous = item->previous;
  item->next = nullptr;
  item->previous = nullptr;
}

// The members of the list that starts at `head`.
template <class T>
int ObjectListCount(const T* head) {
  int count = 0;
  for (; head != nullptr; head = head->Next()) ++count;
  return count;
}

// Appends `item` after `last` (or as the first member when `last` is null).
template <class T>
void ObjectListAppend(T** head, T* last, T* item) {
  ObjectListInsert<T>(head, item, last, nullptr);
}

// The relocation rule of every list: a moved member repairs the pointer that
// pointed at it (the owner's head when its previous is null or a back-link to
// an object of tag `ownerTag`, else its predecessor's next) and its
// successor's previous. The moved bytes already sit at `moved`.
template <class T>
void RelinkMovedMember(T* moved, T** headWhenFirst) {
  ObjectHeader* before = moved->previous;
  if (before == nullptr || before->tag != moved->tag) {
    if (headWhenFirst != nullptr) *headWhenFirst = moved;
  } else {
    before->next = moved;
  }
  if (moved->next != nullptr) moved->next->previous = moved;
}

}  // namespace velto
