/*
 * Converts text between Windows-1252 and UTF-8 by way of Unicode code points, and turns the folder
 * separators of paths. One table serves both directions: indexed by byte when reading
 * Windows-1252, searched by code point when writing it. The decoder moves its own position forward
 * and reports malformed input as nothing, which the caller turns into the replacement character.
 */
#include "platform/system/HostNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace velto::platform {
namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined bytes keep their own value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// Three bytes are the longest form needed, since the largest code point the table gives is 0x2122.
// The euro sign, 0x20AC, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The Windows-1252 byte of a code point, or nothing.
std::optional<char> ByteOf(char32_t c) {
  // Code points 0x80 to 0x9F are left to the table: 0x81 is found there as itself, while 0x80 is
  // not in it and gives nothing.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  const auto* found = std::find(kHighControls.begin(), kHighControls.end(), c);
  if (found == kHighControls.end()) return std::nullopt;
  return static_cast<char>(0x80 + (found - kHighControls.begin()));
}

// Decodes one UTF-8 sequence at `at` and advances `at`. Malformed input gives
// nothing and advances by one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07;
  } else {
    ++at;
    return std::nullopt;
  }
  // Checked before the following bytes are read, so a sequence cut off by the end of the text is
  // never read past it.
  if (at + length > text.size()) {
    ++at;
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded in its own
      // right: E2 41 42 gives one replacement, then "AB".
      ++at;
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // Indexed by sequence length, this refuses forms longer than needed: C0 80 decodes to 0, which
  // is below 0x80. Surrogates and values above 0x10FFFF are refused with them.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return std::nullopt;
  }
  at += length;
  return c;
}

std::string ReplaceSeparators(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(byte)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  // No increment here: DecodeUtf8 moves on by at least one byte, also on malformed input, so the
  // loop ends.
  for (std::size_t at = 0; at < text.size();) {
    const auto c = DecodeUtf8(text, at);
    const auto byte = c ? ByteOf(*c) : std::nullopt;
    out += byte.value_or(replacement);
  }
  return out;
}

std::string HostPathFromProgram(std::string_view programPath) {
  return ReplaceSeparators(Cp1252ToUtf8(programPath), '\\', '/');
}

std::string ProgramPathFromHost(std::string_view hostPath) {
  return ReplaceSeparators(Utf8ToCp1252(hostPath), '/', '\\');
}

}  // namespace velto::platform
