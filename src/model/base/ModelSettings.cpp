/*
 * Holds the model's settings as plain globals and gives the settings table their addresses under
 * the same names. The model reads the variables directly, so the table and the code share one copy
 * and the variables must outlive the table's use of them.
 */
#include "model/base/ModelSettings.h"

#include "kernel/settings/Settings.h"
#include "kernel/text/Text.h"

namespace velto {

// The four switches that start at -1 are on, since any non-zero value counts; test them against 0,
// not for equality with 1.
std::int32_t SoundFrameFollowsFocusPlayer = -1;
std::int32_t MidinPlayerFollowsFocusPlayer = -1;
std::int32_t ResetOnPlayerChange = -1;
std::int32_t AutoUndo = -1;
std::int32_t GiveUndoMessage = 0;
char LastProjectFile[kLastProjectFileSize] = {};

void SetLastProjectFile(const char* path) { StrCopy(path != nullptr ? path : "", LastProjectFile, kLastProjectFileSize - 1); }

void RegisterModelSettings(SettingsTable& table) {
  IgnoreOutcome(table.Add("SoundFrameFollowsFocusPlayer", 'W', &SoundFrameFollowsFocusPlayer, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("MidinPlayerFollowsFocusPlayer", 'W', &MidinPlayerFollowsFocusPlayer, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("ResetOnPlayerChange", 'W', &ResetOnPlayerChange, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AutoUndo", 'W', &AutoUndo, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("GiveUndoMessage", 'W', &GiveUndoMessage, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("LastProjectFile", 'S', LastProjectFile, 0, kLastProjectFileSize - 1), kSettingTableFullIsTold);
}

void ResetModelSettings() {
  SoundFrameFollowsFocusPlayer = -1;
  MidinPlayerFollowsFocusPlayer = -1;
  ResetOnPlayerChange = -1;
  AutoUndo = -1;
  GiveUndoMessage = 0;
  // Ending the string at its first byte is enough; the bytes behind it stay.
  LastProjectFile[0] = '\0';
}

}  // namespace velto
