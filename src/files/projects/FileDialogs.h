#pragma once
// The program's file dialog offered to the project files.

namespace velto {

class FileChooser;
struct FilesSeams;

// chooseFile through the program-wide FileChooser, chooseSoundFile through
// the sound files' own (remembering its own folder, name and filter).
void FileChooserForFiles(FilesSeams& seams);

// Where a chooser that has not been anywhere yet opens: the folder of the
// last project, else the user's own projects folder.
void StartInTheUsersFolder(FileChooser& chooser);

}  // namespace velto
