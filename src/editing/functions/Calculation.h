#pragma once
// The arithmetic of the calculation window: one operation (add, subtract,
// fix, percent, limit, random) on one field of the concerned events, with
// the results kept inside the field's range.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Sequence;

enum CalculationOperation : std::int32_t {
  kCalcAdd = 0,
  kCalcSub = 1,
  kCalcFix = 2,
  kCalcPercent = 3,
  kCalcLimit = 4,
  kCalcRandom = 5,
};
inline constexpr std::int32_t kCalcOperationCount = 6;

// Field letters: 'P' position, 'K' key, '1' data byte 1, '2' data byte 2,
// 'V' velocity, 'v' off-velocity, 'L' length.
inline constexpr Ticks kLongestLength = kEndless - 1;
// The latest position a calculation gives: an event at the endless value
// would lie beyond even an endless sequence.
inline constexpr Ticks kLatestPosition = kEndless - 1;

// The six values one use of the window leaves for the next, shared by all
// seven commands while the program runs.
struct CalculationValues {
  std::int32_t operation = kCalcAdd;
  std::int8_t key = 0;
  std::int32_t integer1 = 0;
  std::int32_t integer2 = 0;
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
};
CalculationValues& TheCalculationValues();
void ResetCalculationValues();

// One value under the operation with operands f and g; `low` and `high`
// bound the result. Random draws from the program's generator.
std::int64_t CalculateValue(std::int32_t operation, std::int64_t value, std::int64_t f, std::int64_t g,
                            std::int64_t low, std::int64_t high);
// A position: Fix, Percent and Limit count f and g from the song's start,
// which lies at `partStart` ticks before the sequence's start.
std::int64_t CalculatePosition(std::int32_t operation, std::int64_t position, std::int64_t f, std::int64_t g,
                               Ticks partStart);

// The field letter's pass over one sequence of a part starting at `partStart`.
void CalculateInSequence(Sequence* sequence, char field, std::int32_t operation, std::int32_t f, std::int32_t g,
                         Ticks partStart);

}  // namespace velto
