// The whole program life without a screen: start-up, the modules' life cycle
// and shut-down in a temporary program folder.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "gui/events/InputWatch.h"
#include "kernel/system/Instances.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/files/Path.h"
#include "kernel/memory/RawMemory.h"
#include "kernel/StartUp.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Project.h"
#include "platform/system/InstanceLock.h"
#include "platform/window/MainWindow.h"
#include "platform/window/WindowEventInjection.h"
#include "shell/Modules.h"
#include "app/ProgramSeams.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "shell/RunProgram.h"
#include "ProgramSettingsReset.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

using test::ReadFileText;
using test::WriteFileText;

// Every test gets its own program folder with a small raw memory and a log,
// and its own per-user lock folder.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELTO_HOME", home_.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a sound card
    fs::create_directories(home_.path() / "Data");
    // The legal text was agreed and the first session is over, so a run
    // goes straight to the first project.
    WriteFileText(home_.path() / "Data" / "Velto.Set",
              "RamUsage=16000\r\nLogFileSize=64\r\nShowLegal=0\r\nFirstUserSession=0\r\n");
    // The only skin, so start-up takes it without asking.
    fs::create_directories(home_.path() / "Skins" / "Default");
    fs::copy(VELTO_DEFAULT_SKIN_DIR, home_.path() / "Skins" / "Default",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    test::ResetProgramSettings();
    ResetModuleHooks();
    InstallProgramSeams();
    // The user closes the window as soon as the program runs: the close
    // request waits in the window's queue until the main loop reads it.
    SetModuleHooks(MakeCode("TOOL"), [](FourCC phase) -> Outcome {
      if (phase == kPhaseHot) platform::InjectCloseRequest();
      return Outcome::Done;
    }, nullptr);
    ClearScriptedAnswers();
    FirstUserSession = -1;
    GrafXFolder[0] = '\0';
  }
  void TearDown() override {
    ClearScriptedAnswers();
    ResetProgramSeams();
    test::ResetProgramSettings();
    ::unsetenv("VELTO_HOME");
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  fs::path Home(const char* name) const { return home_.path() / name; }
  // The user's own settings and logs, apart from the program folder.
  static fs::path User(const char* name) { return test::UserSettingsFolder() / name; }

  test::TempFolder home_;
  test::TempFolder runtime_;
};

int RunVelto() {
  char name[] = "velto";
  char* argv[] = {name};
  return WinMain(1, argv);
}

// "Continue Logging ?" Yes; then the program's own box, once the window is
// up: "Project to start with ?" answered "New project". The new project is
// left as it was made, so quitting has nothing to ask.
void AnswerNewProject() { ScriptAnswers({0, 1}); }

// The user changes the project once the program waits for input (the
// tempo) and then closes the window, so that quitting asks.
void ChangeTheProjectThenClose() {
  SetModuleHooks(MakeCode("TOOL"), [](FourCC) { return Outcome::Done; }, nullptr);
  static bool changed = false;
  changed = false;
  TheInputWatch().resting = [](std::uint32_t) {
    if (Project* project = CurrentProject(); project != nullptr && !changed) {
      project->tempo += 1000;
      changed = true;
      platform::InjectCloseRequest();
    }
  };
}

// Every file below the folder with its size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
    files[fs::relative(entry.path(), folder).string()] = {size, entry.last_write_time()};
  }
  return files;
}

// The log and the settings are the user's: the program folder, which may be
// read-only, is left exactly as it was.
TEST_F(ProgramTest, StartsAndStopsLeavingLogAndSettingsBehind) {
  const auto programFolderBefore = Snapshot(home_.path());
  AnswerNewProject();
  EXPECT_EQ(RunVelto(), 0);
  EXPECT_EQ(Snapshot(home_.path()), programFolderBefore);
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  EXPECT_EQ(LastShownBox().text, "Project to start with ?") << "an untouched new project asks nothing at quitting";
  const std::string log = ReadFileText(User("Log.Txt"));
  EXPECT_NE(log.find("VLT version = Velto"), std::string::npos) << log;
  EXPECT_NE(log.find("Init ADIO"), std::string::npos) << log;
  EXPECT_NE(log.find("Init WLAB"), std::string::npos) << log;
  // The frame services and the questions are wired whole: start-up names
  // neither among the seams left on stand-ins.
  EXPECT_EQ(log.find("Seams on stand-ins : FrameService"), std::string::npos) << log;
  EXPECT_EQ(log.find("Seams on stand-ins : Question"), std::string::npos) << log;
  const std::string settings = ReadFileText(User("Velto.Set"));
  EXPECT_NE(settings.find("FirstUserSession=0"), std::string::npos) << settings;
  EXPECT_NE(settings.find("RamUsage=16000"), std::string::npos);
  EXPECT_NE(settings.find("GrafXFolder=Skins\\Default"), std::string::npos);
  EXPECT_TRUE(fs::exists(User("Skins/Default/Interface.Set")));
  EXPECT_FALSE(TheRawMemory().IsAllocated());
  EXPECT_EQ(GuiIsUp, 0);
  // The window goes with the program's end, before the settings are
  // written, not only with the process.
  EXPECT_FALSE(platform::MainWindowIsOpen());
}

