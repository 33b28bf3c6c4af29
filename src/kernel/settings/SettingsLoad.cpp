// Reading the two settings files at start-up and writing them at shut-down.
#include <cstring>
#include <string>

#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/settings/Settings.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr const char* kProductName = "Velto";

// The user's own copy of a settings file is read and written; the copy in
// the program folder is read only until the user has one.
void Register(SettingsTable& table, const char* userFile, const char* shippedFile,
              std::span<const SettingsRegistrar> registrars) {
  table.Clear();
  table.SetFileName(userFile);
  table.SetShippedFileName(shippedFile);
  for (const SettingsRegistrar registrar : registrars) registrar(table);
  table.Sort();
}

bool SkinFolderExists() {
  if (!IsPlainSkinFolder(GrafXFolder)) return false;
  char path[kTextBufferSize];
  IgnoreOutcome(ProgramFilePathOf(GrafXFolder, path), "a name too long leaves the path empty, which no file answers");
  return FileExists(path);
}

// Makes the first skin folder holding "Interface.Set" the skin folder; true
// when there was more than one to choose from.
bool ChooseSkinFolder() {
  char skins[kTextBufferSize];
  IgnoreOutcome(ProgramFilePathOf("Skins", skins), "a name too long leaves the path empty, which no file answers");
  int found = 0;
  for (std::int32_t more = OsFindFiles('1', skins, "*.*"); more != 0; more = OsFindFiles('N')) {
    if (FoundFile.folder == 0 || FoundFile.name[0] == '.') continue;
    char folder[kTextBufferSize];
    Format("Skins\\%s", folder, FoundFile.name);
    char interfaceFile[kTextBufferSize];
    char relative[kTextBufferSize];
    Format("%s\\Interface.Set", relative, folder);
    IgnoreOutcome(ProgramFilePathOf(relative, interfaceFile), "a name too long leaves the path empty, which no file answers");
    if (!FileExists(interfaceFile)) continue;
    if (found++ == 0) StrCopy(folder, GrafXFolder, kMaxTextLength);
  }
  OsFindFiles('E');
  return found > 1;
}

}  // namespace

Outcome LoadSettings(const SettingsRegistrars& registrars) {
  char userFile[kTextBufferSize];
  char shippedFile[kTextBufferSize];
  Format("@UF\\%s.Set", userFile, kProductName);
  Format("@AF\\Data\\%s.Set", shippedFile, kProductName);
  Register(ProgramSettings(), userFile, shippedFile, registrars.program);
  // A program file that fails leaves its defaults; the skin and the interface
  // settings are still read, so the program can start on them.
  const Outcome program = ProgramSettings().Read();

  if (!SkinFolderExists() && ChooseSkinFolder()) SkinChoiceRequested = -1;

  // Each skin keeps the user's interface settings apart.
  const std::string skin = ChosenSkinFolder();
  IgnoreOutcome(UserFilePathOf(skin.empty() ? "Interface.Set" : (skin + "\\Interface.Set").c_str(), userFile), "a name too long leaves the path empty, which no file answers");
  Register(InterfaceSettings(), userFile, "@GF\\Interface.Set", registrars.interface);
  const Outcome interface = InterfaceSettings().Read();
  return OutcomeOf(Succeeded(program) && Succeeded(interface));
}

bool PutAsideUnreadableSettings() {
  bool writable = true;
  for (SettingsTable* table : {&ProgramSettings(), &InterfaceSettings()}) {
    char aside[kTextBufferSize];
    if (!table->PutAsideUnreadableFile(aside)) {
      writable = false;
      Message("Couldn't put %s aside: the settings won't be saved", ShownPlace(table->FileName()).c_str());
    } else if (aside[0] != '\0') {
      Message("The unreadable settings were kept as %s; starting with the default settings",
              ShownPlace(aside).c_str());
    }
  }
  return writable;
}

Outcome SaveSettings() {
  const Outcome program = ProgramSettings().Write();
  const Outcome interface = InterfaceSettings().Write();
  return OutcomeOf(Succeeded(program) && Succeeded(interface));
}

}  // namespace velto
