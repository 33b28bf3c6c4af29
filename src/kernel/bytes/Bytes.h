#pragma once
// Plain memory operations on caller-owned bytes.
#include <cstddef>
#include <cstdint>

namespace velto {

// Copies [begin, end) to destination; overlapping areas are handled.
void MoveBytes(const void* begin, const void* end, void* destination);
// Exchanges two non-overlapping areas of n bytes.
void SwapBytes(void* a, void* b, std::ptrdiff_t n);
// -1 when the n bytes are equal (and for n = 0), else 0 (also for n < 0).
std::int32_t SameBytes(const void* a, const void* b, std::ptrdiff_t n);
// Fills n bytes by repeating the pattern's four bytes in memory order.
void FillPattern(void* destination, std::ptrdiff_t n, std::uint32_t pattern);
std::ptrdiff_t ByteDistance(const void* begin, const void* end);
void* RecordAddress(void* base, std::ptrdiff_t index, std::ptrdiff_t size);

}  // namespace velto
