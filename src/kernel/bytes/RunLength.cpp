/*
 * Packs greedily in one forward pass and unpacks by following the control bytes. PackRuns picks
 * the run kind from the next two bytes and lets a helper measure it; both directions check the
 * room left before writing a run. Empty input gives length 0. For example, A A A B C packs to 82 A
 * 01 B C in hex.
 */
#include "kernel/bytes/RunLength.h"

#include <cstring>

namespace velto {
namespace {

// Seven bits hold the count less one, so 128 is the longest repeat; packed literals stop at 127,
// though UnpackRuns also accepts 128.
constexpr std::ptrdiff_t kLongestRepeat = 128;
constexpr std::ptrdiff_t kLongestLiteral = 127;

std::ptrdiff_t RepeatLength(const std::uint8_t* at, const std::uint8_t* end) {
  std::ptrdiff_t count = 1;
  while (count < kLongestRepeat && at + count < end && at[count] == at[0]) ++count;
  return count;
}

// Bytes up to (not including) the first that equals the byte after it.
std::ptrdiff_t LiteralLength(const std::uint8_t* at, const std::uint8_t* end) {
  std::ptrdiff_t count = 0;
  while (count < kLongestLiteral && at + count < end && !(at + count + 1 < end && at[count] == at[count + 1])) ++count;
  return count;
}

}  // namespace

std::int32_t PackRuns(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t* destination,
                      std::uint8_t* destinationEnd) {
  std::uint8_t* out = destination;
  for (const std::uint8_t* at = begin; at < end;) {
    if (end - at >= 2 && at[1] == at[0]) {
      const std::ptrdiff_t count = RepeatLength(at, end);
      if (destinationEnd - out < 2) return -1;
      *out++ = static_cast<std::uint8_t>(0x80 | (count - 1));
      *out++ = at[0];
      at += count;
    } else {
      // At least 1 here, because the next byte differs or is absent; a zero count would never
      // advance `at`.
      const std::ptrdiff_t count = LiteralLength(at, end);
      // The extra byte is the control byte, so incompressible input grows by one byte per 127.
      if (destinationEnd - out < count + 1) return -1;
      *out++ = static_cast<std::uint8_t>(count - 1);
      std::memcpy(out, at, static_cast<std::size_t>(count));
      out += count;
      at += count;
    }
  }
  return static_cast<std::int32_t>(out - destination);
}

std::int32_t UnpackRuns(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t* destination,
                        std::uint8_t* destinationEnd) {
  std::uint8_t* out = destination;
  for (const std::uint8_t* at = begin; at < end;) {
    const std::uint8_t control = *at++;
    const std::ptrdiff_t count = (control & 0x7F) + 1;
    // One check serves both kinds of run, as each writes exactly `count` bytes.
    if (destinationEnd - out < count) return -1;
    if ((control & 0x80) != 0) {
      if (end - at < 1) return -1;
      std::memset(out, *at++, static_cast<std::size_t>(count));
    } else {
      if (end - at < count) return -1;
      std::memcpy(out, at, static_cast<std::size_t>(count));
      at += count;
    }
    out += count;
  }
  return static_cast<std::int32_t>(out - destination);
}

}  // namespace velto
