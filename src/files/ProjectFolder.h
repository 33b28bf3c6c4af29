#pragma once
// Where the user's projects go: never into the program folder, which may
// not be the user's to write to.

namespace velto {

// The user's projects folder, else the program folder's "Projects"
// (256 bytes).
void SavedProjectFolder(char* destination);

// The folder a project from `path` is saved to unless the user chooses
// another: its own, when that is the user's to write (not the program
// folder, which may be shared or read-only), else the user's Projects folder
// (256 bytes).
void DefaultSaveFolderOf(const char* path, char* destination);

}  // namespace velto
