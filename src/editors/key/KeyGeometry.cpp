/*
 * Turns notes, keys and mouse positions into the numbers the key editor draws and edits with,
 * without drawing or changing a note. The key and pixel rules are plain arithmetic, except the
 * fit, which walks a sequence's events. The pencil rules go through Snapped, which works on its
 * own copy because SnapToGrid moves a position in place, and then bound the result.
 */
#include "editors/key/KeyGeometry.h"

#include <algorithm>
#include <cstdio>

#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/base/NoteName.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Program.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

constexpr std::int32_t kKeysAroundNotes = 7;
constexpr std::int32_t kLowestKeyWithoutNotes = 36;
constexpr std::int32_t kHighestKeyWithoutNotes = 73;

Ticks Snapped(Ticks position, const Sequence* grid, int mode) {
  SnapToGrid(&position, grid, mode);
  return position;
}

}  // namespace

std::int32_t NoteKey(const Event& note) { return MidiWordByte(note.data, 1) & 0x7F; }

NoteSpan ClipNoteSpan(std::int32_t x1, std::int32_t x2, std::int32_t lanesLeft, std::int32_t lanesRight) {
  // Widening comes before the cut, so a note at the edge can end up narrower than 8: 100 to 103
  // with lanes ending at 105 gives 100 to 105. A note wholly outside the lanes gets a right that
  // is not above its left.
  if (x2 - x1 < kMinimumNoteWidth) x2 = x1 + kMinimumNoteWidth;
  return {std::max(x1, lanesLeft), std::min(x2, lanesRight)};
}

KeyRange FitKeyRange(const Sequence* sequence, const Program* splitMap) {
  // While lo is above hi nothing has been found; a single note, even on key 0 or 127, makes them
  // equal.
  std::int32_t lo = kHighestKey, hi = 0;
  for (const Event* e = sequence != nullptr ? sequence->events : nullptr; e != nullptr; e = e->Next()) {
    if (e->type != kNoteEvent || (e->flags & kShown) == 0) continue;
    lo = std::min(lo, NoteKey(*e));
    hi = std::max(hi, NoteKey(*e));
  }
  if (lo > hi && splitMap != nullptr) {
    for (std::int32_t key = 0; key < kKeyLaneCount; ++key) {
      if (splitMap->zones[key].label[0] == '\0') continue;
      lo = std::min(lo, key);
      hi = std::max(hi, key);
    }
  }
  if (lo > hi) return {kLowestKeyWithoutNotes, kHighestKeyWithoutNotes};
  return {std::max(lo - kKeysAroundNotes, 0), std::min(hi + kKeysAroundNotes, kHighestKey)};
}

SplitColumn SplitColumnOf(std::int32_t top, std::int32_t height, std::int32_t keys) {
  if (keys <= 0 || height <= 0) return {0, top, top};
  const std::int32_t box = height / keys;
  // The division leaves rows over: 400 pixels from 0 for 128 keys give boxes of 3, covered 384 and
  // a fill from 384 to 399.
  const std::int32_t covered = top + keys * box;
  const std::int32_t lastRow = top + height - 1;
  return {box, covered, std::max(covered, lastRow)};
}

const Program* SplitMapOf(const Program* program) {
  return program != nullptr && program->zoneCount == kKeyLaneCount ? program : nullptr;
}

void NoteKeyText(std::int32_t key, char* text) {
  if (key < 0 || key > kHighestKey) {
    std::snprintf(text, 16, "%s", "        ");
    return;
  }
  char name[16];
  NoteName(key, name);
  std::size_t n = std::char_traits<char>::length(name);
  while (n > 0 && name[n - 1] == ' ') name[--n] = '\0';
  // Eleven name characters, the slash, three digits and the terminator make exactly 16.
  std::snprintf(text, 16, "%.11s/%3d", name, static_cast<int>(key));
}

Ticks DrawnNoteLength(Ticks p, Ticks at, const Sequence* grid) {
  Ticks e = std::max(Snapped(at, grid, kSnapNearest), p);
  std::int64_t length = std::int64_t{e} - p - 1;
  // With grid points every 240 ticks, p at 480 and a release at 500 snap to 480, which leaves no
  // length; e then moves to 720 and the note gets 239.
  if (length < 1) {
    e = Snapped(e, grid, kSnapAfter);
    length = std::int64_t{e} - p - 1;
  }
  return static_cast<Ticks>(std::max<std::int64_t>(length, 1));
}

Ticks DraggedEndLength(Ticks position, Ticks at, const Sequence* grid) {
  Ticks e = Snapped(at, grid, kSnapNearest);
  if (e <= position) e = Snapped(position, grid, kSnapAfter);
  return static_cast<Ticks>(std::max<std::int64_t>(std::int64_t{e} - position - 1, 1));
}

Ticks DraggedStart(Ticks position, Ticks length, Ticks at, const Sequence* grid) {
  const std::int64_t end = std::int64_t{position} + length;
  Ticks s = Snapped(at, grid, kSnapNearest);
  if (s >= end) s = Snapped(static_cast<Ticks>(end), grid, kSnapBefore);
  return std::max<Ticks>(s, 0);
}

bool GrabsNoteStart(std::int32_t x1, std::int32_t x2, std::int32_t x) {
  // A span of 8 pixels gives 2, so its first two columns grab the start, as does an x left of the
  // span.
  return x < x1 + (x2 - x1) * 25 / 100;
}

std::uint8_t VelocityByte(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 127)); }

}  // namespace velto
