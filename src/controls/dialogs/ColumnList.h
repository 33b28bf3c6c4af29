#pragma once
// The columns of a row list (the Wave Manager's, the Plugin Manager's):
// side by side from the left under their titles, rows as tall as a large
// letter or an icon, as many as fill half the screen, the scroll bar right
// of the last column. The rows take the colours of the skin's list rows,
// each closed by a line between their background and text colours.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

namespace velto {

class Frame;

inline constexpr std::int32_t kColumnListIconSide = 16;
inline constexpr std::int32_t kColumnListScrollBarWidth = 16;
inline constexpr std::int32_t kMostListColumns = 8;

// Where the list's parts lie in the client area.
struct ColumnListLayout {
  std::int32_t rowHeight = 0;
  std::int32_t visibleRows = 0;
  std::int32_t listTop = 0;  // the column titles stand above it
  std::int32_t columns = 0;
  std::array<std::int32_t, kMostListColumns> left{};
  std::array<std::int32_t, kMostListColumns> width{};
  std::int32_t scrollBarLeft = 0;
  std::int32_t clientHeight = 0;
  std::int32_t clientWidth = 0;
};

// The measures of a list whose columns have these widths (at most
// kMostListColumns, in their order) on a screen of that height.
ColumnListLayout MeasureColumnList(std::int32_t screenHeight, std::span<const std::int32_t> widths);
// The width of a column of selection marks: a large letter or an icon.
std::int32_t MarkColumnWidth();
// What the other columns take beside one column: with the scroll bar, the
// room a column that takes the rest of the window must leave.
std::int32_t WidthBesideColumn(std::span<const std::int32_t> widths, std::int32_t column);
// The column under x (client coordinates), or -1.
std::int32_t ColumnAt(const ColumnListLayout& layout, std::int32_t x);

// ---- drawing (into the frame's client area)
struct ColumnTitle {
  std::int32_t column;
  const char* text;
  bool endsAtInset = false;  // the title ends where the others begin
};
// The titles in the frame's colours, each a little into its column.
void DrawColumnTitles(const Frame& frame, const ColumnListLayout& layout, std::initializer_list<ColumnTitle> titles);
// The visible rows on the list rows' background, each closed by a line
// `lineShare` of the way from the background to the text colour, with the
// text colours set; `drawItem` draws item firstRow + row at y, if there
// is one.
struct LineShare {
  std::int32_t part, whole;
};
void DrawColumnRows(const ColumnListLayout& layout, std::int32_t firstRow, LineShare lineShare,
                    const std::function<void(std::int32_t y, std::int32_t item)>& drawItem);
// A skin icon (frame `frame`) at the column's left, centred up and down in the row at y.
void DrawColumnIcon(const ColumnListLayout& layout, std::int32_t column, std::int32_t y, std::int32_t icon,
                    std::int32_t frame);
// A medium text `inset` into its column and `drop` below the row's top,
// clipped where the column ends but for its last 16 pixels.
void DrawColumnText(const ColumnListLayout& layout, std::int32_t column, std::int32_t y, std::int32_t inset,
                    std::int32_t drop, const char* text);
// The list rows' text colour over their background.
void SetColumnRowColours();

}  // namespace velto
