// The List Editor's keys and clicks: moving the focus row (Shift toggles
// its selection), paging, Home and End (Shift selects a range), Insert,
// Delete, and the clicks into the rows by tool.
#include <algorithm>

#include "editing/events/EventColumns.h"
#include "editing/events/EventCommands.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SoundFocus.h"
#include "editing/tools/MouseToolBox.h"
#include "editors/list/ListEditor.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/window/MainWindow.h"
#include "model/objects/Event.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// Turns key presses and mouse clicks into changes of the list's focus row, its first visible row,
// the selection and the events themselves. HandleOwnInput sends keys to HandleKey and mouse events
// to HandleMouse. Both work on the one list editor's focusRow and firstRow, which count shown
// events from 0, not screen lines. The focus and paging keys mark rows for a later redraw, while a
// click with the cross draws the two rows it affects at once.
bool ShiftHeld() { return CurrentEvent.shift != 0; }

void ToggleFocusSelection() {
  ListEditor& w = TheListEditor();
  Event* e = NthShownEvent(w.focusRow);
  if (e == nullptr) return;
  TheEditModule().filter.onlySelected = SelectEditedEvent(*e, kToggleSelection);
}

void FocusUp() {
  ListEditor& w = TheListEditor();
  if (w.focusRow <= 0) return;
  // The toggle acts on the row being left, so it has to come before the focus moves.
  if (ShiftHeld()) ToggleFocusSelection();
  if (NthShownEvent(w.focusRow - 1) == nullptr) return;
  // The old row is marked before the move and the new one after it, because both change colour.
  MarkRowChanged(w.focusRow);
  --w.focusRow;
  if (w.focusRow < w.firstRow) {
    // Scrolls back a whole page: with firstRow 20 and 10 rows, moving to 19 gives firstRow 10 and
    // the focus stands on the bottom row.
    w.firstRow = std::max(w.firstRow - w.rowCount, 0);
    ListRowsMoved();
  } else {
    MarkRowChanged(w.focusRow);
  }
}

void FocusDown() {
  ListEditor& w = TheListEditor();
  if (ShiftHeld()) ToggleFocusSelection();
  if (NthShownEvent(w.focusRow + 1) == nullptr) return;
  MarkRowChanged(w.focusRow);
  ++w.focusRow;
  if (w.focusRow > w.firstRow + w.rowCount - 1) {
    // The new focus becomes the top row: with firstRow 20 and 10 rows, moving from 29 to 30 shows
    // 30 to 39.
    w.firstRow = w.focusRow;
    ListRowsMoved();
  } else {
    MarkRowChanged(w.focusRow);
  }
}

void PageUp() {
  ListEditor& w = TheListEditor();
  if (ShownEventCount() == 0) return;
  w.focusRow = std::max(w.focusRow - w.rowCount, 0);
  w.firstRow = std::max(w.firstRow - w.rowCount, 0);
  // A focus above the rows shown would be drawn nowhere.
  w.firstRow = std::min(w.firstRow, w.focusRow);
  ListRowsMoved();
}

void PageDown() {
  ListEditor& w = TheListEditor();
  const std::int32_t shown = ShownEventCount();
  if (shown == 0) return;
  // The focus is held to the last event and then shown as the lowest row: with focus 5, 10 rows
  // and 12 shown events, the target is 11 and firstRow becomes 2.
  const std::int32_t target = std::clamp(w.focusRow + w.rowCount, 0, shown - 1);
  w.focusRow = target;
  w.firstRow = std::max(target - w.rowCount + 1, 0);
  ListRowsMoved();
}

// Looks up the first event by index and then steps along the list, both ends included. Nothing is
// selected when the start has no event or the end lies before it, as in an empty list.
void SelectShownRange(std::int32_t from, std::int32_t to) {
  Event* e = NthShownEvent(from);
  bool any = false;
  for (std::int32_t i = from; i <= to && e != nullptr; ++i) {
    any = SelectEditedEvent(*e, kSelect);
    e = NextShownEvent(e);
  }
  TheEditModule().filter.onlySelected = any || SequenceHasSelection(SequenceBeingEdited());
}

void Home() {
  ListEditor& w = TheListEditor();
  // The range ends at the old focus, so it is selected before focusRow is reset.
  if (ShiftHeld()) SelectShownRange(0, w.focusRow);
  w.focusRow = w.firstRow = 0;
  ListRowsMoved();
}

void End() {
  ListEditor& w = TheListEditor();
  const std::int32_t n = ShownEventCount();
  if (ShiftHeld()) SelectShownRange(w.focusRow, n - 1);
  if (n > 0) {
    w.focusRow = n - 1;
    // Puts the last event on the bottom row: 100 events and 30 rows give firstRow 70; a list
    // shorter than the window starts at 0.
    w.firstRow = std::max(n - w.rowCount, 0);
  }
  ListRowsMoved();
}

