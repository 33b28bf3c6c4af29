// A scroll step of the Song Composer moves the pixels that stay inside the
// window's canvas and draws only what came into view: whole rows of headers
// and lanes for a vertical step; for a horizontal one the strip that came
// in and the columns at the lanes' edges, where the lane's own border lies
// and where part boxes are cut, together with every part box that reaches
// those columns. The result is the same as drawing everything anew.
#include <algorithm>
#include <utility>
#include <vector>

#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/LaneViewShift.h"
#include "editing/session/RedrawRequests.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/skin/Layout.h"
#include "model/objects/Composition.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

// A box is cut where it meets the lanes' edge, and a short one is widened to
// three pixels: within this many columns of an edge a box may differ from
// the one drawn before, moved.
constexpr std::int32_t kEdgeColumns = 4;

struct Columns {
  std::int32_t left;
  std::int32_t right;  // exclusive
  bool Meets(const Rect& box) const { return box.left < right && box.Right() > left; }
};

struct ShownPart {
  const Part* part;
  Rect box;
};

LaneView& DrawnView() { return TheSongComposer().state.drawnView; }

const Layout& RowLaneLayout() { return GetLayout(&ArrangeLayouts[kComposerTrackLaneLayout]); }

Rect Rows(const Rect& column, const LaneView& view) {
  return MakeRect(view.lanes.top, column.left, (view.endLane - view.firstLane) * view.laneHeight, column.width);
}

// The columns the move could not bring over: the strip that came into view
// with the old edge beside it, and the edge on the other side.
std::vector<Columns> ColumnsToDraw(const Rect& lanes, std::int32_t dx) {
  const Layout& layout = RowLaneLayout();
  const std::int32_t edge = std::max<std::int32_t>({kEdgeColumns, layout.leftWidth, layout.rightWidth});
  const std::int32_t left = lanes.left;
  const std::int32_t right = lanes.Right();
  if (dx > 0) return {{left, std::min(left + dx + edge, right)}, {std::max(right - edge, left), right}};
  return {{left, std::min(left + edge, right)}, {std::max(right + dx - edge, left), right}};
}

// The shown parts in list order (their drawing order), grouped by track.
std::vector<ShownPart> ShownPartsByTrack(const Composition* composition) {
  std::vector<ShownPart> shown;
  ForEachPartReachingSongWindow(composition, TheEditSession().windowStart, [&shown](const Part* p) {
    const Rect box = SongComposerPartBox(p);
    if (box.width > 0) shown.push_back({p, box});
  });
  std::stable_sort(shown.begin(), shown.end(),
                   [](const ShownPart& a, const ShownPart& b) { return a.part->track < b.part->track; });
  return shown;
}

// Overlapping or touching columns as one, so that no box is drawn twice.
std::vector<Columns> Merged(std::vector<Columns> columns) {
  std::sort(columns.begin(), columns.end(), [](const Columns& a, const Columns& b) { return a.left < b.left; });
  std::vector<Columns> merged;
  for (const Columns& c : columns) {
    if (!merged.empty() && c.left <= merged.back().right) {
      merged.back().right = std::max(merged.back().right, c.right);
    } else {
      merged.push_back(c);
    }
  }
  return merged;
}

// One row's columns anew: the lane, then every part that reaches them; a
// box wholly inside them may be copied from a look-alike.
void DrawRowColumns(int track, const std::vector<Columns>& columns, const ShownPart* first, const ShownPart* end,
                    FreshLaneBoxes& boxes) {
  const EditSession& s = TheEditSession();
  Rect saved;
  GetClipRect(saved);
  for (const Columns& c : columns) {
    SetClipRect(saved);
    ClipTo(LaneToY(track), c.left, s.laneHeight, c.right - c.left);
    PaintSongComposerLane(track);
    boxes.StartRun();
    for (const ShownPart* p = first; p != end; ++p) {
      if (c.Meets(p->box)) boxes.DrawBox(p->part, p->box, c.left <= p->box.left && p->box.Right() <= c.right);
    }
  }
  SetClipRect(saved);
}

void DrawColumnsOfEveryRow(const Rect& lanes, std::int32_t dx) {
  const SongComposer& w = TheSongComposer();
  const std::vector<Columns> edges = ColumnsToDraw(lanes, dx);
  const std::vector<ShownPart> shown = ShownPartsByTrack(w.composition);
  const ShownPart* at = shown.data();
  const ShownPart* const end = shown.data() + shown.size();
  FreshLaneBoxes boxes;
  for (int track = w.firstTrack; track < w.endTrack; ++track) {
    while (at != end && at->part->track < track) ++at;
    const ShownPart* const first = at;
    while (at != end && at->part->track == track) ++at;
    // A box that reaches an edge column is drawn whole, so that none of it
    // keeps what the move brought from its old box.
    std::vector<Columns> columns = edges;
    for (const ShownPart* p = first; p != at; ++p) {
      if (std::any_of(edges.begin(), edges.end(), [&](const Columns& c) { return c.Meets(p->box); })) {
        columns.push_back({p->box.left, p->box.Right()});
      }
    }
    DrawRowColumns(track, Merged(std::move(columns)), first, at, boxes);
  }
}

// The rows that stay move; the tracks that came into view are drawn whole.
void MoveRows(const LaneView& now, std::int32_t dy) {
  MoveAreaPixels(Rows(now.laneHeaders, now), dy, 0);
  MoveAreaPixels(Rows(now.lanes, now), dy, 0);
  const LaneView& drawn = DrawnView();
  for (int track = now.firstLane; track < now.endLane; ++track) {
    if (track < drawn.firstLane || track >= drawn.endLane) RedrawLaneHeaders(RedrawWhile::kArrangementHosted, track);
  }
}

bool CanMove(const LaneView& now, const LaneShift& shift) {
  if (!shift.moved) return false;
  if (shift.dx != 0 && !LayoutRepeatsAlong(RowLaneLayout(), shift.dx)) return false;
  return WholeAreaDrawable(Rows(now.laneHeaders, now)) && WholeAreaDrawable(Rows(now.lanes, now));
}

}  // namespace

void MoveSongComposerView() {
  const std::uint32_t word = TheEditModule().redrawWord;
  const LaneView now = CurrentLaneView(TheEditSession());
  if (word == kRedrawAll || SameLaneView(DrawnView(), now)) return;
  const LaneShift shift = ShiftBetween(DrawnView(), now);
  if (!CanMove(now, shift)) {
    // Whatever moved is drawn anew: the time bar, the headers and the lanes.
    RedrawTimeBar(RedrawWhile::kArrangementHosted);
    RedrawLaneHeaders(RedrawWhile::kArrangementHosted, -1);
    RedrawLanes(RedrawWhile::kArrangementHosted, -1);
    return;
  }
  if (shift.dy != 0) {
    MoveRows(now, shift.dy);
  } else {
    MoveAreaPixels(Rows(now.lanes, now), 0, shift.dx);
    DrawColumnsOfEveryRow(now.lanes, shift.dx);
  }
  RedrawMovedView(RedrawWhile::kArrangementHosted, shift.dx != 0);
  // The position line's pixels on the screen are replaced by the moved ones.
  DrawSongPosition(TheEditSession(), SongPositionLine::kForget);
}

void KeepSongComposerView() {
  DrawnView() = CurrentLaneView(TheEditSession());
  DrawnView().drawn = CurrentCanvas() != nullptr && TheSongComposer().composition != nullptr;
}

void ForgetSongComposerView() { DrawnView().drawn = false; }

}  // namespace velto
