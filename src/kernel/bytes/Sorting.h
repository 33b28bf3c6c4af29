#pragma once
// Sorts of contiguous arrays of fixed-size records.
#include <cstdint>

namespace velto {

// Compare of two records: negative, zero or positive.
using RecordCompare = int (*)(void* context, const void* a, const void* b);

// For each pair (i, j), i < j, in increasing i then j: swap when compare(i, j) > 0.
void BubbleSort(void* base, std::int32_t count, std::int32_t size, RecordCompare compare, void* context);
// Median-of-three quicksort without recursion (a fixed stack of 64 pending
// ranges); ranges of at most 7 records are sorted by insertion.
void QuickSort(void* base, std::int32_t count, std::int32_t size, RecordCompare compare, void* context);

}  // namespace velto
