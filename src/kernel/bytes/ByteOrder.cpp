/*
 * Moves big-endian numbers between a memory image and host variables. Both cursor calls check the
 * room first, then copy with a swap and advance, so a refused call leaves cursor and destination
 * untouched.
 */
#include "kernel/bytes/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velto {
namespace {

// A null end means no limit is checked; a negative n is refused either way, before it could become
// a huge size_t in memcpy.
bool HasRoom(const std::uint8_t* cursor, const std::uint8_t* end, std::ptrdiff_t n) {
  return n >= 0 && (end == nullptr || end - cursor >= n);
}

// Copies n bytes, turning big-endian into host order (or back).
void CopySwapped(const void* source, void* destination, std::ptrdiff_t n) {
  std::memcpy(destination, source, static_cast<std::size_t>(n));
  if constexpr (std::endian::native == std::endian::little) ReverseBytes(destination, n);
}

}  // namespace

void ReverseBytes(void* address, std::ptrdiff_t n) {
  if (n <= 1) return;
  auto* bytes = static_cast<std::uint8_t*>(address);
  std::reverse(bytes, bytes + n);
}

std::int32_t ReadCursor(const std::uint8_t** cursor, const std::uint8_t* end, void* destination, std::ptrdiff_t n) {
  if (!HasRoom(*cursor, end, n)) return 0;
  CopySwapped(*cursor, destination, n);
  *cursor += n;
  return -1;
}

std::int32_t WriteCursor(const void* source, std::uint8_t** cursor, const std::uint8_t* end, std::ptrdiff_t n) {
  if (!HasRoom(*cursor, end, n)) return 0;
  CopySwapped(source, *cursor, n);
  *cursor += n;
  return -1;
}

}  // namespace velto
