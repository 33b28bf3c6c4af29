// Integers in either byte order, characters and strings on any stream. Each
// value moves through one read, peek or write; readers start from zero so
// missing bytes read as 0 unless a fill byte is set.
#include <cstring>

#include "files/streams/Stream.h"

namespace velto {

// Builds the value by shifting in the most significant byte first, whichever end of the buffer
// holds it. With count 2, the bytes 34 12 give 0x1234 in little-endian order and 0x3412 in
// big-endian order. The count must be 1 to 8, the size of the local buffer.
std::uint64_t Stream::TakeBytes(int count, bool bigEndian, bool consume) {
  std::uint8_t bytes[8] = {};
  if (consume) Read(bytes, count);
  else Peek(bytes, count);
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    // Little-endian input is walked from its last byte back to its first: for count 4 the indexes
    // are 3, 2, 1, 0.
    const int from = bigEndian ? i : count - 1 - i;
    value = (value << 8) | bytes[from];
  }
  return value;
}

// The inverse of TakeBytes: lays out the low count bytes of the value and drops higher bits
// silently. Returns 1 only when the whole value was written; a short write gives 0, though part of
// the value may already be out.
std::int32_t Stream::PutBytes(std::uint64_t value, int count, bool bigEndian) {
  std::uint8_t bytes[8] = {};
  for (int i = 0; i < count; ++i) {
    // For count 4 the shifts run 24, 16, 8, 0 in big-endian order and 0, 8, 16, 24 in
    // little-endian order.
    const int shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
    bytes[i] = static_cast<std::uint8_t>(value >> shift);
  }
  return Write(bytes, count) == count ? 1 : 0;
}

// The cast to the exact width gives signed readers their sign: the byte 0xFF arrives as 255 and
// becomes -1. For single bytes the order flag makes no difference.
std::int8_t Stream::ReadS8() { return static_cast<std::int8_t>(TakeBytes(1, true, true)); }
std::int8_t Stream::PeekS8() { return static_cast<std::int8_t>(TakeBytes(1, true, false)); }
std::uint8_t Stream::ReadU8() { return static_cast<std::uint8_t>(TakeBytes(1, true, true)); }
std::uint8_t Stream::PeekU8() { return static_cast<std::uint8_t>(TakeBytes(1, true, false)); }
std::int16_t Stream::ReadS16LE() { return static_cast<std::int16_t>(TakeBytes(2, false, true)); }
std::int16_t Stream::PeekS16LE() { return static_cast<std::int16_t>(TakeBytes(2, false, false)); }
std::int16_t Stream::ReadS16BE() { return static_cast<std::int16_t>(TakeBytes(2, true, true)); }
std::int16_t Stream::PeekS16BE() { return static_cast<std::int16_t>(TakeBytes(2, true, false)); }
std::uint16_t Stream::ReadU16LE() { return static_cast<std::uint16_t>(TakeBytes(2, false, true)); }
std::uint16_t Stream::PeekU16LE() { return static_cast<std::uint16_t>(TakeBytes(2, false, false)); }
std::uint16_t Stream::ReadU16BE() { return static_cast<std::uint16_t>(TakeBytes(2, true, true)); }
std::uint16_t Stream::PeekU16BE() { return static_cast<std::uint16_t>(TakeBytes(2, true, false)); }
std::int32_t Stream::ReadS32LE() { return static_cast<std::int32_t>(TakeBytes(4, false, true)); }
std::int32_t Stream::PeekS32LE() { return static_cast<std::int32_t>(TakeBytes(4, false, false)); }
std::uint32_t Stream::ReadU32LE() { return static_cast<std::uint32_t>(TakeBytes(4, false, true)); }
std::uint32_t Stream::PeekU32LE() { return static_cast<std::uint32_t>(TakeBytes(4, false, false)); }
std::int32_t Stream::ReadS32BE() { return static_cast<std::int32_t>(TakeBytes(4, true, true)); }
std::int32_t Stream::PeekS32BE() { return static_cast<std::int32_t>(TakeBytes(4, true, false)); }
std::uint32_t Stream::ReadU32BE() { return static_cast<std::uint32_t>(TakeBytes(4, true, true)); }
std::uint32_t Stream::PeekU32BE() { return static_cast<std::uint32_t>(TakeBytes(4, true, false)); }
std::int64_t Stream::ReadS64LE() { return static_cast<std::int64_t>(TakeBytes(8, false, true)); }
std::uint64_t Stream::ReadU64LE() { return TakeBytes(8, false, true); }
std::uint64_t Stream::PeekU64LE() { return TakeBytes(8, false, false); }
std::int64_t Stream::ReadS64BE() { return static_cast<std::int64_t>(TakeBytes(8, true, true)); }
std::uint64_t Stream::ReadU64BE() { return TakeBytes(8, true, true); }
std::uint64_t Stream::PeekU64BE() { return TakeBytes(8, true, false); }

