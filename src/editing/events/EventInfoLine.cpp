// The column positions and the info line of the event editors: a title row
// and the columns of one event under it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "controls/ControlBasics.h"
#include "editing/session/EditSession.h"
#include "editing/events/EventColumns.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/skin/Icon.h"
#include "gui/objects/Iactor.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/EventIndex.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

std::int32_t IconSideFor(FontSize font) { return IconSideOf(font); }

// The answer of the last search, with what the list looked like then: the
// selection of a linked event moves the count of edit marks, and any other
// list at the same address was relinked, which moves the count of links.
struct SelectedSearch {
  const Sequence* sequence = nullptr;
  const Event* head = nullptr;
  std::uint64_t linked = 0;
  std::uint64_t marked = 0;
  const Event* first = nullptr;
  bool Answers(const Sequence* s) const {
    return s == sequence && s->events == head && linked == EventListStamp() && marked == EventMarksStamp();
  }
};

// The info line is drawn with every pass of an editor: a long sequence
// without a selection is searched once, not at each redraw.
const Event* FirstSelectedEvent(const Sequence* sequence) {
  if (sequence == nullptr) return nullptr;
  static SelectedSearch last;
  if (last.Answers(sequence)) return last.first;
  const Event* first = sequence->events;
  while (first != nullptr && !first->IsSelected()) first = first->Next();
  last = {sequence, sequence->events, EventListStamp(), EventMarksStamp(), first};
  return first;
}

std::int32_t ColumnWidth(const InfoColumnPositions& x, std::int32_t i) { return x[i + 1] - x[i] - 4; }

void DrawInFont(FontSize font, std::int32_t y, std::int32_t x, const char* text) {
  WithFormatArgs([&](FormatArgs list) { DrawTextInFont(font, y, x, "%s", list); }, text);
}

// The text cut at the column's edge, not shortened with dots: a long name
// shows as much of itself as fits.
void DrawClipped(FontSize font, std::int32_t y, std::int32_t x, std::int32_t width, const char* text) {
  if (width <= 0) return;
  Rect saved;
  GetClipRect(saved);
  ClipTo(y, x, FontHeight(font), width);
  DrawInFont(font, y, x, text);
  SetClipRect(saved);
}

void DrawPlayerColumn(const Part* part, const Event* event, std::int32_t y, FontSize font) {
  const InfoColumnPositions& x = TheInfoColumns();
  const std::int32_t side = IconSideFor(font);
  if (EventHasPlayer(event)) {
    if (IconPicture* icon = SoundKindIcon(ColumnPlayer(part, event)); icon != nullptr) {
      SetIconSize(*icon, side);
      DrawIcon(*icon, y + (FontHeight(font) - side) / 2, x[2], 0);
    }
  }
  char text[kColumnTextSize];
  EventFieldText(part, event, kPlayerColumn, text);
  DrawClipped(font, y, x[2] + side + 2, x[3] - x[2] - side - 6, text);
}

}  // namespace

InfoColumnPositions& TheInfoColumns() {
  static InfoColumnPositions positions{};
  return positions;
}

// Value 2 is a number padded to six places (a velocity reads "   120"): its
// column holds all six, or the last digit is cut at the column's edge.
constexpr std::int32_t kValue2Digits = 6;

