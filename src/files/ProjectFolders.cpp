/*
 * Builds the paths of the autosave and error files in one projects folder, and clears leftovers of
 * killed saves from the folders of the settings file, the last project and the autosave file.
 */
#include <string>

#include "files/ProjectFiles.h"
#include "kernel/OsFiles.h"
#include "kernel/Path.h"
#include "kernel/PathHost.h"
#include "kernel/Text.h"
#include "model/ModelSettings.h"
#include "platform/UserFolders.h"

namespace velto {
namespace {

// The user's projects folder, else the program folder's "Projects".
void SavedProjectPath(const char* name, char* destination) {
  const std::string folder = platform::UserProjectsFolder();
  if (folder.empty()) {
    char relative[256];
    JoinPath("Projects", name, relative);
    AppPath(relative, destination);
    return;
  }
  char programFolder[256];
  HostToProgramPath(folder.c_str(), programFolder);
  JoinPath(programFolder, name, destination);
}

}  // namespace

void AutoSaveFilePath(char* destination) { SavedProjectPath("Saved.Vlt", destination); }
void ErrorFilePath(char* destination) { SavedProjectPath("Error.Vlt", destination); }

void RemoveLeftoversOfKilledSaves() {
  char folder[256];
  for (const char* file : {"@UF\\Velto.Set", static_cast<const char*>(LastProjectFile)}) {
    // An empty LastProjectFile names no folder to clean.
    if (file[0] == '\0') continue;
    FolderOf(file, folder);
    RemoveKilledSaves(folder);
  }
  // Going through AutoSaveFilePath makes the cleanup follow the same choice of folder as the
  // autosave, fallback included.
  char saved[256];
  AutoSaveFilePath(saved);
  FolderOf(saved, folder);
  RemoveKilledSaves(folder);
}

}  // namespace velto
