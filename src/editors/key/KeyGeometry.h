#pragma once
// The Key Editor's rules that need no window: lane n shows key 127 - n, a
// note's span is at least 8 pixels wide and cut at the lanes' edges, the
// key range fitted on opening, the split-map column's boxes, the key info
// of the Mouse Tool Box, and the lengths the pencil makes on the grid.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Event;
struct Program;
struct Sequence;

inline constexpr std::int32_t kKeyLaneCount = 128;
inline constexpr std::int32_t kMinimumNoteWidth = 8;
inline constexpr std::int32_t kMinimumKeyLaneHeight = 4;
inline constexpr std::int32_t kHighestKey = 127;

// Both bounded: whatever a click or a file gives, the answer is a lane or key 0..127.
constexpr std::int32_t KeyOfLane(std::int32_t lane) {
  return kHighestKey - (lane < 0 ? 0 : lane > kHighestKey ? kHighestKey : lane);
}
constexpr std::int32_t LaneOfKey(std::int32_t key) { return KeyOfLane(key); }
// The key byte of a note.
std::int32_t NoteKey(const Event& note);

// Pixel columns [left, right) of a note from x1 (its start) and x2 (its
// end): at least 8 pixels wide, then cut to the lanes [lanesLeft, lanesRight].
struct NoteSpan {
  std::int32_t left;
  std::int32_t right;
};
NoteSpan ClipNoteSpan(std::int32_t x1, std::int32_t x2, std::int32_t lanesLeft, std::int32_t lanesRight);

// The keys shown after a reset: 7 keys around the notes, else the split
// map's labelled zones, else 36 to 73. `splitMap` may be null.
struct KeyRange {
  std::int32_t lowest;
  std::int32_t highest;
};
KeyRange FitKeyRange(const Sequence* sequence, const Program* splitMap);

// The split-map column of `keys` keys in `height` pixels: every box is
// height / keys high, the highest key at the top; the rows from fillTop
// to fillEnd (exclusive; the column's last row stays) are filled black.
struct SplitColumn {
  std::int32_t boxHeight;
  std::int32_t fillTop;
  std::int32_t fillEnd;
};
SplitColumn SplitColumnOf(std::int32_t top, std::int32_t height, std::int32_t keys);
// The program when it maps one zone to every key, else null.
const Program* SplitMapOf(const Program* program);

// "C3/ 60": the note name and the key right-aligned in three places;
// outside the lanes (key < 0) eight blanks. `text` holds 16 characters.
void NoteKeyText(std::int32_t key, char* text);

// ---- the pencil's lengths on the grid (song positions in the part)
// A new note at p released at `at`: up to one tick before the grid point
// nearest the release, or before the next grid point after p; at least 1.
Ticks DrawnNoteLength(Ticks p, Ticks at, const Sequence* grid);
// The end dragged to `at`: one tick before its grid point; left of the
// start, before the first grid point after it; at least 1.
Ticks DraggedEndLength(Ticks position, Ticks at, const Sequence* grid);
// The start dragged to `at`: its grid point, or the last grid point before
// the end when that lies at or past the end.
Ticks DraggedStart(Ticks position, Ticks length, Ticks at, const Sequence* grid);
// Whether a press at x grabs the start of a span [x1, x2): its first quarter.
bool GrabsNoteStart(std::int32_t x1, std::int32_t x2, std::int32_t x);

// A velocity the knob gave, as a data byte (never 128).
std::uint8_t VelocityByte(std::int32_t value);

}  // namespace velto
