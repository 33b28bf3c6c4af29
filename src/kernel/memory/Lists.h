#pragma once
// Intrusive lists of records of any type, linked through pointer fields at
// fixed byte offsets inside the items. A list is named by the address of its
// head word (the first item, null when empty); null ends the list.
#include <cstddef>

namespace velto {

// Compare of two items: negative, zero or positive.
using ListCompare = int (*)(const void* a, const void* b);

inline constexpr int kNoPreviousLink = -1;

// Inserts `item`. The search begins after `start` when it is given and (no
// compare is given, or compare(start, item) <= 0), else at the head. Without
// compare the item goes right there; with compare it goes before the first
// item that sorts after it (after equal ones). previousOffset is
// kNoPreviousLink for singly linked lists.
void ListInsert(void** head, void* item, void* start, int previousOffset, int nextOffset, ListCompare compare);

// Unlinks `item` from a singly linked list; `predecessor` is the item before
// it (null when it is first). An item not in the list is left alone.
void ListUnlink(void** head, void* predecessor, void* item, int nextOffset);
// The same, searching the predecessor from the head.
void ListUnlink(void** head, void* item, int nextOffset);

// Unlinks `item` from a doubly linked list; the item's own links stay.
void ListRemove(void** head, void* item, int previousOffset, int nextOffset);

// The link stored at `offset` inside an item, and storing one.
void* ListLink(const void* item, int offset);
void SetListLink(void* item, int offset, void* link);

}  // namespace velto
