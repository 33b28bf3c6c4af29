// The Wave Manager's look: its measures, the column titles and the rows.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/ControlBasics.h"
#include "controls/filechooser/FileChooser.h"
#include "gui/canvas/ClipGuard.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/regions/Rect.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/skin/Layout.h"
#include "gui/skin/Icon.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Wave.h"
#include "sound/wavemanager/WaveManager.h"
#include "sound/wavemanager/WaveRows.h"

namespace velto {
namespace {

constexpr std::int32_t kIconSide = 16;
constexpr std::int32_t kScrollBarWidth = 16;
constexpr std::int32_t kTextInset = 8;       // texts stand this far into their column
constexpr std::int32_t kClipShortfall = 16;  // names end this far before their column's end
constexpr std::int32_t kNarrowestSourceColumn = 64;

std::string Formatted(const char* format, std::int32_t value) {
  char text[kFormatCapacity];
  Format(format, text, value);
  return text;
}

void DrawIconFrame(SkinIcon which, std::int32_t y, std::int32_t x, std::int32_t rowHeight, std::int32_t frame) {
  IconPicture* icon = SkinIconPicture(which);
  if (icon == nullptr) return;
  SetIconSize(*icon, kIconSide);
  DrawIcon(*icon, y + (rowHeight - kIconSide) / 2, x, frame);
}

void DrawCellText(const WaveManagerLayout& layout, std::int32_t column, std::int32_t y, const std::string& text) {
  const std::int32_t left = layout.left[static_cast<std::size_t>(column)] + kTextInset;
  const std::int32_t width = layout.width[static_cast<std::size_t>(column)] - kClipShortfall;
  if (width <= 0) return;
  const ClipGuard clip(y, left, layout.rowHeight, width);
  const std::int32_t lowered = std::max(FontHeight(kLargeFont) - FontHeight(kMediumFont), 0);
  DrawMediumText(y + lowered, left, "%s", text.c_str());
}

// A path too long for its column loses its middle, so the folder's start
// and the file's name stay in sight.
std::string FittedSource(const std::string& source, std::int32_t columnWidth) {
  char text[256];
  StrCopy(source.c_str(), text, kMaxTextLength);
  const std::int32_t room = std::max(columnWidth - kClipShortfall - kTextInset, 0);
  if (TextWidth(text, kMediumFont) > room) CutTextToWidth(text, kMediumFont, room, kAlignCentre);
  return text;
}

// The rows look as the skin's list rows do (its pop-up lists'): dark in a
// dark skin, light in a light one, each closed by a faint line of the
// rows' text colour.
const Layout& RowLook() { return GetLayout(LayoutSetting(kChooserEntryLayout)); }
ColourWord RowLineColour() { return BlendColour(LayoutBack(RowLook(), 0), LayoutFore(RowLook(), 0), 1, 5); }

void DrawTitles(const WaveManagerWindow& window) {
  const WaveManagerLayout& layout = window.layout;
  SetColours(FrameForeColour(window), FrameBackColour(window));
  const auto at = [&layout](WaveManagerColumn column) { return layout.left[column] + kTextInset; };
  DrawSmallText(0, at(kWaveNameColumn), "%s", "Name");
  DrawSmallText(0, at(kWaveSourceColumn), "%s", "Source");
  DrawSmallText(0, at(kWaveRateColumn), "%s", "SampleRate");
  DrawSmallText(0, at(kWaveDimensionColumn), "%s", "Dimension");
  DrawSmallText(0, at(kWaveSizeColumn), "%s", "Size (Kb)");
}

void DrawWaveRow(const WaveManagerLayout& layout, std::int32_t y, const Wave& wave) {
  DrawIconFrame(kIconSelect, y, layout.left[kWaveMarkColumn], layout.rowHeight, wave.IsSelected() ? 1 : 0);
  DrawIconFrame(kIconSpeaker, y, layout.left[kWavePlayColumn], layout.rowHeight, 0);
  const WaveRowTexts texts = RowTextsOf(wave);
  SetColours(LayoutFore(RowLook(), 0), LayoutBack(RowLook(), 0));
  DrawCellText(layout, kWaveNameColumn, y, texts.name);
  DrawCellText(layout, kWaveSourceColumn, y, FittedSource(texts.source, layout.width[kWaveSourceColumn]));
  DrawCellText(layout, kWaveRateColumn, y, texts.rate);
  DrawCellText(layout, kWaveDimensionColumn, y, texts.dimension);
  DrawCellText(layout, kWaveSizeColumn, y, texts.size);
}

}  // namespace

std::string ShownSource(const Wave& wave) {
  if (wave.sourcePath[0] == 0) return "Internal";
  char shown[kTextBufferSize];
  ShownPathText(wave.sourcePath, shown);
  return shown;
}

WaveRowTexts RowTextsOf(const Wave& wave) {
  WaveRowTexts texts;
  texts.name.assign(wave.name, strnlen(wave.name, sizeof wave.name));
  texts.source = ShownSource(wave);
  texts.rate = Formatted("%5l Hz", wave.sampleRate);
  texts.dimension = wave.channels == 1   ? std::string("Mono")
                    : wave.channels == 2 ? std::string("Stereo")
                                         : Formatted("%i-Chan", wave.channels);
  // Six places, and the whole number where it has more digits: a width of
  // six alone shows only the last six digits of a wave of a GB or more.
  const std::int32_t kilobytes = wave.dataSize / 1024;
  texts.size = Formatted(kilobytes < 1000000 ? "%6l" : "%l", kilobytes);
  return texts;
}

WaveManagerLayout MeasureWaveManager(std::int32_t screenHeight, std::int32_t screenWidth, std::int32_t sideMargins) {
  WaveManagerLayout layout;
  layout.rowHeight = std::max(FontHeight(kLargeFont), kIconSide) + 1;
  layout.visibleRows = std::max((screenHeight / 2) / layout.rowHeight, 1);
  layout.listTop = FontHeight(kSmallFont) + 4;
  auto& width = layout.width;
  width[kWaveMarkColumn] = std::max(MaxCharWidth(kLargeFont), kIconSide);
  width[kWaveNameColumn] = LargeLettersWidth(18) + 16;
  width[kWavePlayColumn] = kIconSide;
  width[kWaveSourceColumn] = LargeLettersWidth(34) + 16;
  width[kWaveRateColumn] = LargeDigitsWidth(5) + LargeLettersWidth(3) + 16;
  width[kWaveDimensionColumn] = LargeLettersWidth(8);
  width[kWaveSizeColumn] = LargeLettersWidth(10);
  // On a narrow screen the Source column gives up what the window lacks.
  std::int32_t others = kScrollBarWidth;
  for (std::int32_t column = 0; column < kWaveManagerColumns; ++column) {
    if (column != kWaveSourceColumn) others += width[static_cast<std::size_t>(column)];
  }
  width[kWaveSourceColumn] =
      std::max(std::min(width[kWaveSourceColumn], screenWidth - sideMargins - others), kNarrowestSourceColumn);
  std::int32_t x = 0;
  for (std::int32_t column = 0; column < kWaveManagerColumns; ++column) {
    layout.left[static_cast<std::size_t>(column)] = x;
    x += width[static_cast<std::size_t>(column)];
  }
  layout.scrollBarLeft = x;
  layout.clientHeight = FontHeight(kSmallFont) + layout.visibleRows * layout.rowHeight + 4;
  layout.clientWidth = x + kScrollBarWidth;
  return layout;
}

std::int32_t WaveManagerColumnAt(const WaveManagerLayout& layout, std::int32_t x) {
  for (std::int32_t column = 0; column < kWaveManagerColumns; ++column) {
    const std::int32_t left = layout.left[static_cast<std::size_t>(column)];
    if (x >= left && x < left + layout.width[static_cast<std::size_t>(column)]) return column;
  }
  return -1;
}

void DrawWaveManager(WaveManagerWindow& window) {
  const WaveManagerLayout& layout = window.layout;
  DrawTitles(window);
  for (std::int32_t row = 0; row < layout.visibleRows; ++row) {
    const std::int32_t y = layout.listTop + row * layout.rowHeight;
    FillRect(y, 0, layout.rowHeight - 1, layout.scrollBarLeft, LayoutBack(RowLook(), 0));
    DrawHLine(y + layout.rowHeight - 1, 0, layout.scrollBarLeft - 1, RowLineColour());
    if (const Wave* wave = ListedWave(window.firstRow + row)) DrawWaveRow(layout, y, *wave);
  }
}

}  // namespace velto
