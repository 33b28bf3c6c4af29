#pragma once
// The file dialogs of the file formats: the program-wide one and the sound
// files' own.
#include "kernel/bytes/FourCC.h"
#include "kernel/files/FileTypes.h"

namespace velto {

class FileChooser;

inline constexpr FourCC kLoadMode = MakeCode("LOAD");
inline constexpr FourCC kSaveMode = MakeCode("SAVE");

// Asks for a file to load or save (mode kLoadMode or kSaveMode) of the type
// (0: any): 1 and the path (256 bytes) when one was chosen, 0 when cancelled.
// ChooseFile uses the program-wide chooser; ChooseSoundFile the sound files'
// own, which remembers its own folder, name and filter between runs.
int ChooseFile(FourCC mode, const char* title, FileTypeCode type, char* path);
int ChooseSoundFile(FourCC mode, const char* title, FileTypeCode type, char* path);

// Where a chooser that has not been anywhere yet opens: the folder of the
// last project, else the user's own projects folder.
void StartInTheUsersFolder(FileChooser& chooser);

}  // namespace velto
