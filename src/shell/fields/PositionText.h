#pragma once
// The texts of song positions, lengths and tempi: how every window shows
// them (bar.beat.tick, beats per minute with three decimals) and how a typed
// text becomes a value again.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;

// Position kinds: what a value means and so which bar it shows first, its
// range and the texts of its special values.
inline constexpr char kSongPosition = 'T';   // bars and beats from 1
inline constexpr char kEndPosition = 't';    // a song position that may be endless
inline constexpr char kLength = 'L';         // at least one tick, bars from 0
inline constexpr char kTriggerLength = 'l';  // 0 is "Trigger"
inline constexpr char kAmountOfTime = '0';   // bars from 0

inline constexpr std::int32_t kFarthestPosition = 32000 * kTicksPerBeat;
inline constexpr std::int32_t kEndlessTicks = kEndless;

// Directions of the conversions: a text into the variable, or the
// variable's text.
inline constexpr char kTextToValue = '>';
inline constexpr char kValueToText = '<';

// Beats per bar of every position text; set only by FetchBeatsPerBar.
extern std::int32_t PositionBeatsPerBar;

// '>' parses `text` (its first ten characters) into `variable`; any other
// direction writes the variable's text (at most 255 characters).
void ConvertPositionText(char kind, char* text, char direction, std::int32_t* variable);
// The beats per bar of the current composition (4 without one); returns it.
const Composition* FetchBeatsPerBar();

// New compositions take the beats per bar the position texts use.
struct ModelSeams;
void BeatsPerBarForModel(ModelSeams& seams);

// Tempi in thousandths of a beat per minute: "120.000".
void ConvertTempoText(char* text, char direction, std::int32_t* variable);

// Position kinds whose bars and beats count from 1.
constexpr bool CountsFromOne(char kind) { return kind == kSongPosition || kind == kEndPosition; }
// The least value a typed or stepped position takes for the kind.
constexpr std::int32_t LeastPosition(char kind) { return kind == kLength || kind == kTriggerLength ? 1 : 0; }

}  // namespace velto
