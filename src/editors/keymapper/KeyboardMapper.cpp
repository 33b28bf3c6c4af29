// The Keyboard Mapping window: its layout, geometry, texts and look.
#include "editors/keymapper/KeyboardMapper.h"

#include <algorithm>
#include <memory>

#include "editing/session/EditorDrawing.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/skin/Layout.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Format.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/base/NoteName.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/KeyMap.h"
#include "shell/UserFunctions.h"
#include "shell/ShellSettings.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

constexpr std::int32_t kKeyboardWidth = 64;
constexpr std::int32_t kScrollBarWidth = 16;

constexpr std::array<const char*, kKeyMapperColumns> kColumnTitles{"Mode", "Sequence", "Player",
                                                                   "Trp",  "Quantize", "Edit"};
// The position in this list is the quantize value that KeyQuantizeText looks up, so a new order
// would relabel the keys' settings.
constexpr std::array<const char*, 9> kQuantizeTexts{"Free",        "Nearest 16th", "Next 16th",
                                                    "Nearest 8th", "Next 8th",     "Nearest beat",
                                                    "Next beat",   "Nearest bar",  "Next bar"};

// Holds the one window. TheKeyboardMapper fills it on first use and DestroyKeyboardMapper empties
// it, after which the next use builds a window with default values, so references from before must
// not be kept.
std::unique_ptr<KeyboardMapperWindow>& WindowStore() {
  static std::unique_ptr<KeyboardMapperWindow> window;
  return window;
}

// The marker for a margin that was not given must not enter the sums, so it counts as 0.
std::int32_t MapperMargin(std::int16_t margin) { return margin == kMarginNotGiven ? 0 : margin; }
const Layout& MapperLayout(std::int32_t index) { return GetLayout(&EditorsLayouts[static_cast<std::size_t>(index)]); }
std::int32_t MapperVerticalMargins(const Layout& layout) {
  return MapperMargin(layout.topMargin) + MapperMargin(layout.bottomMargin);
}
std::int32_t MapperSideMargins(const Layout& layout) {
  return MapperMargin(layout.leftMargin) + MapperMargin(layout.rightMargin);
}

// 24 rows in the largest font that lets them fit two thirds of the screen.
void ChooseRowFont(KeyboardMapperWindow& window) {
  const std::int32_t room = ScreenMetrics.clientHeight * 2 / 3;
  const std::int32_t margins = MapperVerticalMargins(MapperLayout(kKeybMapperFieldLayout));
  window.rowCount = kKeyMapperRows;
  // The small font is the fallback when neither larger one fits, and it is not tested in the loop.
  // With a screen height of 600 the room is 400: rows of 16 need 384 and fit, rows of 17 need 408
  // and do not.
  window.font = kSmallFont;
  for (const FontSize font : {kLargeFont, kMediumFont}) {
    if (kKeyMapperRows * (FontHeight(font) + margins) <= room) {
      window.font = font;
      break;
    }
  }
  window.rowHeight = std::max(FontHeight(window.font) + margins, 1);
  // If even the small font is too tall, rows are dropped instead: room for 400 pixels and rows of
  // 20 leave 20 rows.
  if (kKeyMapperRows * window.rowHeight > room) window.rowCount = std::clamp(room / window.rowHeight, 1, 128);
}

// Widths come from typical character counts, not from the cells' contents, so long names do not
// move the columns. The default case is the Edit column, whose cells use the button layout's
// margins.
std::int32_t ColumnWidth(const KeyboardMapperWindow& window, std::int32_t column) {
  const std::int32_t fields = MapperSideMargins(MapperLayout(kKeybMapperFieldLayout));
  switch (column) {
    case kMapModeColumn: return fields + TypicalTextWidth(window.font, 'a', 10);
    case kMapSequenceColumn:
    case kMapPlayerColumn: return fields + TypicalTextWidth(window.font, 'a', 20);
    case kMapTransposeColumn: return fields + TypicalTextWidth(window.font, '0', 4);
    case kMapQuantizeColumn: return fields + TypicalTextWidth(window.font, 'a', 12);
    default: return MapperSideMargins(MapperLayout(kKeybMapperEditButtonLayout)) + TypicalTextWidth(window.font, 'a', 5);
  }
}

