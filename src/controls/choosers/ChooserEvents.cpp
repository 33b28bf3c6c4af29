/*
 * Turns the current input event into moves of the lit row, changes of the selection and choices.
 * Chooser::HandleEvent runs through a chain of cases, and the first that fits hands the work to
 * the helpers above it. These change `current` and `firstRow`, redraw what changed and tell the
 * parent by events; a final choice goes through ChooseCurrentEntry. The type-ahead state is shared
 * between lists, so a list takes it over when it gains the focus or when a key is typed into it.
 */
#include <algorithm>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "kernel/settings/Settings.h"
#include "controls/tracking/MouseTracking.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputTests.h"
#include "gui/skin/SkinResources.h"
#include "kernel/system/PlatformIds.h"

namespace velto {
namespace {

void SendHotChoice(Chooser& list) { SendEventToParent(list, kChooser, kChosenHot, list.code, list.current); }

void RedrawAll(Chooser& list) { DrawChooserRow(list, static_cast<std::int32_t>(kAllRows), kNoEntry); }

// Redraws all rows, tells the parent, moves the scroll bar and the pointer
// and starts the type-ahead afresh.
void RefreshChooser(Chooser& list) {
  // Set firstRow and current before calling this: the event to the parent carries list.current as
  // it is at that moment.
  RedrawAll(list);
  SendHotChoice(list);
  UpdateChooserScrollBar(list);
  PointAtCurrentEntry(list);
  TypeAheadSearch(TypeAhead, 0);
}

bool NoChooserModifier() {
  return CurrentEvent.shift == 0 && CurrentEvent.control == 0 && CurrentEvent.alt == 0 && CurrentEvent.cmd == 0;
}

// Rows that are missing, unselectable, separators or titles are passed over without an event, so
// callers such as RubberBand may hand in every row of a range.
void InvertSelection(Chooser& list, std::int32_t index) {
  const PackedEntry packed = ChooserEntryAt(list, index);
  if (packed == kNoEntry) return;
  ChooserEntry entry;
  UnpackChooserEntry(list, packed, entry);
  if (entry.selectable == 0 || entry.kindMark != 0) return;
  const bool on = SelectChooserEntry(list, packed, 'I');
  DrawChooserRow(list, index, packed);
  // The event names the row that changed, which need not be the current one; its last value is -1
  // for selected and 0 for cleared.
  SendEventToParent(list, kChooser, kSelectionChanged, list.code, index, on ? -1 : 0);
}

void MakeCurrent(Chooser& list, std::int32_t row) {
  const std::int32_t old = list.current;
  // Changed before either row is drawn, so that the old row is no longer the current one when it
  // is redrawn.
  list.current = row;
  DrawChooserRow(list, old, kNoEntry);
  DrawChooserRow(list, row, kNoEntry);
}

// Only separators, titles and rows outside the list are refused; the disabled and selectable flags
// are not looked at.
bool Choosable(const Chooser& list, std::int32_t row) {
  ChooserEntry entry;
  return GetChooserEntry(list, row, entry) && entry.kindMark == 0;
}

// A menu's rows run round, as menus do: Up from its first row, or from no
// row, reaches its last choosable row; Down from its last row, or from no
// row, its first. The row to go to, or -1 where the key moves one row.
std::int32_t RoundRow(const Chooser& list, bool up) {
  if (list.choiceMode != kChooseFast || list.count == 0) return -1;
  const bool fromTop = up && list.current <= 0;
  const bool fromBottom = !up && (list.current < 0 || list.current >= list.count - 1);
  if (!fromTop && !fromBottom) return -1;
  // Starts at the far end and passes over separators and titles. In a list of five rows whose last
  // is a separator, Up from row 0 tries 4 and lands on 3. If no row can be chosen the answer is
  // -1.
  for (std::int32_t k = 0; k < list.count; ++k) {
    const std::int32_t row = up ? list.count - 1 - k : k;
    if (Choosable(list, row)) return row;
  }
  return -1;
}

void PageUp(Chooser& list) {
  if (list.visibleRows >= list.count) return;
  // Both values move by the same amount, so the lit row keeps its place in the view. With 10
  // visible rows, a first row of 25 becomes 15; a first row of 4 has no full page above it, so
  // both go to 0. At the top nothing is redrawn or sent.
  if (list.firstRow - list.visibleRows >= 0) {
    list.firstRow -= list.visibleRows;
    list.current -= list.visibleRows;
  } else if (list.firstRow > 0) {
    list.firstRow = list.current = 0;
  } else {
    return;
  }
  RefreshChooser(list);
}

void PageDown(Chooser& list) {
  if (list.visibleRows >= list.count) return;
  // With 30 rows and 10 visible, a first row of 10 moves to 20 because a full page follows. From
  // 15 there is none, so the view stops at 20 and its top row becomes current.
  if (list.firstRow + 2 * list.visibleRows <= list.count) {
    list.firstRow += list.visibleRows;
    list.current += list.visibleRows;
  } else if (list.firstRow + list.visibleRows < list.count) {
    list.firstRow = list.count - list.visibleRows;
    list.current = list.firstRow;
  } else {
    return;
  }
  RefreshChooser(list);
  WaitMouseReleased();
}

// Each event scrolls by one row, whatever the size of the amount. The current row is not changed
// and may leave the view.
void Wheel(Chooser& list) {
  const std::int32_t amount = CurrentEvent.mouse.wheel;
  if (amount < 0 && list.firstRow + list.visibleRows < list.count) {
    ++list.firstRow;
  } else if (amount > 0 && list.firstRow > 0) {
    --list.firstRow;
  } else {
    return;
  }
  RefreshChooser(list);
}

void SelectAll(Chooser& list) {
  std::int32_t index = 0;
  ChooserEntry entry;
  // Follows the links from row to row, while the index is counted alongside for the drawing and
  // the event.
  for (PackedEntry p = ChooserEntryAt(list, 0); p != kNoEntry && index < list.count;
       p = NextPackedEntry(list, p), ++index) {
    UnpackChooserEntry(list, p, entry);
    if (entry.selectable == 0 || entry.kindMark != 0) continue;
    // -1 is neither 'I' nor 0, so it sets the selection: rows already selected stay so, and are
    // reported again.
    SelectChooserEntry(list, p, -1);
    DrawChooserRow(list, index, p);
    SendEventToParent(list, kChooser, kSelectionChanged, list.code, index, -1);
  }
}

void TypeAheadKey(Chooser& list, std::int32_t key) {
  if (TypeAhead.list != &list) TakeTypeAhead(list);
  TypeAheadSearch(TypeAhead, key);
  if (TypeAhead.matches == 0) return;
  list.current = TypeAhead.firstMatch;
  // The match becomes the top row unless that would leave empty space below: with 100 rows and 10
  // visible, a match at 95 gives 90. If all rows fit, the difference is zero or negative and the
  // view starts at 0.
  list.firstRow = std::max(std::min(TypeAhead.firstMatch, list.count - list.visibleRows), 0);
  RedrawAll(list);
  UpdateChooserScrollBar(list);
  PointAtCurrentEntry(list);
  SendHotChoice(list);
  // A single match is chosen at once, without Return; with several, the first is only lit.
  if (TypeAhead.matches == 1) ChooseCurrentEntry(list);
}

// Inverts the selection of every row the rubber band from `start` covers.
void RubberBand(Chooser& list, std::int32_t start) {
  DragRubberBand(CursorState.y, CursorState.x, nullptr);
  // Read after the drag has ended, so this is the row under the release.
  std::int32_t end = ChooserRowAtMouse(list);
  if (end < 0) {
    // Ended outside: the nearest row of the list.
    end = CursorState.y < list.Bounds().top ? list.firstRow
                                            : std::min(list.firstRow + list.visibleRows - 1, list.count - 1);
  }
  // The band may be drawn upwards as well. A press without a drag starts and ends on the same row
  // and inverts just that one.
  for (std::int32_t row = std::min(start, end); row <= std::max(start, end); ++row) InvertSelection(list, row);
}

// The window system may report the second press of a double click as a
// double click of its own: to a list it is a press like any other.
bool IsDoubleClickPress() {
  return CurrentEvent.kind == kMouse &&
         (CurrentEvent.subKind == kLeftDoubleClick || CurrentEvent.subKind == kRightDoubleClick);
}

// Moving off the current row before letting go cancels the choice.
void ChooseOnRelease(Chooser& list) {
  WaitMouseReleased();
  if (ChooserRowAtMouse(list) == list.current) ChooseCurrentEntry(list);
}

void ClickText(Chooser& list, std::int32_t row) {
  if (!Choosable(list, row)) return;
  if (list.choiceMode == kChooseFast) {
    if (list.current < 0) MakeCurrent(list, row);  // a click where the list opened is a choice too
    ChooseOnRelease(list);
  } else if (list.choiceMode == kChooseDoubleClick) {
    MakeCurrent(list, row);
    // Worked out before the event is sent, so that nothing the parent does in answer can change
    // the result.
    const bool twice = CurrentEvent.subKind == kLeftDoubleClick || IsDoubleClick();
    SendHotChoice(list);
    if (twice) ChooseOnRelease(list);
  } else if (row == list.current) {
    ChooseOnRelease(list);
  } else {
    MakeCurrent(list, row);
    SendHotChoice(list);
  }
}

void Click(Chooser& list) {
  const std::int32_t row = ChooserRowAtMouse(list);
  if (row < 0) return;
  // A right click only reports its row; the current row and the selection stay as they are.
  if (IsRightClick() != 0 || CurrentEvent.subKind == kRightDoubleClick) {
    SendEventToParent(list, kChooser, kRowRightClick, list.code, row, 0);
    WaitMouseReleased();
    return;
  }
  const std::int32_t part = HitChooserRow(list, row, kNoEntry, kHitStrips);
  const bool iconColumn = part >= 'X' && part <= '[';
  // With a check column, a click on the box or a click with Shift starts a rubber band. The icon
  // columns are excepted from Shift, so they still report their own click.
  if (list.checkColumn != 0 && ((CurrentEvent.shift != 0 && !iconColumn) || part == 'S')) {
    RubberBand(list, row);
  } else if (part == 'S') {
    InvertSelection(list, row);
  } else if (iconColumn) {
    MakeCurrent(list, row);
    SendHotChoice(list);
    // The code follows from the letter: 'Z' is two after 'X' and gives the event of the third
    // column.
    SendEventToParent(list, kChooser, kIconColumnClick1 + static_cast<FourCC>(part - 'X'), list.code, list.current);
  } else {
    ClickText(list, row);
  }
  WaitMouseReleased();
}

void FollowMouse(Chooser& list) {
  // A list opened by a click ignores the pointer until it leaves the recorded spot. The first real
  // move sets both values to -1, and from then on each move is followed.
  if (list.openedUnderY >= 0) {
    if (CurrentEvent.mouse.globalY == list.openedUnderY && CurrentEvent.mouse.globalX == list.openedUnderX) return;
    list.openedUnderY = list.openedUnderX = -1;
  }
  const std::int32_t row = ChooserRowAtMouse(list);
  // Leaving the rows keeps the last one lit.
  if (row < 0 || row == list.current) return;
  MakeCurrent(list, row);
  SendHotChoice(list);
}

bool IsSelectAll() {
  const bool mac = PlatformCode == MakeCode("MAC");
  return CurrentKey() == 'A' && (mac ? CurrentEvent.cmd != 0 : CurrentEvent.control != 0);
}

}  // namespace

std::int32_t Chooser::HandleEvent() {
  // This does not end the handling: the event still runs through the chain and a focus event
  // leaves it with -1 at the bottom.
  if (CurrentEvent.kind == kFocus && CurrentEvent.subKind != 0) TakeTypeAhead(*this);
  if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0) {
    ChooseCurrentEntry(*this);
  } else if (IsKey(kKeyHome) != 0) {
    firstRow = 0;
    // An empty list has no current row, which is written as -1.
    current = count > 0 ? 0 : -1;
    RefreshChooser(*this);
  } else if (IsKey(kKeyEnd) != 0) {
    SetChooserPosition(*this, -1, count - 1, false);
    RefreshChooser(*this);
  } else if (IsOneOfKeys(kKeyArrowUp, kKeyArrowDown) != 0) {
    // The row being left is inverted before the move, so holding Shift while pressing the arrow
    // marks row after row.
    if (checkColumn != 0 && CurrentEvent.shift != 0 && current >= 0) InvertSelection(*this, current);
    const bool up = IsKey(kKeyArrowUp) != 0;
    if (const std::int32_t row = RoundRow(*this, up); row >= 0) {
      SetChooserPosition(*this, -1, row, false);
      RefreshChooser(*this);
    } else if (up) {
      MoveChooserUp(*this);
    } else {
      MoveChooserDown(*this);
    }
    PointAtCurrentEntry(*this);
    TypeAheadSearch(TypeAhead, 0);
  } else if (IsKey(kKeyPageUp) != 0) {
    PageUp(*this);
  } else if (IsKey(kKeyPageDown) != 0) {
    PageDown(*this);
  } else if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kWheel) {
    Wheel(*this);
  } else if (IsSelectAll()) {
    if (checkColumn != 0) SelectAll(*this);
    // Reported as not handled even when the rows have been selected.
    return kNotHandled;
  } else if (CurrentEvent.kind == kKeyDown && CurrentEvent.subKind >= 32 && CurrentEvent.subKind <= 126 &&
             NoChooserModifier()) {
    TypeAheadKey(*this, static_cast<std::int32_t>(CurrentEvent.subKind));
  } else if (IsScrollEvent(kChooserScrollCode) != 0 && CurrentEvent.sender == &scrollBar) {
    firstRow = scrollBar.viewStart;
    RedrawAll(*this);
    TypeAheadSearch(TypeAhead, 0);
  } else if (IsClick() != 0 || IsDoubleClickPress()) {
    // A click elsewhere reaches a focused list too; it is not the list's,
    // so that a pop-up around the list closes on it.
    if (HitTest(*this, CurrentEvent.mouse.globalY, CurrentEvent.mouse.globalX) == 0) return kNotHandled;
    Click(*this);
  } else if (IsMouseMove() != 0) {
    if (choiceMode != kChooseFast) return kNotHandled;
    FollowMouse(*this);
  } else if (CurrentEvent.kind == kMouse && (CurrentEvent.subKind == kEnter || CurrentEvent.subKind == kLeave)) {
    // Only in this mode does the look of the current row depend on the pointer being inside.
    if (highlightMode == kHighlightInside && current >= 0) DrawChooserRow(*this, current, kNoEntry);
  } else if (CurrentEvent.kind == kEditLayout) {
    EditLayoutSettings({LayoutSetting(kChooseFrameTitleLayout), LayoutSetting(kChooseFrameWorkLayout),
                        LayoutSetting(kChooseFrameUntitledLayout), LayoutSetting(kChooserEntryLayout),
                        LayoutSetting(kMenuLayout), LayoutSetting(kMenuContourLayout), LayoutSetting(kMenuButtonLayout),
                        LayoutSetting(kMenuEntryLayout)});
  } else {
    return CurrentEvent.kind == kFocus ? -1 : 0;
  }
  return kHandled;
}

}  // namespace velto