bool HandleKey() {
  switch (CurrentEvent.subKind) {
    case kKeyArrowUp: FocusUp(); return true;
    case kKeyArrowDown: FocusDown(); return true;
    case kKeyPageUp: PageUp(); return true;
    case kKeyPageDown: PageDown(); return true;
    case kKeyInsert: InsertListEvent(NthShownEvent(TheListEditor().focusRow)); return true;
    case kKeyHome: Home(); return true;
    case kKeyEnd: End(); return true;
    default: return false;
  }
}

Rect RowsRect(std::int32_t top) {
  const ListEditor& w = TheListEditor();
  return MakeRect(top, w.tableLeft, w.rowCount * ListRowHeight(), w.tableWidth);
}

// The shown index of the row under the mouse.
std::int32_t RowUnderMouse() {
  const ListEditor& w = TheListEditor();
  // Needs the mouse in local coordinates. With rowsTop 20, rows 10 high and firstRow 30, y 47
  // gives 23 / 10 = 2, so index 32. The result can lie past the last event, where NthShownEvent
  // returns null.
  return (MouseY() - w.rowsTop - 4) / ListRowHeight() + w.firstRow;
}

void ClickWithCross(std::int32_t r, Event& e) {
  ListEditor& w = TheListEditor();
  if (r != w.focusRow) {
    const std::int32_t old = w.focusRow;
    w.focusRow = r;
    // DrawRow picks the colour by focusRow, so the old row loses the focus colour only because
    // focusRow has already changed.
    DrawRow(old);
    DrawRow(r);
  }
  if (ShiftHeld()) {
    SelectObject(&e, kToggleSelection);
    return WaitMouseRelease();
  }
  const std::int32_t column = ListColumnAtX(MouseX());
  if (!ListCellEditable(e.type, column)) return WaitMouseRelease();
  WaitMouseRelease();
  EditListCells(column);
}

void ClickInRows() {
  ListEditor& w = TheListEditor();
  const std::int32_t r = RowUnderMouse();
  Event* e = NthShownEvent(r);
  if (e == nullptr) {
    if (CurrentEvent.subKind == kLeftDoubleClick) CloseSequenceEditor(kCloseKeep);
    return;
  }
  switch (w.Tool()) {
    case kToolCross: return ClickWithCross(r, *e);
    case kToolGum: return DeleteListEvent(e);
    case kToolGlass:
      PreviewEvent(*e);
      SelectEditedPlayer(e);
      return;
    default: return;
  }
}

void HandleMouse() {
  ListEditor& w = TheListEditor();
  ToLocalMouse(w);  // the rows are in the editor's own coordinates
  const bool left = IsLeftClick() != 0 || CurrentEvent.subKind == kLeftDoubleClick;
  if (!left) {
    if (IsRightClick() != 0) {
      const SequenceEditorKind& kind = w.Kind();
      OpenMouseToolBox(&w, kind.tools, &MouseToolBoxPlaces[kind.toolBoxPlace], kind.yInfo, kind.xInfo, true);
    }
    return;
  }
  // The pencil's area starts 4 higher than the one for the other tools. With rows more than 4
  // high, a press in that strip still gives the first visible row, since the division truncates
  // toward zero.
  if (w.Tool() == kToolPencil && IsMouseDownInRect(RowsRect(w.rowsTop)) != 0) {
    WaitMouseRelease();
    return InsertListEvent(NthShownEvent(RowUnderMouse()));
  }
  if (IsMouseDownInRect(RowsRect(w.rowsTop + 4)) != 0) return ClickInRows();
  if (CurrentEvent.subKind == kLeftDoubleClick) CloseSequenceEditor(kCloseKeep);
}

}  // namespace

void ListEditor::HandleOwnInput() {
  if (SequenceBeingEdited() == nullptr) return;  // a part without a sequence has nothing to list
  if (CurrentEvent.kind == kKeyDown) {
    HandleKey();
    return;
  }
  if (CurrentEvent.kind == kMouse) HandleMouse();
}

void ListEditor::DeleteKey() {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  // A selection takes precedence over the focus row. After the deletion both row indexes may lie
  // past the end; the next drawing of the rows brings them back into the list.
  if (SequenceHasSelection(sequence)) {
    DeleteSelectedEvents();
    ListRowsMoved();
    return;
  }
  if (Event* e = NthShownEvent(focusRow); e != nullptr) DeleteListEvent(e);
}

const Event* ListEditor::EventToPreview() const { return NthShownEvent(focusRow); }

}  // namespace velto
