// The lane background, prepared once per lanes redraw as an 8-row strip and
// then only copied into each lane, and the filler below the last lane.
#include <algorithm>
#include <cstdint>

#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorDrawing.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/skin/Layout.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// The strip holds only fills and lines that run through all its rows, so a lane of any height can
// be tiled from these few.
constexpr std::int32_t kStripRows = 8;

// The grid's points repeat every grid length from the part start (an
// endless grid only once); its points in the window are counted without
// walking them, so a fine grid over a wide window costs no more than a
// coarse one.
struct GridInWindow {
  const Sequence* grid = nullptr;
  // The part's start in ticks; positions of grid points are relative to it.
  std::int64_t origin = 0;
  std::int64_t period = 0;  // 0: not repeated
  std::int64_t count = 0;

  // The first repetition whose point `position` lies at or after `from`.
  std::int64_t FirstRepetition(std::int64_t from, std::int64_t position) const {
    if (period == 0) return 0;
    // Rounds up to whole periods. With origin 0, period 96, from 200 and position 10, 190 ticks
    // are needed, which gives repetition 2 and the point at 202. Points never repeat backwards
    // before the origin, so the result is at least 0.
    const std::int64_t needed = from - origin - position;
    return needed <= 0 ? 0 : (needed + period - 1) / period;
  }
};

GridInWindow CountGridPoints(const Sequence* grid, std::int64_t origin, std::int64_t start, std::int64_t end) {
  GridInWindow g{grid, origin, grid->length < kEndless ? std::int64_t{grid->length} : 0, 0};
  for (const Event* point = grid->events; point != nullptr; point = point->Next()) {
    const std::int64_t first = g.FirstRepetition(start, point->position);
    const std::int64_t at = origin + point->position + first * g.period;
    if (at >= end) continue;
    // Counts the point itself and each further period before end: a point at 202 with period 96
    // and end 500 gives 297 / 96 + 1 = 4, for 202, 298, 394 and 490.
    g.count += g.period == 0 ? 1 : (end - 1 - at) / g.period + 1;
  }
  return g;
}

struct LineColours {
  ColourWord beat;
  ColourWord other;
};

void DrawLine(const LineColours& colours, std::int64_t t) {
  // Beats are counted from song position 0, not from the part's start, so a grid point gets the
  // beat colour only where it meets a beat of the song.
  const ColourWord colour = t % kTicksPerBeat == 0 ? colours.beat : colours.other;
  DrawVLine(TimeToX(static_cast<Ticks>(t)), 0, kStripRows - 1, colour);
}

// Thins the lines by doubling the distance until their number fits the quota. A window of 512
// beats with 4 beats per bar holds 128 bars; under a quota of 100, step grows from 4 to 8 beats
// and 64 lines remain.
void DrawBarLines(const EditSession& s, const LineColours& colours, std::int64_t quota, std::int32_t beatsPerBar) {
  std::int64_t step = beatsPerBar;
  std::int64_t bars = s.windowBeats / beatsPerBar;
  while (bars > quota) {
    step *= 2;
    bars /= 2;
  }
  const std::int64_t barTicks = std::int64_t{beatsPerBar} * kTicksPerBeat;
  // Rounds the window's start up to a whole bar, so the first line never lies before the window.
  const std::int64_t first = (std::int64_t{s.windowStart} + barTicks - 1) / barTicks * barTicks;
  for (std::int64_t t = first; t < s.windowEnd; t += step * kTicksPerBeat) DrawLine(colours, t);
}

void DrawBeatLines(const EditSession& s, const LineColours& colours) {
  for (std::int64_t t = s.windowStart / kTicksPerBeat * kTicksPerBeat; t < s.windowEnd; t += kTicksPerBeat) {
    DrawLine(colours, t);
  }
}

// Every point in the window, earliest first: the points of one repetition
// are in order, so the repetitions are walked one after the other.
void DrawGridPointLines(const EditSession& s, const LineColours& colours, const GridInWindow& g) {
  const Event* first = g.grid->events;
  // Asks for the last tick a repetition can hold, which finds the repetition that the window's
  // start falls in. With origin 0, period 96 and a start at 200 that is repetition 2, from 192 to
  // 287; its points before 200 are skipped below.
  std::int64_t repetition = g.FirstRepetition(s.windowStart, g.period == 0 ? 0 : g.period - 1);
  for (;; ++repetition) {
    const std::int64_t base = g.origin + repetition * g.period;
    if (base >= s.windowEnd) return;
    for (const Event* point = first; point != nullptr; point = point->Next()) {
      const std::int64_t t = base + point->position;
      // Leaving the whole walk here relies on the events being in order of position: no later
      // point or repetition can come before the window's end again.
      if (t >= s.windowEnd) return;
      if (t >= s.windowStart) DrawLine(colours, t);
    }
    if (g.period == 0) return;
  }
}

