/*
 * Links and unlinks items through pointer fields found by byte offset, so the same functions serve
 * records of any layout. ListLink and SetListLink make every access to those fields; the other
 * functions only rearrange links and the head word, and neither allocate nor free items.
 */
#include "kernel/memory/Lists.h"

#include <cstring>

namespace velto {

// Copying the bytes reads the pointer without needing alignment or a known type at that offset.
void* ListLink(const void* item, int offset) {
  void* link = nullptr;
  std::memcpy(&link, static_cast<const unsigned char*>(item) + offset, sizeof link);
  return link;
}

void SetListLink(void* item, int offset, void* link) {
  std::memcpy(static_cast<unsigned char*>(item) + offset, &link, sizeof link);
}

void ListInsert(void** head, void* item, void* start, int previousOffset, int nextOffset, ListCompare compare) {
  void* predecessor = nullptr;
  // The walk only goes forward, so a start that sorts after the item is dropped and the search
  // begins at the head.
  if (start != nullptr && (compare == nullptr || compare(start, item) <= 0)) predecessor = start;
  void* following = predecessor != nullptr ? ListLink(predecessor, nextOffset) : *head;
  if (compare != nullptr) {
    // Equal items are passed over: a new 3 put into 1, 3, 5 lands between 3 and 5.
    while (following != nullptr && compare(item, following) >= 0) {
      predecessor = following;
      following = ListLink(following, nextOffset);
    }
  }
  SetListLink(item, nextOffset, following);
  if (previousOffset != kNoPreviousLink) {
    if (following != nullptr) SetListLink(following, previousOffset, item);
    SetListLink(item, previousOffset, predecessor);
  }
  if (predecessor != nullptr) {
    SetListLink(predecessor, nextOffset, item);
  } else {
    *head = item;
  }
}

void ListUnlink(void** head, void* predecessor, void* item, int nextOffset) {
  void* following = ListLink(item, nextOffset);
  if (predecessor != nullptr) {
    SetListLink(predecessor, nextOffset, following);
  } else if (*head == item) {
    *head = following;
  }
}

void ListUnlink(void** head, void* item, int nextOffset) {
  void* predecessor = nullptr;
  for (void* at = *head; at != item; at = ListLink(at, nextOffset)) {
    if (at == nullptr) return;  // not in the list
    predecessor = at;
  }
  ListUnlink(head, predecessor, item, nextOffset);
}

// The item must be in this list: a null previous link is taken to mean it is first, and the head
// is overwritten.
void ListRemove(void** head, void* item, int previousOffset, int nextOffset) {
  void* predecessor = ListLink(item, previousOffset);
  void* following = ListLink(item, nextOffset);
  if (predecessor != nullptr) {
    SetListLink(predecessor, nextOffset, following);
  } else {
    *head = following;
  }
  if (following != nullptr) SetListLink(following, previousOffset, predecessor);
}

}  // namespace velto
