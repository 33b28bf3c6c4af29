/*
 * Moves the focus one stop on or back: it gathers the dialog's eligible members, sorts them by
 * position and steps from the one that has the focus now.
 */
#include "gui/objects/TabFocus.h"

#include <algorithm>
#include <array>

#include "gui/events/InputTests.h"

namespace velto {
namespace {

// Gathering ends at this many eligible members; later ones in the walk are no stops.
constexpr std::size_t kMostStops = 64;

bool TakesTabFocus(const Iactor& member, const Iactor& dialog) {
  return (member.flags & kTakesTabFocus) != 0 && member.frame == dialog.frame && member.shown != 0 &&
         member.enableCount >= 1 && member.closing == 0;
}

bool ReadsBefore(const Iactor* a, const Iactor* b) {
  const Rect first = a->Bounds();
  const Rect second = b->Bounds();
  return first.top != second.top ? first.top < second.top : first.left < second.left;
}

}  // namespace

bool MoveFocusByTab(Iactor& dialog) {
  if (IsKey(kKeyTab) == 0) return false;
  std::array<Iactor*, kMostStops> stops{};
  std::size_t count = 0;
  for (Iactor* m = WalkDescendants(dialog, WalkStep::kFirst); m != nullptr && count < stops.size();
       m = WalkDescendants(dialog, WalkStep::kNext)) {
    if (TakesTabFocus(*m, dialog)) stops[count++] = m;
  }
  if (count == 0) return false;
  // Stable, so members with the same top and left keep the order of the walk.
  std::stable_sort(stops.begin(), stops.begin() + static_cast<std::ptrdiff_t>(count), ReadsBefore);
  const auto end = stops.begin() + static_cast<std::ptrdiff_t>(count);
  const auto at = std::find(stops.begin(), end, FocusIactor);
  const bool backwards = CurrentEvent.shift != 0;
  std::size_t next = 0;
  if (at == end) {
    next = backwards ? count - 1 : 0;
  } else {
    const auto i = static_cast<std::size_t>(at - stops.begin());
    // Adding count first keeps the unsigned index from wrapping below zero: with 3 stops, going
    // back from 0 gives (0 + 3 - 1) % 3 = 2.
    next = backwards ? (i + count - 1) % count : (i + 1) % count;
  }
  SetFocus(*stops[next], true);
  return true;
}

}  // namespace velto
