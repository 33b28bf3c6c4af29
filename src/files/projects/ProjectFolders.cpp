#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/ProjectFolder.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/system/Instances.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/text/Text.h"
#include "model/base/ModelSettings.h"
#include "platform/files/HostFiles.h"
#include "platform/files/UserFolders.h"

namespace velto {
namespace {

void SavedProjectPath(const char* name, char* destination) {
  char folder[256];
  SavedProjectFolder(folder);
  JoinPath(folder, name, destination);
}

// "Saved.Vlt" for the first instance, "Saved2.Vlt" for the second ...
std::string InstanceFileName(const char* stem, int instance) {
  const std::string number = instance == kFirstInstance ? "" : std::to_string(instance);
  return stem + number + ".Vlt";
}

void InstanceFilePath(const char* stem, int instance, char* destination) {
  SavedProjectPath(InstanceFileName(stem, instance).c_str(), destination);
}

// The later instance whose auto-save file has that name, in any case, else 0.
int LaterInstanceOfAutoSave(const char* name) {
  for (int instance = kFirstInstance + 1; instance <= kMostInstances; ++instance) {
    if (StrEqual(name, InstanceFileName("Saved", instance).c_str(), 0)) return instance;  // 0: any case
  }
  return 0;
}

}  // namespace

Outcome SaveProjectWhereTheUserKeepsIt() {
  if (LastProjectFile[0] == '\0') return SaveProject(LastProjectFile);
  char folder[256];
  DefaultSaveFolderOf(LastProjectFile, folder);
  char name[256];
  NameOf(LastProjectFile, name, 255, -1);
  char target[256];
  if (Failed(JoinPathOrSay(folder, name, target))) return Outcome::Failed;
  return SaveProject(target);
}

void AutoSaveFilePathOf(int instance, char* destination) { InstanceFilePath("Saved", instance, destination); }

std::vector<int> LaterInstancesWithAutoSaves() {
  char folder[256];
  SavedProjectFolder(folder);
  std::vector<int> instances;
  for (std::int32_t found = OsFindFiles('1', folder, "Saved*.Vlt"); found != 0; found = OsFindFiles('N')) {
    if (FoundFile.folder != 0) continue;
    if (const int instance = LaterInstanceOfAutoSave(FoundFile.name); instance != 0) instances.push_back(instance);
  }
  OsFindFiles('E');
  std::sort(instances.begin(), instances.end());
  instances.erase(std::unique(instances.begin(), instances.end()), instances.end());
  return instances;
}
void AutoSaveFilePath(char* destination) { AutoSaveFilePathOf(InstanceNumber(), destination); }
void ErrorFilePath(char* destination) { InstanceFilePath("Error", InstanceNumber(), destination); }

bool IsOwnRecoveryFile(const char* path) {
  // The folder is looked up (and made when missing) once, not for each of
  // the two hundred names: every project opened asks this.
  char folder[256];
  SavedProjectFolder(folder);
  char own[256];
  for (int instance = 0; instance <= kMostInstances; ++instance) {
    for (const char* stem : {"Saved", "Error"}) {
      JoinPath(folder, InstanceFileName(stem, instance).c_str(), own);
      if (std::strcmp(path, own) == 0) return true;
    }
  }
  return false;
}

void RemoveLeftoversOfKilledSaves() {
  // Wherever the notes of killed saves say (a MixDown, a wave saved anywhere),
  // then the program's own folders, which older runs left no notes of.
  RemoveNotedKilledSaves();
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
