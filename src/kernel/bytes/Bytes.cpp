/*
 * Moves, swaps, compares and fills raw memory through byte pointers. Lengths are signed, so a
 * negative one is turned away before it can become a huge size_t.
 */
#include "kernel/bytes/Bytes.h"

#include <cstring>

namespace velto {

void MoveBytes(const void* begin, const void* end, void* destination) {
  const std::ptrdiff_t n = ByteDistance(begin, end);
  // A reversed or empty range copies nothing.
  if (n > 0) std::memmove(destination, begin, static_cast<std::size_t>(n));
}

void SwapBytes(void* a, void* b, std::ptrdiff_t n) {
  auto* x = static_cast<unsigned char*>(a);
  auto* y = static_cast<unsigned char*>(b);
  // Whole chunks through a small buffer, then the rest.
  unsigned char chunk[64];
  while (n > 0) {
    // For n = 150 the steps are 64, 64 and 22 bytes.
    const std::size_t step = n < static_cast<std::ptrdiff_t>(sizeof chunk) ? static_cast<std::size_t>(n) : sizeof chunk;
    std::memcpy(chunk, x, step);
    std::memcpy(x, y, step);
    std::memcpy(y, chunk, step);
    x += step;
    y += step;
    n -= static_cast<std::ptrdiff_t>(step);
  }
}

std::int32_t SameBytes(const void* a, const void* b, std::ptrdiff_t n) {
  if (n < 0) return 0;
  if (n == 0) return -1;
  return std::memcmp(a, b, static_cast<std::size_t>(n)) == 0 ? -1 : 0;
}

void FillPattern(void* destination, std::ptrdiff_t n, std::uint32_t pattern) {
  unsigned char bytes[4];
  // The bytes are taken in memory order: on a little-endian host 0x11223344 fills as 44 33 22 11,
  // and n need not be a multiple of 4.
  std::memcpy(bytes, &pattern, sizeof bytes);
  auto* out = static_cast<unsigned char*>(destination);
  for (std::ptrdiff_t i = 0; i < n; ++i) out[i] = bytes[i & 3];
}

std::ptrdiff_t ByteDistance(const void* begin, const void* end) {
  // Goes through integers because subtracting pointers into different arrays is undefined.
  return reinterpret_cast<std::intptr_t>(end) - reinterpret_cast<std::intptr_t>(begin);
}

void* RecordAddress(void* base, std::ptrdiff_t index, std::ptrdiff_t size) {
  return static_cast<unsigned char*>(base) + index * size;
}

}  // namespace velto
