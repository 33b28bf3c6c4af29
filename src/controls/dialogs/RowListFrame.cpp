/*
 * Keeps the first visible row of a list window and its scroll bar in step. Keys and the wheel move
 * the bar first, and the row is then read back from it; a drag on the bar has only the second half
 * to do. SetUpRowList has to run before the others, as it opens the bar they work on, and the
 * layout must be filled in before that.
 */
#include "controls/dialogs/RowListFrame.h"

#include <algorithm>

#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"

namespace velto {
namespace {

// Guards the lower end only; the upper end is up to the caller, through the bar's view or the
// clamp in RefreshRowList.
void ShowFirstRow(RowListFrame& window, std::int32_t row) {
  window.firstRow = std::max(row, 0);
  InvalidateFrame(window);
}

void ScrollRowList(RowListFrame& window, std::int32_t rows) {
  ScrollBy(window.scrollBar, rows);
  ShowFirstRow(window, window.scrollBar.viewStart);
}

}  // namespace

void SetUpRowList(RowListFrame& window, std::int32_t count, std::int32_t scrollCode, FourCC optionsCode) {
  const ColumnListLayout& layout = window.layout;
  GrowFrameExtent(window, 0, 0, layout.clientHeight, layout.clientWidth);
  window.firstRow = 0;
  OpenScrollBar(window.scrollBar, layout.visibleRows * layout.rowHeight, velto::kVertical, 0,
                std::max(count, layout.visibleRows), scrollCode);
  SetScrollView(window.scrollBar, 0, layout.visibleRows);
  OpenIactor(window.scrollBar, &window, layout.listTop, layout.scrollBarLeft);
  Iactor* const row[] = {&window.buttons[0], &window.buttons[1], &window.buttons[2]};
  AddButtonRow(window, row, 2, {{"Options", optionsCode}, {"OK", kOkButtonCode}, {"Help", kHelpButtonCode}});
  FitFrame(window, -1, -1);
}

// With listTop 20, rowHeight 16 and firstRow 5, y = 55 gives 35 / 16 = 2, so item 7. A row height
// of 0 answers -1 instead of dividing by it. The caller must compare the result with its item
// count.
std::int32_t RowListRowAt(const RowListFrame& window, std::int32_t y) {
  const ColumnListLayout& layout = window.layout;
  if (y < layout.listTop || layout.rowHeight <= 0) return -1;
  return (y - layout.listTop) / layout.rowHeight + window.firstRow;
}

void RefreshRowList(RowListFrame& window, std::int32_t count) {
  const std::int32_t rows = window.layout.visibleRows;
  // With 10 visible rows and firstRow 25, a list that shrinks to 30 items moves back to row 20. A
  // list shorter than the view gives an upper limit of 0.
  const std::int32_t first = std::clamp(window.firstRow, 0, std::max(count - rows, 0));
  SetScrollBar(window.scrollBar, 0, first, first + rows, std::max(count, rows));
  ShowFirstRow(window, first);
}

bool ScrollRowListByEvent(RowListFrame& window, std::int32_t scrollCode) {
  if (IsOneOfKeys(kKeyArrowUp, kKeyArrowDown) != 0) {
    ScrollRowList(window, IsKey(kKeyArrowUp) != 0 ? -1 : 1);
    return true;
  }
  if (IsOneOfKeys(kKeyPageUp, kKeyPageDown) != 0) {
    const std::int32_t rows = window.layout.visibleRows;
    ScrollRowList(window, IsKey(kKeyPageUp) != 0 ? -rows : rows);
    return true;
  }
  if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kWheel) {
    // The sign turns because a step up is positive while earlier rows have smaller numbers: a
    // wheel value of 2 moves the list by -6.
    ScrollRowList(window, -3 * CurrentEvent.mouse.wheel);
    return true;
  }
  if (IsScrollEvent(scrollCode) != 0) {
    ShowFirstRow(window, window.scrollBar.viewStart);
    return true;
  }
  return false;
}

}  // namespace velto
