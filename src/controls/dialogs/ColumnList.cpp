/*
 * Computes where the columns, rows and scroll bar of a list lie and draws its parts from those
 * measures. MeasureColumnList comes first: its layout is what the hit test and the drawing
 * functions read, and nothing here keeps state between calls. DrawColumnRows paints the empty rows
 * and hands each one to the caller's drawItem, which can use DrawColumnIcon and DrawColumnText for
 * the cells.
 */
#include "controls/dialogs/ColumnList.h"

#include <algorithm>

#include "controls/ControlBasics.h"
#include "gui/canvas/ClipGuard.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/screen/Frame.h"
#include "gui/skin/Icon.h"
#include "gui/skin/SkinResources.h"

namespace velto {
namespace {

constexpr std::int32_t kTitleInset = 8;
constexpr std::int32_t kClipShortfall = 16;

const Layout& RowLook() { return GetLayout(LayoutSetting(kChooserEntryLayout)); }

}  // namespace

ColumnListLayout MeasureColumnList(std::int32_t screenHeight, std::span<const std::int32_t> widths) {
  ColumnListLayout layout;
  // The extra pixel is the line that closes each row; DrawColumnRows draws it at y + rowHeight -
  // 1.
  layout.rowHeight = std::max(FontHeight(kLargeFont), kColumnListIconSide) + 1;
  // Half of 1080 is 540, which holds 31 rows of 17 pixels. A very low screen still gets one row.
  layout.visibleRows = std::max((screenHeight / 2) / layout.rowHeight, 1);
  layout.listTop = FontHeight(kSmallFont) + 4;
  // Widths beyond the arrays' eight places are ignored, so neither the positions nor the client
  // width include them.
  layout.columns = static_cast<std::int32_t>(std::min(widths.size(), layout.width.size()));
  std::int32_t x = 0;
  for (std::size_t column = 0; column < static_cast<std::size_t>(layout.columns); ++column) {
    layout.left[column] = x;
    layout.width[column] = widths[column];
    x += widths[column];
  }
  layout.scrollBarLeft = x;
  // The same sum as listTop plus the rows; a change to the title height must be made in both
  // places.
  layout.clientHeight = FontHeight(kSmallFont) + layout.visibleRows * layout.rowHeight + 4;
  layout.clientWidth = x + kColumnListScrollBarWidth;
  return layout;
}

std::int32_t MarkColumnWidth() { return std::max(MaxCharWidth(kLargeFont), kColumnListIconSide); }

// A column outside the widths, such as -1, leaves nothing out and gives the sum of them all.
std::int32_t WidthBesideColumn(std::span<const std::int32_t> widths, std::int32_t column) {
  std::int32_t others = 0;
  for (std::size_t other = 0; other < widths.size(); ++other) {
    if (static_cast<std::int32_t>(other) != column) others += widths[other];
  }
  return others;
}

std::int32_t ColumnAt(const ColumnListLayout& layout, std::int32_t x) {
  for (std::int32_t column = 0; column < layout.columns; ++column) {
    const std::int32_t left = layout.left[static_cast<std::size_t>(column)];
    // The left edge belongs to the column and the right edge to the next one: with widths 20 and
    // 100, x 19 is column 0, x 20 is column 1, and x 120 gives -1.
    if (x >= left && x < left + layout.width[static_cast<std::size_t>(column)]) return column;
  }
  return -1;
}

void DrawColumnTitles(const Frame& frame, const ColumnListLayout& layout, std::initializer_list<ColumnTitle> titles) {
  SetColours(FrameForeColour(frame), FrameBackColour(frame));
  for (const ColumnTitle& title : titles) {
    std::int32_t x = layout.left[static_cast<std::size_t>(title.column)] + kTitleInset;
    // Moves the title left by its own width, so that its end, not its start, falls 8 pixels into
    // the column.
    if (title.endsAtInset) x -= TextWidth(title.text, kSmallFont);
    DrawSmallText(0, x, "%s", title.text);
  }
}

void SetColumnRowColours() { SetColours(LayoutFore(RowLook(), 0), LayoutBack(RowLook(), 0)); }

void DrawColumnRows(const ColumnListLayout& layout, std::int32_t firstRow, LineShare lineShare,
                    const std::function<void(std::int32_t y, std::int32_t item)>& drawItem) {
  const ColourWord back = LayoutBack(RowLook(), 0);
  const ColourWord line = BlendColour(back, LayoutFore(RowLook(), 0), lineShare.part, lineShare.whole);
  SetColumnRowColours();
  for (std::int32_t row = 0; row < layout.visibleRows; ++row) {
    const std::int32_t y = layout.listTop + row * layout.rowHeight;
    FillRect(y, 0, layout.rowHeight, layout.scrollBarLeft, back);
    DrawHLine(y + layout.rowHeight - 1, 0, layout.scrollBarLeft - 1, line);
    // Called for every visible row, even past the last item, so drawItem has to check the item
    // number itself. It runs after the fill and the line, which would otherwise cover what it
    // draws.
    drawItem(y, firstRow + row);
  }
}

void DrawColumnIcon(const ColumnListLayout& layout, std::int32_t column, std::int32_t y, std::int32_t icon,
                    std::int32_t frame) {
  IconPicture* picture = SkinIconPicture(icon);
  if (picture == nullptr) return;
  SetIconSize(*picture, kColumnListIconSide);
  DrawIcon(*picture, y + (layout.rowHeight - kColumnListIconSide) / 2, layout.left[static_cast<std::size_t>(column)],
           frame);
}

void DrawColumnText(const ColumnListLayout& layout, std::int32_t column, std::int32_t y, std::int32_t inset,
                    std::int32_t drop, const char* text) {
  const std::int32_t left = layout.left[static_cast<std::size_t>(column)] + inset;
  // The clip begins at the inset but is 16 narrower than the column: a column 100 wide with inset
  // 4 shows text from 4 up to 88. A column of 16 or less shows none.
  const std::int32_t width = layout.width[static_cast<std::size_t>(column)] - kClipShortfall;
  if (width <= 0) return;
  const ClipGuard clip(y, left, layout.rowHeight, width);
  DrawMediumText(y + drop, left, "%s", text);
}

}  // namespace velto
