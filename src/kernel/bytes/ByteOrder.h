#pragma once
// Byte-order reversal and big-endian cursors over memory images.
#include <cstddef>
#include <cstdint>

namespace velto {

// Reverses n bytes in place (2- and 4-byte values change byte order).
void ReverseBytes(void* address, std::ptrdiff_t n);

// Copies an n-byte big-endian number at *cursor into host order at
// destination and advances the cursor; returns 0 without copying or moving
// when end is given and fewer than n bytes remain, else -1.
std::int32_t ReadCursor(const std::uint8_t** cursor, const std::uint8_t* end, void* destination, std::ptrdiff_t n);
// Stores an n-byte host-order number big-endian at *cursor; 0 when no room, else -1.
std::int32_t WriteCursor(const void* source, std::uint8_t** cursor, const std::uint8_t* end, std::ptrdiff_t n);

}  // namespace velto
