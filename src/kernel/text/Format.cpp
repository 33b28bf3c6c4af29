#include "kernel/text/Format.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/text/Number.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr int kMaxFormatted = 255;
constexpr int kNoWidth = -1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The output of one FormatV call: characters beyond the limit are dropped.
class Output {
 public:
  Output(char* destination, int limit) : destination_(destination), limit_(limit) {}

  void Put(char c) {
    if (count_ < limit_) destination_[count_++] = c;
  }
  void Put(const char* text, int length) {
    const int room = limit_ - count_;
    const int n = length < room ? length : room;
    if (n <= 0) return;
    std::memcpy(destination_ + count_, text, static_cast<std::size_t>(n));
    count_ += n;
  }
  void Fill(char c, int n) {
    for (int i = 0; i < n; ++i) Put(c);
  }
  // Room for n more characters: used by the hex letters, which are written
  // whole or not at all.
  bool Fits(int n) const { return count_ + n <= limit_; }
  char* Cursor() { return destination_ + count_; }
  void Advance(int n) { count_ += n; }

  int Finish() {
    destination_[count_] = 0;
    return count_;
  }

 private:
  char* destination_;
  int limit_;
  int count_ = 0;
};

// The integer of an argument; floats are truncated (saturating), texts and
// bytes have none.
bool IntegerOf(const FormatArg& arg, std::int32_t& value) {
  if (arg.kind == FormatArg::Kind::Int) {
    value = arg.integer;
    return true;
  }
  if (arg.kind == FormatArg::Kind::Float) {
    const float real = arg.real;
    if (std::isnan(real)) {
      value = 0;
    } else if (real >= 2147483647.0f) {
      value = std::numeric_limits<std::int32_t>::max();
    } else if (real <= -2147483648.0f) {
      value = std::numeric_limits<std::int32_t>::min();
    } else {
      value = static_cast<std::int32_t>(real);
    }
    return true;
  }
  return false;
}

bool RealOf(const FormatArg& arg, float& value) {
  if (arg.kind == FormatArg::Kind::Float) {
    value = arg.real;
    return true;
  }
  if (arg.kind == FormatArg::Kind::Int) {
    value = static_cast<float>(arg.integer);
    return true;
  }
  return false;
}

// "%i" and "%l": the number's field of `fieldWidth` characters; without a
// width the blanks go, with width w the last w characters are written (a
// wider width puts blanks in front).
void PutField(Output& out, const char* field, int fieldWidth, int width) {
  if (width == kNoWidth) {
    int start = 0;
    while (start < fieldWidth && field[start] == ' ') ++start;
    out.Put(field + start, fieldWidth - start);
  } else if (width <= fieldWidth) {
    out.Put(field + (fieldWidth - width), width);
  } else {
    out.Fill(' ', width - fieldWidth);
    out.Put(field, fieldWidth);
  }
}

void PutCode(Output& out, std::uint32_t code) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<char>(code >> shift);
    out.Put(c == 0 ? ' ' : c);
  }
}

void PutText(Output& out, const FormatArg& arg, int width) {
  const std::size_t known = arg.textLength;
  int length = 0;
  if (known == FormatArg::kUnknownLength) {
    length = StrLength(arg.text);
  } else {
    length = known < static_cast<std::size_t>(kMaxFormatted) ? static_cast<int>(known) : kMaxFormatted;
  }
  if (width <= 0) {
    out.Put(arg.text, length);
    return;
  }
  out.Put(arg.text, length < width ? length : width);
  if (length < width) out.Fill(' ', width - length);
}

// "%x": a dump of `count` bytes in memory order, written whole or not at all.
void PutBytes(Output& out, const std::uint8_t* bytes, int count) {
  if (!out.Fits(2 * count)) return;
  HexDump(bytes, out.Cursor(), count);
  out.Advance(2 * count);
}

// The letters that consume an argument; every other letter prints nothing.
bool TakesArgument(char letter) {
  switch (letter) {
    case 'c': case 'i': case 'l': case 'L': case 'f': case 'x': case 'X': case 's':
      return true;
    default:
      return false;
  }
}

// One directive; `arg` is an empty record when the argument is missing.
void PutDirective(Output& out, char letter, int width, const FormatArg& arg) {
  std::int32_t integer = 0;
  switch (letter) {
    case 'c':
      if (IntegerOf(arg, integer)) out.Put(static_cast<char>(integer));
      break;
    case 'i':
    case 'l':
      if (IntegerOf(arg, integer)) {
        char field[12];
        const bool wide = letter == 'l';
        wide ? IntToText(integer, field) : IntToText16(integer, field);
        PutField(out, field, wide ? 11 : 6, width);
      }
      break;
    case 'L':
      if (IntegerOf(arg, integer)) PutCode(out, static_cast<std::uint32_t>(integer));
      break;
    case 'f': {
      float real = 0.0f;
      if (RealOf(arg, real)) {
        char text[64];
        FloatToText(real, text, width <= 0 ? 5 : width);
        out.Put(text, StrLength(text));
      }
      break;
    }
    case 'x': {
      const int count = width == kNoWidth ? 2 : width;
      const bool enough = arg.byteCount == FormatArg::kUnknownLength ||
                          arg.byteCount >= static_cast<std::size_t>(count);
      if (arg.kind == FormatArg::Kind::Bytes && enough) PutBytes(out, arg.bytes, count);
      break;
    }
    case 'X':
      if (IntegerOf(arg, integer)) {
        const auto value = static_cast<std::uint32_t>(integer);
        const std::uint8_t bigEndian[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                           static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
        const int count = width == kNoWidth ? 4 : (width > 4 ? 4 : width);
        PutBytes(out, bigEndian, count);
      }
      break;
    case 's':
      if (arg.kind == FormatArg::Kind::Text) PutText(out, arg, width);
      break;
    default:
      break;
  }
}

}  // namespace

int FormatV(const char* format, char* destination, FormatArgs args, std::size_t capacity) {
  if (destination == nullptr || capacity == 0) return 0;
  const int limit = capacity - 1 < static_cast<std::size_t>(kMaxFormatted) ? static_cast<int>(capacity - 1) : kMaxFormatted;
  Output out(destination, limit);
  if (format == nullptr) return out.Finish();

  std::size_t next = 0;
  const FormatArg missing;
  for (const char* at = format; *at != 0; ++at) {
    if (*at != '%') {
      out.Put(*at);
      continue;
    }
    int width = kNoWidth;
    ++at;
    if (IsDigit(*at)) {
      width = *at++ - '0';
      if (IsDigit(*at)) width = width * 10 + (*at++ - '0');
    }
    const char letter = *at;
    if (letter == 0) break;  // a directive that ends the format ends the output
    if (letter == '%') {
      out.Put('%');
      continue;
    }
    if (!TakesArgument(letter)) continue;
    PutDirective(out, letter, width, next < args.size() ? args[next] : missing);
    ++next;
  }
  return out.Finish();
}

}  // namespace velto