TEST_F(ProgramTest, AFreshProgramChoosesAnAudioOutputAndKeepsIt) {
  ResetAudioOutputSettings();
  AnswerNewProject();
  EXPECT_EQ(RunVelto(), 0);
  const std::string settings = ReadFileText(User("Velto.Set"));
  // JACK when a server answers, else SDL (the tests' dummy driver).
  const bool jack = settings.find("AudioOutDriverType=0") != std::string::npos;
  EXPECT_NE(settings.find(jack ? "AudioOutDeviceName=default" : "AudioOutDeviceName=Default"), std::string::npos)
      << settings;
  const std::string log = ReadFileText(User("Log.Txt"));
  EXPECT_NE(log.find("Audio output chosen : "), std::string::npos) << log;
  ResetAudioOutputSettings();
}

TEST_F(ProgramTest, WithoutASkinStartUpEndsAfterItsMessage) {
  fs::remove_all(Home("Skins"));
  ScriptAnswers({0});
  EXPECT_EQ(RunVelto(), 1);  // a failed start-up says so to the shell
  const std::string& text = LastShownBox().text;
  EXPECT_TRUE(text.starts_with("Couldn't init fonts\n\n") && text.ends_with("Font.Vft is missing or damaged")) << text;
  EXPECT_EQ(GuiIsUp, 0);
  EXPECT_FALSE(TheRawMemory().IsAllocated());
}

// A record of the hooks that ran, in order.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

TEST_F(ProgramTest, ModulesStartInOrderAndAFailureEndsThoseStartedInReverse) {
  Calls().clear();
  // HARD (position 7) fails to start: the exits of 7 down to 0 run.
  for (FourCC code : kModuleOrder) {
    SetModuleHooks(
        code,
        [](FourCC phase) -> Outcome {
          Calls().push_back(phase == kPhaseHot ? "hot" : "cold");
          return Outcome::Done;
        },
        [] { Calls().push_back("exit"); });
  }
  SetModuleHooks(MakeCode("HARD"), [](FourCC phase) -> Outcome {
    Calls().push_back("hard");
    return OutcomeOf(phase == kPhaseCold);
  }, [] { Calls().push_back("hard exit"); });
  // "Continue Logging ?" Yes; then closes "Initialization B7 failed", which
  // the program's own box shows because the window is up by then.
  ScriptAnswers({0, 0});
  EXPECT_EQ(RunVelto(), 0);
  EXPECT_EQ(LastShownBox().text, "Initialization B7 failed");
  std::vector<std::string> expected(7, "cold");
  expected.push_back("hard");
  expected.insert(expected.end(), 13, "cold");
  expected.insert(expected.end(), 7, "hot");
  expected.push_back("hard");
  expected.push_back("hard exit");
  expected.insert(expected.end(), 7, "exit");
  EXPECT_EQ(Calls(), expected);
}

TEST_F(ProgramTest, FailedColdInitEndsStartUpWithoutStartingModules) {
  WriteFileText(Home("Data/Velto.Set"), "RamUsage=16000\r\nLogFileSize=64\r\n");  // a first session
  Calls().clear();
  SetModuleHooks(MakeCode("FUNC"), [](FourCC phase) -> Outcome {
    Calls().push_back(phase == kPhaseHot ? "hot" : "cold");
    return Outcome::Failed;
  }, nullptr);
  ScriptAnswers({0});
  EXPECT_EQ(RunVelto(), 1);  // a failed start-up says so to the shell
  EXPECT_EQ(LastShownBox().text, "Initialization failed");
  EXPECT_EQ(Calls(), std::vector<std::string>{"cold"});
  // Start-up never reached the interface, so the first session is not over.
  EXPECT_NE(ReadFileText(User("Velto.Set")).find("FirstUserSession=1"), std::string::npos);
}

