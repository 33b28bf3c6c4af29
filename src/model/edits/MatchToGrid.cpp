#include "model/edits/MatchToGrid.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// One stretch: grid times in (from, to), or [0, to) for the first, go to
// target times between `start` and `end`.
struct Stretch {
  std::int64_t from;
  std::int64_t to;
  Ticks start;
  Ticks end;
  bool first;
};

bool EndlessLength(const Sequence& sequence) { return sequence.length >= kEndless; }

Ticks Stretched(const Stretch& s, std::int64_t d) {
  const double share = static_cast<double>(d - s.from) / static_cast<double>(s.to - s.from);
  return s.start + static_cast<Ticks>(std::llround(share * static_cast<double>(s.end - s.start)));
}

// Copies the grid events of one stretch; false when memory ran out.
bool CopyStretch(Sequence& target, const Sequence& grid, const Stretch& s, int key) {
  if (s.to <= s.from) return true;
  const bool repeats = !EndlessLength(grid) && grid.length > 0;
  const std::int64_t length = repeats ? grid.length : 0;
  // The first pass of the grid that can reach past `from`.
  std::int64_t base = repeats && s.from > 0 ? (s.from / length) * length : 0;
  for (; base < s.to; base += length) {
    for (const Event* event = grid.events; event != nullptr; event = event->Next()) {
      const std::int64_t d = base + event->position;
      if (d >= s.to) break;
      if (!s.first && d <= s.from) continue;
      Event* copy = CopyEvent(event, nullptr);
      if (copy == nullptr) return false;
      if (copy->type == kNoteEvent && key >= 0) SetMidiWordByte(copy->data, 1, static_cast<std::uint8_t>(key));
      copy->position = Stretched(s, d);
      copy->next = copy->previous = nullptr;
      InsertEvent(&target, copy, nullptr);
    }
    if (!repeats) break;
  }
  return true;
}

}  // namespace

void MatchToGrid(Sequence* target, const Sequence* grid, int key) {
  if (target == nullptr || grid == nullptr || grid->events == nullptr) return;
  // The own times are taken before any copy joins the list. An endless
  // target has no end mark: the grid would be repeated without end.
  std::vector<Ticks> own;
  for (const Event* event = target->events; event != nullptr; event = event->Next()) own.push_back(event->position);
  if (!EndlessLength(*target)) own.push_back(target->length);
  Ticks previousOwn = 0;
  Ticks previousSnapped = 0;
  bool first = true;
  for (const Ticks g : own) {
    Ticks f = g;
    SnapToGrid(&f, grid, kSnapNearest);
    const Stretch stretch{previousSnapped, f, previousOwn, g, first};
    if (!CopyStretch(*target, *grid, stretch, key)) return;
    previousSnapped = f;
    previousOwn = g;
    first = false;
  }
}

}  // namespace velto
