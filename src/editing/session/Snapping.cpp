#include "editing/session/Snapping.h"

#include <cstdint>

#include "editing/session/EditSession.h"
#include "model/objects/Grids.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

constexpr int kQuarterNoteGrid = 0;

std::int64_t BarTicks() {
  const std::int64_t beats = PositionBeatsPerBar > 0 ? PositionBeatsPerBar : 4;
  return beats * kTicksPerBeat;
}

const Sequence* ProjectGrid() {
  const Project* project = CurrentProject();
  return project != nullptr ? project->grid : nullptr;
}

// The arrangement's mode while it is hosted (for SnapPositionUp also while
// nothing is), else the project's grid.
char ModeInForce(bool alsoWithoutEditor) {
  const bool arrangement = ArrangementHosted() || (alsoWithoutEditor && HostedEditorCode() == 0);
  return arrangement ? TheEditModule().arrangeSnapMode : kSnapGrid;
}

const Sequence* GridOf(char mode) { return mode == kSnapBeats ? BuiltInGrid(kQuarterNoteGrid) : ProjectGrid(); }

Ticks Clamped(std::int64_t value) {
  return static_cast<Ticks>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// The bar line at or after (or at or before) the position.
Ticks BarLineBeside(Ticks position, bool after) {
  const std::int64_t bar = BarTicks();
  const std::int64_t rest = ((position % bar) + bar) % bar;
  const std::int64_t line = std::int64_t{position} - rest;
  return Clamped(after && rest != 0 ? line + bar : line);
}

}  // namespace

// C's remainder keeps the sign of the position, so a negative position
// rounds toward zero on an exact half, as a positive one rounds down.
void SnapPosition(Ticks& position) {
  const char mode = ModeInForce(false);
  if (mode == kSnapBars) {
    const std::int64_t bar = BarTicks();
    const std::int64_t rest = position % bar;
    std::int64_t snapped = position - rest;
    if (rest > bar / 2) snapped += bar;
    position = Clamped(snapped);
    return;
  }
  SnapToGrid(&position, GridOf(mode), kSnapNearest);
}

void SnapPositionUp(Ticks& position) {
  const char mode = ModeInForce(true);
  if (mode == kSnapBars) {
    position = BarLineBeside(position, true);
    return;
  }
  SnapToGrid(&position, GridOf(mode), kSnapAfter);
}

void SnapPositionDown(Ticks& position) {
  const char mode = ModeInForce(false);
  if (mode == kSnapBars) {
    position = BarLineBeside(position, false);
    return;
  }
  SnapToGrid(&position, GridOf(mode), kSnapBefore);
}

}  // namespace velto
