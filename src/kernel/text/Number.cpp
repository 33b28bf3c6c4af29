/*
 * Converts between numbers and their text or byte forms, writing into buffers that the caller owns
 * and sizes. The integer fields share WriteRightAligned, and the hexadecimal readers share
 * HexDigitValue. The colour texts go through Format, which itself prints numbers with the
 * functions here. Extended floats pass through double in both directions, with the integer
 * versions as thin layers on top. Bad input gives a clamped, partial or zero result instead of an
 * error, except that ExtendedToDouble reports infinities and NaN.
 */
#include "kernel/text/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/text/Format.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Writes `value` right-aligned into exactly `width` characters.
void WriteRightAligned(std::int64_t value, char* destination, int width) {
  const bool negative = value < 0;
  // The 64-bit type lets even -2147483648 be negated without overflow.
  std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
  int position = width;
  destination[width] = 0;
  do {
    // The digits are produced from the last one backwards; running the body at least once makes
    // zero print as "0". The buffer needs width + 1 bytes.
    destination[--position] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 && position > 0);
  if (negative && position > 0) destination[--position] = '-';
  while (position > 0) destination[--position] = ' ';
}

// Digit value of a hexadecimal character: 0-9, then letters counted from A
// ("F" is 15, "Z" 35); -1 for any other character.
int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void WriteBigEndian32(std::uint32_t value, std::uint8_t* bytes) {
  for (int i = 3; i >= 0; --i) {
    bytes[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

// Only the skin's first 16 textures can be named in a settings file.
constexpr int kLoadedTextures = 16;

}  // namespace

// Reading stops at the first character that is not a digit, so "12,5" gives 12 and a text without
// digits gives 0. With skipBlanks set, blanks may also stand between the minus and the digits.
std::int32_t TextToInt(const char* text, std::int32_t skipBlanks) {
  const auto skip = [&] {
    if (skipBlanks != 0) {
      while (*text == ' ') ++text;
    }
  };
  skip();
  const bool negative = *text == '-';
  if (negative) {
    ++text;
    skip();
  }
  // A text of too many digits saturates at the 32-bit limits: wrapping would
  // turn a huge negative number into a huge positive one before any clamping.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; IsDecimalDigit(*text); ++text) {
    // Clamping at every step keeps the next multiplication by ten far inside 64 bits, however many
    // digits follow.
    magnitude = std::min(kLimit, magnitude * 10 + (*text - '0'));
  }
  // The negative side may reach 2147483648, the positive side stops one lower, so both fit the
  // 32-bit result.
  const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  return static_cast<std::int32_t>(value);
}

// Each branch fills six characters and a terminator, so the destination needs 7 bytes; -32768 uses
// the whole field.
void IntToText16(std::int32_t value, char* destination) {
  if (value < -32768) {
    std::memcpy(destination, "-*****", 7);
  } else if (value > 32767) {
    std::memcpy(destination, "+*****", 7);
  } else {
    WriteRightAligned(value, destination, 6);
  }
}

// Eleven characters are just enough for "-2147483648"; with the terminator the destination needs
// 12 bytes.
void IntToText(std::int32_t value, char* destination) { WriteRightAligned(value, destination, 11); }

// Rounds by adding half of the last decimal place to the magnitude and then cutting: 1.5 with 2
// decimals becomes 1.505 and prints "1.50". With 0 decimals the point still appears, so 2.5 gives
// "3.".
void FloatToText(float value, char* destination, int decimals) {
  decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
  char* out = destination;
  if (std::isnan(value)) {
    std::memcpy(out, "nan", 4);
    return;
  }
  if (value < 0) *out++ = '-';
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  // The rounding is done on a 32-bit float, as stored values are.
  const float rounded = std::fabs(value) + static_cast<float>(0.5 / scale);
  if (std::isinf(rounded)) {
    std::memcpy(out, "inf", 4);
    return;
  }
  const double whole = std::trunc(static_cast<double>(rounded));
  // A float holds at most 39 integer digits; 48 bytes leave room for them.
  char digits[48];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
  const std::size_t length = error == std::errc{} ? static_cast<std::size_t>(end - digits) : 0;
  std::memcpy(out, digits, length);
  out += length;
  *out++ = '.';
  // The scale is at most 10^9, so the fraction fits 32 bits. Filling from the right keeps leading
  // zeros: 5 with 2 decimals is written "05".
  auto fraction = static_cast<std::uint32_t>((static_cast<double>(rounded) - whole) * scale);
  for (int i = decimals - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out[decimals] = 0;
}

// The first character lands in the highest byte used, and a shorter text leaves the upper bytes
// zero: "AB" gives 0x00004142.
FourCC TextToCode(const char* text) {
  FourCC code = 0;
  for (int i = 0; i < 4 && text[i] != 0; ++i) code = (code << 8) | static_cast<unsigned char>(text[i]);
  return code;
}

// The destination needs 2n + 1 bytes, because a terminator follows the digits.
void HexDump(const void* bytes, char* destination, int n) {
  n = n < 0 ? 0 : (n > kMaxTextLength / 2 ? kMaxTextLength / 2 : n);
  const auto* source = static_cast<const std::uint8_t*>(bytes);
  for (int i = 0; i < n; ++i) {
    destination[2 * i] = kHexDigits[source[i] >> 4];
    destination[2 * i + 1] = kHexDigits[source[i] & 0xF];
  }
  destination[2 * n] = 0;
}

int HexToBytes(char* text, std::uint8_t* destination) {
  // Compact the digit values in place; only the first 255 characters count.
  int digitCount = 0;
  for (int i = 0; i < kMaxTextLength && text[i] != 0; ++i) {
    const int value = HexDigitValue(text[i]);
    // digitCount never passes i, so the compaction can't overwrite a character that is still to be
    // read.
    if (value >= 0) text[digitCount++] = static_cast<char>(value);
  }
  int count = 0;
  int i = 0;
  // With an odd number of digits the first one forms a byte alone: "ABC" gives 0A BC.
  if (digitCount % 2 != 0) destination[count++] = static_cast<std::uint8_t>(text[i++]);
  for (; i < digitCount; i += 2) destination[count++] = static_cast<std::uint8_t>(text[i] * 16 + text[i + 1]);
  return count;
}

// Characters that are neither digits nor letters are skipped, so "12-34" reads as 0x1234. Beyond
// eight hexadecimal digits the earliest ones are shifted out.
std::uint32_t HexToInt(const char* text) {
  std::uint32_t value = 0;
  for (; *text != 0; ++text) {
    const int digit = HexDigitValue(*text);
    if (digit >= 0) value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

void ColorToText(ColourWord colour, char* destination) {
  if (IsTextureColour(colour)) {
    Format("Texture%i", destination, TextureIndexOf(colour));
    return;
  }
  Format("%i,%i,%i", destination, RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Accepts both forms that ColorToText writes. The prefix matches in any case, and the texture
// number is clamped to 0..15, so "Texture99" gives texture 15.
ColourWord TextToColor(const char* text) {
  if (StrBeginsWith(text, "Texture", 0)) {
    std::int32_t index = TextToInt(text + 7, 0);
    index = index < 0 ? 0 : (index >= kLoadedTextures ? kLoadedTextures - 1 : index);
    return TextureColour(index);
  }
  std::uint32_t channel[3] = {0, 0, 0};
  // Channels that the text does not reach stay 0, so "10,20" gives red 10, green 20 and blue 0.
  for (int k = 0; k < 3 && *text != 0; ++k) {
    for (; IsDecimalDigit(*text); ++text) channel[k] = channel[k] * 10 + static_cast<std::uint32_t>(*text - '0');
    if (*text != 0) ++text;  // the one character that ends the number
  }
  return MakeColour(static_cast<std::int32_t>(channel[0]), static_cast<std::int32_t>(channel[1]),
                    static_cast<std::int32_t>(channel[2]));
}

// The value is cleared before the checks, so the caller finds 0.0 even when the return is 0.
int ExtendedToDouble(const std::uint8_t* extended, double* value) {
  const int exponent = ((extended[0] & 0x7F) << 8) | extended[1];
  const std::uint32_t high = ReadBigEndian32(extended + 2);
  const std::uint32_t low = ReadBigEndian32(extended + 6);
  *value = 0.0;
  if (exponent == 0 && high == 0 && low == 0) return -1;
  if (exponent == 0x7FFF) return 0;
  // The mantissa's top bit is the integer bit, worth 2^31 within the high word, hence the extra 31
  // and 63. For 1.0 the exponent is 16383 and high is 0x80000000, so 2^31 * 2^-31 = 1.
  double result = std::ldexp(static_cast<double>(high), exponent - 16383 - 31) +
                  std::ldexp(static_cast<double>(low), exponent - 16383 - 63);
  if ((extended[0] & 0x80) != 0) result = -result;
  *value = result;
  return -1;
}

// Both zeros are stored as ten zero bytes, so the sign of -0.0 is lost. As an example, 44100 has
// power 16, which gives exponent 0x400E and a high word of 0xAC440000.
void DoubleToExtended(double value, std::uint8_t* destination) {
  std::memset(destination, 0, 10);
  if (value == 0.0) return;
  const std::uint8_t sign = std::signbit(value) ? 0x80 : 0x00;
  int power = 0;
  const double mantissa = std::isfinite(value) ? std::frexp(std::fabs(value), &power) : 0.0;
  // Infinities and NaN share one form here, the largest exponent with a zero mantissa, which
  // ExtendedToDouble refuses.
  if (!std::isfinite(value) || power > 16384) {
    destination[0] = sign | 0x7F;
    destination[1] = 0xFF;
    return;
  }
  // value = mantissa * 2^power with mantissa in [0.5, 1): the stored exponent
  // is power - 1 with bias 16383; below the range the value is denormalised.
  int biased = power - 1 + 16383;
  double scaled = mantissa;
  if (biased <= 0) {
    scaled = std::ldexp(mantissa, biased - 1);
    biased = 0;
  }
  // The 64 mantissa bits are split into two words; a double has only 53 significant bits, so none
  // are lost.
  const double highPart = std::floor(std::ldexp(scaled, 32));
  const double lowPart = std::floor(std::ldexp(std::ldexp(scaled, 32) - highPart, 32));
  destination[0] = static_cast<std::uint8_t>(sign | ((biased >> 8) & 0x7F));
  destination[1] = static_cast<std::uint8_t>(biased);
  WriteBigEndian32(static_cast<std::uint32_t>(highPart), destination + 2);
  WriteBigEndian32(static_cast<std::uint32_t>(lowPart), destination + 6);
}

std::int32_t ExtendedToInt(const std::uint8_t* extended) {
  double value = 0.0;
  // Infinities and NaN count as 0 here, while large finite values saturate below.
  if (ExtendedToDouble(extended, &value) == 0) return 0;
  const double rounded = std::trunc(value + 0.5);
  // Out-of-range values saturate instead of overflowing the conversion.
  if (rounded >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

// A double represents every 32-bit unsigned value exactly, so nothing is rounded.
void IntToExtended(std::uint32_t value, std::uint8_t* destination) {
  DoubleToExtended(static_cast<double>(value), destination);
}

}  // namespace velto
