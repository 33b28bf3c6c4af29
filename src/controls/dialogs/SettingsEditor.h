#pragma once
// The kernel's settings editor and log dialogs, built from the controls.
namespace velto {

struct SettingsDialogSeams;
struct LogDialogSeams;

// EditSettings (an option dialog of the listed settings) and
// SettingsTable::Choose (the list of a table's keys).
void SettingsEditorForKernel(SettingsDialogSeams& seams);
// The log's text window, its menu and its number dialog.
void LogDialogsForKernel(LogDialogSeams& seams);

}  // namespace velto
