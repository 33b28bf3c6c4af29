/*
 * Shows a list in a window of its own and returns the chosen index. The entry points build a
 * Chooser as a local variable, set its mode, position and source of rows, and pass it to
 * RunChooserWindow, which puts a frame round it, runs both and reads list.choice. A fill callback
 * is handed only the ChooserEntries part and casts it back to reach the texts or the table, so
 * these must be stored before SetupChooser gets the callback.
 */
#include <algorithm>
#include <cstring>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "gui/screen/ModalRun.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"
#include "kernel/messages/Log.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// Valid only for entries that are the base of a Chooser, so the fill callbacks below must not be
// given to a bare ChooserEntries.
Chooser& AsList(ChooserEntries& list) { return static_cast<Chooser&>(list); }

void AddTextRow(ChooserEntries& list, const char* text, bool& anyRightText) {
  ChooserEntry entry;
  // A leading '#' makes a separator and the rest of the text is ignored. Further in, the first '#'
  // divides the row: "Open#Ctrl+O" has the text "Open", 4 characters long, and the right text
  // "Ctrl+O".
  if (text[0] == '#') {
    entry.kindMark = kSeparatorMark;
    AddChooserEntry(list, entry);
    return;
  }
  const char* hash = std::strchr(text, '#');
  const std::int32_t length = hash != nullptr ? static_cast<std::int32_t>(hash - text) : kEntryTextCapacity - 1;
  // Limited to 255 characters, which leaves room for the closing zero.
  StrCopy(text, entry.text.data(), std::min(length, kEntryTextCapacity - 1));
  if (hash != nullptr) {
    StrCopy(hash + 1, entry.rightText.data(), kEntryTextCapacity - 1);
    anyRightText = true;
  }
  AddChooserEntry(list, entry);
}

std::int32_t KeepOnScreen(std::int32_t at, std::int32_t size, std::int32_t screen) {
  // At 900 with size 200 on a screen of 1000 the result is 800. Something larger than the screen
  // would get a negative position and is put at 0, so its top left corner stays in view.
  return std::max(std::min(at, screen - size), 0);
}

// A pop-up list of the window position, set up and run; the chosen index.
std::int32_t RunPopUp(Chooser& list, std::int32_t y, std::int32_t x, const char* title, ChooserFillCallback fill,
                      ChooserWindowCallback callback) {
  // Comes first because RunChooserWindow places the window by the list's bounds.
  SetupChooser(list, -1, -1, fill, 0);
  return RunChooserWindow(y, x, title, list, callback);
}

void ConfigurePopUp(Chooser& list, std::int32_t fontSize, std::int32_t firstRow, std::int32_t current) {
  // In this mode the lit row follows the pointer, a single click chooses and the arrow keys run
  // round the ends.
  list.choiceMode = kChooseFast;
  list.fontSize = static_cast<std::uint8_t>(std::clamp(fontSize, 0, 2));
  list.framed = 0;
  list.firstRow = firstRow;
  list.current = current;
}

// A pop-up list of texts at (y, x). One a click opened (`noRowLit`) lights
// no row, as a menu does, so that a hasty Return chooses nothing; the
// pointer it opens under lights a row only once it moves.
std::int32_t RunTextList(std::int32_t y, std::int32_t x, const char* title, const std::vector<const char*>& texts,
                         bool noRowLit) {
  Chooser list;
  list.layoutReference = LayoutSetting(kMenuEntryLayout);
  ConfigurePopUp(list, 1, 0, 0);
  // Only the pointers are kept, so the strings must stay alive until the pop-up has closed.
  list.popUpTexts = texts;
  SetupChooser(list, -1, -1, FillFromTexts, 0);
  if (noRowLit) {
    // With no current row, Down goes to the first choosable row and Up to the last, and a click
    // lights its row before choosing it. FollowMouse compares the pointer with the position stored
    // here.
    list.current = -1;
    list.openedUnderY = CursorState.y;
    list.openedUnderX = CursorState.x;
  }
  return RunChooserWindow(y, x, title, list, nullptr);
}

}  // namespace

void FillFromTexts(ChooserEntries& entries) {
  Chooser& list = AsList(entries);
  bool anyRightText = false;
  for (const char* text : list.popUpTexts) {
    // A null text adds no row and takes no index: of "A", null and "B", the last becomes row 1.
    // Separators do count.
    if (text != nullptr) AddTextRow(list, text, anyRightText);
  }
  // One text with a right part is enough to switch this for the whole list.
  if (anyRightText) list.typeAheadOnRightText = 255;
}

void FillFromTable(ChooserEntries& entries) {
  Chooser& list = AsList(entries);
  for (std::int32_t i = 0; i < list.table.count; ++i) {
    // A missing name still adds an empty row, so that row numbers stay equal to table indexes. A
    // '#' further inside a name is kept as text here.
    ChooserEntry entry;
    const char* name = TableName(list.table, i);
    if (name != nullptr && name[0] == '#') {
      entry.kindMark = kSeparatorMark;
    } else if (name != nullptr) {
      StrCopy(name, entry.text.data(), kEntryTextCapacity - 1);
    }
    AddChooserEntry(list, entry);
  }
}

