// Drawing the Loop Composer: the column titles and the track rows, only as
// far as the redraw requests and the parts' change marks ask; and the
// periodic update that keeps mute states and loop bars current while the
// sequencer plays.
#include <algorithm>
#include <cstdio>

#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/tracks/TrackHeaders.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/skin/Icon.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Knob.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "model/objects/Composition.h"
#include "model/objects/Sequence.h"
#include "shell/fields/PositionText.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

// Height in pixels of the position bar, a strip along the bottom edge of the Length cell;
// DrawLoopPositionBar draws both of its halves with it.
constexpr std::int32_t kLoopBarHeight = 5;
// A whole pass of the loop counts as 256. LoopFraction produces values on this scale and
// DrawLoopPositionBar turns them into pixels, so both must use the same constant.
constexpr std::int32_t kFractionScale = 256;
// Indexed by column number in DrawLoopComposerTitles, so the order here must match the order of
// the window's columns.
constexpr const char* kLoopColumnTitles[kLoopColumnCount] = {"Player", "Sequence", "Length", "Transpose", "Velocity"};

const Layout& LoopLaneLayout() { return GetLayout(&ArrangeLayouts[kComposerTrackLaneLayout]); }
const Layout& LoopTitlesLayout() { return GetLayout(&ArrangeLayouts[kLoopArrangeTitlesLayout]); }
const Layout& LooperLayout() { return GetLayout(&ArrangeLayouts[kLoopArrangeLooperLayout]); }

LoopComposer& LoopDrawingWindow() { return TheLoopComposer(); }

// Draws on the window; each drawing step can run alone.
class LoopWindowDrawing {
 public:
  LoopWindowDrawing() { BeginIactorDraw(LoopDrawingWindow(), false); }
  ~LoopWindowDrawing() { EndIactorDraw(LoopDrawingWindow()); }
  // A copy would end the same drawing a second time, so each object stays the single owner of its
  // begin and end pair.
  LoopWindowDrawing(const LoopWindowDrawing&) = delete;
  LoopWindowDrawing& operator=(const LoopWindowDrawing&) = delete;
};

// The cell in window coordinates, at the full row height. It does no check of its own, so callers
// first make sure that the track is shown.
Rect CellOf(int track, LoopColumn column) {
  const LoopComposer& w = LoopDrawingWindow();
  const Rect& c = w.Column(column);
  return MakeRect(w.RowTop(track), c.left, w.rowHeight, c.width);
}

ColourWord RowTextColour(std::int32_t state) { return LayoutColour(LoopLaneLayout().foreColours, state, kBlack); }

// The text in the rectangle, vertically centred, centred or right-aligned,
// clipped to it, without background.
void DrawTextInCell(const Rect& cell, FontSize font, ColourWord colour, const char* text, FourCC horizontal) {
  const std::int32_t width = TextWidth(text, font);
  // Anything but kAlignRight is centred. Text wider than the cell starts left of it: a 60-pixel
  // text in a 40-pixel cell starts 10 pixels before the cell's left edge, and the clip then cuts
  // both ends.
  const std::int32_t x =
      horizontal == kAlignRight ? cell.Right() - width : cell.left + (cell.width - width) / 2;
  Rect saved;
  GetClipRect(saved);
  ClipToRect(cell);
  DrawTransparentText(font, cell.top + (cell.height - FontHeight(font)) / 2, x, colour, text);
  // Without this the next cells would still be drawn under this cell's clip.
  SetClipRect(saved);
}

void FillCell(const Rect& cell, std::int32_t state) {
  DrawLayout(LoopLaneLayout(), state, cell.top, cell.left, cell.height, cell.width);
}

// Slots go by shown row, not by track: with firstTrack 8, track 10 uses slot 2. The clamp keeps
// the index inside the array. The result is a reference because the drawing code writes the
// rectangle that PressedJumpIcon later tests against the mouse.
Rect& JumpIconRect(int track) {
  LoopComposer& w = LoopDrawingWindow();
  return w.jumpIconRects[static_cast<std::size_t>(std::clamp(track - w.firstTrack, 0, kMostLoopRows - 1))];
}

