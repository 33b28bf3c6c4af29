#include "shell/run/AfterStart.h"

#include "files/projects/ProjectFiles.h"
#include "files/audio/SoundFiles.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/files/PathHost.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/messages/Question.h"
#include "kernel/settings/Settings.h"
#include "kernel/text/Text.h"
#include "kernel/files/FolderReferences.h"
#include "kernel/system/Instances.h"
#include "kernel/files/Path.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Project.h"
#include "platform/system/CrashJournal.h"
#include "platform/system/StopSignals.h"
#include "realtime/door/Devices.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/run/MainScreen.h"
#include "shell/midi/MidiPlayersWindow.h"
#include "shell/run/MainLoop.h"
#include "shell/ShellSettings.h"
#include "shell/setup/ShortcutSettings.h"
#include "shell/lessons/Teacher.h"
#include "shell/run/Skins.h"
#include "shell/StartUpTexts.h"
#include "shell/run/WorkKeeper.h"

namespace velto {
namespace {

bool NoPlugIns(const char*) { return false; }

ShellStartSeams ShellStartStandIns() {
  return ShellStartSeams{NoPlugIns, NoPlugIns};
}

ShellStartSeams& InstalledShellStart() {
  static ShellStartSeams seams = ShellStartStandIns();
  return seams;
}

constexpr std::int32_t kButtonOpenLast = 0;
constexpr std::int32_t kButtonOpenChosen = 1;

bool HasProject() { return CurrentProject() != nullptr; }

// A failed read of the players always falls back to the default players, so
// that the program never starts without any.
void LoadMidiPlayers() {
  if (Succeeded(ReadMidiPlayers())) return;
  // The ports open later, with the real time; the players take their names now.
  NameMidiOutputPorts();
  MakeDefaultMidiPlayers();
}

// A run that did not end regularly (the journal says so, or the settings
// written at its end) may have left its work in the auto-save file.
void OfferAutoSavedProject(bool lastRunEndedRegularly) {
  if (InstanceNumber() != kFirstInstance) return;  // the first instance runs and owns it
  char saved[256];
  AutoSaveFilePath(saved);
  if ((RegularShutdown != 0 && lastRunEndedRegularly) || !FileExists(saved)) return;
  Question_yn("Recover from last Auto Save ?");
  if (AnswerKey() == kYesKey) IgnoreOutcome(OpenProject(saved), "it tells the user why itself");
}

void KeepAsBackup(const char* path) {
  char backup[256];
  StrCopy(path, backup, 255);
  SetExtension(backup, "Vltb");
  IgnoreOutcome(RenameFile(path, backup, true), "it tells the user why itself");
}

bool AutoSaveLeft(int instance, char* saved) {
  AutoSaveFilePathOf(instance, saved);
  return FileExists(saved);
}

// Offers the auto-save file `instance` left behind; a recovered file is
// kept as a backup, never offered again, and so is one this instance would
// otherwise overwrite with its own next auto-save.
void OfferLeftAutoSave(int instance) {
  enum { kRecover, kLater, kDelete };
  char saved[256];
  if (!AutoSaveLeft(instance, saved)) return;
  char name[256];
  NameOf(saved, name, 255, -1);
  const int answer =
      Question({"Recover", "Later", "Delete"}, "A second Velto ended without saving its work.\n\nRecover %s ?", name);
  if (answer == kDelete) {
    IgnoreOutcome(RemoveFile(saved, true), "it tells the user why itself");
  } else if ((answer == kRecover && Succeeded(OpenProject(saved))) || instance == InstanceNumber()) {
    KeepAsBackup(saved);
  }
}

// An instance started beside the first removes its auto-save file when it
// ends regularly, so a file left behind by one that no longer runs holds
// work that no one saved. It is offered until the user recovers or deletes
// it; the first recovered ends the offers, the others wait for the next start.
// Most instances left no file: that is asked first, before their lock.
void OfferLaterInstanceAutoSaves() {
  if (InstanceNumber() != kFirstInstance) OfferLeftAutoSave(InstanceNumber());
  for (const int instance : LaterInstancesWithAutoSaves()) {
    if (HasProject()) break;
    if (instance != InstanceNumber() && !InstanceRuns(instance)) OfferLeftAutoSave(instance);
  }
}

void RemoveLaterInstanceAutoSave() {
  if (InstanceNumber() == kFirstInstance || RegularShutdown != kShutdownRegular) return;
  char saved[256];
  AutoSaveFilePath(saved);
  if (FileExists(saved)) IgnoreOutcome(RemoveFile(saved, true), "it tells the user why itself");
}

void AskForAProject() {
  std::int32_t answer;
  if (LastProjectFile[0] != '\0' && FileExists(LastProjectFile)) {
    char name[256];
    NameOf(LastProjectFile, name, 255, -1);
    answer = Question({"Yes", "Open project ...", "New project"}, "Open last project '%s' ?", name);
  } else {
    answer = Question({"Open project ...", "New project"}, "Project to start with ?");
    if (answer >= 0) ++answer;  // both questions share the numbering
  }
  if (answer == kButtonOpenLast) IgnoreOutcome(OpenProject(LastProjectFile), "it tells the user why itself");
  if (answer == kButtonOpenChosen) IgnoreOutcome(OpenProject(nullptr), "it tells the user why itself");
}

// The project the command line names, or a message that says why it stays
// closed: a name the program's paths cannot hold, or no file at it.
void OpenCommandLineProject() {
  const std::string& given = CommandLineProjectArgument();
  if (given.empty()) return;
  char shown[256];
  HostToProgramPath(given.c_str(), shown);
  if (const char* refusal = CommandLineProjectRefusal()) {
    Message("Couldn't open %s: %s", ShownPath(shown).c_str(), refusal);
  } else if (!FileExists(CommandLineProject)) {
    Message("Couldn't find %s", ShownPath(CommandLineProject).c_str());
  } else {
    IgnoreOutcome(OpenProject(CommandLineProject), "it tells the user why itself");
  }
}

void FreeAllProjects() {
  for (Project* project = ProjectList(); project != nullptr;) {
    Project* next = project->Next();
    DeleteProject(project);
    project = next;
  }
}

}  // namespace

ShellStartSeams& TheShellStartSeams() { return InstalledShellStart(); }
void InstallShellStartSeams(const ShellStartSeams& seams) { InstalledShellStart() = seams; }
void ResetShellStartSeams() { InstalledShellStart() = ShellStartStandIns(); }

bool ChooseFirstProject(bool lastRunEndedRegularly) {
  if (!HasProject()) OfferAutoSavedProject(lastRunEndedRegularly);
  OfferLaterInstanceAutoSaves();
  if (!HasProject()) OpenCommandLineProject();
  if (!HasProject() && FirstUserSession != 0 && FileExists(kStartUpProjectPath)) {
    IgnoreOutcome(OpenProject(kStartUpProjectPath), "it tells the user why itself");
  }
  if (!HasProject()) AskForAProject();
  if (!HasProject()) {
    NewProject(kSongComposition);
    NoteNewProjectAsUnchanged();
  }
  return HasProject();
}

namespace {

// Ends this run's journal however the start ends: removed, or with `keep`
// left for the next start, which then offers the work of an irregular end
// again.
struct JournalEnd {
  bool keep = false;
  ~JournalEnd() { platform::DisarmCrashJournal(keep); }
};

// While the program runs, its saves note where they write, so that the
// next start finds what a kill left in any folder.
struct SavesNoted {
  SavesNoted() { NoteSavesWhileTheyRun(true); }
  ~SavesNoted() { NoteSavesWhileTheyRun(false); }
  SavesNoted(const SavesNoted&) = delete;
  SavesNoted& operator=(const SavesNoted&) = delete;
};

}  // namespace

platform::LastRun TakeOverRunJournal() {
  const ShellStartSeams& seams = TheShellStartSeams();
  const std::string journal = RunJournalPath();
  const platform::LastRun lastRun = platform::ReadCrashJournal(journal);
  if (!platform::ArmCrashJournal(journal)) LogLine("Couldn't write the run journal " + journal);
  if (lastRun.end == platform::LastRunEnd::Crashed && !lastRun.callingInto.empty()) {
    seams.markCrashedPlugIn(lastRun.callingInto.c_str());
  }
  return lastRun;
}

Outcome AfterStart() {
  RemoveLeftoversOfKilledSaves();
  const SavesNoted savesNoted;
  const platform::LastRun lastRun = TakeOverRunJournal();
  const bool lastRunEndedRegularly = lastRun.end == platform::LastRunEnd::Regular;
  JournalEnd journalEnd{!lastRunEndedRegularly};
  if (SkinChoiceRequested != 0) SwitchSkin();
  ShowReadMeText();
  if (ShowLegal != 0 && ShowLegalText() == 0) return Outcome::Failed;
  if (FirstUserSession != 0) ShortcutSettings();
  OfferStartUpLesson();
  if (HardwareSetupAsked()) {
    SetUpHardwareAfresh();
    LoadMidiPlayers();
    ForgetHardwareSetupAsk();
  } else {
    ChooseAudioOutputIfNone();
    LoadMidiPlayers();
  }
  EngineStartRealTime();
  OpenMainWindow();
  if (!ChooseFirstProject(lastRunEndedRegularly)) {
    CommonMessage(kNoCurrentProject);
    EngineStopRealTime(false);
    return Outcome::Failed;
  }
  // A stop that came before the user could do anything leaves no work of
  // this run to keep: the main loop ends at once without an auto-save,
  // which could replace the work an earlier run left there before it was
  // offered back, and the shutdown state stays as the last run left it, so
  // that work is offered again at the next start.
  const std::int32_t lastRunEnded = RegularShutdown;
  const bool stoppedBeforeWork = platform::StopSignalReceived() != 0;
  if (!stoppedBeforeWork) RegularShutdown = kShutdownRunning;
  RunMainLoop();
  EndNowIfAPlugInHangs();
  EngineStopRealTime(false);
  SaveChangedFastKeys();
  FreeAllProjects();
  if (stoppedBeforeWork) {
    RegularShutdown = lastRunEnded;
  } else {
    RegularShutdown = RegularShutdown == kShutdownRunning ? kShutdownRegular : 0;
  }
  RemoveLaterInstanceAutoSave();
  journalEnd.keep = stoppedBeforeWork && !lastRunEndedRegularly;
  return Outcome::Done;
}

}  // namespace velto
