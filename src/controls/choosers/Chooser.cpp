/*
 * Lays out, draws and steps through a scrolling list whose rows are packed entries held by its
 * ChooserEntries base. SetupChooser fills the list and fixes its size, then ScrollChooserToCurrent
 * derives rowsThatFit, visibleRows, partialRow and textWidth, which drawing, hit testing and
 * stepping read afterwards. Rows are unpacked one at a time for drawing, so the packed buffer is
 * the only store of their content. A step up or down redraws as little as it can and then reports
 * the new current index to the parent.
 */
#include "controls/choosers/Chooser.h"

#include <algorithm>
#include <cstdlib>

#include "controls/ControlBasics.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/InputOutlets.h"
#include "gui/fonts/TextInRect.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

constexpr std::int32_t kScrollBarWidth = 16;

// The frame takes two pixels on each side, so heights lose it twice while row positions shift by
// it once.
std::int32_t FrameInset(const Chooser& list) { return list.framed != 0 ? 2 : 0; }
std::int32_t UsableHeight(const Chooser& list) { return list.Bounds().height - 2 * FrameInset(list); }
const Layout& ListLayout(const Chooser& list) { return GetLayout(list.layoutReference); }
bool ScrollBarOpen(const Chooser& list) { return list.scrollBar.IsOpen(); }

// In the kHighlightInside mode the current row lights only with the focus, with the mouse over the
// list or with alwaysHighlight set; in other modes it is lit regardless.
bool Highlighted(const Chooser& list) {
  return HasFocus(list) != 0 || list.highlightMode != kHighlightInside || list.alwaysHighlight != 0 ||
         HoverIactor == &list;
}

// The order of the tests matters: a title or separator never looks current, and a row both current
// and selected shows state 2, not 1. A title uses state 3 only where the layout has at least four
// states.
std::int32_t RowState(const Chooser& list, const ChooserEntry& entry, std::int32_t index) {
  if (entry.kindMark == kTitleMark) return ListLayout(list).stateCount < 4 ? 2 : 3;
  if (entry.kindMark == kSeparatorMark) return 0;
  if (index == list.current && Highlighted(list)) return 2;
  if (list.checkColumn != 0 && entry.selected != 0) return 1;
  return 0;
}

// Unpacking clears the entry and restores no column settings, so they are copied from the list
// before an entry is drawn or hit-tested.
void ApplyColumns(const Chooser& list, ChooserEntry& entry) {
  entry.checkColumn = list.checkColumn;
  entry.mainIconColumn = list.mainIconColumn;
  entry.rightIconColumns = list.rightIconColumns;
}

// The middle row of an empty list, where "No Entries" stands.
std::int32_t EmptyTextRow(const Chooser& list) {
  if (list.rowsThatFit < 2) return 0;
  // Five rows give row 2, the exact middle; four rows give 2 - 1 = 1, the upper of the two middle
  // rows.
  return list.rowsThatFit / 2 - (list.rowsThatFit % 2 == 0 ? 1 : 0);
}

// Two one-pixel rings, mixed with black at the top and left and with white at the bottom and
// right. The width follows textWidth, not the bounds, so the frame stops short of the scroll bar:
// a list 200 wide with a bar has textWidth 180 and a frame of 184, leaving 16.
void DrawSunkenFrame(const Chooser& list) {
  const ColourWord back = ListLayout(list).backColours[0];
  const std::int32_t h = list.Bounds().height, w = list.textWidth + 4;
  FillRect(0, 0, 1, w, BlendColour(back, kBlack, 2, 3));
  FillRect(0, 0, h, 1, BlendColour(back, kBlack, 2, 3));
  FillRect(1, 1, 1, w - 2, BlendColour(back, kBlack, 1, 3));
  FillRect(1, 1, h - 2, 1, BlendColour(back, kBlack, 1, 3));
  FillRect(h - 2, 1, 1, w - 2, BlendColour(back, kWhite, 1, 5));
  FillRect(1, w - 2, h - 2, 1, BlendColour(back, kWhite, 1, 5));
  FillRect(h - 1, 0, 1, w, BlendColour(back, kWhite, 2, 5));
  FillRect(0, w - 1, h, 1, BlendColour(back, kWhite, 2, 5));
}