// The font comes first, since the title height, the column widths and the row height all depend on
// it. The columns are then placed from left to right, and the x they end at positions the scroll
// bar and sets the frame's width. The button row is added after the frame has grown to hold the
// table.
void LayoutTable(KeyboardMapperWindow& window) {
  ChooseRowFont(window);
  window.titleHeight = FontHeight(window.font) + MapperVerticalMargins(MapperLayout(kKeybMapperTitleLayout));
  std::int32_t x = kKeyboardWidth;
  for (std::int32_t column = 0; column < kKeyMapperColumns; ++column) {
    window.columnLeft[static_cast<std::size_t>(column)] = x;
    TextLabel& title = window.titles[static_cast<std::size_t>(column)];
    title.layoutReference = &EditorsLayouts[kKeybMapperTitleLayout];
    const std::int32_t width = ColumnWidth(window, column);
    SetupTextLabel(title, window.font, kColumnTitles[static_cast<std::size_t>(column)], width, kAlignCentre,
                   kAlignCentre);
    OpenIactor(title, &window, 0, x);
    x += width;
  }
  // The extra entry lets the cell and hit-test code take a column's width as the next left edge
  // minus its own, the last column included.
  window.columnLeft[kKeyMapperColumns] = x;
  const std::int32_t body = window.rowCount * window.rowHeight;
  // The lower bound keeps firstLane from going below 0: an endLane of 24 with 20 rows shows keys 4
  // to 23.
  window.endLane = std::clamp(window.endLane, window.rowCount, 128);
  window.firstLane = window.endLane - window.rowCount;
  OpenScrollBar(window.keyBar, body, kVertical, 0, 128, kKeyMapperBarCode);
  // The bar counts from the top while keys count from the bottom, hence the subtraction: keys 60
  // to 83 have endLane 84 and are shown as 44 to 68.
  SetScrollView(window.keyBar, 128 - window.endLane, 128 - window.firstLane);
  OpenIactor(window.keyBar, &window, window.titleHeight, x);
  GrowFrameExtent(window, 0, 0, window.titleHeight + body, x + kScrollBarWidth);
  Iactor* const row[] = {&window.buttons[0], &window.buttons[1], &window.buttons[2]};
  AddButtonRow(window, row, 1, {{"Options", kMapperOptionsCode}, {"OK", kOkButtonCode}, {"Help", kHelpButtonCode}});
}

void DrawCell(const Rect& cell, std::int32_t layoutIndex, std::int32_t state, FontSize font, const char* text) {
  DrawLayoutStateText(cell, font, text, MapperLayout(layoutIndex), state);
}

}  // namespace

KeyboardMapperWindow& TheKeyboardMapper() {
  std::unique_ptr<KeyboardMapperWindow>& window = WindowStore();
  if (window == nullptr) window = std::make_unique<KeyboardMapperWindow>();
  return *window;
}

void DestroyKeyboardMapper() { WindowStore().reset(); }

void OpenKeyboardMapper() {
  KeyboardMapperWindow& window = TheKeyboardMapper();
  if (window.IsShown()) {
    KickIactor(window);
    SetFocus(window, true);
    return;
  }
  // A window that is open but not shown is closed and built again, so its layout follows the
  // present screen and fonts.
  if (window.IsOpen()) CloseIactor(window);
  SetupFrame(window, "Keyboard Mapping", "C", -1, -1, KeyboardMapperCallback);
  LayoutTable(window);
  FitFrame(window, -1, -1);
  window.flags |= kFocusOnClick;
  SetTitleText(window, "This is the Keyboard Mapper");
  SetHelpKeyText(window, "ToolsMenu:KeyboardMapper");
  window.currentKey = std::clamp(window.currentKey, 0, 127);
  OpenIactor(window, nullptr, -1, -1);
  ShowIactor(window, true, true);
  SetFocus(window, true);
}

void InstallKeyboardMapperActions() {
  SetUserFuncAction(kKeyboardMapperCode, [](FourCC) { OpenKeyboardMapper(); });
}

// Inverse of RowY, held to the shown keys. With a title height of 20, rows of 16 and endLane 24, y
// 52 is row 2 and gives key 21. A y in the titles gives the top key, and one below the table gives
// firstLane.
std::int32_t RowAtY(const KeyboardMapperWindow& window, std::int32_t y) {
  const std::int32_t row = (y - window.titleHeight) / std::max(window.rowHeight, 1);
  return std::clamp(window.endLane - row - 1, window.firstLane, window.endLane - 1);
}

// Not bounded: a key outside the shown rows gets a y above or below the table body.
std::int32_t RowY(const KeyboardMapperWindow& window, std::int32_t key) {
  return window.titleHeight + (window.endLane - key - 1) * window.rowHeight;
}

std::int32_t KeyMapperColumnAt(const KeyboardMapperWindow& window, std::int32_t x) {
  if (x >= 0 && x < kKeyboardWidth) return kKeyboardColumn;
  for (std::int32_t column = 0; column < kKeyMapperColumns; ++column) {
    // Each column owns its left edge but not its right one, so a shared border belongs to the
    // column on the right.
    if (x >= window.columnLeft[static_cast<std::size_t>(column)] &&
        x < window.columnLeft[static_cast<std::size_t>(column) + 1]) {
      return column;
    }
  }
  return -2;
}

