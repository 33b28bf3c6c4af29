#pragma once
// The program's file dialog offered to the project files.

namespace velto {

struct FilesSeams;

// chooseFile through the program-wide FileChooser, chooseSoundFile through
// the sound files' own (remembering its own folder, name and filter).
void FileChooserForFiles(FilesSeams& seams);

}  // namespace velto
