/*
 * Wires the kernel's start-up to the GUI, real-time and sampler libraries by handing it function
 * pointers. InstallProgramHooks sets the hooks of three modules, the object-type registrar and the
 * after-start step, then passes one StartUpHooks record to the kernel. The small functions before
 * it adapt library calls to the form those hooks take, and do their work later, when the hooks are
 * called.
 */
#include "shell/ProgramHooks.h"

#include <array>
#include <cstddef>
#include <span>

#include "gui/Canvas.h"
#include "gui/Colour.h"
#include "gui/EventQueue.h"
#include "gui/Frame.h"
#include "gui/Screen.h"
#include "gui/Iactor.h"
#include "gui/ColourSettings.h"
#include "gui/Region.h"
#include "kernel/KernelSettings.h"
#include "kernel/RawMemory.h"
#include "kernel/ScreenMetrics.h"
#include "kernel/StartUp.h"
#include "model/ObjectTypes.h"
#include "realtime/RealTimeEngine.h"
#include "realtime/RealTimeModule.h"
#include "realtime/RealTimeSettings.h"
#include "realtime/Sampler.h"
#include "realtime/SamplerTables.h"
#include "shell/Modules.h"
#include "shell/RunProgram.h"

namespace velto {
namespace {

// The region pool takes its nodes from the start-up arena.
void InitRegionPoolFromArena() {
  const std::size_t wanted = static_cast<std::size_t>(RegionSpace) * sizeof(RegionNode);
  RawMemory& raw = TheRawMemory();
  // Takes less when the arena is short: if 64000 bytes are wanted and 40000 remain, 40000 are
  // reserved. The pool is still told the full RegionSpace, and the span's size shows how much
  // memory there really is.
  const std::size_t bytes = wanted < raw.Remaining() ? wanted : raw.Remaining();
  void* memory = bytes > 0 ? raw.Reserve(bytes) : nullptr;
  InitRegionPool(RegionSpace, std::span<std::byte>(static_cast<std::byte*>(memory),
                                                   memory != nullptr ? bytes : 0));
}

bool SetUpScreen(const ScreenBuffers& buffers) {
  // Palette tables are built only when there is a colour table; the standard colours are set
  // either way.
  if (buffers.colourTable != nullptr) BuildPaletteTables();
  InitStandardColours();
  return SetUpScreenCanvases(ScreenMetrics.clientHeight, ScreenMetrics.clientWidth,
                             ScreenMetrics.bitsPerPixel, buffers.shadowBits != nullptr);
}

// Serves the single freeRegionPool hook, so the canvases go together with the regions, and before
// them.
void FreeScreenAndRegions() {
  FreeScreenCanvases();
  FreeRegionPool();
}

bool InitModules() { return InitAllModules() != 0; }

std::int32_t RegisterProjectObjectTypes() { return RegisterObjectTypes() ? -1 : 0; }

// Until the main window and its loop exist the program starts its engine,
// has nothing to run, and stops it again.
std::int32_t AfterStart() {
  StartRealTime();
  StopRealTime(0);
  return 0;
}

const std::array<SettingsRegistrar, 2> kProgramRegistrars = {RegisterRealTimeSettings,
                                                              RegisterSamplerSettings};
const std::array<SettingsRegistrar, 1> kInterfaceRegistrars = {RegisterColourSettings};

}  // namespace

void InstallProgramHooks() {
  // These three codes are in kModuleOrder, so SetModuleHooks finds them and its result can be
  // ignored.
  SetModuleHooks(MakeCode("ADIO"), InitAdioModule, ExitAdioModule);
  SetModuleHooks(MakeCode("RLTM"), InitRealTimeModule, ExitRealTimeModule);
  SetModuleHooks(MakeCode("HARD"), InitHardModule, ExitHardModule);
  SetObjectTypeRegistrar(RegisterProjectObjectTypes);
  SetAfterStart(AfterStart);
  InstallIactorModelHooks();
  InstallFrameSeams();

  StartUpHooks hooks;
  hooks.programSettings = kProgramRegistrars;
  hooks.interfaceSettings = kInterfaceRegistrars;
  hooks.initRegionPool = InitRegionPoolFromArena;
  hooks.freeRegionPool = FreeScreenAndRegions;
  hooks.updateScreen = UpdateScreen;
  hooks.bitmapSize = BitmapSize;
  hooks.setUpScreen = SetUpScreen;
  hooks.initAllModules = InitModules;
  hooks.clearInputState = ClearInputState;
  hooks.runProgram = RunProgram;
  SetStartUpHooks(hooks);
}

}  // namespace velto