// Values wider than the field are cut to its low bytes, so 0x1FF is written as 0xFF.
std::int32_t Stream::WriteU8(std::uint32_t value) { return PutBytes(value, 1, true); }
std::int32_t Stream::WriteU16LE(std::uint32_t value) { return PutBytes(value, 2, false); }
std::int32_t Stream::WriteU16BE(std::uint32_t value) { return PutBytes(value, 2, true); }
std::int32_t Stream::WriteU32LE(std::uint32_t value) { return PutBytes(value, 4, false); }
std::int32_t Stream::WriteU32BE(std::uint32_t value) { return PutBytes(value, 4, true); }
std::int32_t Stream::WriteU64LE(std::uint64_t value) { return PutBytes(value, 8, false); }
std::int32_t Stream::WriteU64BE(std::uint64_t value) { return PutBytes(value, 8, true); }

char Stream::ReadChar() { return static_cast<char>(ReadU8()); }
char Stream::PeekChar() { return static_cast<char>(PeekU8()); }
// Going through an unsigned byte keeps a negative char from being sign-extended to 32 bits.
std::int32_t Stream::WriteChar(char c) { return WriteU8(static_cast<std::uint8_t>(c)); }

// Reads one character at a time and consumes the delimiter without storing it. Returns 1 when the
// delimiter ends the text inside the loop below, else 0. With a positive size the buffer is
// terminated on every return; with size 0 or less neither buffer nor stream is touched.
std::int32_t Stream::ReadUntil(char* buffer, std::int32_t size, char delimiter) {
  if (size <= 0) return 0;
  std::int32_t stored = 0;
  buffer[0] = 0;
  // The last place in the buffer is kept for the terminating 0.
  while (stored < size - 1) {
    const char c = ReadChar();
    // The error is tested before the character is looked at: a failed read can yield 0, which
    // ReadCString would otherwise take for the end of its text and report as success.
    if (Ctrl(StreamCtrl::kReadError) != 0) {
      buffer[stored] = 0;
      return 0;
    }
    if (c == delimiter) {
      buffer[stored] = 0;
      return 1;
    }
    buffer[stored++] = c;
  }
  buffer[stored] = 0;
  // The text was too long: the rest of it up to the delimiter is dropped.
  for (;;) {
    const char c = ReadChar();
    // Stopping on an error as well keeps a stream without another delimiter from looping forever.
    // After a delimiter, the next read starts at the following text.
    if (Ctrl(StreamCtrl::kReadError) != 0 || c == delimiter) return 0;
  }
}

std::int32_t Stream::ReadCString(char* buffer, std::int32_t size) { return ReadUntil(buffer, size, 0); }

std::int32_t Stream::WriteCString(const char* text) {
  // The terminating 0 is counted too, so an empty text still writes one byte, and ReadCString can
  // find the end.
  const auto count = static_cast<std::int32_t>(std::strlen(text) + 1);
  return Write(text, count) == count ? 1 : 0;
}

std::int32_t Stream::WriteString(const char* text) {
  const auto count = static_cast<std::int32_t>(std::strlen(text));
  // An empty text succeeds without calling Write at all.
  return count == 0 || Write(text, count) == count ? 1 : 0;
}

}  // namespace velto
