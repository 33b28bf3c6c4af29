/*
 * Picks the folder a project is saved to: its own folder when that is writable and outside the
 * program folder, else the projects folder.
 */
#include "files/ProjectFolder.h"

#include <string>

#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "platform/files/HostFiles.h"
#include "platform/files/UserFolders.h"

namespace velto {
namespace {

// The program folder and anything below it are the installation's, even for
// a user who may write there.
bool InsideProgramFolder(const std::string& host) {
  const std::string program = ToOsPath("@AF\\");
  // The trailing slash is dropped so the folder itself matches, and added back for the prefix
  // test: "/opt/velto" covers "/opt/velto/Projects" but not "/opt/velto2".
  const std::string folder = program.empty() || program.back() != '/' ? program : program.substr(0, program.size() - 1);
  return !folder.empty() && (host == folder || host.rfind(folder + "/", 0) == 0);
}

bool IsTheUsersFolder(const char* folder) {
  if (folder[0] == '\0') return false;
  const std::string host = ToOsPath(folder);
  return !host.empty() && !InsideProgramFolder(host) && platform::HostIsWritableFolder(host);
}

}  // namespace

void SavedProjectFolder(char* destination) {
  const std::string folder = platform::UserProjectsFolder();
  if (folder.empty()) {
    AppPath("Projects", destination);
  } else {
    HostToProgramPath(folder.c_str(), destination);
  }
}

void DefaultSaveFolderOf(const char* path, char* destination) {
  if (path != nullptr && path[0] != '\0') {
    FolderOf(path, destination);
    // On success destination already holds the answer; otherwise the fallback below overwrites it.
    if (IsTheUsersFolder(destination)) return;
  }
  SavedProjectFolder(destination);
}

}  // namespace velto
