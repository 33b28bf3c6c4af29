// A scroll step of the Key Editor moves the pixels that stay inside the
// window's canvas and draws only what came into view: for a step in time
// the strip that came in and the columns at the lanes' edges, where notes
// are cut and short notes widened. A step along the keys draws the lanes
// anew. Inside a note
// box every column looks alike, so the result is what drawing everything
// anew gives.
#include <algorithm>
#include <vector>

#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/LaneViewShift.h"
#include "editing/session/RedrawRequests.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "gui/canvas/DrawingContext.h"
#include "shell/ShellSettings.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

// A note cut at an edge or widened to the least width differs from its
// moved self within this many columns of the edge.
constexpr std::int32_t kEdgeColumns = kMinimumNoteWidth + 4;

struct Columns {
  std::int32_t left;
  std::int32_t right;  // exclusive
};

LaneView& DrawnView() { return TheKeyEditor().state.drawnView; }

Rect Rows(const Rect& column, const LaneView& view) {
  return MakeRect(view.lanes.top, column.left, (view.endLane - view.firstLane) * view.laneHeight, column.width);
}

std::vector<Columns> ColumnsToDraw(const Rect& lanes, std::int32_t dx) {
  const std::int32_t left = lanes.left;
  const std::int32_t right = lanes.Right();
  if (dx > 0) return {{left, std::min(left + dx + kEdgeColumns, right)}, {std::max(right - kEdgeColumns, left), right}};
  return {{left, std::min(left + kEdgeColumns, right)}, {std::max(right + dx - kEdgeColumns, left), right}};
}

bool EveryLaneFlagged() {
  const auto& flags = TheEditSession().laneRedraw;
  return std::all_of(flags.begin(), flags.end(), [](std::uint8_t flag) { return flag != 0; });
}

void DrawColumnsOfEveryLane(const LaneView& now, std::int32_t dx) {
  DrawLaneBackgroundStrip(EditorsColours[kKeyEditorAreaColor]);
  Rect saved;
  GetClipRect(saved);
  for (const Columns& c : ColumnsToDraw(now.lanes, dx)) {
    SetClipRect(saved);
    ClipTo(now.lanes.top, c.left, (now.endLane - now.firstLane) * now.laneHeight, c.right - c.left);
    PaintNoteLanes(true);
  }
  SetClipRect(saved);
}

}  // namespace

void MoveKeyEditorView() {
  const std::uint32_t word = TheEditModule().redrawWord;
  const LaneView now = CurrentLaneView(TheEditSession());
  if (word == kRedrawAll || EveryLaneFlagged() || SameLaneView(DrawnView(), now)) return;
  const LaneShift shift = ShiftBetween(DrawnView(), now);
  // Only along time: the lane background's tiles lie on the canvas's own
  // rows, so lanes moved up or down would show them out of step.
  const bool movable = shift.moved && shift.dy == 0 && WholeAreaDrawable(Rows(now.lanes, now));
  if (!movable) {
    RedrawTimeBar(RedrawWhile::kOtherHosted);
    RedrawLaneHeaders(RedrawWhile::kOtherHosted, -1);
    RedrawLanes(RedrawWhile::kOtherHosted, -1);
    return;
  }
  MoveAreaPixels(Rows(now.lanes, now), 0, shift.dx);
  DrawColumnsOfEveryLane(now, shift.dx);
  RedrawMovedView(RedrawWhile::kOtherHosted, true);
  // The position line's pixels on the screen are replaced by the moved ones.
  DrawSongPosition(TheEditSession(), SongPositionLine::kForget);
}

void KeepKeyEditorView() {
  DrawnView() = CurrentLaneView(TheEditSession());
  DrawnView().drawn = CurrentCanvas() != nullptr && TheEditModule().editedPart != nullptr;
}

void ForgetKeyEditorView() { DrawnView().drawn = false; }

}  // namespace velto
