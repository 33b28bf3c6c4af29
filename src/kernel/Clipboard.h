#pragma once
#include <cstdint>

namespace velto {

// The system clipboard's text. Texts are Windows-1252 inside the program and
// UTF-8 on the clipboard; characters Windows-1252 lacks arrive as '?'.

// Copies the clipboard's text into `out` (at most `maximum` characters and the
// terminator), up to its end or, with `stopAtControl`, up to the first
// character below 32. -1 when there was text; 0 leaves `out` untouched.
std::int32_t PasteText(char* out, std::int32_t maximum, bool stopAtControl);

// -1 when the clipboard took the text.
std::int32_t CopyText(const char* text);

}  // namespace velto
