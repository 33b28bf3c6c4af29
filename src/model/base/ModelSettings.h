#pragma once
// Settings the object model reads: plain program variables registered in
// the program settings table (key = variable name). Switches are 0 (off)
// or non-zero (on).
#include <cstdint>

namespace velto {

class SettingsTable;

extern std::int32_t SoundFrameFollowsFocusPlayer;   // the focus player's sound is made current
extern std::int32_t MidinPlayerFollowsFocusPlayer;  // the focus player becomes the MIDI input player
extern std::int32_t ResetOnPlayerChange;  // the old MIDI input player is reset when it changes
extern std::int32_t AutoUndo;             // edits take their undo snapshot themselves
extern std::int32_t GiveUndoMessage;      // Undo tells what it undid
inline constexpr int kLastProjectFileSize = 256;
extern char LastProjectFile[kLastProjectFileSize];  // the last project opened or saved

// Keeps at most 255 characters; null empties it.
void SetLastProjectFile(const char* path);

void RegisterModelSettings(SettingsTable& table);
// Every setting back to its default (tests).
void ResetModelSettings();

}  // namespace velto