void DrawJumpIcon(int track, const Rect& cell) {
  Rect& stored = JumpIconRect(track);
  // Emptied first, so that a skin without the icon leaves no clickable area behind from an earlier
  // drawing.
  stored = Rect{};
  IconPicture* icon = SkinIconPicture(kIconJump);
  if (icon == nullptr) return;
  const Layout& lane = LoopLaneLayout();
  // The room left between the lane's margins decides the icon size: a 16-pixel cell with margins
  // of 2 and 2 leaves 12 and gets the 12-pixel icon, while 11 gets the 8-pixel one.
  const std::int32_t inner = cell.height - MarginOrNone(lane.topMargin) - MarginOrNone(lane.bottomMargin);
  SetIconSize(*icon, inner < 12 ? 8 : 12);  // never the 16-pixel icon, however high the row
  const std::int32_t height = IconHeight(*icon), width = IconWidth(*icon);
  stored = MakeRect(cell.top + (cell.height - height) / 2, cell.Right() - width - MarginOrNone(lane.rightMargin),
                    height, width);
  DrawIcon(*icon, stored.top, stored.left, 0);
}

// Needs a part with a sequence; DrawLoopComposerRow checks both before it comes here. The jump
// icon goes on after the text, since filling the cell would cover it.
void DrawSequenceCells(int track, const Part* part, std::int32_t state) {
  const LoopComposer& w = LoopDrawingWindow();
  const Rect sequenceCell = CellOf(track, kLoopSequenceColumn);
  FillCell(sequenceCell, state);
  DrawTextInCell(sequenceCell, w.rowFont, RowTextColour(state), SequenceDisplayName(part->sequence), kAlignCentre);
  DrawJumpIcon(track, sequenceCell);
  const Rect lengthCell = CellOf(track, kLoopLengthColumn);
  FillCell(lengthCell, state);
  char text[kFormatCapacity];
  std::int32_t length = part->sequence->length;
  ConvertPositionText(kLength, text, kValueToText, &length);
  DrawTextInCell(lengthCell, w.rowFont, RowTextColour(state), text, kAlignCentre);
}

// Fills the whole column cell first, then puts the knob and the number into their own pieces of
// it. The value is the knob's position from 0 to 1, while shown is the number printed beside it,
// padded to four characters, so -24 becomes " -24".
void DrawKnobCell(int track, FourCC column, float value, int shown, FourCC horizontal) {
  const LoopComposer& w = LoopDrawingWindow();
  const std::int32_t state = LoopRowState(track);
  FillCell(CellOf(track, column == kTransposeCell ? kLoopTransposeColumn : kLoopVelocityColumn), state);
  const Rect knob = LoopComposerCellRect(track, column, kKnobPiece);
  DrawKnob(KnobPicture(knob.height), knob, value);
  char text[16];
  std::snprintf(text, sizeof text, "%4i", shown);
  DrawTextInCell(LoopComposerCellRect(track, column, kValuePiece), w.rowFont, RowTextColour(state), text, horizontal);
}

// A track with a player keeps its header cell, so the fill starts at the Sequence column; without
// a player it starts at the rows' left edge and wipes the header too. The stored icon rectangle is
// emptied so that a click there no longer finds the old icon.
void DrawEmptyRow(int track, std::int32_t state) {
  const LoopComposer& w = LoopDrawingWindow();
  const bool hasPlayer = w.composition->trackPlayers[track] != NoPlayerId;
  const std::int32_t left = hasPlayer ? w.Column(kLoopSequenceColumn).left : w.RowsLeft();
  FillCell(MakeRect(w.RowTop(track), left, w.rowHeight, w.Column(kLoopVelocityColumn).Right() - left), state);
  JumpIconRect(track) = Rect{};
}

void DrawHeaderCell(int track) {
  const LoopComposer& w = LoopDrawingWindow();
  DrawComposerTrackHeader(CellOf(track, kLoopPlayerColumn), w.composition, track, track == w.currentTrack);
}

// The common guard of the public drawing functions: there must be a composition, the track must be
// among the shown rows and the window must have some height.
bool DrawsAnything(int track) {
  const LoopComposer& w = LoopDrawingWindow();
  return w.composition != nullptr && w.TrackShown(track) && w.Bounds().height > 0;
}

// Gathers the lane requests and the parts' change marks in one table before drawing, so a track
// with several changed parts is drawn once. The requests are copied and stay as they are; Draw
// clears them afterwards.
void DrawMarkedRows() {
  LoopComposer& w = LoopDrawingWindow();
  std::array<std::uint8_t, kTrackCount> marked{};
  const auto& requested = TheEditSession().laneRedraw;
  std::copy_n(requested.begin(), kTrackCount, marked.begin());
  for (Part* p = w.composition->parts; p != nullptr; p = p->Next()) {
    if ((p->flags & kChanged) == 0) continue;
    marked[p->track] = 1;
    // The mark is cleared for tracks scrolled out of view as well, although their rows are not
    // drawn here.
    p->flags &= static_cast<std::uint16_t>(~kChanged);
  }
  for (int t = w.firstTrack; t < w.firstTrack + w.rowsShown; ++t) {
    if (marked[static_cast<std::size_t>(t)] != 0) DrawLoopComposerRow(t);
  }
}

