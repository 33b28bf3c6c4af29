#pragma once
#include <cstdint>

#include "controls/filechooser/FileChooser.h"
#include "kernel/base/Outcome.h"

namespace velto {

// The version text logged at the start: product, version, platform, build date.
const char* VersionText();

// What runs between the modules' start and their end: the after-start steps
// and the main loop. Until the main window exists it is empty.
using AfterStartStep = Outcome (*)();
void SetAfterStart(AfterStartStep step);
// Registers the project object types.
using ObjectTypeRegistrar = Outcome (*)();
void SetObjectTypeRegistrar(ObjectTypeRegistrar registrar);

// The wave-file preview belongs to a window the shell's start only hands
// on. The stand-in previews nothing.
struct ProgramStartSeams {
  FilePreview previewWaveFile;  // what file choosers play a file with
};
ProgramStartSeams& TheProgramStartSeams();
void InstallProgramStartSeams(const ProgramStartSeams& seams);
void ResetProgramStartSeams();

// How long the splash stays at least, unless a key or a click ends it.
inline constexpr std::uint32_t kSplashMilliseconds = 3000;
// Polls the input while the splash is open until kSplashMilliseconds have
// passed since `shownAt`; a key press ends the wait at once, a click once
// both mouse buttons are up. Then closes the splash.
void WaitForSplash(std::uint32_t shownAt);

// The shell's part of the program's life: logs the version, shows the
// splash, registers the object types, starts the modules with HOT! (handling
// the waiting input after each, so the window stays alive), lets the splash
// show its time, runs the after-start steps and ends the started modules in
// reverse order.
void RunProgram();

}  // namespace velto
