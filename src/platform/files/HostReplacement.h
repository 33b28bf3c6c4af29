#pragma once
#include <string>

#include "platform/files/HostFiles.h"

namespace velto::platform {

// A new file written under a temporary name beside the file it is to replace,
// so the old file stays whole until one rename puts the new one in its place.
struct HostReplacement {
  HostFile file = kNoHostFile;
  std::string temporaryPath;  // the new file while it is written
  std::string finalPath;      // what it replaces: a symbolic link's target, so the link stays a link
  std::string notePath;       // the note naming the temporary file (HostNoteReplacementsIn), or empty
};

// Creates the temporary file exclusively under a fresh name in the final
// file's folder (".<name>.<process id>-<letters>.saving"), never through a link placed at that name, with the old
// file's permissions (a new file gets the usual ones). Refuses (EACCES) to
// replace a file the user may not write. Fails with the system's error and
// creates nothing otherwise.
bool HostBeginReplacement(const std::string& path, HostReplacement& replacement, int& error);

// Removes the temporary files that saves of processes no longer running left
// in `folder` (a kill in the middle of a save); those of running processes,
// this one's included, stay. The count removed.
int HostRemoveDeadReplacements(const std::string& folder);

// From now on every replacement begun leaves a note in `folder` (made when
// missing) while it runs: a symbolic link "<process id>-<letters>" to its
// temporary file. A start after a kill follows the notes to whatever folder
// the killed process was writing in. Empty (the default) leaves no notes; a
// note that cannot be made leaves the replacement as it is.
void HostNoteReplacementsIn(const std::string& folder);
// Removes the temporary files that the notes in `folder` of processes no
// longer running name, and those notes; a running process's stay. Only a
// regular file named as that process's temporary file is removed. The
// count of files removed.
int HostRemoveNotedDeadReplacements(const std::string& folder);

// Puts the written temporary file in place of the final one in one step.
bool HostFinishReplacement(const HostReplacement& replacement, int& error);
// Removes the temporary file; the final file is left as it was.
void HostAbandonReplacement(const HostReplacement& replacement);

}  // namespace velto::platform
