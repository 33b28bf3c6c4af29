#include "kernel/StartUp.h"

#include <array>
#include <new>
#include <string>
#include <vector>

#include "kernel/files/FileBuffers.h"
#include "kernel/files/FolderReferences.h"
#include "kernel/system/Instances.h"
#include "kernel/system/ProjectFileLocks.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/system/PlatformIds.h"
#include "kernel/messages/Question.h"
#include "kernel/memory/RawMemory.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/memory/Stack.h"
#include "platform/window/Display.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/StopSignals.h"

namespace velto {

std::int32_t SettingsLoaded = 0;
ScreenBuffers TheScreenBuffers;

namespace {

// Without the graphics library a bitmap is its pixels and a 40-byte header.
std::size_t PlainBitmapSize(std::int32_t height, std::int32_t width, std::int32_t bits) {
  return 40 + static_cast<std::size_t>(height) * static_cast<std::size_t>(width) * bits / 8;
}

bool Succeed() { return true; }
bool SucceedWith(const ScreenBuffers&) { return true; }
void Nothing() {}

StartUpSeams StandIns() {
  StartUpSeams h;
  h.createMainWindow = Succeed;
  h.initRegionPool = Nothing;
  h.bitmapSize = PlainBitmapSize;
  h.setUpScreen = SucceedWith;
  h.initAllModules = Succeed;
  h.loadGraphics = Succeed;
  h.clearInputState = Nothing;
  h.loadHelp = Nothing;
  h.resetFileChooser = Nothing;
  h.updateScreen = Nothing;
  h.runProgram = Nothing;
  h.freeFileChooserLists = Nothing;
  h.freeHelp = Nothing;
  h.freeGraphics = Nothing;
  h.freeRegionPool = Nothing;
  h.forgetModuleAreas = Nothing;
  h.killMainTimer = Nothing;
  return h;
}

StartUpSeams seams = StandIns();

template <class F>
void Take(F& slot, F given) {
  if (given != nullptr) slot = given;
}

constexpr const char* kNotEnoughMemory = "Not enough memory";
constexpr const char* kScreenFailure = "Couldn't init screen (Not enough memory ?)";

template <class... Args>
bool Ask(const char* question, const Args&... args) {
  Question_yn(question, args...);
  return AnswerKey() == kYesKey;
}

constexpr const char* kStartUpProductName = "Velto";

Outcome LoadAllSettings() {
  std::vector<SettingsRegistrar> program = {RegisterPlatformSettings, RegisterKernelSettings};
  program.insert(program.end(), seams.programSettings.begin(), seams.programSettings.end());
  std::vector<SettingsRegistrar> interface = {RegisterLayoutSettings};
  interface.insert(interface.end(), seams.interfaceSettings.begin(), seams.interfaceSettings.end());
  return LoadSettings(SettingsRegistrars{program, interface});
}

RawMemoryRequest RawRequest() {
  RawMemoryRequest request;
  request.ramUsage = RamUsage;
  request.clientHeight = static_cast<std::uint32_t>(ScreenMetrics.clientHeight);
  request.clientWidth = static_cast<std::uint32_t>(ScreenMetrics.clientWidth);
  request.bytesPerPixel = static_cast<std::uint32_t>(ScreenMetrics.bitsPerPixel / 8);
  return request;
}

void StartTheLog() {
  LogHeaderFacts facts;
  facts.platformCode = PlatformCode;
  facts.osVersionCode = OsVersionCode;
  facts.screenWidth = ScreenMetrics.screenWidth;
  facts.screenHeight = ScreenMetrics.screenHeight;
  facts.bitsPerPixel = ScreenMetrics.bitsPerPixel;
  facts.allocatedBytes = static_cast<std::int64_t>(TheRawMemory().Size());
  SetLogHeaderFacts(facts);
  StartLog();
}

// Why start-up failed, for the one line a failed start prints; null while
// nothing failed.
const char* startUpFailure = nullptr;
constexpr const char* kStopped = "stopped";
// What the start writes of the arena after the screen: the modules' tables
// and rings (some hundred Kb), the handle table and the first project's
// megabyte, which the object memory prepares.
constexpr std::size_t kStartWrittenRawBytes = std::size_t{2} << 20;

Outcome Failed(const char* reason) {
  startUpFailure = reason;
  return Outcome::Failed;
}

bool Stopped() { return platform::StopSignalReceived() != 0; }

// 0 after a normal run; 128 plus the signal's number when a stop signal
// ended it, as shells expect; 1 when start-up failed. Failures say why on
// the error stream, where a user who started the program from a terminal or
// a script sees it even without a window.
int ExitStatus() {
  if (const int signal = platform::StopSignalReceived(); signal != 0) {
    platform::WriteErrorLine(std::string(kStartUpProductName) + ": stopped by signal " + std::to_string(signal));
    return 128 + signal;
  }
  if (startUpFailure == nullptr) return 0;
  platform::WriteErrorLine(std::string(kStartUpProductName) + ": start-up failed: " + startUpFailure);
  return 1;
}

}  // namespace

StartUpSeams& TheStartUpSeams() { return seams; }

void ResetStartUpSeams() { seams = StandIns(); }

void InstallStartUpSeams(const StartUpSeams& given) {
  seams.programSettings = given.programSettings;
  seams.interfaceSettings = given.interfaceSettings;
  Take(seams.createMainWindow, given.createMainWindow);
  Take(seams.initRegionPool, given.initRegionPool);
  Take(seams.bitmapSize, given.bitmapSize);
  Take(seams.setUpScreen, given.setUpScreen);
  Take(seams.initAllModules, given.initAllModules);
  Take(seams.loadGraphics, given.loadGraphics);
  Take(seams.clearInputState, given.clearInputState);
  Take(seams.loadHelp, given.loadHelp);
  Take(seams.resetFileChooser, given.resetFileChooser);
  Take(seams.updateScreen, given.updateScreen);
  Take(seams.runProgram, given.runProgram);
  Take(seams.freeFileChooserLists, given.freeFileChooserLists);
  Take(seams.freeHelp, given.freeHelp);
  Take(seams.freeGraphics, given.freeGraphics);
  Take(seams.freeRegionPool, given.freeRegionPool);
  Take(seams.forgetModuleAreas, given.forgetModuleAreas);
  Take(seams.killMainTimer, given.killMainTimer);
}

std::uint64_t FrameMemoryBytes(std::int32_t clientHeight, std::int32_t clientWidth,
                               std::int32_t bitsPerPixel, std::int32_t frameSpace) {
  const std::uint64_t screen = static_cast<std::uint64_t>(clientHeight) *
                               static_cast<std::uint64_t>(clientWidth) *
                               static_cast<std::uint64_t>(bitsPerPixel / 8);
  const std::uint64_t bytes = screen * static_cast<std::uint64_t>(frameSpace) / 100;
  return bytes & ~std::uint64_t{3};
}

std::int32_t InitScreen() {
  RawMemory& raw = TheRawMemory();
  const std::int32_t height = ScreenMetrics.clientHeight;
  const std::int32_t width = ScreenMetrics.clientWidth;
  const std::int32_t bits = ScreenMetrics.bitsPerPixel;
  TheScreenBuffers = ScreenBuffers{};

  if (bits == 8) {
    TheScreenBuffers.colourTable = raw.Remaining() >= 32768 ? raw.Reserve(32768) : nullptr;
    if (TheScreenBuffers.colourTable == nullptr) {
      Message(kScreenFailure);
      return 0;
    }
  }
  TheScreenBuffers.screenBytes = seams.bitmapSize(height, width, bits);
  if (raw.Remaining() >= TheScreenBuffers.screenBytes) {
    TheScreenBuffers.screenBits = raw.Reserve(TheScreenBuffers.screenBytes);
  }
  if (TheScreenBuffers.screenBits == nullptr) {
    Message(kScreenFailure);
    return 0;
  }
  // The shadow canvas is a luxury: without room there is simply none.
  const std::size_t shadowBytes = seams.bitmapSize(height, width, 8);
  if (Shadowing != 0 && raw.Remaining() >= shadowBytes) {
    TheScreenBuffers.shadowBits = raw.Reserve(shadowBytes);
    TheScreenBuffers.shadowBytes = shadowBytes;
  }
  const std::uint64_t frameBytes = FrameMemoryBytes(height, width, bits, FrameSpace);
  if (raw.Remaining() < frameBytes ||
      !InitFrameMemory(frameBytes, static_cast<std::uint32_t>(HandleTableSize))) {
    Message(kScreenFailure);
    return 0;
  }
  return seams.setUpScreen(TheScreenBuffers) ? -1 : 0;
}

namespace {

Outcome StartUpSteps() {
  RecordStackBase();
  SetPlatformIds();
  if (InitFolderReferences() == 0) return Failed("the program's folders");
  if (!Succeeded(InitFileBuffers()) && !Ask("Couldn't init file-buffers. Continue ?")) return Failed("file buffers");
  SettingsLoaded = Succeeded(LoadAllSettings()) ? -1 : 0;
  if (SettingsLoaded == 0) {
    if (!Ask("Couldn't load settings. Continue ?")) return Failed("settings");
    // With the bad file aside, the settings of this run are saved anew.
    if (PutAsideUnreadableSettings()) SettingsLoaded = -1;
  }
  if (Stopped()) return Failed(kStopped);
  if (!seams.createMainWindow()) return Failed("main window");
  if (!InitRawMemory(RawRequest())) return Failed("memory");
  seams.initRegionPool();
  if (InitScreen() == 0) return Failed("screen");
  // The modules' tables and rings, the handle table and the first project
  // come next and are all written during the start.
  TheRawMemory().BackNextWithLargePages(kStartWrittenRawBytes);
  if (Stopped()) return Failed(kStopped);
  if (!seams.initAllModules()) return Failed("modules");
  if (!InitObjectMemory(static_cast<std::uint32_t>(HandleTableSize))) return Failed("object memory");
  StartTheLog();
  if (!seams.loadGraphics()) return Failed("graphics");
  if (Stopped()) return Failed(kStopped);
  seams.clearInputState();
  seams.loadHelp();
  seams.resetFileChooser();
  GuiIsUp = -1;
  seams.updateScreen();
  return Outcome::Done;
}

// Even the box may find no memory: the line on the error stream then says it alone.
void SayNotEnoughMemory() {
  try {
    Message(kNotEnoughMemory);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

// The process's own memory may run out in any step (a window's icon, a
// table, a file name): that ends the start like an exhausted arena, with a
// message and the steps already done undone by ShutDown, never an abort.
Outcome StartUp() {
  startUpFailure = nullptr;
  try {
    return StartUpSteps();
  } catch (const std::bad_alloc&) {
    // Not a start that reached the user: the system's box says it.
    GuiIsUp = 0;
    SayNotEnoughMemory();
    return Failed("memory");
  }
}

void ShutDown() {
  // Recorded before the settings are written, so the file keeps it.
  if (GuiIsUp != 0 && FirstUserSession != 0) FirstUserSession = 0;
  GuiIsUp = 0;
  LetGoOfProjectFile();
  TheObjectMemory().SetSortFreeList(false);
  seams.freeFileChooserLists();
  seams.freeHelp();
  seams.freeGraphics();
  EndLog();
  CheckHandleLeaks();
  CheckFrameLeaks();
  seams.freeRegionPool();
  seams.forgetModuleAreas();
  ReleaseRawMemory();
  TheScreenBuffers = ScreenBuffers{};
  seams.killMainTimer();
  if (SettingsLoaded != 0) IgnoreOutcome(SaveSettings(), "a failed write told the user; nothing more can be done while ending");
  SettingsLoaded = 0;
  ReleaseFileBuffers();
}

int WinMain(int argc, char** argv) {
  const platform::StopSignalScope stopSignals;
  startUpFailure = nullptr;
  SetCommandLine(argc, argv);
  platform::InstanceLock lock;
  SetInstanceNumber(kFirstInstance);
  if (InstanceRuns(kFirstInstance)) {
    // The lock goes with the process that held it: an instance that quit
    // through an error holds none, so there is nothing to restart.
    if (!Ask("%s already active !\n\nA second one keeps its work in files of its own.\n\nContinue %s-startup ?",
             kStartUpProductName, kStartUpProductName)) {
      IgnoreOutcome(Failed("another instance is running"), "only the exit status's reason is wanted");
      return ExitStatus();  // the running instance's lock stays untouched
    }
    // Beside the first: files of its own, so neither overwrites the other's.
    SetInstanceNumber(AcquireLaterInstanceLock(lock));
    if (InstanceNumber() == 0) Message("Couldn't AddAtom");
  } else if (!lock.Acquire(InstanceLockPath(kFirstInstance))) {
    Message("Couldn't AddAtom");
  }
  if (CheckColorDepth() != 0) {
    const bool screenSaverWasOn = platform::ScreenSaverEnabled();
    platform::EnableScreenSaver(false);
    if (Succeeded(StartUp()) && !Stopped()) seams.runProgram();
    ShutDown();
    platform::EnableScreenSaver(screenSaverWasOn);
  } else {
    IgnoreOutcome(Failed("colour depth"), "only the exit status's reason is wanted");
  }
  if (!lock.Release()) Message("Couldn't DeleteAtom");
  SetInstanceNumber(kFirstInstance);
  return ExitStatus();
}

}  // namespace velto
