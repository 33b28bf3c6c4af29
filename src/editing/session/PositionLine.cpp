// The song-position line, drawn straight into the screen buffer and erased
// by recomposing only its rectangle, so that playback never redraws the editor.
#include <algorithm>
#include <cstdint>

#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/SongPosition.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/objects/Iactor.h"
#include "gui/skin/Picture.h"
#include "gui/screen/Screen.h"
#include "kernel/base/OsClock.h"
#include "shell/frames/MainPictures.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellSettings.h"

namespace velto {
namespace {

// The shortest time between two drawings of a line that stands still.
constexpr std::uint32_t kRefreshMs = 250;

// The image widths are all odd, so twice this plus one gives the full width again: 5 gives 2, and
// 2 * 2 + 1 = 5.
std::int32_t HalfWidth() { return PositionLineImageFor(PosLineWidth).width / 2; }

bool InsideColumns(const Rect& area, std::int32_t x) { return x >= area.left && x < area.Right(); }

// The area's rectangle on the screen: shapes are in window coordinates.
Rect OnScreen(const Iactor& window, const Rect& area) {
  const Rect at = window.Bounds();
  return MakeRect(at.top + area.top, at.left + area.left, area.height, area.width);
}

void Recompose(const Rect& screenArea, std::int32_t fromX, std::int32_t width) {
  RedrawScreenArea(screenArea.top, fromX, screenArea.height, width);
}

// Draws in the frame's coordinates, so the frame's screen position is taken off everything given
// in screen coordinates. The frame's visible region keeps the line off whatever covers the window.
void DrawLineImage(Iactor& window, const Rect& screenArea, std::int32_t x) {
  Iactor* frame = window.frame;
  const Picture& picture = MainPicture(kPosLine);
  // The loop below steps by the frame height, so a height of 0 would never end.
  if (frame == nullptr || picture.bitmap == nullptr || picture.frameHeight <= 0) return;
  const PositionLineImage image = PositionLineImageFor(PosLineWidth);
  const Rect frameAt = frame->Bounds();
  BeginScreenDraw();
  SetOrigin(frameAt.top, frameAt.left);
  SetClipRegion(frame->OnScreenVisible());
  ClipTo(screenArea.top - frameAt.top, screenArea.left - frameAt.left, screenArea.height, screenArea.width);
  const std::int32_t left = x - image.width / 2 - frameAt.left;
  for (std::int32_t y = screenArea.top; y < screenArea.Bottom(); y += picture.frameHeight) {
    // The last piece is cut to what is left: an area of 100 rows with a frame height of 40 gets
    // 40, 40 and 20.
    const std::int32_t rows = std::min<std::int32_t>(picture.frameHeight, screenArea.Bottom() - y);
    DrawPicturePart(picture, 0, image.column, rows, image.width, y - frameAt.top, left);
  }
  EndScreenDraw();
}

}  // namespace

// Gives the first column and the width of each line inside one picture, where they lie side by
// side: columns 0, 1 to 3, 4 to 8, 9 to 15 and 16 to 24. Setting 2 and unknown settings take the 5
// pixel line.
PositionLineImage PositionLineImageFor(std::int32_t posLineWidth) {
  switch (posLineWidth) {
    case 0: return {0, 1};
    case 1: return {1, 3};
    case 3: return {9, 7};
    case 4: return {16, 9};
    default: return {4, 5};
  }
}

PositionLineState& ThePositionLine() {
  static PositionLineState state;
  return state;
}

// Erases first and draws second, because the two lines may share columns.
void DrawPositionLine(Iactor& window, const Rect& area, std::int32_t newX, std::int32_t oldX, LineStep step) {
  const Rect screenArea = OnScreen(window, area);
  const std::int32_t shift = window.Bounds().left;
  const std::int32_t half = HalfWidth();
  const std::int32_t width = 2 * half + 1;
  if (InsideColumns(area, oldX)) {
    // On a short step to the right only the columns the new line leaves free are recomposed, which
    // avoids flicker. With width 5, a step from 100 to 102 recomposes 98 and 99, and the new line
    // covers 100 to 104. A step to the left recomposes the full width.
    const bool overlapping =
        step == LineStep::kMove && newX >= oldX && InsideColumns(area, newX) && newX - oldX < width;
    Recompose(screenArea, shift + oldX - half, overlapping ? newX - oldX : width);
  }
  if (step == LineStep::kMove && InsideColumns(area, newX)) DrawLineImage(window, screenArea, shift + newX);
}

void DrawSongPosition(EditSession& session, SongPositionLine step) {
  PositionLineState& line = ThePositionLine();
  if (step == SongPositionLine::kForget) {
    // -1 means that no line is on the screen. Nothing is erased here, so the next drawing leaves
    // the old columns alone.
    line.x = -1;
    return;
  }
  Iactor* window = StructureFrameHost().editor;
  const Rect& bar = session.timeBar;
  const std::int32_t top = bar.top + 2;
  // Until the lanes' bottom is known, the line stays inside the time bar, 2 pixels from its upper
  // and lower edge.
  const std::int32_t bottom = session.lanesBottom > 0 ? session.lanesBottom : top + bar.height - 4;
  const Rect area = MakeRect(top, bar.left, bottom - top, bar.width);
  // Every step but kDraw ends up with -1 and so takes the erasing path, as does a song position
  // below 0.
  const Ticks position = step == SongPositionLine::kDraw ? EditorSongPosition() : -1;
  if (position < 0) {
    if (line.x >= 0 && window != nullptr) DrawPositionLine(*window, area, -1, line.x, LineStep::kErase);
    line.x = -1;
    return;
  }
  const std::int32_t x = TimeToX(position);
  // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps round.
  const std::uint32_t now = TickCount();
  // A still line is drawn again now and then in case a window drew over it,
  // but not while the screen went untouched: an idle program sends nothing.
  if (x == line.x && (now - line.time < kRefreshMs || ScreenTransferCount() == line.transfers)) return;
  if (window != nullptr) DrawPositionLine(*window, area, x, line.x, LineStep::kMove);
  line.x = x;
  line.time = now;
  // Read after the drawing, so that the line's own transfers do not count as a change by others.
  line.transfers = ScreenTransferCount();
}

}  // namespace velto
