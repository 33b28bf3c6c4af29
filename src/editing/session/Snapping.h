#pragma once
// Snapping a position to the snap points in force: while the arrangement is
// hosted its own mode ('B' bars, 'b' beats, 'Q' the project's grid), in the
// sequence editors always the project's current grid.
#include "model/base/MusicalTime.h"

namespace velto {

inline constexpr char kSnapBars = 'B';
inline constexpr char kSnapBeats = 'b';
inline constexpr char kSnapGrid = 'Q';

// The nearest snap point; ties go to the earlier point.
void SnapPosition(Ticks& position);
// The snap point after the position (at or after it for bars).
void SnapPositionUp(Ticks& position);
// The snap point before the position (at or before it for bars).
void SnapPositionDown(Ticks& position);

}  // namespace velto