// The column must be one of the table's own. kKeyboardColumn and the -2 of KeyMapperColumnAt are
// no valid indexes here, so callers sort those out first.
Rect KeyMapperCell(const KeyboardMapperWindow& window, std::int32_t key, std::int32_t column) {
  const auto index = static_cast<std::size_t>(column);
  return MakeRect(RowY(window, key), window.columnLeft[index], window.rowHeight,
                  window.columnLeft[index + 1] - window.columnLeft[index]);
}

void KeyMapSequenceName(std::int32_t key, char* text) {
  char note[16];
  NoteName(std::clamp(key, 0, 127), note);
  Format("Key map %s", text, note);
}

const char* KeyModeText(std::uint8_t mode) {
  for (std::size_t i = 0; i < kKeyModes.size(); ++i) {
    if (kKeyModes[i] == mode) return kKeyModeTexts[i];
  }
  // An unknown mode reads "Gate Play", the same mode DrawKeyRow stores for it.
  return kKeyModeTexts[1];
}

const char* KeyQuantizeText(std::int32_t quantize) {
  return kQuantizeTexts[static_cast<std::size_t>(quantize >= 0 && quantize < 9 ? quantize : 0)];
}

// Drawing a row can also write to the project, because it repairs the stored mode and
// quantization. The range check comes first, so keys that are not shown are neither drawn nor
// repaired.
void DrawKeyRow(KeyboardMapperWindow& window, std::int32_t key) {
  Project* project = CurrentProject();
  if (project == nullptr || key < window.firstLane || key >= window.endLane) return;
  Part& part = project->keyMapParts[key];
  // A stored mode or quantization the map cannot play is repaired as shown.
  if (part.mode != 'C' && part.mode != 'G' && part.mode != 'T') EngineSetKeyMode(&part, 'G');
  const std::int32_t quantize = EngineKeyQuantize(&part);
  // Written only when it differs, so redrawing a sound key leaves the engine alone.
  if (part.shift != quantize) EngineSetKeyQuantize(&part, quantize);
  const bool current = key == window.currentKey;
  char player[kFormatCapacity] = "";
  PlayerName(project, project->keyMap.trackPlayers[key], player, kPartPlayerContext);
  char transpose[16] = "";
  // The byte is read as signed, so 0xF4 shows as -12. Without a sequence the cell stays blank
  // instead of showing 0.
  if (part.sequence != nullptr) Format("%i", transpose, static_cast<std::int8_t>(part.transpose));
  const char* texts[kKeyMapperColumns] = {KeyModeText(part.mode),
                                          part.sequence != nullptr ? SequenceDisplayName(part.sequence) : "",
                                          player,
                                          transpose,
                                          KeyQuantizeText(quantize),
                                          "Edit"};
  for (std::int32_t column = 0; column < kKeyMapperColumns; ++column) {
    const bool edit = column == kMapEditColumn;
    // State 0 is a plain row; on the current row the fields take state 1 and the Edit button state
    // 2.
    DrawCell(KeyMapperCell(window, key, column), edit ? kKeybMapperEditButtonLayout : kKeybMapperFieldLayout,
             current ? (edit ? 2 : 1) : 0, window.font, texts[column]);
  }
}

// Paints around the table's iactors: grey fills the corners left and right of the column titles,
// then come the keyboard, the rows and the strip below them. The widths come from columnLeft and
// rowCount, so LayoutTable must have run.
void DrawKeyboardMapper(KeyboardMapperWindow& window) {
  const std::int32_t right = window.columnLeft[kKeyMapperColumns];
  FillRect(0, 0, window.titleHeight, kKeyboardWidth, kGrey);
  FillRect(0, right, window.titleHeight, window.clientWidth - right, kGrey);
  const std::int32_t body = window.rowCount * window.rowHeight;
  // The keyboard draws in frame coordinates, the table in client ones.
  DrawKeyboard(window, 'V', window.clientOffsetY + window.titleHeight, window.clientOffsetX, body, kKeyboardWidth,
               window.firstLane, window.endLane);
  for (std::int32_t key = window.firstLane; key < window.endLane; ++key) DrawKeyRow(window, key);
  const std::int32_t bottom = window.titleHeight + body;
  DrawLayout(MapperLayout(kKeybMapperBottomLayout), 0, bottom, 0, window.clientHeight - bottom, window.clientWidth);
}

void RedrawKeyMapper(KeyboardMapperWindow& window) {
  // Edits may ask for a redraw while the window is closed; then there is nothing to invalidate.
  if (window.IsOpen()) InvalidateFrame(window);
}

}  // namespace velto
