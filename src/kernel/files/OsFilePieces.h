#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace velto {

// Large writes go to the system in pieces of at most this many bytes.
inline constexpr std::int32_t kFileWritePiece = 262144;

// Writes `count` bytes through `writePiece(data, bytes)`, which returns the
// bytes it wrote; a piece that fails or falls short ends with -1, otherwise
// the result is `count`.
template <class WritePiece>
std::int32_t WriteInPieces(const std::byte* data, std::int32_t count, WritePiece&& writePiece) {
  std::int32_t done = 0;
  while (done < count) {
    const std::int32_t piece = std::min(count - done, kFileWritePiece);
    if (writePiece(data + done, piece) != piece) return -1;
    done += piece;
  }
  return done;
}

}  // namespace velto