// Needs the entries filled already. The scroll bar's width is counted even if all rows will fit,
// and the gap for right texts is added once when at least one row has such a text.
std::int32_t WidestRow(Chooser& list) {
  if (list.count == 0) return TextWidth(" No Entries ", list.fontSize);
  std::int32_t widest = 0;
  bool anyRightText = false;
  ChooserEntry entry;
  std::int32_t seen = 0;
  for (PackedEntry p = ChooserEntryAt(list, 0); p != kNoEntry && seen < list.count; p = NextPackedEntry(list, p)) {
    ++seen;
    UnpackChooserEntry(list, p, entry);
    const std::int32_t right = entry.rightText[0] != '\0' ? TextWidth(entry.rightText.data(), kSmallFont) : 0;
    anyRightText = anyRightText || right > 0;
    widest = std::max(widest, TextWidth(entry.text.data(), list.fontSize) + right);
  }
  const Layout& layout = ListLayout(list);
  // Each comparison counts as 0 or 1: a check column, a main icon column and two right columns
  // make 4.
  const std::int32_t columns = (list.checkColumn != 0) + (list.mainIconColumn != 0) + list.rightIconColumns;
  return widest + 2 * list.spacing + layout.leftMargin + layout.rightMargin +
         columns * (IconSideOf(list.fontSize) + list.spacing) + (anyRightText ? list.spacing : 0) +
         kScrollBarWidth + 2 * FrameInset(list);
}

// Zero or more is taken as pixels. For -1, a client height of 1000 and rows of 20 allow 37 rows,
// so 100 entries give 740 pixels plus the frame; -5 gives five rows whatever the count.
std::int32_t HeightFor(const Chooser& list, std::int32_t height) {
  if (height >= 0) return height;
  std::int32_t rows = -height;
  if (height == -1) {
    const auto fit = static_cast<std::int32_t>(0.75 * ScreenMetrics.clientHeight / std::max<std::int32_t>(list.rowHeight, 1));
    rows = list.count == 0 ? 1 : std::min(list.count, fit);
  }
  return rows * list.rowHeight + 2 * FrameInset(list);
}

// A bar that is already open is kept and only gets the new range and position, so this may be
// called after each refill.
void OpenListScrollBar(Chooser& list, bool refilled) {
  const Rect bounds = list.Bounds();
  if (!ScrollBarOpen(list)) {
    const std::int32_t left = bounds.width - kScrollBarWidth;
    OpenScrollBar(list.scrollBar, bounds.height, kVertical, 0, list.count, kChooserScrollCode);
    OpenIactor(list.scrollBar, &list, 0, left);
    if (list.IsShown() && refilled) ShowIactor(list.scrollBar, true, true);
    else if (list.IsShown()) ShowIactor(list.scrollBar, true, false);
  }
  SetScrollBar(list.scrollBar, 0, list.firstRow, list.firstRow + list.visibleRows, list.count);
}

// The index sent is -1 when the list is empty.
void SendHot(Chooser& list) { SendEventToParent(list, kChooser, kChosenHot, list.code, list.current); }

// Draws rows [from, to] of the list inside one drawing bracket.
void RedrawRows(Chooser& list, std::initializer_list<std::int32_t> rows) {
  for (const std::int32_t row : rows) DrawChooserRow(list, row, kNoEntry);
}

