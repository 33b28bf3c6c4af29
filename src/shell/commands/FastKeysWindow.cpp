/*
 * Runs the dialog that lists the commands with their shortcuts and lets the user change them.
 * FillFastKeysList gives each entry a number that leads back to its command row, and
 * HandleFastKeysEvent turns keys and buttons into Assign, Clear, Extra or Close, which work on the
 * selected row. Each binding lives in two places, the slot table that runs the key and the row's
 * fastKeyState that the list shows, so edits must change both. FastKeysChanged collects the edits
 * until Close saves the start-up file.
 */
#include "shell/commands/FastKeysWindow.h"

#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/text/Help.h"
#include "controls/dialogs/ListDialog.h"
#include "controls/menus/Menu.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputTests.h"
#include "kernel/files/FileObject.h"
#include "kernel/files/FileTypes.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "shell/commands/FastKeyEvents.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/MainWindowParts.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr FourCC kAssignCode = MakeCode("ASGN");
constexpr FourCC kClearCode = MakeCode("CLER");
constexpr FourCC kExtraCode = MakeCode("XTRA");
constexpr FileTypeCode kTextType = MakeCode("TXT");
// Group 2, row 5 becomes 2 x 256 + 5 = 517, and RowOfValue takes it apart again. This holds only
// while a group has at most 256 rows; row 256 of group 0 would read as row 0 of group 1.
constexpr std::int32_t kRowsPerGroup = 256;  // entry value = group x 256 + row

bool IsSeparator(const UserFunc& row) { return row.name == nullptr || row.name[0] == '#'; }

UserFunc* RowOfValue(std::int32_t value) {
  const auto groups = UserFuncGroups();
  const std::int32_t group = value / kRowsPerGroup;
  const std::int32_t row = value % kRowsPerGroup;
  // The sign has to be tested as well: division rounds towards zero, so -5 would give group 0 and
  // row -5.
  if (value < 0 || group >= static_cast<std::int32_t>(groups.size())) return nullptr;
  const auto& rows = groups[static_cast<std::size_t>(group)].rows;
  return row < static_cast<std::int32_t>(rows.size()) ? &rows[static_cast<std::size_t>(row)] : nullptr;
}

void FillFastKeysList(ChooserEntries& list) {
  const auto groups = UserFuncGroups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t r = 0; r < groups[g].rows.size(); ++r) {
      const UserFunc& row = groups[g].rows[r];
      // Separators are left out of the list, but r still counts them, so the entry's value stays
      // the true row index.
      if (IsSeparator(row)) continue;
      ChooserEntry entry;
      Format("%s->%s", entry.text.data(), groups[g].name, row.name);
      ShortcutName(row.fastKeyState, entry.rightText.data());
      entry.value = static_cast<std::int32_t>(g) * kRowsPerGroup + static_cast<std::int32_t>(r);
      AddChooserEntry(list, entry);
    }
  }
}

UserFunc* SelectedRow(ListDialog& dialog) {
  ChooserEntry entry;
  if (!GetCurrentChooserEntry(dialog.list, entry)) return nullptr;
  return RowOfValue(entry.value);
}

void Refill(ListDialog& dialog) { ScrollChooserToCurrent(dialog.list, false); }

// Every slot holding the code becomes 0.
void ClearSlotsOf(FourCC code) {
  FourCC* slots = FastKeyCodes();
  for (int i = 0; i < kFastKeyCount; ++i) {
    if (slots[i] == code) slots[i] = 0;
  }
}

// Binds the next key press to the selected command. A command ends up with one slot and a slot
// with one command; giving up at any point before ClearSlotsOf leaves all bindings as they were.
void Assign(ListDialog& dialog) {
  UserFunc* row = SelectedRow(dialog);
  if (row == nullptr || FastKeyCodes() == nullptr) return;
  StatusMessage("Make your FastKey combination ...");
  const bool pressed = WaitForKey(true);  // false: the program is asked to end
  StatusMessage();
  if (!pressed) return;
  FastKeyCombination combination;
  // Decodes CurrentEvent, so this has to happen before another event replaces the awaited key
  // press.
  if (!KeyEventToFastKey(combination)) {
    BriefMessage("Not a FastKey");
    return;
  }
  // A reference into the table, so the assignment to slot further down is what stores the binding.
  FourCC& slot = FastKeyCodes()[SlotOfCombination(combination)];
  if (slot == row->code) return;
  if (slot != 0) {
    char path[kUserFuncPathSize];
    UserFuncPath(slot, path);
    // Answer 0 is the first button, Overwrite; any other answer keeps the old binding.
    if (Question({"Overwrite", kCancel}, "Assigned to %s", path) != 0) return;
    // The command that loses the slot must lose its state too, or the list would go on showing a
    // shortcut that now runs another command.
    if (UserFunc* other = FindUserFuncRow(slot)) other->fastKeyState = 0;
  }
  // Must come before the slot is set, since it zeroes every slot with this code and would wipe the
  // new binding as well.
  ClearSlotsOf(row->code);
  slot = row->code;
  row->fastKeyState = FastKeyState(combination);
  FastKeysChanged = true;
  Refill(dialog);
}

