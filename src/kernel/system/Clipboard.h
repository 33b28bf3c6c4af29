#pragma once
#include <cstdint>

#include "kernel/base/Outcome.h"

namespace velto {

// The system clipboard's text. Texts are Windows-1252 inside the program and
// UTF-8 on the clipboard; characters Windows-1252 lacks arrive as '?'.

// Copies the clipboard's text into `out` (at most `maximum` characters and the
// terminator), up to its end or, with `stopAtControl`, up to the first
// character below 32. Done when there was text; Failed leaves `out` untouched.
Outcome PasteText(char* out, std::int32_t maximum, bool stopAtControl);

// Done when the clipboard took the text.
Outcome CopyText(const char* text);

}  // namespace velto
