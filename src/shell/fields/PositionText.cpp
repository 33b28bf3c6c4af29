#include "shell/fields/PositionText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/objects/Composition.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Project.h"

namespace velto {

std::int32_t PositionBeatsPerBar = 4;

namespace {

constexpr std::int32_t kPositionTextLength = 10;

// Digits of a number right-aligned in `columns` places; a wider number keeps
// only its last digits.
void PutRightAligned(char*& out, std::int64_t number, int columns) {
  char digits[24];
  const int length = std::snprintf(digits, sizeof digits, "%*lld", columns, static_cast<long long>(number));
  const char* from = digits + (length > columns ? length - columns : 0);
  std::memcpy(out, from, static_cast<std::size_t>(columns));
  out += columns;
}

// Three digits, zeros in front; `ticks` lies in 0 to 959.
void PutTicks(char*& out, std::int64_t ticks) {
  out[0] = static_cast<char>('0' + ticks / 100);
  out[1] = static_cast<char>('0' + ticks / 10 % 10);
  out[2] = static_cast<char>('0' + ticks % 10);
  out += 3;
}

const char* SpecialText(char kind, std::int32_t value) {
  const bool song = CountsFromOne(kind);
  if (value == kEndlessTicks) return song ? "Too Far" : "No Loop";
  if (kind == kTriggerLength && value == 0) return "Trigger";
  if (value > kFarthestPosition) return song ? "Far Away" : "Very Long";
  return nullptr;
}

void WritePosition(char kind, std::int32_t value, char* text) {
  if (const char* special = SpecialText(kind, value)) {
    std::strcpy(text, special);
    return;
  }
  // A beats-per-bar below 1 would divide by zero: such a bar has one beat.
  const std::int64_t b = PositionBeatsPerBar > 0 ? PositionBeatsPerBar : 1;
  // Positions are never negative; one that is reads as the start.
  const std::int64_t v = std::max(value, 0);
  const std::int64_t ticks = v % kTicksPerBeat, beats = v / kTicksPerBeat;
  const std::int64_t from = CountsFromOne(kind) ? 1 : 0;
  const std::int64_t bar = beats / b + from, beat = beats % b + from;
  char* out = text;
  if (b == 1) {
    PutRightAligned(out, bar, 6);
  } else if (b <= 9) {
    PutRightAligned(out, bar, 4);
    *out++ = '.';
    PutRightAligned(out, beat, 1);
  } else {
    PutRightAligned(out, bar, 3);
    *out++ = '.';
    PutRightAligned(out, beat, 2);
  }
  *out++ = '.';
  PutTicks(out, ticks);
  *out = 0;
}

// Reads up to `count` numbers: runs of digits, each ended by one character
// that is skipped; the end of the text ends everything.
void ReadNumbers(const char* text, std::int64_t* numbers, int count) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    numbers[i] = 0;
    if (*p == 0) continue;
    // A run longer than a position can need would overflow: the value stays
    // at a height no position reaches.
    while (*p >= '0' && *p <= '9') {
      if (numbers[i] < kEndlessTicks) numbers[i] = numbers[i] * 10 + (*p - '0');
      ++p;
    }
    if (*p != 0) ++p;
  }
}

void ParsePosition(char kind, const char* typed, std::int32_t* variable) {
  char text[kPositionTextLength + 1];
  std::strncpy(text, typed, kPositionTextLength);
  text[kPositionTextLength] = 0;
  const std::int64_t b = PositionBeatsPerBar > 0 ? PositionBeatsPerBar : 1;
  std::int64_t numbers[3];
  std::int64_t bar = 0, beat = 0, tick = 0;
  if (b > 1) {
    ReadNumbers(text, numbers, 3);
    bar = numbers[0], beat = numbers[1], tick = numbers[2];
  } else {
    ReadNumbers(text, numbers, 2);
    beat = numbers[0], tick = numbers[1];
  }
  if (CountsFromOne(kind)) {
    if (bar != 0) --bar;
    if (beat != 0) --beat;
  }
  std::int64_t v = (bar * b + beat) * kTicksPerBeat + tick;
  // Larger than anything a position holds: the endless value's neighbour,
  // which every field clamps to its own end.
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  *variable = v < 0 ? 0 : static_cast<std::int32_t>(v);
}

}  // namespace

void ConvertPositionText(char kind, char* text, char direction, std::int32_t* variable) {
  if (direction == kTextToValue) {
    ParsePosition(kind, text, variable);
  } else {
    WritePosition(kind, *variable, text);
  }
}

const Composition* FetchBeatsPerBar() {
  const Composition* current = CurrentComposition();
  PositionBeatsPerBar = current != nullptr ? current->beatsPerBar : 4;
  return current;
}

void BeatsPerBarForModel(ModelSeams& seams) {
  seams.shell.currentBeatsPerBar = [] { return static_cast<int>(PositionBeatsPerBar); };
}

void ConvertTempoText(char* text, char direction, std::int32_t* variable) {
  if (direction != kTextToValue) {
    const std::int64_t v = std::max<std::int64_t>(*variable, 0);
    std::snprintf(text, 256, "%3lld.%03lld", static_cast<long long>(v / 1000), static_cast<long long>(v % 1000));
    return;
  }
  // The digits after the point are a decimal fraction, as the text shows
  // it: 120.5 is 120.500 (only three of them count).
  std::int64_t whole = 0, fraction = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) whole = std::min<std::int64_t>(whole * 10 + (*p - '0'), 0x7FFFFFFF);
  if (*p != 0) {
    std::int64_t place = 100;
    for (++p; *p >= '0' && *p <= '9'; ++p, place /= 10) fraction += (*p - '0') * place;
  }
  *variable = static_cast<std::int32_t>(std::min<std::int64_t>(whole * 1000 + fraction, 0x7FFFFFFF));
}

}  // namespace velto