void DrawGridLines(const EditSession& s, const Part& part, const LineColours& colours) {
  const Project* project = CurrentProject();
  const Sequence* grid = project != nullptr ? project->grid : nullptr;
  // A length of 0 must not get further, since a period of 0 stands for a grid that is not
  // repeated.
  if (grid == nullptr || grid->events == nullptr || grid->length <= 0) return;
  const GridInWindow g = CountGridPoints(grid, PartStart(&part), s.windowStart, s.windowEnd);
  if (g.count == 0) return;
  // Allows one line for every 4 pixels on average, so lanes 800 pixels wide take up to 200 lines.
  const std::int64_t quota = s.lanes.width / 4;
  const Composition* composition = part.composition;
  const std::int32_t beatsPerBar = composition != nullptr && composition->beatsPerBar > 0 ? composition->beatsPerBar : 4;
  // The choice goes from coarse to fine. With a quota of 200, 300 points over 1000 beats are drawn
  // as bars, 300 points over 64 beats as beats, and 150 points one by one.
  if (g.count > quota && s.windowBeats > quota) return DrawBarLines(s, colours, quota, beatsPerBar);
  if (g.count > quota) return DrawBeatLines(s, colours);
  DrawGridPointLines(s, colours, g);
}

}  // namespace

// Uses the same x coordinates as the lanes, so a later copy needs no shift. It has to run again
// whenever the window, the part, the grid or the lane colour changes, because StampLaneBackground
// copies what it finds.
void DrawLaneBackgroundStrip(ColourWord laneColour) {
  const EditSession& s = TheEditSession();
  Canvas* strip = TheEditModule().laneStrip.get();
  const Part* part = TheEditModule().editedPart;
  if (strip == nullptr || part == nullptr) return;
  const Ticks start = PartStart(part);
  const std::int32_t x0 = TimeToX(start);
  std::int32_t x1 = s.lanes.Right();
  const Sequence* sequence = part->sequence;
  // An endless sequence, or one that reaches past the window, leaves x1 at the right edge of the
  // lanes. The sum is made in 64 bits so that a late start with a long sequence cannot wrap before
  // it is compared.
  if (sequence != nullptr && sequence->length < kEndless &&
      std::int64_t{start} + sequence->length < s.windowEnd) {
    x1 = TimeToX(start + sequence->length);
  }
  const ColourWord outside = BlendColour(laneColour, kBlack, 1, 2);
  // From here to PopCanvas all drawing goes into the strip. An early return in between would leave
  // the strip as the current canvas.
  PushCanvas(strip);
  ResetPen(strip->pen);
  FillRect(0, 0, kStripRows, x0, outside);
  FillRect(0, x0, kStripRows, x1 - x0, laneColour);
  FillRect(0, x1, kStripRows, strip->Width() - x1, outside);
  const LineColours colours = IsLightColour(laneColour) != 0 ? LineColours{kBlack, kGrey} : LineColours{kWhite, kLightGrey};
  // Lines come after the three fills, which would otherwise cover them.
  DrawGridLines(s, *part, colours);
  PopCanvas();
}

void StampLaneBackground(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width) {
  const Canvas* strip = TheEditModule().laneStrip.get();
  if (strip == nullptr) return;
  TileBitmap(top, left, height, width, *strip, 0, 0, -1, -1, 0, 0, kMaskNone, 0);
}

// Both columns take their height from the lane headers, so their fillers begin and end on the same
// rows; the column decides only left and width.
void DrawLaneFiller(FillerColumn column) {
  const EditSession& s = TheEditSession();
  const std::int32_t endLane = s.endLane != nullptr ? *s.endLane : 0;
  const std::int32_t y = LaneToY(endLane);
  const std::int32_t height = s.laneHeaders.Bottom() - y;
  if (height <= 0) return;
  const Rect& area = column == FillerColumn::kLaneHeaders ? s.laneHeaders : s.lanes;
  DrawLayout(GetLayout(&EditingLayouts[kStructureEditorsFillerLayout]), 0, y, area.left, height, area.width);
}

}  // namespace velto