// Moves the drawn rows by whole rows inside the row area.
void ScrollDrawnRows(Chooser& list, std::int32_t rows) {
  const std::int32_t inset = FrameInset(list), height = list.rowsThatFit * list.rowHeight;
  BeginIactorDraw(list, false);
  // Asked inside the drawing bracket, and remembered because the copy to the screen comes after
  // the bracket has ended.
  const bool drawn = CurrentCanvas() != nullptr;
  // Only rows that stay inside the row area move.
  const std::int32_t distance = rows * list.rowHeight;
  // With rows of 20 in an area of 100, a distance of 20 moves the upper 80 pixels down, starting
  // at the inset; -20 moves the lower 80 up, starting at inset + 20.
  const std::int32_t from = distance > 0 ? inset : inset - distance;
  ScrollArea(from, inset, height - std::abs(distance), list.textWidth, distance);
  EndIactorDraw(list);
  // Moved pixels count as drawn nowhere: the moved area goes to the window.
  if (drawn && list.frame != nullptr) {
    list.frame->CopyToScreen(IactorTopInFrame(list) + inset, IactorLeftInFrame(list) + inset, height,
                             list.textWidth);
  }
}

}  // namespace

Chooser::Chooser() {
  SetClassName(*this, "Chooser");
  flags |= kFocusOnClick | kTakesTabFocus;
  ResetChooser(*this);
}

// Call it before SetupChooser and set options in between, since it clears fill, code and the
// columns. It leaves popUpTexts, table, user and the opened-under position as they are, so a
// reused list keeps those.
void ResetChooser(Chooser& list) {
  FreeChooserEntries(list);
  list.layoutReference = LayoutSetting(kChooserEntryLayout);
  list.sizeRule = kMeasureRule;
  list.visibleRows = 0;
  list.firstRow = list.current = 0;
  list.choice = -1;
  list.highlightMode = kHighlightAlways;
  list.choiceMode = kChooseSlow;
  list.fontSize = 2;
  list.checkColumn = list.mainIconColumn = list.rightIconColumns = 0;
  list.alignment = 'r';
  list.sortMode = 0;
  list.measuring = 0;
  list.framed = 255;
  list.closeOnChoose = list.alwaysHighlight = list.typeAheadOnRightText = 0;
  list.fill = nullptr;
  list.compare = nullptr;
  list.code = 0;
  list.spacing = 0;
}

// Icons count towards the height only when some column can show them; otherwise the font alone
// decides.
std::int32_t ChooserRowHeight(const Chooser& list) {
  const Layout& layout = ListLayout(list);
  std::int32_t height = FontHeight(list.fontSize);
  if (list.checkColumn != 0 || list.mainIconColumn != 0 || list.rightIconColumns != 0) {
    height = std::max(height, IconSideOf(list.fontSize));
  }
  return height + layout.topMargin + layout.bottomMargin + 2 * list.spacing;
}

// Font, columns, spacing and choice mode must be set beforehand, because the measuring here
// depends on them. The fill comes first since the width and the -1 height read the entries, and
// rowHeight must be known before HeightFor multiplies by it. A list that is already open is left
// untouched.
void SetupChooser(Chooser& list, std::int32_t height, std::int32_t width, ChooserFillCallback fill,
                  std::int32_t code) {
  if (list.IsOpen()) return;
  list.fill = fill;
  list.code = code;
  FillChooser(list);
  list.rowHeight = ClampTo16(std::max(ChooserRowHeight(list), 1));
  if (width == -1) width = WidestRow(list);
  SetIactorSize(list, HeightFor(list, height), width);
  ScrollChooserToCurrent(list, true);
  // Only this place adds the flag, so changing choiceMode later does not by itself start or stop
  // the mouse moves.
  if (list.choiceMode == kChooseFast) list.flags |= kTakesMove;
}

