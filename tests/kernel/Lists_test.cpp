/*
 * Exercises list functions that keep their links inside the items and find them through byte
 * offsets, so they need no knowledge of the item type. The fixture builds a sorted, doubly linked
 * list through ListInsert, and the tests then insert or remove items and compare the order of
 * their tags. A separate test covers lists without back links.
 */
#include "kernel/memory/Lists.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace velto {
namespace {

struct Item {
  int value;
  int tag;
  Item* next;
  Item* previous;
};

constexpr int kNext = offsetof(Item, next);
constexpr int kPrevious = offsetof(Item, previous);

// The sign gives the order and 0 means equal; the small values used here keep the subtraction from
// overflowing.
int ByValue(const void* a, const void* b) {
  return static_cast<const Item*>(a)->value - static_cast<const Item*>(b)->value;
}

// Returns tags because equal values could not be told apart, and checks on the way that each back
// link names the item just passed, null for the head.
std::vector<int> Tags(Item* head) {
  std::vector<int> tags;
  Item* previous = nullptr;
  for (Item* at = head; at != nullptr; previous = at, at = at->next) {
    EXPECT_EQ(at->previous, previous);
    tags.push_back(at->tag);
  }
  return tags;
}

class ListsTest : public ::testing::Test {
 protected:
  // Values 3, 1, 5, 3 carry tags 0 to 3, so the sorted list reads 1, 0, 3, 2 by tag. The fifth
  // item stays free for the tests.
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      items[i] = Item{values[i], i, nullptr, nullptr};
      ListInsert(reinterpret_cast<void**>(&head), &items[i], nullptr, kPrevious, kNext, ByValue);
    }
  }
  const int values[4] = {3, 1, 5, 3};
  Item items[5];
  Item* head = nullptr;
};

TEST_F(ListsTest, SortedInsertPlacesEqualItemsAfterOthers) {
  EXPECT_EQ(Tags(head), (std::vector<int>{1, 0, 3, 2}));
  items[4] = Item{3, 4, nullptr, nullptr};
  ListInsert(reinterpret_cast<void**>(&head), &items[4], nullptr, kPrevious, kNext, ByValue);
  EXPECT_EQ(Tags(head), (std::vector<int>{1, 0, 3, 4, 2}));
}

TEST_F(ListsTest, InsertAfterStartWithoutCompare) {
  items[4] = Item{99, 4, nullptr, nullptr};
  // Without a compare function the item goes directly behind the given start, although 99 would
  // sort last; with a null start, as below, it becomes the head.
  ListInsert(reinterpret_cast<void**>(&head), &items[4], &items[0], kPrevious, kNext, nullptr);
  EXPECT_EQ(Tags(head), (std::vector<int>{1, 0, 4, 3, 2}));
  Item first{0, 5, nullptr, nullptr};
  ListInsert(reinterpret_cast<void**>(&head), &first, nullptr, kPrevious, kNext, nullptr);
  EXPECT_EQ(Tags(head), (std::vector<int>{5, 1, 0, 4, 3, 2}));
}

TEST_F(ListsTest, RemoveFromDoublyLinkedList) {
  ListRemove(reinterpret_cast<void**>(&head), &items[1], kPrevious, kNext);  // the first
  ListRemove(reinterpret_cast<void**>(&head), &items[3], kPrevious, kNext);  // a middle one
  ListRemove(reinterpret_cast<void**>(&head), &items[2], kPrevious, kNext);  // the last
  EXPECT_EQ(Tags(head), (std::vector<int>{0}));
}

TEST(Lists, UnlinkFromSinglyLinkedList) {
  Item items[3] = {{1, 0, nullptr, nullptr}, {2, 1, nullptr, nullptr}, {3, 2, nullptr, nullptr}};
  Item* head = nullptr;
  // With kNoPreviousLink no back link is kept, so Tags, which checks them, cannot be used on this
  // list.
  for (Item& item : items) ListInsert(reinterpret_cast<void**>(&head), &item, nullptr, kNoPreviousLink, kNext, ByValue);
  ListUnlink(reinterpret_cast<void**>(&head), &items[1], kNext);
  EXPECT_EQ(head->next, &items[2]);
  // This overload is told the predecessor; null says that the item is the head, so head itself
  // must move on.
  ListUnlink(reinterpret_cast<void**>(&head), nullptr, &items[0], kNext);
  EXPECT_EQ(head, &items[2]);
  Item stranger{9, 9, nullptr, nullptr};
  ListUnlink(reinterpret_cast<void**>(&head), &stranger, kNext);  // not in the list: nothing happens
  EXPECT_EQ(head, &items[2]);
  EXPECT_EQ(head->next, nullptr);
}

}  // namespace
}  // namespace velto