void LayoutInfoColumns(char kind, std::int32_t left, FontSize font, std::int32_t widest) {
  const FontSize f = kind == kLayoutForEditor ? kMediumFont : font;
  const std::int32_t g = LargeDigitsWidth(1);
  std::array<std::int32_t, kInfoColumnCount> widths = {
      TypicalTextWidth(f, '0', 10) + g,
      std::max(TextWidth("Type", f), TypicalTextWidth(f, 'a', 15)) + g,
      IconSideFor(f) + TypicalTextWidth(f, 'a', 20) + 2 + g,
      TypicalTextWidth(f, 'a', 15) + g,
      TypicalTextWidth(f, '0', kValue2Digits) + g,
      TypicalTextWidth(f, '0', 10) + g};
  // Two rounds: first down to short names, then to a few letters. The
  // position, value 2 and length texts are padded to their columns and
  // keep their widths.
  const std::int32_t icon = IconSideFor(f) + 2;
  const std::int32_t type = TextWidth("Type", f);
  const std::pair<std::int32_t, std::int32_t> narrowable[] = {
      {2, icon + TypicalTextWidth(f, 'a', 6) + g}, {3, TypicalTextWidth(f, 'a', 7) + g},
      {1, std::max(type, TypicalTextWidth(f, 'a', 7)) + g}, {2, icon + TypicalTextWidth(f, 'a', 2) + g},
      {3, TypicalTextWidth(f, 'a', 3) + g}, {1, TypicalTextWidth(f, 'a', 3) + g}};
  std::int64_t excess = -std::int64_t{widest};
  for (const std::int32_t w : widths) excess += w;
  for (const auto& [column, least] : narrowable) {
    std::int32_t& w = widths[static_cast<std::size_t>(column)];
    const auto given = static_cast<std::int32_t>(std::clamp<std::int64_t>(excess, 0, std::max(w - least, 0)));
    w -= given;
    excess -= given;
  }
  InfoColumnPositions& x = TheInfoColumns();
  x[0] = kind == kLayoutForEditor ? TheEditSession().lanes.left : left;
  // Narrower still, the last columns end at the edge (a column of no width shows nothing).
  const std::int64_t edge = std::int64_t{x[0]} + std::max(widest, 0);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    x[i + 1] = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x[i]} + widths[i], edge));
  }
}

void DrawInfoTitles(char kind, std::int32_t y, std::int32_t x, FontSize font) {
  static constexpr const char* kEventTitleTexts[kInfoColumnCount] = {"Position", "Type",    "Player",
                                                                     "Value 1",  "V-2",     "Length"};
  static constexpr const char* kPartTitleTexts[kInfoColumnCount] = {"Sequence", "Length", "Player",
                                                                    "Trp",      "Vel",    "Extra"};
  const Rect& line = TheEditSession().infoLine;
  FillRect(y, line.left, FontHeight(font), line.width, EditingColours[kUpdateCurrentObjectTitleColor]);
  SetColours(EditingColours[kUpdateCurrentObjectForeColor], EditingColours[kUpdateCurrentObjectTitleColor]);
  const auto& titles = kind == kPartTitles ? kPartTitleTexts : kEventTitleTexts;
  const InfoColumnPositions& columns = TheInfoColumns();
  for (std::int32_t i = 0; i < kInfoColumnCount; ++i) DrawInFont(font, y, x + columns[i], titles[i]);
}

void DrawEventInfoHeader() { DrawInfoTitles(kEventTitles, TheEditSession().infoLine.top, 0, kSmallFont); }

void DrawEventInfo(const Part* part, const Event* event, std::int32_t y, FontSize font, ColourWord background) {
  Iactor* editor = StructureFrameHost().editor;
  if (editor != nullptr) BeginIactorDraw(*editor, false);
  const InfoColumnPositions& x = TheInfoColumns();
  const std::int32_t height = FontHeight(font);
  FillRect(y, x[0], height, TheEditSession().infoLine.width, background);
  for (std::int32_t i = 1; i < kInfoColumnCount; ++i) {
    DrawVLine(x[i] - 4, y, y + height - 1, kLightGrey);
    DrawVLine(x[i] - 3, y, y + height - 1, kGrey);
  }
  if (event != nullptr) {
    SetColours(-1, background);
    char text[kColumnTextSize];
    for (const std::int32_t i : {0, 1, 3, 4, 5}) {
      EventFieldText(part, event, i, text);
      DrawClipped(font, y, x[i], ColumnWidth(x, i), text);
    }
    DrawPlayerColumn(part, event, y, font);
  }
  if (editor != nullptr) EndIactorDraw(*editor);
}

void DrawCurrentEventInfo() {
  const Part* part = CurrentPart();
  if (part == nullptr) return;
  DrawEventInfo(part, FirstSelectedEvent(part->sequence), TheEditSession().infoLine.top + FontHeight(kSmallFont),
                kMediumFont, EditingColours[kUpdateCurrentObjectBackColor]);
}

}  // namespace velto