// Used when the caller gives no callback. It closes on a choice, on Escape or on a click that the
// list did not take, such as one outside its rows. Nothing about the result is recorded here:
// RunChooserWindow reads it from the list.
std::int32_t CloseOnChoice(Frame& window) {
  const bool chosen = IsChooseEvent(kChosen, 0) != 0;
  if (!chosen && IsKey(kKeyEscape) == 0 && IsClick() == 0) return kNotHandled;
  CloseIactor(window);
  WaitMouseReleased();
  return kHandled;
}

std::int32_t RunChooserWindow(std::int32_t y, std::int32_t x, const char* title, Chooser& list,
                              ChooserWindowCallback callback) {
  // -1 stands for the cursor's position, separately for each direction.
  if (y == -1) y = CursorState.y;
  if (x == -1) x = CursorState.x;
  const Rect size = list.Bounds();
  y = KeepOnScreen(y, size.height, ScreenMetrics.clientHeight);
  x = KeepOnScreen(x, size.width, ScreenMetrics.clientWidth);
  Frame window;
  if (title != nullptr) {
    window.titleLayout = LayoutSetting(kChooseFrameTitleLayout);
    window.workLayout = LayoutSetting(kChooseFrameWorkLayout);
    window.titleFontSize = list.fontSize;
  } else {
    window.workLayout = LayoutSetting(kChooseFrameUntitledLayout);
  }
  // A caller's callback replaces CloseOnChoice entirely and so has to close the window itself.
  SetupFrame(window, title, title != nullptr ? "C" : nullptr, -1, -1,
             callback != nullptr ? callback : CloseOnChoice);
  // The list is put into the frame before FitFrame, so that the frame is fitted with the list
  // inside; only then is the frame opened at its place.
  OpenIactor(list, &window, 0, 0);
  FitFrame(window, -1, -1);
  OpenIactor(window, nullptr, y, x);
  RunWithFocus(window, list, kRunSlow);
  Log(0, 0, "choose windowed \"%s\" : %l", title != nullptr ? title : "", list.choice);
  return list.choice;
}

std::int32_t ChooseFromListV(std::int32_t y, std::int32_t x, const char* title, const std::vector<const char*>& texts) {
  return RunTextList(y, x, title, texts, false);
}

std::int32_t ChooseFromListAt(std::int32_t y, std::int32_t x, const char* title,
                              std::initializer_list<const char*> texts) {
  return ChooseFromListV(y, x, title, std::vector<const char*>(texts));
}

std::int32_t ChooseFromListAtClick(std::int32_t y, std::int32_t x, const char* title,
                                   std::initializer_list<const char*> texts) {
  return ChooseFromListAtClickV(y, x, title, std::vector<const char*>(texts));
}

std::int32_t ChooseFromListAtClickV(std::int32_t y, std::int32_t x, const char* title,
                                    const std::vector<const char*>& texts) {
  return RunTextList(y, x, title, texts, true);
}

std::int32_t ChooseFromList(const char* title, std::initializer_list<const char*> texts) {
  return ChooseFromTexts(title, texts.begin(), static_cast<std::int32_t>(texts.size()));
}

std::int32_t ChooseFromTexts(const char* title, const char* const* texts, std::int32_t count) {
  // Opens slightly up and left of the cursor, so that the pointer starts inside the window. The
  // lower limit matters near the edge: a cursor at 7 would give -1, which RunChooserWindow takes
  // as the cursor's own position. A negative count gives an empty list.
  return ChooseFromListV(std::max(CursorState.y - 8, 0), std::max(CursorState.x - 8, 0), title,
                         std::vector<const char*>(texts, texts + std::max(count, 0)));
}

std::int32_t ChooseFromListAtMouse(const char* title, std::initializer_list<const char*> texts) {
  return ChooseFromListAtClick(CursorState.y, CursorState.x, title, texts);
}

std::int32_t ChooseFromTextsAtMouse(const char* const* texts, std::int32_t count) {
  // There is no title, so the frame uses the untitled layout; as the list opens under the pointer,
  // no row is lit until the pointer moves.
  return RunTextList(CursorState.y, CursorState.x, nullptr, std::vector<const char*>(texts, texts + count), true);
}

std::int32_t ChooseFromTable(std::int32_t y, std::int32_t x, const char* title, std::int32_t fontSize,
                             const NameTable& table, std::int32_t firstRow, std::int32_t current,
                             ChooserWindowCallback callback) {
  Chooser list;
  ConfigurePopUp(list, fontSize, firstRow, current);
  // The table has to be in place before RunPopUp, since FillFromTable reads it from the list.
  list.table = table;
  return RunPopUp(list, y, x, title, FillFromTable, callback);
}

// The rows come from the caller's own callback, which gets the entries of this local Chooser and
// must not keep a reference to them after the call returns.
std::int32_t ChooseWithFill(std::int32_t y, std::int32_t x, const char* title, std::int32_t fontSize,
                            ChooserFillCallback fill, std::int32_t firstRow, std::int32_t current,
                            ChooserWindowCallback callback) {
  Chooser list;
  ConfigurePopUp(list, fontSize, firstRow, current);
  return RunPopUp(list, y, x, title, fill, callback);
}

}  // namespace velto
