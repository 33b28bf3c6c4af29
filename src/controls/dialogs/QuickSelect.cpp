/*
 * Runs a modal list from which the user picks one entry or ticks several. A caller resets the
 * dialog, adds the entries and then runs it. Each entry carries the number of its adding as its
 * value, and since the list is sorted before it is shown, results are given by that value and not
 * by row. The event handler leaves its verdict in `outcome`, which the run reads once the dialog
 * has closed.
 */
#include <algorithm>
#include <array>

#include "controls/ControlBasics.h"
#include "gui/screen/ModalRun.h"
#include "controls/dialogs/ListDialog.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"

namespace velto {
namespace {

constexpr std::int32_t kQuickSelectBuffer = 4096;

// The cast holds because RunQuickSelect installs this handler on a QuickSelect. OK leaves a
// nonzero outcome and Cancel 0; other events are passed on as not handled.
std::int32_t QuickSelectEvent(Frame& frame) {
  auto& dialog = static_cast<QuickSelect&>(frame);
  if (IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    dialog.outcome = -1;
  } else if (IsButtonEvent(static_cast<std::int32_t>(kCancelButtonCode)) != 0) {
    dialog.outcome = 0;
  } else {
    return kNotHandled;
  }
  CloseIactor(dialog);
  return kHandled;
}

// Flags are set by entry value: if the third entry added is sorted to the top and ticked,
// selected[2] is set. Returns the number ticked, which may be 0 after OK.
std::int32_t CollectSelection(QuickSelect& dialog) {
  dialog.selected.fill(0);
  std::int32_t count = 0;
  ChooserEntry entry;
  for (bool more = NextChooserEntry(dialog.list, '1', entry); more; more = NextChooserEntry(dialog.list, 'N', entry)) {
    // The value is used as an index into `selected`, so one outside the array is passed over.
    if (entry.value < 0 || entry.value >= kQuickSelectEntries) continue;
    dialog.selected[static_cast<std::size_t>(entry.value)] = entry.selected != 0 ? kByteOn : 0;
    count += entry.selected != 0 ? 1 : 0;
  }
  return count;
}

}  // namespace

void ResetQuickSelect(QuickSelect& dialog, bool icons, bool multiSelection, std::int32_t fontSize) {
  ResetChooser(dialog.list);
  dialog.list.mainIconColumn = icons ? kByteOn : 0;
  dialog.list.checkColumn = multiSelection ? kByteOn : 0;
  dialog.list.fontSize = static_cast<std::uint8_t>(std::clamp(fontSize, 0, 2));
  dialog.list.sizeRule = kQuickSelectBuffer;
  AllocChooserEntries(dialog.list, kQuickSelectBuffer);
  dialog.added = 0;
  dialog.outcome = -1;
}

bool AddQuickSelectEntry(QuickSelect& dialog, IconPicture* icon, const char* text) {
  if (dialog.added >= kQuickSelectEntries) return false;
  ChooserEntry entry;
  entry.mainIconColumn = dialog.list.mainIconColumn;
  entry.mainIcon = icon;
  StrCopy(text, entry.text.data(), kEntryTextCapacity - 1);
  entry.value = dialog.added;
  // The counter moves only after the entry is in the list, so a failed add leaves no gap in the
  // numbers.
  if (!AddChooserEntry(dialog.list, entry)) return false;
  ++dialog.added;
  return true;
}

std::int32_t RunQuickSelect(QuickSelect& dialog, const char* title) {
  dialog.addedBefore = dialog.added;
  dialog.added = 0;
  SortChooserEntries(dialog.list, 'A');
  SetupChooser(dialog.list, -1, -1, nullptr, kQuickSelectCode);
  SetupFrame(dialog, title, nullptr, -1, -1, QuickSelectEvent);
  OpenIactor(dialog.list, &dialog, 0, 0);
  std::array<Iactor*, 2> row{&dialog.buttons[0], &dialog.buttons[1]};
  AddButtonRow(dialog, row, 2, {{"OK", kOkButtonCode}, {"Cancel", kCancelButtonCode}});
  FitFrame(dialog, -1, -1);
  OpenIactor(dialog, nullptr, -1, -1);
  // Anything that ends the run without the OK button counts as Cancel; this must come after
  // ResetQuickSelect, which leaves -1 here.
  dialog.outcome = 0;
  RunWithFocus(dialog, dialog.list, kRunSlow);
  if (dialog.outcome == 0) return -1;
  if (dialog.list.checkColumn != 0) return CollectSelection(dialog);
  ChooserEntry entry;
  // `current` is a row of the sorted list, so the entry is fetched to get the number it was added
  // under.
  if (!GetChooserEntry(dialog.list, dialog.list.current, entry)) return -1;
  return entry.value;
}

}  // namespace velto