// With keep the present entries stay and only the geometry is worked out again; without it they
// are refilled and a shown list is repainted. Either way the choice is forgotten and HOT! goes
// out, even if the current row is the same.
void ScrollChooserToCurrent(Chooser& list, bool keep) {
  if (!keep) FillChooser(list);
  list.rowHeight = ClampTo16(std::max(ChooserRowHeight(list), 1));
  const std::int32_t usable = UsableHeight(list);
  list.rowsThatFit = ClampTo16(std::max(usable / list.rowHeight, 0));
  list.visibleRows = std::min<std::int32_t>(list.rowsThatFit, list.count);
  list.partialRow = usable % list.rowHeight != 0 ? 255 : 0;
  // An empty list must be handled apart, because clamp needs its lower bound not to exceed its
  // upper one; -1 then means that no row is current.
  list.current = list.count == 0 ? -1 : std::clamp(list.current, 0, list.count - 1);
  const bool outOfView = list.current < list.firstRow || list.current >= list.firstRow + list.visibleRows;
  if (outOfView || list.firstRow < 0 || (list.count > 0 && list.firstRow >= list.count)) {
    // Centres the current row, then keeps the view inside the list. With 10 rows and 100 entries,
    // current 50 gives 45, while current 98 gives min(93, 90) = 90; the 0 catches lists shorter
    // than the view.
    list.firstRow = std::max(std::min(list.current - list.rowsThatFit / 2, list.count - list.rowsThatFit), 0);
  }
  const std::int32_t width = list.Bounds().width;
  if (list.visibleRows < list.count) {
    OpenListScrollBar(list, !keep);
    // The bar's 16 pixels plus two for the frame on each side make 20; the unframed list gives up
    // only the bar.
    list.textWidth = ClampTo16(width - (list.framed != 0 ? 20 : 16));
  } else {
    CloseIactor(list.scrollBar);
    list.textWidth = ClampTo16(width - (list.framed != 0 ? 4 : 0));
  }
  list.choice = -1;
  PointAtCurrentEntry(list);
  SendHot(list);
  if (!keep && list.IsShown()) InvalidateIactor(list, true);
}

// A negative first row centres the view on the current one; one past the end shows the last page,
// so 100 entries with 10 visible give 90. It draws no rows itself, and the current row may end up
// outside the view.
void SetChooserPosition(Chooser& list, std::int32_t first, std::int32_t current, bool notify) {
  const std::int32_t before = list.current;
  list.current = list.count == 0 ? -1 : std::clamp(current, 0, list.count - 1);
  if (first < 0) {
    first = std::max(std::min(list.current - list.rowsThatFit / 2, list.count - list.rowsThatFit), 0);
  } else if (first >= list.count) {
    first = std::max(list.count - list.visibleRows, 0);
  }
  list.firstRow = first;
  UpdateChooserScrollBar(list);
  if (notify && list.current != before) SendHot(list);
}

void UpdateChooserScrollBar(Chooser& list) {
  if (!ScrollBarOpen(list)) return;
  SetScrollBar(list.scrollBar, 0, list.firstRow, list.firstRow + list.visibleRows, list.count);
}

// Puts the pointer at mid-height of the current row and keeps its x, but only if it is already
// over the list. Three rows below the first one, with rows of 20, that is 70 pixels under the
// inner top edge.
void PointAtCurrentEntry(Chooser& list) {
  if (!list.IsOpen() || list.current < 0) return;
  const Rect bounds = list.Bounds();
  if (!bounds.RectContains(CursorState.y, CursorState.x)) return;
  const std::int32_t y = bounds.top + (list.current - list.firstRow) * list.rowHeight + list.rowHeight / 2 +
                         FrameInset(list);
  SetMousePosition(y, CursorState.x);
}

bool GetCurrentChooserEntry(const Chooser& list, ChooserEntry& entry) {
  return list.current >= 0 && GetChooserEntry(list, list.current, entry);
}

bool ChooseCurrentEntry(Chooser& list) {
  ChooserEntry entry;
  if (!GetCurrentChooserEntry(list, entry)) return false;
  if (entry.disabled != 0 || entry.kindMark != 0) return false;
  // Set before the event goes out, so that whoever handles it can already read the choice from the
  // list; closing comes last.
  list.choice = list.current;
  SendEventToParent(list, kChooser, kChosen, list.code, list.choice);
  if (list.closeOnChoose != 0) CloseIactor(list);
  return true;
}

