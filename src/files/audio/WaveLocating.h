#pragma once
// Finding audio files that have moved since a project linked them: first in
// the folders where moved files were found before, then by asking the user.

namespace velto {

// True when `path` (256 bytes) names an existing file, at once or after it
// was located (the path then holds the new place); false when the user
// ignored it.
bool LocateFile(char* path);
// Ends "Ignore All": missing files are asked about again.
void ClearIgnoreAll();
// An existing regular file (no folder, device or fifo).
bool IsPlainFile(const char* path);

}  // namespace velto
