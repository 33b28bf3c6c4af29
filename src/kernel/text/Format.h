#pragma once
// The program's own formatter: every message, log line, file name, value
// field and settings line is printed through Format or FormatV.
//
// Directives: "%" [one or two width digits] letter.
//   %c  low byte of an integer (written even when 0)
//   %i  integer in a 6-character field, "+*****"/"-*****" outside 16 bits;
//       no width: blanks removed; width w: the last w characters of the field
//   %l  integer in an 11-character field, same width rule
//   %L  four-character code, zero bytes as blanks
//   %f  float with `width` decimals (5 when no width or width 0)
//   %x  hex dump of `width` bytes (2 by default) in memory order
//   %X  integer as big-endian hex, the first `width` bytes (4 by default)
//   %s  text; with width w exactly w characters (cut or filled with blanks)
//   %%  a "%"
// Any other letter prints nothing and takes no argument. A directive without
// its argument prints nothing. The output is cut at 255 characters.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace velto {

// Room every formatted text needs: 255 characters and the terminator.
inline constexpr std::size_t kFormatCapacity = 256;

// One typed argument of the formatter. Built implicitly from integers,
// enums, floats (or the address of a float), texts and byte ranges, so that
// callers write Format(format, out, 12, name, &gain) as they would printf.
struct FormatArg {
  enum class Kind : std::uint8_t { None, Int, Float, Text, Bytes };

  Kind kind = Kind::None;
  std::int32_t integer = 0;          // Int
  float real = 0.0f;                 // Float
  const char* text = nullptr;        // Text: characters (terminated unless textLength is set)
  std::size_t textLength = kUnknownLength;
  const std::uint8_t* bytes = nullptr;  // Bytes: the %x dump reads these
  std::size_t byteCount = kUnknownLength;

  static constexpr std::size_t kUnknownLength = static_cast<std::size_t>(-1);

  constexpr FormatArg() = default;

  // Every integer takes one 32-bit slot: wider values keep their low 32 bits.
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  constexpr FormatArg(T value) : kind(Kind::Int), integer(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))) {}
  constexpr FormatArg(bool value) : kind(Kind::Int), integer(value ? -1 : 0) {}
  template <class E>
    requires std::is_enum_v<E>
  constexpr FormatArg(E value) : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}

  constexpr FormatArg(float value) : kind(Kind::Float), real(value) {}
  constexpr FormatArg(double value) : kind(Kind::Float), real(static_cast<float>(value)) {}
  // The address of a float, as the "%f" callers of the original interface pass it.
  constexpr FormatArg(const float* value) {
    if (value != nullptr) {
      kind = Kind::Float;
      real = *value;
    }
  }

  constexpr FormatArg(const char* value) {
    if (value != nullptr) {
      kind = Kind::Text;
      text = value;
    }
  }
  constexpr FormatArg(std::string_view value) : kind(Kind::Text), text(value.data()), textLength(value.size()) {}
  FormatArg(const std::string& value) : FormatArg(std::string_view(value)) {}

  // Bytes for "%x": with a known size the dump never reads past it.
  constexpr FormatArg(std::span<const std::uint8_t> value)
      : kind(Kind::Bytes), bytes(value.data()), byteCount(value.size()) {}
  template <std::size_t N>
  constexpr FormatArg(const std::uint8_t (&value)[N]) : kind(Kind::Bytes), bytes(value), byteCount(N) {}
  // Bytes of unknown size: the caller vouches for the width it asks for.
  FormatArg(const void* value) {
    if (value != nullptr) {
      kind = Kind::Bytes;
      bytes = static_cast<const std::uint8_t*>(value);
    }
  }

  constexpr FormatArg(std::nullptr_t) {}
};

using FormatArgs = std::span<const FormatArg>;

// Formats into `destination`, which holds at least `capacity` bytes (at most
// 255 characters are written, fewer when the capacity is smaller; the text is
// always terminated). Returns the number of characters written.
int FormatV(const char* format, char* destination, FormatArgs args,
            std::size_t capacity = kFormatCapacity);

// Where Format writes: a char array (never written past its size, and at
// most 256 bytes) or a char pointer to a 256-byte text buffer.
struct FormatDestination {
  char* text;
  std::size_t capacity;

  template <class T>
    requires(std::is_convertible_v<T &&, char*>)
  FormatDestination(T&& destination) : text(destination), capacity(CapacityOf<T>()) {}

 private:
  template <class T>
  static constexpr std::size_t CapacityOf() {
    using Plain = std::remove_reference_t<T>;
    if constexpr (std::is_array_v<Plain>) {
      return std::extent_v<Plain> < kFormatCapacity ? std::extent_v<Plain> : kFormatCapacity;
    } else {
      return kFormatCapacity;
    }
  }
};

// Format(format, destination, arguments...). Returns the characters written.
template <class... A>
int Format(const char* format, FormatDestination destination, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatV(format, destination.text, FormatArgs{}, destination.capacity);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatV(format, destination.text, FormatArgs(list), destination.capacity);
  }
}

}  // namespace velto