// During a mouse event the event's own position counts, otherwise the cursor's. Over the scroll
// bar or outside the list the result is -1, but the empty space under the last entry yields that
// entry: 90 pixels down with rows of 20 is row 4, which three entries reduce to 2.
std::int32_t ChooserRowAtMouse(const Chooser& list) {
  const bool mouse = CurrentEvent.kind == kMouse;
  const std::int32_t y = mouse ? CurrentEvent.mouse.globalY : CursorState.y;
  const std::int32_t x = mouse ? CurrentEvent.mouse.globalX : CursorState.x;
  Rect area = list.Bounds();
  if (ScrollBarOpen(list)) area.width = ClampTo16(area.width - kScrollBarWidth);
  if (!area.RectContains(y, x) || list.count == 0 || list.rowHeight <= 0) return -1;
  const std::int32_t shown = list.rowsThatFit + (list.partialRow != 0 ? 1 : 0);
  std::int32_t row = std::max((y - area.top - FrameInset(list)) / list.rowHeight, 0);
  row = std::min(row, std::max(shown - 1, 0));
  return std::min(row + list.firstRow, list.count - 1);
}

namespace {

// In the list's own coordinates. The bottom is cut at the frame, so a partial row comes out lower
// than rowHeight, and a row wholly below gets a height of zero or less, which DrawOneRow skips.
Rect RowRect(const Chooser& list, std::int32_t row) {
  const std::int32_t inset = FrameInset(list);
  const std::int32_t top = inset + (row - list.firstRow) * list.rowHeight;
  const std::int32_t bottom = std::min(top + list.rowHeight, list.Bounds().height - inset);
  return MakeRect(top, inset, bottom - top, list.textWidth);
}

bool RowShown(const Chooser& list, std::int32_t row) {
  return row >= list.firstRow && row < list.firstRow + list.rowsThatFit + (list.partialRow != 0 ? 1 : 0);
}

void DrawOneRow(Chooser& list, std::int32_t row, PackedEntry packed) {
  if (!RowShown(list, row)) return;
  const Rect rect = RowRect(list, row);
  if (rect.height <= 0) return;
  Rect saved;
  GetClipRect(saved);
  ClipToRect(rect);
  const Layout& layout = ListLayout(list);
  // The list is the ground of its rows: what their layouts leave open shows
  // the list's own colour.
  FillRect(rect.top, rect.left, rect.height, rect.width, layout.backColours[0]);
  // The caller may leave the lookup to this function. If it finds nothing either, the row lies
  // past the last entry and is drawn blank, which wipes what stood there.
  if (packed == kNoEntry) packed = ChooserEntryAt(list, row);
  if (packed == kNoEntry) {
    DrawLayout(layout, 0, rect.top, rect.left, rect.height, rect.width);
    if (list.count == 0 && row - list.firstRow == EmptyTextRow(list)) {
      SetColours(kGrey, kBlack);
      // The mode stays with the canvas until changed, hence the return to 0 after the text.
      if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 1;
      DrawTextInRect(rect, list.fontSize, "No Entries", kAlignCentre, kAlignCentre, 0);
      if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
    }
  } else {
    ChooserEntry entry;
    UnpackChooserEntry(list, packed, entry);
    ApplyColumns(list, entry);
    DrawChooserEntry(entry, rect, layout, RowState(list, entry, row), list.fontSize, list.alignment, list.spacing);
  }
  // The old clip must be back before the strip is filled, because the strip lies to the right of
  // the row's rectangle and would be cut away.
  SetClipRect(saved);
  // The scroll bar's place beside the rows (and beside the frame).
  const std::int32_t stripLeft = rect.Right() + FrameInset(list);
  const std::int32_t strip = list.Bounds().width - stripLeft;
  if (strip > 0) FillRect(rect.top, stripLeft, rect.height, strip, layout.backColours[0]);
}

}  // namespace

