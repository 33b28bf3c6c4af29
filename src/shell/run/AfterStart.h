#pragma once
// What runs between the modules' start and their end: the first-run steps,
// the real-time engine, the main window, the first project, the main loop
// and what follows it.
#include "kernel/base/Outcome.h"
#include "platform/system/CrashJournal.h"

namespace velto {

// Failed when the start is abandoned (legal text refused or missing, no
// project); otherwise Done, once the main loop has ended.
Outcome AfterStart();
// True when a current project exists afterwards. After a run that did not
// end regularly (its journal says so) the auto-save is offered whatever the
// settings say.
bool ChooseFirstProject(bool lastRunEndedRegularly = true);
// Reads the last run's journal and writes this run's, so that a kill or a
// crash from now on is known at the next start; a crash inside a plug-in has
// that plug-in marked bad before any project could load it again.
platform::LastRun TakeOverRunJournal();

inline constexpr const char* kStartUpProjectPath = "@AF\\Projects\\Startup.Vlt";

// The steps of the start that belong to code above the start itself. Each
// stand-in does nothing.
struct ShellStartSeams {
  // After a run that ended by a fault inside that plug-in library: marks it
  // bad and says so; false when it is unknown.
  bool (*markCrashedPlugIn)(const char* libraryPath);
  // While the program runs, a call into that plug-in library did not return
  // in time: switches it off, marks it bad and says so; false when unknown.
  bool (*markStuckPlugIn)(const char* libraryPath);
};
ShellStartSeams& TheShellStartSeams();
void InstallShellStartSeams(const ShellStartSeams& seams);
void ResetShellStartSeams();

}  // namespace velto
