#pragma once
// Searches in a wave's signal and its locators: the mono value of a frame,
// zero crossings (a crossing is the first frame of the other sign class,
// zero counting as positive), the narrowing of a range to where the signal
// is loud enough, locator look-ups and counts, and the copy of a frame range
// into a new wave. Positions are frame indices; ranges are half-open; -1
// answers "none". GUI thread only.
#include <cstdint>

namespace velto {

struct Wave;

// The mono value of a frame as a 16-bit quantity; 0 outside 0..N-1. Two
// channels: their sum halved towards minus infinity; more: the mean
// rounded (+0.5, truncated).
std::int32_t MonoSampleAt(const Wave* wave, std::int32_t frame);

// Crossings strictly after or before the position, or -1.
std::int32_t NextZeroCrossing(const Wave* wave, std::int32_t frame);
std::int32_t NextRisingZeroCrossing(const Wave* wave, std::int32_t frame);
std::int32_t PrevZeroCrossing(const Wave* wave, std::int32_t frame);
std::int32_t PrevRisingZeroCrossing(const Wave* wave, std::int32_t frame);
// The position itself when it is a crossing, else the closer of the
// previous and the next (a tie goes to the previous); with `substitute` a
// missing previous counts as 0 and a missing next as N.
std::int32_t NearestZeroCrossing(const Wave* wave, std::int32_t frame, bool substitute);
std::int32_t NearestRisingZeroCrossing(const Wave* wave, std::int32_t frame, bool substitute);

// The level of `db` (<= 0) on the 16-bit scale: 10^(db/20) * 32767 + 0.5.
std::int32_t ThresholdLevel(std::int32_t db);
// Narrows [start, end) to the frames at or above the level of `db`; with
// `snap` the new start moves back to a rising crossing and the end on to
// one, each only where that stays inside the old range.
void TrimToThreshold(const Wave* wave, std::int32_t& start, std::int32_t& end, std::int32_t db, bool snap);

// The first used slot whose label is exactly `name` (case counts), or -1.
int FindLocator(const Wave* wave, const char* name);
int CountLocators(const Wave* wave);

// A new internal wave of the wave's project holding frames [from, to) (both
// clamped into 0..N), with the source's format and no locators; null for an
// empty range or when memory is short (NewWave has said so).
Wave* CopyWaveRange(const Wave* wave, const char* name, std::int32_t from, std::int32_t to);

// How positions the sample editor is given snap to the signal: 0 "Off",
// 1 "Any zero-cross", 2 "Positive zero-cross". For the program run only.
enum ZeroCrossMatch : std::int8_t { kMatchOff = 0, kMatchAny = 1, kMatchRising = 2 };
extern std::int8_t ZeroCrossMatchMode;
// Moves the position to the nearest crossing of the mode's kind in the
// wave (0..N, never -1); nothing without a wave or with the mode Off.
void SnapToZeroCrossing(const Wave* wave, std::int32_t& frame);

}  // namespace velto
