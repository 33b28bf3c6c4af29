#pragma once
// A frame that lists items a row each under column titles, with a vertical
// scroll bar beside the rows and the buttons Options, OK and Help below:
// the parts the Wave Manager and the Plugin Manager share.
#include <array>
#include <cstdint>

#include "controls/dialogs/ColumnList.h"
#include "controls/widgets/Button.h"
#include "controls/widgets/ScrollBar.h"
#include "gui/screen/Frame.h"

namespace velto {

class RowListFrame : public Frame {
 public:
  ScrollBar scrollBar;
  std::array<Button, 3> buttons;  // Options, OK, Help
  ColumnListLayout layout;
  std::int32_t firstRow = 0;  // the item shown in row 0
};

// The frame grown to its layout's client size, the scroll bar over `count`
// items (a short list still fills the view: the range covers every visible
// row) and the button row; the list starts at its first item.
void SetUpRowList(RowListFrame& window, std::int32_t count, std::int32_t scrollCode, FourCC optionsCode);
// The index of the item in the client row at y (the first visible row
// counted), which may lie beyond the last item; -1 above the list.
std::int32_t RowListRowAt(const RowListFrame& window, std::int32_t y);
// After items came or went: the scroll bar's range follows the count and
// the view stays inside it.
void RefreshRowList(RowListFrame& window, std::int32_t count);
// The arrow and page keys, the wheel (a step up shows earlier rows, three
// at a time) and the scroll bar move the list; true when the event was one
// of them.
bool ScrollRowListByEvent(RowListFrame& window, std::int32_t scrollCode);

}  // namespace velto
