#include <cstring>
#include <string>

#include "files/projects/ProjectFiles.h"
#include "kernel/system/Instances.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/text/Text.h"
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

// "Saved.Vlt" for the first instance, "Saved2.Vlt" for the second ...
void InstanceFilePath(const char* stem, int instance, char* destination) {
  const std::string number = instance == kFirstInstance ? "" : std::to_string(instance);
  SavedProjectPath((stem + number + ".Vlt").c_str(), destination);
}

}  // namespace

void AutoSaveFilePathOf(int instance, char* destination) { InstanceFilePath("Saved", instance, destination); }
void AutoSaveFilePath(char* destination) { AutoSaveFilePathOf(InstanceNumber(), destination); }
void ErrorFilePath(char* destination) { InstanceFilePath("Error", InstanceNumber(), destination); }

bool IsOwnRecoveryFile(const char* path) {
  char own[256];
  for (int instance = 0; instance <= kMostInstances; ++instance) {
    InstanceFilePath("Saved", instance, own);
    if (std::strcmp(path, own) == 0) return true;
    InstanceFilePath("Error", instance, own);
    if (std::strcmp(path, own) == 0) return true;
  }
  return false;
}

void RemoveLeftoversOfKilledSaves() {
  char folder[256];
  for (const char* file : {"@UF\\Velto.Set", static_cast<const char*>(LastProjectFile)}) {
    if (file[0] == '\0') continue;
    FolderOf(file, folder);
    RemoveKilledSaves(folder);
  }
  char saved[256];
  AutoSaveFilePath(saved);
  FolderOf(saved, folder);
  RemoveKilledSaves(folder);
}

}  // namespace velto
