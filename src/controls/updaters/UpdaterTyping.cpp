// Typing into a number field: the characters a user types are read as the
// field shows its value (a percentage as per cent with its decimals, a field
// counted from one from one, a key as its number or its note name), and the
// field shows them as they are typed until the typing ends.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "controls/updaters/Updater.h"
#include "model/base/NoteName.h"

namespace velto {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `text` while they last, at most ten of them (more cannot be a
// 32-bit value); the number and where the digits ended.
struct DigitRun {
  std::int64_t number = 0;
  std::int32_t count = 0;
  const char* end = nullptr;
};
DigitRun ReadDigitRun(const char* text) {
  DigitRun digits;
  for (; IsDigit(*text); ++text, ++digits.count) {
    if (digits.count < 10) digits.number = digits.number * 10 + (*text - '0');
  }
  digits.end = text;
  return digits;
}

// Typed values are read wider than the field holds, so that one beyond
// its range is seen as such.
using TypedValue = std::optional<std::int64_t>;

bool CountsFromOne(const Updater& u) {
  return u.subKind == kShowFromOne || u.subKind == kShowNoneFromOne || u.subKind == kShowOffFromOne;
}

// A whole number, negative after a leading '-'.
TypedValue PlainValue(const Updater& u, const char* text) {
  const bool negative = *text == '-';
  const DigitRun digits = ReadDigitRun(negative ? text + 1 : text);
  if (digits.count == 0 || *digits.end != '\0') return std::nullopt;
  const std::int64_t shown = negative ? -digits.number : digits.number;
  return CountsFromOne(u) ? shown - 1 : shown;
}

// Per cent with at most the field's decimals ("150", "150.5"): the stored
// value is that many hundredths of the field's base.
TypedValue PercentValue(const Updater& u, const char* text) {
  const bool negative = *text == '-';
  const DigitRun whole = ReadDigitRun(negative ? text + 1 : text);
  if (whole.count == 0) return std::nullopt;
  const std::int32_t decimals = std::clamp(u.kindData[1], 0, 9);
  double percent = static_cast<double>(whole.number);
  if (*whole.end == '.' || *whole.end == ',') {
    const DigitRun fraction = ReadDigitRun(whole.end + 1);
    if (decimals == 0 || fraction.count > decimals || *fraction.end != '\0') return std::nullopt;
    percent += static_cast<double>(fraction.number) / std::pow(10.0, fraction.count);
  } else if (*whole.end != '\0') {
    return std::nullopt;
  }
  const double base = u.kindData[0] != 0 ? u.kindData[0] : 1;
  const double value = std::round((negative ? -percent : percent) * base / 100.0);
  return static_cast<std::int64_t>(std::clamp(value, -4.0e18, 4.0e18));
}

// A key as the field shows it: its note name ("C3", "F#2", "Bb-1"; a name
// without its octave stays in the octave shown), or its number.
TypedValue KeyValue(const Updater& u, const char* text) {
  static constexpr std::int32_t kPitchOfLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = static_cast<char>(*text | 0x20);
  if (letter < 'a' || letter > 'g') return PlainValue(u, text);
  std::int32_t pitch = kPitchOfLetter[letter - 'a'];
  ++text;
  if (*text == '#') {
    ++pitch, ++text;
  } else if (*text == 'b') {
    --pitch, ++text;
  }
  const bool below = *text == '-';
  if (below) ++text;
  const DigitRun octave = ReadDigitRun(text);
  if (*octave.end != '\0') return std::nullopt;
  std::int64_t octaveShown = 0;
  if (octave.count > 0) {
    octaveShown = below ? -octave.number : octave.number;
  } else {
    const std::int64_t now = std::max(GetUpdaterValue(u), 0);
    octaveShown = now / 12 - 2;
  }
  return (octaveShown + 2) * 12 + pitch;
}

TypedValue ValueOfTyped(const Updater& u, const char* text) {
  if (u.typedCallback != nullptr) {
    const std::optional<std::int32_t> value = u.typedCallback(u, text);
    return value.has_value() ? TypedValue(*value) : std::nullopt;
  }
  if (u.kind == kPercentKind) return PercentValue(u, text);
  const std::int32_t mode = u.kindData[0];
  if (u.kind == kMidiData1Kind && (mode == 'K' || mode == 'k')) return KeyValue(u, text);
  return PlainValue(u, text);
}

// Whether the field's value reads as the number or name typed into it
// (not as a text of a list, nor as a text of a callback of its own).
bool ReadsAsTyped(const Updater& u) {
  if (u.typedCallback != nullptr) return true;
  if (u.displayCallback != nullptr || u.IsTextKind()) return false;
  if (u.kind == kPercentKind || u.kind == kMidiData1Kind) return true;
  const bool number = u.storage == 'B' || u.storage == 'W' || u.storage == 'I' || u.storage == 'L';
  return number && u.subKind != kShowList && u.subKind != kShowListWithNone && u.subKind != kShowSwitch;
}

// Whether the field shows a negative number: digits typed into it go on
// being negative.
bool ShowsNegative(Updater& u) {
  ChooserEntry entry;
  FillUpdaterEntry(u, entry);
  return entry.text[0] == '-' && IsDigit(entry.text[1]);
}

void RedrawValue(Updater& u) {
  if (u.IsShown()) DrawUpdaterValue(u, false);
}

}  // namespace

bool IsTyping(const Updater& u) { return u.typed[0] != '\0'; }

bool ShowsTypedText(const Updater& u) {
  return IsTyping(u) && !(u.typed[0] == '-' && u.typed[1] == '\0') && ReadsAsTyped(u);
}

void EndTyping(Updater& u) {
  if (!IsTyping(u)) return;
  u.typed = {};
  RedrawValue(u);
}

bool TypeIntoField(Updater& u, char c) {
  std::array<char, kTypedCapacity> next = u.typed;
  std::size_t length = std::strlen(next.data());
  // A full text starts afresh with this character.
  if (length + 1 >= next.size()) next = {}, length = 0;
  if (length == 0 && IsDigit(c) && ShowsNegative(u)) next[length++] = '-';
  next[length] = c;
  const TypedValue value = ValueOfTyped(u, next.data());
  if (!value.has_value()) return false;
  if (!IsTyping(u)) u.valueBeforeTyping = GetUpdaterValue(u);
  u.typed = next;
  SetTypedUpdaterValue(u, *value);
  RedrawValue(u);
  return true;
}

bool EraseTyped(Updater& u) {
  if (!IsTyping(u)) return false;
  const std::size_t length = std::strlen(u.typed.data());
  u.typed[length - 1] = '\0';
  const TypedValue value = ShowsTypedText(u) ? ValueOfTyped(u, u.typed.data()) : std::nullopt;
  if (value.has_value()) {
    SetTypedUpdaterValue(u, *value);
  } else {
    // Nothing typed is left: the value from before the typing.
    SetUpdaterValue(u, u.valueBeforeTyping);
  }
  RedrawValue(u);
  return true;
}

void StartNegativeTyping(Updater& u) {
  if (u.minimum >= 0 || !ReadsAsTyped(u)) return;
  u.valueBeforeTyping = GetUpdaterValue(u);
  u.typed = {'-'};
}

void SetTypedUpdaterValue(Updater& u, std::int64_t value) {
  const std::array<char, kTypedCapacity> typed = u.typed;
  SetUpdaterValue(u, static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)));
  // A typed number beyond what the field holds ends the typing: the next
  // digit starts a new number.
  if (GetUpdaterValue(u) >= value) u.typed = typed;
}

}  // namespace velto
