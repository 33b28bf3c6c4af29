// The Wave Manager's look: its measures, the column titles and the rows.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/ControlBasics.h"
#include "controls/dialogs/ColumnList.h"
#include "controls/filechooser/FileChooser.h"
#include "gui/fonts/Font.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Wave.h"
#include "sound/wavemanager/WaveManager.h"
#include "sound/wavemanager/WaveRows.h"

namespace velto {
namespace {

constexpr std::int32_t kTextInset = 8;       // texts stand this far into their column
constexpr std::int32_t kClipShortfall = 16;  // names end this far before their column's end
constexpr std::int32_t kNarrowestSourceColumn = 64;

std::string Formatted(const char* format, std::int32_t value) {
  char text[kFormatCapacity];
  Format(format, text, value);
  return text;
}

void DrawCellText(const WaveManagerLayout& layout, std::int32_t column, std::int32_t y, const std::string& text) {
  const std::int32_t lowered = std::max(FontHeight(kLargeFont) - FontHeight(kMediumFont), 0);
  DrawColumnText(layout, column, y, kTextInset, lowered, text.c_str());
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

void DrawTitles(const WaveManagerWindow& window) {
  DrawColumnTitles(window, window.layout,
                   {{kWaveNameColumn, "Name"}, {kWaveSourceColumn, "Source"}, {kWaveRateColumn, "SampleRate"},
                    {kWaveDimensionColumn, "Dimension"}, {kWaveSizeColumn, "Size (Kb)"}});
}

void DrawWaveRow(const WaveManagerLayout& layout, std::int32_t y, const Wave& wave) {
  DrawColumnIcon(layout, kWaveMarkColumn, y, kIconSelect, wave.IsSelected() ? 1 : 0);
  DrawColumnIcon(layout, kWavePlayColumn, y, kIconSpeaker, 0);
  const WaveRowTexts texts = RowTextsOf(wave);
  SetColumnRowColours();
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
  std::array<std::int32_t, kWaveManagerColumns> width{};
  width[kWaveMarkColumn] = MarkColumnWidth();
  width[kWaveNameColumn] = LargeLettersWidth(18) + 16;
  width[kWavePlayColumn] = kColumnListIconSide;
  width[kWaveSourceColumn] = LargeLettersWidth(34) + 16;
  width[kWaveRateColumn] = LargeDigitsWidth(5) + LargeLettersWidth(3) + 16;
  width[kWaveDimensionColumn] = LargeLettersWidth(8);
  width[kWaveSizeColumn] = LargeLettersWidth(10);
  // On a narrow screen the Source column gives up what the window lacks.
  const std::int32_t others = WidthBesideColumn(width, kWaveSourceColumn) + kColumnListScrollBarWidth;
  width[kWaveSourceColumn] =
      std::max(std::min(width[kWaveSourceColumn], screenWidth - sideMargins - others), kNarrowestSourceColumn);
  return MeasureColumnList(screenHeight, width);
}

void DrawWaveManager(WaveManagerWindow& window) {
  DrawTitles(window);
  // The rows look as the skin's list rows do (its pop-up lists'): dark in a
  // dark skin, light in a light one, each closed by a faint line of the
  // rows' text colour.
  DrawColumnRows(window.layout, window.firstRow, {1, 5}, [&window](std::int32_t y, std::int32_t item) {
    if (const Wave* wave = ListedWave(item)) DrawWaveRow(window.layout, y, *wave);
  });
}

}  // namespace velto
