#include "kernel/bytes/Sorting.h"

#include <utility>

#include "kernel/bytes/Bytes.h"

namespace velto {
namespace {

constexpr int kInsertionLimit = 7;
// The smaller part is always sorted first, so at most log2(count) < 32
// ranges ever wait: the stack never fills.
constexpr int kPendingRanges = 64;

using Byte = unsigned char;

// Binds the array's record size, compare and context.
class Records {
 public:
  Records(std::int32_t size, RecordCompare compare, void* context) : size_(size), compare_(compare), context_(context) {}

  int Compare(const Byte* a, const Byte* b) const { return compare_(context_, a, b); }
  void Swap(Byte* a, Byte* b) const {
    if (a != b) SwapBytes(a, b, size_);
  }
  std::ptrdiff_t Count(const Byte* low, const Byte* high) const { return (high - low) / size_; }

  void InsertionSort(Byte* low, Byte* high) const {
    for (Byte* record = low + size_; record < high; record += size_) {
      for (Byte* at = record; at > low && Compare(at - size_, at) > 0; at -= size_) Swap(at - size_, at);
    }
  }

  // Partitions [low, high) around the median of three; returns j and i so
  // that [low, j) and [i, high) are left to sort.
  void Partition(Byte* low, Byte* high, Byte*& j, Byte*& i) const {
    Byte* const pivot = low;
    Swap(low + (Count(low, high) / 2) * size_, pivot);
    Byte* const last = high - size_;
    i = low + size_;
    j = last;
    if (Compare(i, j) > 0) Swap(i, j);
    if (Compare(pivot, j) > 0) Swap(pivot, j);
    if (Compare(i, pivot) > 0) Swap(i, pivot);
    // The bounds only matter for a compare that is not a consistent order.
    for (;;) {
      do i += size_; while (i < last && Compare(i, pivot) < 0);
      do j -= size_; while (j > low && Compare(j, pivot) > 0);
      if (j < i) break;
      Swap(i, j);
    }
    Swap(pivot, j);
  }

 private:
  std::int32_t size_;
  RecordCompare compare_;
  void* context_;
};

}  // namespace

void BubbleSort(void* base, std::int32_t count, std::int32_t size, RecordCompare compare, void* context) {
  if (count < 2 || size <= 0) return;
  const Records records(size, compare, context);
  Byte* const first = static_cast<Byte*>(base);
  Byte* const end = first + static_cast<std::ptrdiff_t>(count) * size;
  for (Byte* i = first; i < end; i += size) {
    for (Byte* j = i + size; j < end; j += size) {
      if (records.Compare(i, j) > 0) records.Swap(i, j);
    }
  }
}

void QuickSort(void* base, std::int32_t count, std::int32_t size, RecordCompare compare, void* context) {
  if (count < 2 || size <= 0) return;
  const Records records(size, compare, context);
  struct Range {
    Byte* low;
    Byte* high;
  };
  Range pending[kPendingRanges];
  int pendingCount = 0;
  Byte* low = static_cast<Byte*>(base);
  Byte* high = low + static_cast<std::ptrdiff_t>(count) * size;
  for (;;) {
    if (records.Count(low, high) <= kInsertionLimit) {
      records.InsertionSort(low, high);
      if (pendingCount == 0) return;
      --pendingCount;
      low = pending[pendingCount].low;
      high = pending[pendingCount].high;
      continue;
    }
    Byte* j = nullptr;
    Byte* i = nullptr;
    records.Partition(low, high, j, i);
    // Sort the smaller part first so that few ranges ever wait.
    Range larger{low, j};
    Range smaller{i, high};
    if (j - low <= high - i) std::swap(larger, smaller);
    if (pendingCount == kPendingRanges - 1) {  // cannot happen (see kPendingRanges); a guard all the same
      records.InsertionSort(larger.low, larger.high);
    } else {
      pending[pendingCount++] = larger;
    }
    low = smaller.low;
    high = smaller.high;
  }
}

}  // namespace velto