void DrawChooserRow(Chooser& list, std::int32_t row, PackedEntry packed) {
  BeginIactorDraw(list, false);
  // All rows means every place in the view, the partial one and blank ones included. The loop
  // follows the links from row to row, since a lookup by index starts at the head each time.
  if (row == static_cast<std::int32_t>(kAllRows)) {
    const std::int32_t rows = list.rowsThatFit + (list.partialRow != 0 ? 1 : 0);
    PackedEntry p = ChooserEntryAt(list, list.firstRow);
    for (std::int32_t i = 0; i < rows; ++i) {
      DrawOneRow(list, list.firstRow + i, p);
      if (p != kNoEntry) p = NextPackedEntry(list, p);
      if (p == kNoEntry && list.firstRow + i + 1 < list.count) p = ChooserEntryAt(list, list.firstRow + i + 1);
    }
  } else {
    DrawOneRow(list, row, packed);
  }
  EndIactorDraw(list);
}

std::int32_t Chooser::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  if (framed != 0) DrawSunkenFrame(*this);
  EndIactorDraw(*this);
  DrawChooserRow(*this, static_cast<std::int32_t>(kAllRows), kNoEntry);
  return 0;
}

// Gives 0 for a row that is out of view or beyond the entries. The mouse must be made local before
// the test, because RowRect answers in the list's coordinates.
std::int32_t HitChooserRow(Chooser& list, std::int32_t row, PackedEntry packed, FourCC mode) {
  if (!RowShown(list, row) || row < 0 || row >= list.count) return 0;
  if (packed == kNoEntry) packed = ChooserEntryAt(list, row);
  ChooserEntry entry;
  UnpackChooserEntry(list, packed, entry);
  ApplyColumns(list, entry);
  ToLocalMouse(list);
  return HitChooserEntry(entry, RowRect(list, row), ListLayout(list), list.fontSize, list.spacing, mode);
}

namespace {

// The current entry moved a row (`step` -1 up, 1 down) from `old`: inside
// the view its two rows are redrawn; leaving the view from its edge the
// rows scroll by one, from further off the view starts at it.
void ShowMovedCurrent(Chooser& list, std::int32_t old, std::int32_t step) {
  const bool up = step < 0;
  const std::int32_t lastVisible = list.firstRow + list.visibleRows - 1;
  // Only the edge in the direction of the step is tested, the top going up and the bottom going
  // down.
  if (up ? list.current >= list.firstRow : list.current <= lastVisible) {
    RedrawRows(list, {list.current, old});
    return SendHot(list);
  }
  if (old == (up ? list.firstRow : lastVisible)) {
    // The old row is redrawn without its highlight before the pixels move, or the lit row would
    // travel along. firstRow changes only after the move, as row positions are reckoned from it:
    // with rows 5 to 14 in view, a step to 15 makes it 15 - 10 + 1 = 6, and row 15 is drawn in the
    // freed place.
    DrawChooserRow(list, old, kNoEntry);
    ScrollDrawnRows(list, -step);
    list.firstRow = up ? list.current : list.current - list.visibleRows + 1;
    DrawChooserRow(list, list.current, kNoEntry);
    if (!up && list.partialRow != 0) DrawChooserRow(list, list.current + 1, kNoEntry);
  } else {
    list.firstRow = list.current;
    DrawChooserRow(list, static_cast<std::int32_t>(kAllRows), kNoEntry);
  }
  UpdateChooserScrollBar(list);
  SendHot(list);
}

}  // namespace

// On the first row, or with no current row, nothing is drawn and no HOT! is sent.
void MoveChooserUp(Chooser& list) {
  if (list.current <= 0) return;
  const std::int32_t old = list.current--;
  ShowMovedCurrent(list, old, -1);
}

void MoveChooserDown(Chooser& list) {
  if (list.current < 0 || list.current >= list.count - 1) return;
  // The current row is already the new one when the old one is redrawn, which is how the old one
  // loses its highlight.
  const std::int32_t old = list.current++;
  ShowMovedCurrent(list, old, 1);
}

// The one shared TypeAhead keeps the list's address, so the list must stay alive as long as it is
// the source. The right-text setting is copied now; a later change on the list takes effect only
// with the next call.
void TakeTypeAhead(Chooser& list) {
  ClearTypeAhead();
  TypeAhead.source = TypeAheadState::Source::kList;
  TypeAhead.list = &list;
  TypeAhead.rightTexts = list.typeAheadOnRightText != 0;
}

}  // namespace velto
