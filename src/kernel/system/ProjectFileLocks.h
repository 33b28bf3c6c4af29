#pragma once
// Which of the user's running instances has a project file open. The
// instance whose project came from a file, or was last saved to it, holds
// that file's lock until its project has another file or none; another
// instance that opens the same file only reads it and saves its work under
// another name, so neither overwrites what the other saved.

namespace velto {

enum class ProjectFileUse {
  Ours,            // this instance holds the file (or may write it now)
  OpenElsewhere,   // another running instance has it open
  SavedElsewhere,  // opened here while another had it open, and saved there since
};

// After the current project was read from `path` (a program path): holds its
// file for this instance instead of the one held before. OpenElsewhere when
// another instance holds it; the file is then remembered as it is now.
ProjectFileUse HoldOpenedProjectFile(const char* path);
// Before a save writes the user's file at `path`: Ours when this instance
// holds it or has now reserved it; no one else can take it meanwhile.
ProjectFileUse ReserveProjectFileForSave(const char* path);
// After that save: a written file becomes the one held (the one before is
// let go); otherwise the reservation ends and the held file stays.
void EndProjectFileSave(bool written);
// The current project has no file of the user's any more (a new project,
// a recovered one, the end of the run).
void LetGoOfProjectFile();

}  // namespace velto
