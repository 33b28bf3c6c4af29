/*
 * Keeps the one notepad buffer, filled with blanks on first use and on each clear; blank text has
 * no terminating zero.
 */
#include "files/projects/Notepad.h"

#include <cstring>

namespace velto {
namespace {

struct NotepadText {
  NotepadText() { std::memset(bytes, ' ', sizeof bytes); }
  char bytes[kNotepadSize];
};

NotepadText& TheNotepad() {
  static NotepadText notepad;
  return notepad;
}

}  // namespace

char* NotepadArea() { return TheNotepad().bytes; }
void ClearNotepad() { std::memset(TheNotepad().bytes, ' ', kNotepadSize); }

}  // namespace velto
