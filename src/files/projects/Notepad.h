#pragma once
// The program-wide notepad text area that project files carry along.
namespace velto {

inline constexpr int kNotepadSize = 1024;

// The 1024 bytes of the area, blanks until something is stored.
char* NotepadArea();
void ClearNotepad();

}  // namespace velto