TEST_F(ProgramTest, ExhaustingTheRawMemoryIsNotEnoughMemory) {
  SetModuleHooks(kKeyEditorButtonCode, [](FourCC phase) -> Outcome {
    if (phase == kPhaseCold) {
      std::size_t rest = 0;
      TheRawMemory().ReserveRest(&rest);
    }
    return Outcome::Done;
  }, nullptr);
  ScriptAnswers({0});
  EXPECT_EQ(RunVelto(), 1);  // a failed start-up says so to the shell
  EXPECT_EQ(LastShownBox().text, "Not enough memory");
}

TEST_F(ProgramTest, AModuleThatRunsOutOfProcessMemoryIsNotEnoughMemory) {
  SetModuleHooks(kKeyEditorButtonCode, [](FourCC phase) -> Outcome {
    if (phase == kPhaseCold) throw std::bad_alloc();
    return Outcome::Done;
  }, nullptr);
  ScriptAnswers({0});
  EXPECT_EQ(RunVelto(), 1);
  EXPECT_EQ(LastShownBox().text, "Not enough memory");
}

// The process's memory may run out in any step of the start, not only in a
// module's tables (under a 50 MB address space it was the main window's
// icon): each ends with the message and status 1, everything undone.
TEST_F(ProgramTest, ProcessMemoryRunningOutInAnyStartStepIsNotEnoughMemory) {
  using Step = bool (*)();
  using Action = void (*)();
  static Step realStep = nullptr;
  static Action realAction = nullptr;
  StartUpSeams& seams = TheStartUpSeams();
  const struct {
    const char* step;
    Step* stepSlot;
    Action* actionSlot;
  } cases[] = {{"main window", &seams.createMainWindow, nullptr},
               {"graphics", &seams.loadGraphics, nullptr},
               {"help", nullptr, &seams.loadHelp},
               {"first screen update", nullptr, &seams.updateScreen}};
  for (const auto& c : cases) {
    InstallProgramSeams();
    // The step does its work, then finds no memory for its last piece.
    if (c.stepSlot != nullptr) {
      realStep = *c.stepSlot;
      *c.stepSlot = []() -> bool {
        realStep();
        throw std::bad_alloc();
      };
    } else {
      realAction = *c.actionSlot;
      *c.actionSlot = [] {
        realAction();
        throw std::bad_alloc();
      };
    }
    ClearScriptedAnswers();
    ScriptAnswers({0, 0});  // "Continue Logging ?" Yes; the message OK
    EXPECT_EQ(RunVelto(), 1) << c.step;
    EXPECT_EQ(LastShownBox().text, "Not enough memory") << c.step;
    EXPECT_EQ(GuiIsUp, 0) << c.step;
    EXPECT_FALSE(TheRawMemory().IsAllocated()) << c.step;
    EXPECT_FALSE(platform::MainWindowIsOpen()) << c.step;
    EXPECT_TRUE(platform::InstanceLock::IsFree(platform::InstanceLock::DefaultPath())) << c.step;
  }
}

// An unreadable settings file never stops the program for good: on "Continue"
// start-up goes on past the graphics on the defaults, the bad file is kept
// aside, never overwritten, and the settings are written anew at the end.
TEST_F(ProgramTest, UnreadableSettingsAreKeptAsideAndTheProgramStartsOnDefaults) {
  // The user's settings "file" is a folder, which cannot be read.
  fs::create_directories(User("Velto.Set"));
  // The run is ended once the modules start, whatever the defaults would ask.
  SetModuleHooks(kKeyEditorButtonCode, [](FourCC phase) -> Outcome {
    if (phase == kPhaseCold) std::raise(SIGTERM);
    return Outcome::Done;
  }, nullptr);
  // "Couldn't open Velto.Set" OK, "Couldn't load settings. Continue ?" Yes,
  // where the bad file went OK.
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(RunVelto(), 128 + SIGTERM);
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  EXPECT_TRUE(fs::is_directory(User("Velto.Set.unreadable")));
  EXPECT_TRUE(fs::is_regular_file(User("Velto.Set")));
}

TEST_F(ProgramTest, RefusingToContinueAfterBadSettingsEndsAtOnce) {
  fs::create_directories(User("Velto.Set"));
  // "Couldn't open Velto.Set" is acknowledged, then the question answered No.
  ScriptAnswers({0, 1});
  EXPECT_EQ(RunVelto(), 1);  // a failed start-up says so to the shell
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  EXPECT_EQ(LastShownBox().text, "Couldn't load settings. Continue ?");
  EXPECT_FALSE(fs::exists(User("Log.Txt")));
}