// The first shown row under the rectangle being redrawn behind a child, or -1.
int RowBehind(const Rect& area) {
  const LoopComposer& w = LoopDrawingWindow();
  for (int t = w.firstTrack; t < w.firstTrack + w.rowsShown; ++t) {
    if (MakeRect(w.RowTop(t), w.RowsLeft(), w.rowHeight, w.RowsWidth()).RectsOverlap(area)) return t;
  }
  return -1;
}

}  // namespace

// Serves two kinds of call. With kDrawBackground it only paints what lies behind a child; with
// other codes it draws either everything or just the marked rows, depending on partialRedraw and
// the pending redraw word.
std::int32_t LoopComposer::Draw(FourCC code) {
  if (code == kDrawBackground) {
    const int row = partialRedraw != nullptr ? RowBehind(*partialRedraw) : -1;
    if (row < 0) return DrawParentBackground(*this, 0, 0, Bounds().height, Bounds().width), 0;
    LoopWindowDrawing drawing;
    // Filled in the row's own state, over its full width, so that the child appears to sit on the
    // row, current or not.
    FillCell(MakeRect(RowTop(row), RowsLeft(), rowHeight, RowsWidth()), LoopRowState(row));
    return 0;
  }
  // Leaves before the requests are cleared, so they are still pending when there is something to
  // draw.
  if (Bounds().height <= 0 || composition == nullptr) return 0;
  // Shown anew, the window is drawn whole, whatever was asked.
  if ((flags & kFullRedraw) != 0) RedrawEditor(RedrawWhile::kArrangementHosted);
  // An uncovered piece is drawn whole but only inside that piece, so the
  // requests stay for the rest of the window.
  if (partialRedraw != nullptr || TheEditModule().redrawWord == kRedrawAll) {
    DrawParentBackground(*this, 0, 0, Bounds().height, Bounds().width);
    DrawLoopComposerTitles();
    DrawLoopComposerRows();
    if (partialRedraw != nullptr) return 0;
  } else {
    DrawMarkedRows();
  }
  ClearRedrawFlags();
  return 0;
}

std::int32_t LoopRowState(int track) {
  const LoopComposer& w = LoopDrawingWindow();
  return TrackRowState(LoopLaneLayout().stateCount, track, track == w.currentTrack);
}

// Titles start at the window's top edge, above the rows, and in Draw they belong to the whole
// redraw only; marked rows leave them alone.
void DrawLoopComposerTitles() {
  const LoopComposer& w = LoopDrawingWindow();
  const Layout& titles = LoopTitlesLayout();
  LoopWindowDrawing drawing;
  for (int i = 0; i < kLoopColumnCount; ++i) {
    const Rect& column = w.columns[static_cast<std::size_t>(i)];
    const Rect cell = MakeRect(0, column.left, w.titleHeight, column.width);
    DrawLayout(titles, 0, cell.top, cell.left, cell.height, cell.width);
    DrawTextInCell(cell, kSmallFont, LayoutColour(titles.foreColours, 0, kBlack), kLoopColumnTitles[i], kAlignCentre);
  }
}

void DrawLoopComposerRows() {
  const LoopComposer& w = LoopDrawingWindow();
  for (int t = w.firstTrack; t < w.firstTrack + w.rowsShown; ++t) DrawLoopComposerRow(t);
}

// A row shows the first part on its track. Fills come before what lies on them: header and cells
// first, then the position bar over the Length cell, then the two knob cells.
void DrawLoopComposerRow(int track) {
  if (!DrawsAnything(track)) return;
  LoopComposer& w = LoopDrawingWindow();
  const std::int32_t state = LoopRowState(track);
  Part* part = FirstPartOnTrack(track);
  {
    // This block ends the drawing before the bar and knob functions below begin their own. The
    // early return for an empty row ends it as well, through the destructor.
    LoopWindowDrawing drawing;
    if (part != nullptr || w.composition->trackPlayers[track] != NoPlayerId) DrawHeaderCell(track);
    if (part == nullptr || part->sequence == nullptr) return DrawEmptyRow(track, state);
    DrawSequenceCells(track, part, state);
  }
  w.barLengths[track] = -1;  // the Length cell was drawn over the bar
  DrawLoopPositionBar(track, LoopFraction(part));
  DrawTransposeCell(track, part);
  DrawVelocityCell(track, part);
}

