#pragma once
// The Sequence-menu functions that delete or add events: Delete Doubles
// removes events that repeat another of the same position and kind,
// Repeat/Echo/Fill adds repetitions at an interval (an echo when the data
// bytes change with each one, a fill up to a loop's end), Thinner removes
// events of one kind that follow each other too closely.
#include <cstdint>

#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Event;
struct Sequence;

struct EventCountOptions {
  std::int32_t repeatInterval = 0;  // ticks; 0 automatic
  std::int32_t repeatCount = 0;     // 0 fills the loop
  std::int32_t repeatValue1 = 0;    // added per repetition, -127 to 127
  std::int32_t repeatValue2 = 0;
  std::int8_t thinType = 2;         // Controller
  PlayerId thinPlayer = static_cast<PlayerId>(-1);
  std::int8_t thinController = 0;
  std::int32_t thinFactor = 0;      // ticks
};
EventCountOptions& TheEventCountOptions();
void ResetEventCountOptions();

inline constexpr std::int32_t kMostRepeats = 9999;
inline constexpr std::int32_t kFillRepeats = 32767;

// The mask of the data word (stream byte order, written big-endian) that
// tells doubles of an event's type apart; 0 for types never compared.
std::uint32_t DoublesMask(std::int32_t type);
// Deletes the doubles among the events that pass the edit filter; their number.
std::int32_t DeleteDoublesInSequence(Sequence* sequence);

// "Fill" below 1, else the count as "%6i".
void ShowRepeatCountText(std::int32_t count, char* text);
// The automatic interval: the latest end of the events that pass the
// filter, moved onto the grid at or after it, at least 1.
Ticks AutomaticInterval(const Sequence* sequence, const Sequence* grid);
// Adds the repetitions to one sequence; false when a copy failed (memory).
bool RepeatInSequence(Sequence* sequence, Ticks interval, std::int32_t count, std::int32_t value1,
                      std::int32_t value2);

struct ThinnerChoice {
  std::int32_t type;
  PlayerId player;
  std::int32_t controller;
  Ticks factor;
};
// Thins one sequence; the number of events deleted.
std::int32_t ThinSequence(Sequence* sequence, const ThinnerChoice& choice);

// The commands, with their dialogs.
void DeleteDoubles();
void RepeatEchoFill();
void ThinOutEvents();

}  // namespace velto
