#pragma once
// The files of the log: the mirror "@UF\Debug.Txt" and the saved "Log.Txt".
// Failures are silent apart from the file layer's own messages.
#include <string_view>

namespace velto {

// Appends the text and a line end to the file, creating it when missing; the
// file is opened and closed for every line so that a crash loses nothing.
void AppendLineToFile(const char* path, std::string_view text);
// Writes the bytes as the whole text file, overwriting it without asking.
void SaveLogFile(const char* path, std::string_view contents);
// Deletes the file when it exists, without messages.
void RemoveLogFile(const char* path);

}  // namespace velto
