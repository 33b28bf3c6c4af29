// The Plugin Manager's look: its measures, the column titles and the rows.
#include <algorithm>
#include <array>

#include "controls/dialogs/ColumnList.h"
#include "gui/fonts/Font.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Text.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/manager/PluginManager.h"

namespace velto {
namespace {

constexpr std::int32_t kClipShortfall = 16;  // row texts end this far before their column's end
constexpr std::int32_t kNarrowestPathColumn = 64;
constexpr std::int32_t kInstrumentFlag = 0x100;

void DrawCheck(const PluginManagerLayout& layout, std::int32_t column, std::int32_t y, bool ticked) {
  if (ticked) DrawColumnIcon(layout, column, y, kIconCheck, 0);
}

void DrawCellText(const PluginManagerLayout& layout, std::int32_t column, std::int32_t y, const char* text) {
  DrawColumnText(layout, column, y, 0, (layout.rowHeight - FontHeight(kMediumFont)) / 2, text);
}

void DrawTitles(const PluginManagerWindow& window) {
  DrawColumnTitles(window, window.layout,
                   {{kPathColumn, "File path"}, {kPlugInTypeColumn, "Type"}, {kEnabledColumn, "Enabled", true},
                    {kGroupColumn, "Group"}, {kXtrasColumn, "Xtras"}});
}

void DrawEntryRow(const PluginManagerLayout& layout, std::int32_t y, const PlugInEntry& entry) {
  DrawCheck(layout, kMarkColumn, y, entry.selected != 0);
  char path[kTextBufferSize];
  ShownPlugInPath(entry.path, layout.width[kPathColumn], path);
  DrawCellText(layout, kPathColumn, y, path);
  const char* type = (entry.flags & kInstrumentFlag) != 0 ? "Vst Instrument" : "Vst Effect";
  if (entry.type == kBadPlugInType) type = "Not loadable";
  if (entry.type == kDeclinedPlugInType) type = "Not checked";
  DrawCellText(layout, kPlugInTypeColumn, y, type);
  DrawCheck(layout, kEnabledColumn, y, entry.enabled != 0);
  DrawCellText(layout, kGroupColumn, y, entry.group);
  DrawCellText(layout, kXtrasColumn, y, "...");
}

}  // namespace

PluginManagerLayout MeasurePluginManager(std::int32_t screenHeight, std::int32_t screenWidth,
                                         std::int32_t sideMargins) {
  std::array<std::int32_t, kPluginManagerColumns> width{};
  width[kMarkColumn] = MarkColumnWidth();
  width[kPlugInTypeColumn] = MediumLettersWidth(18) + 16;
  width[kEnabledColumn] = kColumnListIconSide;
  width[kGroupColumn] = MediumLettersWidth(16) + 16;
  width[kXtrasColumn] = MediumLettersWidth(8);
  const std::int32_t others = WidthBesideColumn(width, kPathColumn);
  width[kPathColumn] = std::max(screenWidth * 4 / 5 - sideMargins - others, kNarrowestPathColumn);
  return MeasureColumnList(screenHeight, width);
}

// The system's file names keep their case, so the path is shown as it is
// (where names ignore case, its words would be capitalised).
void ShownPlugInPath(const char* path, std::int32_t columnWidth, char* out) {
  StrCopy(path, out, kMaxTextLength);
  const std::int32_t room = columnWidth - kClipShortfall;
  if (TextWidth(out, kMediumFont) > room) CutTextToWidth(out, kMediumFont, std::max(room, 0), kAlignCentre);
}

void DrawPluginManager(PluginManagerWindow& window) {
  DrawTitles(window);
  // The rows take the colours of the skin's lists: dark in a dark skin,
  // black on white in a light one; the line under a row is halfway between.
  DrawColumnRows(window.layout, window.firstRow, {1, 2}, [&window](std::int32_t y, std::int32_t item) {
    if (const PlugInEntry* entry = GetPlugInEntry(item)) DrawEntryRow(window.layout, y, *entry);
  });
}

}  // namespace velto
