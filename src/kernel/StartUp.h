#pragma once
// The program's entry and the kernel's fixed start-up and shut-down order.
//
// Steps that belong to libraries built on top of the kernel (the main window,
// regions, the screen canvases, the modules, the skin, input, help and the
// file chooser) are reached through StartUpSeams, which the program installs
// before WinMain. Every hook has a stand-in that succeeds and does nothing, so
// the kernel starts and stops on its own.
#include <cstdint>
#include <span>

#include "kernel/base/Outcome.h"
#include "kernel/settings/Settings.h"

namespace velto {

// Set by LoadSettings at start-up; the settings are written back only then.
extern std::int32_t SettingsLoaded;

// Memory carved for the screen at start-up (null when absent).
struct ScreenBuffers {
  void* colourTable = nullptr;   // 32 KB, 8-bit screens only
  void* screenBits = nullptr;    // the screen canvas's bitmap
  std::size_t screenBytes = 0;
  void* shadowBits = nullptr;    // the 8-bit shadow canvas's bitmap
  std::size_t shadowBytes = 0;
};
extern ScreenBuffers TheScreenBuffers;

struct StartUpSeams {
  // Settings registrations of the libraries above the kernel, called after
  // the kernel's own (program settings, then interface settings).
  std::span<const SettingsRegistrar> programSettings;
  std::span<const SettingsRegistrar> interfaceSettings;

  bool (*createMainWindow)() = nullptr;
  void (*initRegionPool)() = nullptr;
  // Bytes of a bitmap of the given size with its header.
  std::size_t (*bitmapSize)(std::int32_t height, std::int32_t width, std::int32_t bits) = nullptr;
  // Builds the colour table and sets the canvases up on the carved memory.
  bool (*setUpScreen)(const ScreenBuffers& buffers) = nullptr;
  bool (*initAllModules)() = nullptr;  // the modules' COLD pass
  bool (*loadGraphics)() = nullptr;    // shows its own message on failure
  void (*clearInputState)() = nullptr;
  void (*loadHelp)() = nullptr;
  void (*resetFileChooser)() = nullptr;
  void (*updateScreen)() = nullptr;
  void (*runProgram)() = nullptr;

  void (*freeFileChooserLists)() = nullptr;
  void (*freeHelp)() = nullptr;
  void (*freeGraphics)() = nullptr;
  void (*freeRegionPool)() = nullptr;
  // The modules let go of what their COLD pass carved from the raw memory,
  // just before it is released: a start that ended between that pass and
  // the run (a stop signal, a failed step) ran no module's exit.
  void (*forgetModuleAreas)() = nullptr;
  void (*killMainTimer)() = nullptr;
};

// The seams as now installed.
StartUpSeams& TheStartUpSeams();
// Installs the seams; null members keep their stand-ins.
void InstallStartUpSeams(const StartUpSeams& seams);
// Puts the stand-ins back.
void ResetStartUpSeams();

// Carves the colour table, the screen and shadow canvases and the frame
// memory from the raw memory; 0 with "Couldn't init screen (Not enough
// memory ?)" when they do not fit.
std::int32_t InitScreen();
// Bytes of frame memory for the client area: FrameSpace percent of the screen
// canvas, rounded down to a multiple of 4.
std::uint64_t FrameMemoryBytes(std::int32_t clientHeight, std::int32_t clientWidth,
                               std::int32_t bitsPerPixel, std::int32_t frameSpace);

// The kernel's start-up: Done when the program can run.
Outcome StartUp();
// The kernel's shut-down; safe after any partial start-up.
void ShutDown();

// The program's entry: the single-instance check, the screen check, the
// screen saver, then StartUp, RunProgram and ShutDown. Returns 0.
int WinMain(int argc, char** argv);

}  // namespace velto
