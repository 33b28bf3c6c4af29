// The Plugin Manager's look: its measures, the column titles and the rows.
#include <algorithm>

#include "controls/ControlBasics.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/ClipGuard.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/skin/Icon.h"
#include "gui/regions/Rect.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Text.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/manager/PluginManager.h"

namespace velto {
namespace {

constexpr std::int32_t kIconSide = 16;
constexpr std::int32_t kScrollBarWidth = 16;
constexpr std::int32_t kTextInset = 8;      // titles stand this far into their column
constexpr std::int32_t kClipShortfall = 16;  // row texts end this far before their column's end
constexpr std::int32_t kNarrowestPathColumn = 64;
constexpr std::int32_t kInstrumentFlag = 0x100;

void DrawCheck(std::int32_t y, std::int32_t x, std::int32_t rowHeight, bool ticked) {
  IconPicture* icon = SkinIconPicture(kIconCheck);
  if (!ticked || icon == nullptr) return;
  SetIconSize(*icon, kIconSide);
  DrawIcon(*icon, y + (rowHeight - kIconSide) / 2, x, 0);
}

void DrawCellText(const PluginManagerLayout& layout, std::int32_t column, std::int32_t y, const char* text) {
  const std::int32_t left = layout.left[static_cast<std::size_t>(column)];
  const std::int32_t width = layout.width[static_cast<std::size_t>(column)] - kClipShortfall;
  if (width <= 0) return;
  const ClipGuard clip(y, left, layout.rowHeight, width);
  DrawMediumText(y + (layout.rowHeight - FontHeight(kMediumFont)) / 2, left, "%s", text);
}

void DrawTitles(const PluginManagerWindow& window) {
  const PluginManagerLayout& layout = window.layout;
  SetColours(FrameForeColour(window), FrameBackColour(window));
  const auto at = [&layout](PluginManagerColumn column) { return layout.left[column] + kTextInset; };
  DrawSmallText(0, at(kPathColumn), "%s", "File path");
  DrawSmallText(0, at(kPlugInTypeColumn), "%s", "Type");
  DrawSmallText(0, at(kEnabledColumn) - TextWidth("Enabled", kSmallFont), "%s", "Enabled");
  DrawSmallText(0, at(kGroupColumn), "%s", "Group");
  DrawSmallText(0, at(kXtrasColumn), "%s", "Xtras");
}

void DrawEntryRow(const PluginManagerLayout& layout, std::int32_t y, const PlugInEntry& entry) {
  DrawCheck(y, layout.left[kMarkColumn], layout.rowHeight, entry.selected != 0);
  char path[kTextBufferSize];
  ShownPlugInPath(entry.path, layout.width[kPathColumn], path);
  DrawCellText(layout, kPathColumn, y, path);
  const char* type = (entry.flags & kInstrumentFlag) != 0 ? "Vst Instrument" : "Vst Effect";
  if (entry.type == kBadPlugInType) type = "Not loadable";
  if (entry.type == kDeclinedPlugInType) type = "Not checked";
  DrawCellText(layout, kPlugInTypeColumn, y, type);
  DrawCheck(y, layout.left[kEnabledColumn], layout.rowHeight, entry.enabled != 0);
  DrawCellText(layout, kGroupColumn, y, entry.group);
  DrawCellText(layout, kXtrasColumn, y, "...");
}

}  // namespace

PluginManagerLayout MeasurePluginManager(std::int32_t screenHeight, std::int32_t screenWidth,
                                         std::int32_t sideMargins) {
  PluginManagerLayout layout;
  layout.rowHeight = std::max(FontHeight(kLargeFont), kIconSide) + 1;
  layout.visibleRows = std::max((screenHeight / 2) / layout.rowHeight, 1);
  layout.listTop = FontHeight(kSmallFont) + 4;
  auto& width = layout.width;
  width[kMarkColumn] = std::max(MaxCharWidth(kLargeFont), kIconSide);
  width[kPlugInTypeColumn] = MediumLettersWidth(18) + 16;
  width[kEnabledColumn] = kIconSide;
  width[kGroupColumn] = MediumLettersWidth(16) + 16;
  width[kXtrasColumn] = MediumLettersWidth(8);
  std::int32_t others = 0;
  for (std::int32_t column = 0; column < kPluginManagerColumns; ++column) {
    if (column != kPathColumn) others += width[static_cast<std::size_t>(column)];
  }
  width[kPathColumn] = std::max(screenWidth * 4 / 5 - sideMargins - others, kNarrowestPathColumn);
  std::int32_t x = 0;
  for (std::int32_t column = 0; column < kPluginManagerColumns; ++column) {
    layout.left[static_cast<std::size_t>(column)] = x;
    x += width[static_cast<std::size_t>(column)];
  }
  layout.scrollBarLeft = x;
  layout.clientHeight = FontHeight(kSmallFont) + layout.visibleRows * layout.rowHeight + 4;
  layout.clientWidth = x + kScrollBarWidth;
  return layout;
}

std::int32_t PluginManagerColumnAt(const PluginManagerLayout& layout, std::int32_t x) {
  for (std::int32_t column = 0; column < kPluginManagerColumns; ++column) {
    const std::int32_t left = layout.left[static_cast<std::size_t>(column)];
    if (x >= left && x < left + layout.width[static_cast<std::size_t>(column)]) return column;
  }
  return -1;
}

// The system's file names keep their case, so the path is shown as it is
// (where names ignore case, its words would be capitalised).
void ShownPlugInPath(const char* path, std::int32_t columnWidth, char* out) {
  StrCopy(path, out, kMaxTextLength);
  const std::int32_t room = columnWidth - kClipShortfall;
  if (TextWidth(out, kMediumFont) > room) CutTextToWidth(out, kMediumFont, std::max(room, 0), kAlignCentre);
}

void DrawPluginManager(PluginManagerWindow& window) {
  const PluginManagerLayout& layout = window.layout;
  DrawTitles(window);
  // The rows take the colours of the skin's lists: dark in a dark skin,
  // black on white in a light one; the line under a row is halfway between.
  const Layout& rows = GetLayout(LayoutSetting(kChooserEntryLayout));
  const ColourWord back = LayoutBack(rows, 0);
  const ColourWord fore = LayoutFore(rows, 0);
  const ColourWord line = BlendColour(back, fore, 1, 2);
  SetColours(fore, back);
  for (std::int32_t row = 0; row < layout.visibleRows; ++row) {
    const std::int32_t y = layout.listTop + row * layout.rowHeight;
    FillRect(y, 0, layout.rowHeight, layout.scrollBarLeft, back);
    DrawHLine(y + layout.rowHeight - 1, 0, layout.scrollBarLeft - 1, line);
    if (const PlugInEntry* entry = GetPlugInEntry(window.firstRow + row)) DrawEntryRow(layout, y, *entry);
  }
}

}  // namespace velto
