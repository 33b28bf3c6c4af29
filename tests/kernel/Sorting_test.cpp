/*
 * Sorts fixed-size records through QuickSort and BubbleSort and checks both the order and that
 * each record moved as a whole. The helpers work as a set: RandomRecords ties a payload value to
 * each key, ByKey orders by the key alone, and SortedAndIntact then checks order and tie together.
 * Other cases count the compares, feed the sort a compare that contradicts itself, and sort plain
 * rows of text.
 */
#include "kernel/bytes/Sorting.h"
#include "kernel/text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace velto {
namespace {

struct Record {
  std::int32_t key;
  std::int32_t payload[3];
};

// The context is an optional compare counter, and null turns counting off. Comparing instead of
// subtracting keeps keys far apart from overflowing.
int ByKey(void* context, const void* a, const void* b) {
  if (context != nullptr) ++*static_cast<int*>(context);
  const auto x = static_cast<const Record*>(a)->key;
  const auto y = static_cast<const Record*>(b)->key;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Keys run from 0 to range - 1, so range must be above 0, and small enough that three times a key
// fits 32 bits. The fixed seed makes a failing case repeatable.
std::vector<Record> RandomRecords(std::size_t count, int range, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<Record> records(count);
  for (std::size_t i = 0; i < count; ++i) {
    records[i].key = static_cast<std::int32_t>(generator() % static_cast<unsigned>(range));
    records[i].payload[0] = records[i].key * 3;
  }
  return records;
}

// Payload must still be three times the key, which breaks if a swap moves only part of a record.
// Empty input passes.
bool SortedAndIntact(const std::vector<Record>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].payload[0] != records[i].key * 3) return false;
    if (i > 0 && records[i - 1].key > records[i].key) return false;
  }
  return true;
}

TEST(Sorting, QuickSortSortsAllShapes) {
  // Sizes 7, 8 and 9 lie around the size at which the next test expects insertion alone. Range 1
  // makes all keys equal, and range 3 gives long runs of duplicates.
  for (std::size_t count : {0u, 1u, 2u, 7u, 8u, 9u, 100u, 5000u}) {
    for (int range : {1, 3, 1000000}) {
      auto records = RandomRecords(count, range, static_cast<unsigned>(count + range));
      QuickSort(records.data(), static_cast<std::int32_t>(count), sizeof(Record), ByKey, nullptr);
      EXPECT_TRUE(SortedAndIntact(records)) << count << " " << range;
    }
  }
  std::vector<Record> descending(3000);
  for (std::size_t i = 0; i < descending.size(); ++i) {
    descending[i].key = static_cast<std::int32_t>(descending.size() - i);
    descending[i].payload[0] = descending[i].key * 3;
  }
  QuickSort(descending.data(), 3000, sizeof(Record), ByKey, nullptr);
  EXPECT_TRUE(SortedAndIntact(descending));
}

TEST(Sorting, SevenRecordsUseOnlyInsertion) {
  // Insertion on sorted input compares each neighbour pair once.
  std::vector<Record> records(7);
  for (int i = 0; i < 7; ++i) records[static_cast<std::size_t>(i)].key = i;
  int compares = 0;
  QuickSort(records.data(), 7, sizeof(Record), ByKey, &compares);
  // Seven records have six neighbour pairs, and no sort can confirm their order with fewer
  // compares.
  EXPECT_EQ(compares, 6);
}

// Whatever the compare answers, the sort only swaps: the same records stay,
// none is lost, doubled or written outside the array.
TEST(Sorting, InconsistentCompareStaysInsideTheArray) {
  for (const int answer : {-1, 1, 0}) {
    SCOPED_TRACE(answer);
    std::vector<Record> records = RandomRecords(300, 50, 7);
    std::vector<std::int32_t> keysBefore(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) keysBefore[i] = records[i].key;
    // Static because the lambda must capture nothing to convert to a plain function pointer; it
    // can still read a static variable.
    static int fixedAnswer = 0;
    fixedAnswer = answer;
    QuickSort(records.data(), 300, sizeof(Record), [](void*, const void*, const void*) { return fixedAnswer; }, nullptr);
    std::vector<std::int32_t> keysAfter(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      keysAfter[i] = records[i].key;
      EXPECT_EQ(records[i].payload[0], records[i].key * 3) << "record " << i << " torn";
    }
    // Order means nothing under such a compare, so only the set of keys is checked. Both lists
    // have the same length, as this three-iterator form requires.
    EXPECT_TRUE(std::is_permutation(keysBefore.begin(), keysBefore.end(), keysAfter.begin()));
  }
}

TEST(Sorting, BubbleSortAndNames) {
  auto records = RandomRecords(40, 10, 3);
  BubbleSort(records.data(), 40, sizeof(Record), ByKey, nullptr);
  EXPECT_TRUE(SortedAndIntact(records));

  // Each name fills a 16-byte row and the sort is given that width, so whole rows trade places.
  char names[3][16] = {"Strings", "Bass", "Piano"};
  QuickSort(names, 3, 16, CompareNames, nullptr);
  EXPECT_STREQ(names[0], "Bass");
  EXPECT_STREQ(names[2], "Strings");
}

}  // namespace
}  // namespace velto