TEST_F(ProgramTest, ASecondInstanceAsksAndNoLeavesTheFirstUntouched) {
  platform::InstanceLock first;
  ASSERT_TRUE(first.Acquire(platform::InstanceLock::DefaultPath()));
  ScriptAnswers({1});  // No
  EXPECT_EQ(RunVelto(), 1);  // a failed start-up says so to the shell
  EXPECT_NE(LastShownBox().text.find("Velto already active !"), std::string::npos);
  EXPECT_NE(LastShownBox().text.find("Continue Velto-startup ?"), std::string::npos);
  // The lock is the running instance's: no restart of the system would free it.
  EXPECT_EQ(LastShownBox().text.find("restart your system"), std::string::npos) << LastShownBox().text;
  EXPECT_FALSE(fs::exists(User("Log.Txt")));  // nothing started
  EXPECT_TRUE(first.IsHeld());
  EXPECT_FALSE(platform::InstanceLock::IsFree(platform::InstanceLock::DefaultPath()));
}

// A second instance the user lets start keeps its work in an auto-save file
// of its own: stopped while it asks at quitting, it saves to "Saved2.Vlt"
// and leaves the first instance's "Saved.Vlt" as it was.
TEST_F(ProgramTest, ASecondInstanceSavesItsWorkBesideTheFirstOnes) {
  platform::InstanceLock first;
  ASSERT_TRUE(first.Acquire(platform::InstanceLock::DefaultPath()));
  const fs::path projects = fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects";
  fs::create_directories(projects);
  std::ofstream(projects / "Saved.Vlt", std::ios::binary) << "the first one's";
  static BoxAnswer (*programBox)(const BoxRequest&) = nullptr;
  programBox = TheMessageBoxSeams().showBox;
  TheMessageBoxSeams().showBox = [](const BoxRequest& request) {
    if (std::string_view(request.text) == "Quitting ...") std::raise(SIGTERM);
    return programBox(request);
  };
  // "Continue Velto-startup ?" Yes, "Continue Logging ?" Yes, "Project to start with ?" New project
  ScriptAnswers({0, 0, 1});
  ChangeTheProjectThenClose();
  EXPECT_EQ(RunVelto(), 128 + SIGTERM);
  EXPECT_EQ(ReadFileText(projects / "Saved.Vlt"), "the first one's");
  ASSERT_TRUE(fs::exists(projects / "Saved2.Vlt"));
  EXPECT_EQ(ReadFileText(projects / "Saved2.Vlt").substr(0, 8), "VLT!SONG");
  EXPECT_TRUE(InstanceRuns(kFirstInstance));
  EXPECT_FALSE(InstanceRuns(2));  // its own lock went with it
  EXPECT_EQ(InstanceNumber(), kFirstInstance);
}