// Redraws the header cell alone, which is enough when only a mute or solo state has changed.
void DrawLoopComposerHeader(int track) {
  if (!DrawsAnything(track)) return;
  LoopWindowDrawing drawing;
  DrawHeaderCell(track);
}

// Returns true only when it has drawn something. The last drawn length is kept per track, so
// frequent calls during playback cost little while the bar stays on the same pixel.
bool DrawLoopPositionBar(int track, std::int32_t fraction) {
  if (!DrawsAnything(track)) return false;
  LoopComposer& w = LoopDrawingWindow();
  const Rect& length = w.Column(kLoopLengthColumn);
  // With a column 80 pixels wide, fraction 64 gives 64 * 80 / 256 = 20 pixels; 65 also gives 20,
  // so nothing is redrawn. The result is never negative, which is why a stored -1 forces a
  // drawing.
  const std::int32_t bar = std::clamp(fraction, 0, kFractionScale) * length.width / kFractionScale;
  if (bar == w.barLengths[track]) return false;
  const std::int32_t y = w.RowTop(track) + w.rowHeight - kLoopBarHeight;
  {
    LoopWindowDrawing drawing;
    // State 1 is the part of the loop already played, state 0 the rest; together they cover the
    // full column width, so a bar that jumps back to the start leaves no trace.
    DrawLayout(LooperLayout(), 1, y, length.left, kLoopBarHeight, bar);
    DrawLayout(LooperLayout(), 0, y, length.left + bar, kLoopBarHeight, length.width - bar);
  }
  w.barLengths[track] = bar;
  return true;
}

void DrawTransposeCell(int track, const Part* part) {
  if (!DrawsAnything(track)) return;
  if (part == nullptr) part = FirstPartOnTrack(track);
  if (part == nullptr) return;
  const int transpose = PartTranspose(part);
  LoopWindowDrawing drawing;
  // Maps -24 to 24 onto 0 to 1: a transpose of 12 gives 36 / 48 = 0.75. KnobToValue in the edits
  // does the reverse with the same span, so the two must change together.
  DrawKnobCell(track, kTransposeCell, static_cast<float>(transpose + 24) / 48.0f, transpose, kAlignRight);
}

void DrawVelocityCell(int track, const Part* part) {
  if (!DrawsAnything(track)) return;
  if (part == nullptr) part = FirstPartOnTrack(track);
  if (part == nullptr) return;
  const int velocity = PartVelocityOffset(part);
  LoopWindowDrawing drawing;
  // Maps -127 to 127 onto 0 to 1, with an offset of 0 at 0.5.
  DrawKnobCell(track, kVelocityCell, static_cast<float>(velocity + 127) / 254.0f, velocity, kAlignCentre);
}

// The part must not be null. A missing sequence, a length of zero or less, an endless length and a
// position before the part all give 0, which also keeps the division below from a zero divisor.
std::int32_t LoopFraction(const Part* part) {
  const Sequence* sequence = part->sequence;
  if (sequence == nullptr || sequence->length <= 0 || sequence->length >= kEndless) return 0;
  const Ticks at = SongPositionInPart(part);
  if (at < 0) return 0;
  // Widened to 64 bits before multiplying, since a long position times 256 may not fit in 32 bits.
  // Position 480 in a length of 1920 gives 64, a quarter of the bar.
  return static_cast<std::int32_t>(std::int64_t{at} * kFractionScale / sequence->length);
}

// The periodic update. A pending redraw goes through Draw; otherwise it compares mute states and
// bar lengths with what is on screen and draws only the differences.
void RedrawLoopComposerChanges() {
  LoopComposer& w = LoopDrawingWindow();
  if (TheEditModule().redrawWord != 0) {
    w.Draw(0);
    return;
  }
  if (w.composition == nullptr) return;
  std::array<bool, kTrackCount> seen{};  // a row shows the first part of its track
  for (const Part* p = w.composition->parts; p != nullptr; p = p->Next()) {
    const int track = p->track;
    if (!w.TrackShown(track) || seen[track]) continue;
    seen[track] = true;
    if (w.composition->trackPlayers[track] != NoPlayerId) {
      // Uses -1 and 0 so that it compares directly with the state the header was last drawn with.
      const std::int8_t muted = IsTrackMuted(w.composition, track) ? -1 : 0;
      if (ShownMute(track) != muted) DrawLoopComposerHeader(track);
    }
    DrawLoopPositionBar(track, LoopFraction(p));
  }
}

}  // namespace velto
