// The options dialog of settings tables and the developer list of their
// keys, offered to the kernel; and the log menu's dialogs.
#include "controls/dialogs/SettingsEditor.h"

#include <vector>

#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/TextEditor.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/Log.h"
#include "kernel/files/Path.h"
#include "kernel/settings/Settings.h"

namespace velto {
namespace {

// Given to the text field of any 'S' item, so the variable behind such an item must have room for
// a text of this length.
constexpr std::int32_t kSettingTextLength = 48;

// A field for the item, or false for a type letter without one.
bool InitSettingField(Updater& field, const SettingItem& item) {
  // The letter alone tells what `variable` points to, and the casts check nothing: an item whose
  // letter does not match its variable would be edited as the wrong type.
  switch (item.type) {
    case 'C': InitColourField(field, item.key, static_cast<ColourWord*>(item.variable)); return true;
    case 'I':
      InitIntField(field, item.key, static_cast<std::int32_t*>(item.variable), item.minimum, item.maximum);
      return true;
    case 'L':
      InitLongField(field, item.key, static_cast<std::int32_t*>(item.variable), item.minimum, item.maximum);
      return true;
    case 'S': InitTextField(field, item.key, static_cast<char*>(item.variable), kSettingTextLength); return true;
    case 'W': InitIntSwitchField(field, item.key, static_cast<std::int32_t*>(item.variable)); return true;
    default: return false;
  }
}

// The fields point straight at the settings' variables, so there is no copying back after the run.
// Items past the last free field are left out, as are indexes outside the table.
void RunSettingsDialog(const SettingsTable& table, std::span<const int> items) {
  FramedUpdate dialog;
  dialog.style = kStyleFramed;
  for (const int index : items) {
    if (dialog.fieldCount == kFramedUpdateFields) break;
    if (index < 0 || index >= table.Count()) continue;
    // Tried on a throwaway field first, because AddUpdater takes a place in the dialog and a type
    // without a field would leave that place blank.
    Updater probe;
    if (!InitSettingField(probe, table.Item(index))) continue;
    InitSettingField(*AddUpdater(dialog), table.Item(index));
  }
  RunFramedUpdate(dialog, -1, -1, nullptr);
}

// The name part of the table's file name ("Interface.Set").
const char* FileNamePart(const char* path) {
  // Both kinds of slash count, so "Sets\Interface.Set" and "Sets/Interface.Set" both give
  // "Interface.Set"; a path without any is returned whole.
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  return name;
}

// The row chosen is used as the table index, so an item without a key gets an empty row instead of
// being skipped. The list comes back after each edit, at the cursor's place of that moment, until
// it is left without a choice.
void ChooseSettingsItem(const SettingsTable& table) {
  std::vector<const char*> keys;
  for (int i = 0; i < table.Count(); ++i) keys.push_back(table.Item(i).key != nullptr ? table.Item(i).key : "");
  for (;;) {
    const std::int32_t chosen = ChooseFromListV(CursorState.y, CursorState.x, FileNamePart(table.FileName()), keys);
    if (chosen < 0 || chosen >= table.Count()) break;
    EditSettings(table, {table.Item(chosen).variable});
  }
}

}  // namespace

// The kernel reaches the dialogs through these pointers and needs no knowledge of the controls.
void SettingsEditorForKernel(SettingsDialogSeams& seams) {
  seams.run = RunSettingsDialog;
  seams.chooseItem = ChooseSettingsItem;
}

void LogDialogsForKernel(LogDialogSeams& seams) {
  seams.showText = ShowTextInWindow;
  seams.chooseFromList = ChooseFromTextsAtMouse;
  seams.editNumber = EditNumberInDialog;
}

}  // namespace velto
