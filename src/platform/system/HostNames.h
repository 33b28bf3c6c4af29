#pragma once
#include <string>
#include <string_view>

namespace velto::platform {

// The program keeps its texts as Windows-1252 bytes; the system speaks UTF-8.
// These conversions sit wherever the two meet: file names, the clipboard,
// the window title and typed text.

// Every byte has a code point (the five bytes Windows-1252 leaves undefined
// map to the C1 controls of the same value), so this direction never loses.
std::string Cp1252ToUtf8(std::string_view text);

// Characters Windows-1252 cannot hold, and malformed UTF-8, become `replacement`.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');

// Program paths use backslashes between folders; host paths use slashes.
// A program path is taken as Windows-1252 and comes back as a UTF-8 host path.
std::string HostPathFromProgram(std::string_view programPath);
std::string ProgramPathFromHost(std::string_view hostPath);

}  // namespace velto::platform
