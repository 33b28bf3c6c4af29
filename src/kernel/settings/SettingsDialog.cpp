// The options dialog of a settings table and the developer list of its keys.
#include "kernel/settings/Settings.h"

namespace velto {
namespace {

constexpr int kMaxDialogFields = 32;
SettingsDialogSeams settingsDialog;

bool IsEditableType(char type) { return type >= 'C' && type <= 'W'; }

}  // namespace

SettingsDialogSeams& TheSettingsDialogSeams() { return settingsDialog; }
void InstallSettingsDialogSeams(const SettingsDialogSeams& seams) { settingsDialog = seams; }
void ResetSettingsDialogSeams() { settingsDialog = SettingsDialogSeams{}; }

int SettingsDialogItems(const SettingsTable& table, std::initializer_list<const void*> variables,
                        int* items) {
  int count = 0;
  for (const void* variable : variables) {
    if (variable == nullptr || count == kMaxDialogFields) break;
    const std::int32_t index = table.FindVariable(variable);
    if (index < 0 || !IsEditableType(table.Item(index).type)) continue;
    items[count++] = index;
  }
  return count;
}

void EditSettings(const SettingsTable& table, std::initializer_list<const void*> variables) {
  int items[kMaxDialogFields];
  const int count = SettingsDialogItems(table, variables, items);
  if (settingsDialog.run != nullptr && count > 0) {
    settingsDialog.run(table, std::span<const int>(items, static_cast<std::size_t>(count)));
  }
}

void EditLayoutSettings(std::initializer_list<const void*> variables) { EditSettings(InterfaceSettings(), variables); }

void SettingsTable::Choose() {
  // The key list is a chooser of the interface library; it edits the
  // chosen variable through EditSettings.
  if (settingsDialog.chooseItem == nullptr || count_ == 0) return;
  settingsDialog.chooseItem(*this);
}

}  // namespace velto