TEST_F(ProgramTest, AStopSignalDuringStartUpEndsThroughTheNormalShutDown) {
  SetModuleHooks(kKeyEditorButtonCode, [](FourCC phase) -> Outcome {
    if (phase == kPhaseCold) std::raise(SIGTERM);
    return Outcome::Done;
  }, nullptr);
  EXPECT_EQ(RunVelto(), 128 + SIGTERM);
  // Settings were read, so they are written back; the lock is free again.
  EXPECT_NE(ReadFileText(User("Velto.Set")).find("RamUsage=16000"), std::string::npos);
  EXPECT_TRUE(platform::InstanceLock::IsFree(platform::InstanceLock::DefaultPath()));
  EXPECT_FALSE(TheRawMemory().IsAllocated());
  // The handler is gone with the run: the signal's default action is back.
  struct sigaction now {};
  ::sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// A stop signal is no user: the question that waits is closed unanswered,
// the work goes to the auto-save file unasked, and the next start offers it
// back because the run did not end regularly.
TEST_F(ProgramTest, AStopSignalWhileQuitAsksSavesTheWorkUnaskedAndEnds) {
  static BoxAnswer (*programBox)(const BoxRequest&) = nullptr;
  programBox = TheMessageBoxSeams().showBox;
  TheMessageBoxSeams().showBox = [](const BoxRequest& request) {
    if (std::string_view(request.text) == "Quitting ...") std::raise(SIGTERM);
    return programBox(request);
  };
  ScriptAnswers({0, 1});  // "Continue Logging ?" Yes, "Project to start with ?" New project
  ChangeTheProjectThenClose();
  EXPECT_EQ(RunVelto(), 128 + SIGTERM);
  EXPECT_EQ(LastShownBox().text, "Quitting ...");
  const fs::path saved = fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects" / "Saved.Vlt";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(ReadFileText(saved).substr(0, 8), "VLT!SONG");
  EXPECT_NE(ReadFileText(User("Velto.Set")).find("RegularShutdown=0"), std::string::npos);
  EXPECT_TRUE(platform::InstanceLock::IsFree(platform::InstanceLock::DefaultPath()));
}

// A stop signal before the user could work (while the start-up runs, or
// while "Recover from last Auto Save ?" waits) leaves the auto-save an
// earlier run left untouched, and the next start offers it again.
TEST_F(ProgramTest, AStopSignalBeforeTheAutoSaveIsOfferedKeepsItForTheNextStart) {
  struct Case {
    const char* moment;
    FourCC module;      // raises the signal as this module starts hot, or
    const char* box;    // when this box is shown
  };
  const Case cases[] = {{"as a module starts", MakeCode("TOOL"), nullptr},
                        {"while the offer waits", 0, "Recover from last Auto Save ?"}};
  static const char* signalledBox = nullptr;
  static BoxAnswer (*programBox)(const BoxRequest&) = nullptr;
  programBox = TheMessageBoxSeams().showBox;
  const fs::path projects = fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects";
  const std::string earlierWork = "VLT!SONG the work of the run before";
  for (const Case& c : cases) {
    fs::create_directories(projects);
    WriteFileText(projects / "Saved.Vlt", earlierWork);
    fs::create_directories(User("Velto.Set").parent_path());
    WriteFileText(User("Velto.Set"), "RamUsage=16000\r\nLogFileSize=64\r\nShowLegal=0\r\nFirstUserSession=0\r\n"
                                     "RegularShutdown=0\r\n");
    test::ResetProgramSettings();
    // Only the signal ends this run: no close request waits in the queue.
    SetModuleHooks(MakeCode("TOOL"), [](FourCC) { return Outcome::Done; }, nullptr);
    if (c.module != 0) {
      SetModuleHooks(c.module, [](FourCC phase) -> Outcome {
        if (phase == kPhaseHot) std::raise(SIGTERM);
        return Outcome::Done;
      }, nullptr);
    }
    signalledBox = c.box;
    TheMessageBoxSeams().showBox = [](const BoxRequest& request) {
      if (signalledBox != nullptr && std::string_view(request.text) == signalledBox) std::raise(SIGTERM);
      return programBox(request);
    };
    ClearScriptedAnswers();
    ScriptAnswers({0});  // "Continue Logging ?" Yes
    EXPECT_EQ(RunVelto(), 128 + SIGTERM) << c.moment;
    EXPECT_EQ(ReadFileText(projects / "Saved.Vlt"), earlierWork) << c.moment;
    EXPECT_NE(ReadFileText(User("Velto.Set")).find("RegularShutdown=0"), std::string::npos) << c.moment;
  }
  TheMessageBoxSeams().showBox = programBox;
}

// A MixDown or wave save killed half-way left its hidden temporary file in a
// folder of the user's choosing and its note beside the settings: the start
// removes both, while what a process still running (another instance in the
// middle of a save) noted stays. The run's own saves leave no note behind.
TEST_F(ProgramTest, TheStartRemovesWhatAKilledSaveLeftAnywhere) {
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) std::_Exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  const fs::path elsewhere = home_.path() / "Mixes";
  const fs::path notes = User("Saving");
  fs::create_directories(elsewhere);
  fs::create_directories(notes);
  struct Save {
    pid_t writer;
    fs::path file;
    fs::path note;
  };
  const auto plant = [&](pid_t writer) {
    const std::string id = std::to_string(writer);
    const Save save{writer, elsewhere / (".take.wav." + id + "-abcdefgh.saving"), notes / (id + "-ijklmnop")};
    WriteFileText(save.file, "half a mix");
    fs::create_symlink(save.file, save.note);
    return save;
  };
  const Save killed = plant(gone);
  const Save running = plant(::getpid());  // this process runs: as another instance would
  AnswerNewProject();
  EXPECT_EQ(RunVelto(), 0);
  EXPECT_FALSE(fs::exists(killed.file));
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(killed.note)));
  EXPECT_TRUE(fs::exists(running.file));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(notes)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{running.note}) << "the settings saved at the end left no note";
}

TEST_F(ProgramTest, ShutDownIsSafeWithoutStartUp) {
  ShutDown();
  ShutDown();
  EXPECT_FALSE(TheRawMemory().IsAllocated());
}

}  // namespace
}  // namespace velto
