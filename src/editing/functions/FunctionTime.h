#pragma once
// The Sequence-menu functions that move events in time: quantize to the
// project's grid, take back or fix what quantizing did, rotate inside the
// sequence length, and insert or delete time from a position.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Event;
struct Sequence;

inline constexpr std::int32_t kRotateLeft = 0;
inline constexpr std::int32_t kRotateRight = 1;
inline constexpr std::int32_t kRotateRandom = 2;

// The option values, kept while the program runs.
struct TimeFunctionOptions {
  std::int8_t quantizeType = 0;       // Note
  std::int32_t quantizeFactor = 100;  // percent, 1 to 100
  std::int32_t rotateFactor = 1;      // ticks
  std::int32_t rotateDirection = kRotateLeft;
  std::int32_t shiftStart = 0;        // song position
  std::int32_t shiftLength = 0;
};
TimeFunctionOptions& TheTimeFunctionOptions();
void ResetTimeFunctionOptions();

// The kept quantize shift plus `delta`, held inside a signed 16-bit word:
// a sum beyond it stops at the bound instead of wrapping round.
std::int16_t AddQuantizeShift(std::int16_t shift, std::int64_t delta);
// Where quantizing moves a position: toward the nearest grid point (a tie
// to the earlier one) by `factor` percent, cut toward zero.
Ticks QuantizedPosition(Ticks position, const Sequence* grid, std::int32_t factor);

// One sequence each, through the frame's passes (tests and other callers).
void QuantizeSequence(Sequence* sequence, std::int32_t type, std::int32_t factor, const Sequence* grid);
void UndoQuantizeSequence(Sequence* sequence);
void FixQuantizeSequence(Sequence* sequence);
// False when the rotation was refused (an endless sequence moved before 0).
bool RotateSequence(Sequence* sequence, Ticks factor, std::int32_t direction);
// Moves the events at or after `from` (which is clamped to 0) by `distance`;
// events that land before `from` are deleted, an event pushed to or past
// the end makes the sequence endless.
void ShiftEventsFrom(Sequence* sequence, Ticks from, Ticks distance);

// The commands Quantize Notes and Quantize ... with its dialog.
enum class QuantizeHow : char { kNotes = 'N', kAsked = '*' };
void QuantizeEvents(QuantizeHow how);
void UndoQuantize();
void FixQuantize();
void RotateEvents();
// The commands Insert Time and Delete Time.
enum class TimeShift : char { kInsert = 'I', kDelete = 'D' };
void InsertDeleteTime(TimeShift how);

}  // namespace velto
