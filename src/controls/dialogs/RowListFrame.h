#pragma once
// A frame that lists items a row each under column titles, with a vertical
// scroll bar beside the rows and the buttons Options, OK and Help below:
// the parts the Wave Manager and the Plugin Manager share. `Layout` holds
// at least rowHeight, visibleRows, listTop (the rows' top in the client
// area), scrollBarLeft, clientHeight and clientWidth.
#include <algorithm>
#include <array>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "controls/widgets/ScrollBar.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/screen/Frame.h"

namespace velto {

template <class Layout>
class RowListFrame : public Frame {
 public:
  ScrollBar scrollBar;
  std::array<Button, 3> buttons;  // Options, OK, Help
  Layout layout;
  std::int32_t firstRow = 0;  // the item shown in row 0
};

// The frame grown to its layout's client size, the scroll bar over `count`
// items (a short list still fills the view: the range covers every visible
// row) and the button row; the list starts at its first item.
template <class Layout>
void SetUpRowList(RowListFrame<Layout>& window, std::int32_t count, std::int32_t scrollCode, FourCC optionsCode) {
  const Layout& layout = window.layout;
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

// The index of the item in the client row at y (the first visible row
// counted), which may lie beyond the last item; -1 above the list.
template <class Layout>
std::int32_t RowListRowAt(const RowListFrame<Layout>& window, std::int32_t y) {
  const Layout& layout = window.layout;
  if (y < layout.listTop || layout.rowHeight <= 0) return -1;
  return (y - layout.listTop) / layout.rowHeight + window.firstRow;
}

template <class Layout>
void ShowFirstRow(RowListFrame<Layout>& window, std::int32_t row) {
  window.firstRow = std::max(row, 0);
  InvalidateFrame(window);
}

template <class Layout>
void ScrollRowList(RowListFrame<Layout>& window, std::int32_t rows) {
  ScrollBy(window.scrollBar, rows);
  ShowFirstRow(window, window.scrollBar.viewStart);
}

// After items came or went: the scroll bar's range follows the count and
// the view stays inside it.
template <class Layout>
void RefreshRowList(RowListFrame<Layout>& window, std::int32_t count) {
  const std::int32_t rows = window.layout.visibleRows;
  const std::int32_t first = std::clamp(window.firstRow, 0, std::max(count - rows, 0));
  SetScrollBar(window.scrollBar, 0, first, first + rows, std::max(count, rows));
  ShowFirstRow(window, first);
}

// The arrow and page keys, the wheel (a step up shows earlier rows, three
// at a time) and the scroll bar move the list; true when the event was one
// of them.
template <class Layout>
bool ScrollRowListByEvent(RowListFrame<Layout>& window, std::int32_t scrollCode) {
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