void Clear(ListDialog& dialog) {
  UserFunc* row = SelectedRow(dialog);
  if (row == nullptr || FastKeyCodes() == nullptr) return;
  ClearSlotsOf(row->code);
  row->fastKeyState = 0;
  FastKeysChanged = true;
  Refill(dialog);
}

void Extra(ListDialog& dialog) {
  // The result is the position in this list, so the tests below must follow the order of the
  // texts; a result outside 0 to 3 does nothing.
  const std::int32_t choice =
      ChooseFromList(nullptr, {"Clear All", "Save as Text File", "Load FastKeys File", "Save FastKeys File"});
  if (choice == 0) {
    ClearFastKeys();
    ClearFastKeyStates();
    FastKeysChanged = true;
    Refill(dialog);
  } else if (choice == 1) {
    char path[256] = {};
    if (ChooseFileToSave(nullptr, "Save as Text File", path, {kTextType}) != 0) SaveFastKeysText(path);
  } else if (choice == 2) {
    // A table taken from another file is kept as the start-up set on closing.
    if (LoadFastKeys(nullptr) == -1) {
      // TakeFastKeysImage sets the flag only when it dropped a code, so a table taken in full
      // needs it set here.
      FastKeysChanged = true;
      Refill(dialog);
    }
  } else if (choice == 3) {
    // The change flag is left alone: a copy saved elsewhere does not replace saving the start-up
    // file in Close.
    SaveFastKeys(nullptr);
  }
}

void Close(ListDialog& dialog) {
  if (FastKeysChanged) {
    if (SaveFastKeys(kStartUpFastKeysPath) == -1) FastKeysChanged = false;
    // Called even when the save failed, because the bindings in memory have changed either way.
    NoteFastKeysRebound();
  }
  CloseIactor(dialog);
}

}  // namespace

std::int32_t SaveFastKeysText(const char* path) {
  FileObject file;
  file.SetName(path);
  IgnoreOutcome(file.SetType(kTextType), "refused only while the file is open, which it is not here");
  if (!Succeeded(file.Create('?'))) return 0;
  bool written = true;
  for (const UserFuncGroup& group : UserFuncGroups()) {
    bool any = false;
    for (const UserFunc& row : group.rows) {
      if (IsSeparator(row) || row.fastKeyState == 0) continue;
      char shortcut[64] = {};
      ShortcutName(row.fastKeyState, shortcut);
      char line[512];
      Format("%s->%s = %s", line, group.name, row.name, shortcut);
      // Set before the write, so a group whose first line fails still gets its empty line
      // attempted.
      any = true;
      // A failed line ends this group's lines; the next group is still tried.
      if (Failed(file.WriteLine(line))) {
        written = false;
        break;
      }
    }
    if (any && Failed(file.WriteLineEnd())) written = false;
  }
  // Close is the left operand, so it runs even after a failed line; success needs both.
  return Succeeded(file.Close()) && written ? -1 : 0;
}

// The cast is unchecked, so this callback may only be given to a ListDialog, as OpenFastKeys does.
// The button codes tested here are those OpenFastKeys sets.
std::int32_t HandleFastKeysEvent(Frame& frame) {
  auto& dialog = static_cast<ListDialog&>(frame);
  if (IsOneOfKeys(kKeyEscape, kKeyReturn, kKeyEnter) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    Close(dialog);
    return kHandled;
  }
  if (IsKey(kKeyF1) != 0 || IsButtonEvent(static_cast<std::int32_t>(kAssignCode)) != 0) {
    Assign(dialog);
    return kHandled;
  }
  if (IsOneOfKeys(kKeyBackspace, kKeyDelete) != 0 || IsButtonEvent(static_cast<std::int32_t>(kClearCode)) != 0) {
    Clear(dialog);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kExtraCode)) != 0) {
    Extra(dialog);
    return kHandled;
  }
  if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("FastKeys");
    return kHandled;
  }
  return kNotHandled;
}

void OpenFastKeys() {
  ListDialog dialog;
  ResetListDialog(dialog);
  SetListDialogButtons(dialog, kSideButtons,
                       {{"Assign", static_cast<std::int32_t>(kAssignCode)},
                        {"Clear", static_cast<std::int32_t>(kClearCode)},
                        {"Extra", static_cast<std::int32_t>(kExtraCode)}});
  SetListDialogButtons(dialog, MakeCode("BOTM"),
                       {{"OK", static_cast<std::int32_t>(kOkButtonCode)},
                        {"Help", static_cast<std::int32_t>(kHelpButtonCode)}});
  const std::int32_t width = MediumLettersWidth(48) + SmallLettersWidth(16) + 8;
  RunListDialog(dialog, -1, -1, width, "FastKeys", FillFastKeysList, HandleFastKeysEvent);
  // The entries are freed only after RunListDialog has returned, as the handlers read them while
  // it runs.
  FreeChooserEntries(dialog.list);
}

}  // namespace velto
