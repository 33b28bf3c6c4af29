#pragma once
// What runs between the modules' start and their end: the first-run steps,
// the real-time engine, the main window, the first project, the main loop
// and what follows it.
#include "kernel/Outcome.h"

namespace velto {

// Failed when the start is abandoned (legal text refused or missing, no
// project); otherwise Done, once the main loop has ended.
Outcome AfterStart();
// True when a current project exists afterwards.
bool ChooseFirstProject();

inline constexpr const char* kStartUpProjectPath = "@AF\\Projects\\Startup.Vlt";
inline constexpr const char* kStartUpLessonPath = "@AF\\Lessons\\Startup.Lsn";

// When the start-up lesson exists: runs it, then asks whether it is to run
// at the next start too; "No" turns the user's TeachAtStartup off.
void OfferStartUpLesson();

// The steps of the start that belong to windows not built into the shell
// yet. Each stand-in does nothing.
struct ShellStartSeams {
  void (*chooseSkin)();              // several skins and none chosen
  void (*makeDefaultMidiPlayers)();  // the players of the MIDI output ports
  void (*openMainWindow)();          // control panel and main frames
  void (*runLessons)(const char* path);  // the Teacher on a lesson file
};
ShellStartSeams& TheShellStartSeams();
void InstallShellStartSeams(const ShellStartSeams& seams);
void ResetShellStartSeams();

}  // namespace velto
