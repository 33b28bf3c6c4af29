// What a new user meets, on a virtual X server of the test's own: the real
// program's window gets its keys through the X server, as from a keyboard.
// The program folder holds the FastKeys the build ships.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "app/ProgramSeams.h"
#include "gui/events/InputWatch.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/files/Path.h"
#include "model/base/UserFuncCodes.h"
#include "platform/window/Display.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/files/PathHost.h"
#include "kernel/StartUp.h"
#include "files/projects/ProjectFiles.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Project.h"
#include "platform/window/MainWindow.h"
#include "shell/Modules.h"
#include "shell/RunProgram.h"
#include "shell/UserFunctions.h"
#include "shell/Splash.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"
#include "support/WaitFor.h"
#include "support/XvfbServer.h"

#if VELTO_HAVE_X11
#include "support/XUser.h"
#endif

namespace velto::new_user_under_x {
namespace {

namespace fs = std::filesystem;

class NewUserUnderX : public test::ProgramOnX11 {
 protected:
  void SetUp() override {
    ProgramOnX11::SetUp();
    if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
    home_ = std::getenv("VELTO_HOME");
    fs::create_directories(home_ / "Data");
    for (const char* shipped : {"Startup.Fky", "Legal.Txt", "Help.Txt"}) {
      fs::copy_file(fs::path(VELTO_APP_DIR) / "Data" / shipped, home_ / "Data" / shipped,
                    fs::copy_options::overwrite_existing);
    }
  }

  // A user past the first session and the licence, without sound.
  static void WriteSettings() {
    fs::create_directories(test::UserSettingsFolder());
    test::WriteFileText(test::UserSettingsFolder() / "Velto.Set",
                        "RamUsage=16000\r\nLogFileSize=0\r\nShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\n");
  }

  static int RunVelto(const fs::path& project = {}) {
    char name[] = "velto";
    std::string argument = project.string();
    char* argv[] = {name, argument.data()};
    return WinMain(project.empty() ? 1 : 2, argv);
  }

  fs::path home_;
};

// The commands the keys should reach, each counting its calls (on the
// program's thread) instead of running.
struct Watched {
  FourCC code;
  std::atomic<int> calls{0};
  UserFuncAction action = nullptr;  // the command's own, put back after the run
};
std::array<Watched, 10>& WatchedCommands() {
  static std::array<Watched, 10> watched{{{kTogglePlayStopCode}, {kPlayCode}, {kStopRewindCode},
                                           {kPositionAtCompositionStartCode}, {kRecordCode}, {kUndoLastEditCode},
                                           {kSaveProjectCode}, {kSaveProjectAsCode}, {kKeyEditorCode},
                                           {kToggleCycleCode}}};
  return watched;
}
Watched* WatchedOf(FourCC code) {
  for (Watched& w : WatchedCommands()) {
    if (w.code == code) return &w;
  }
  return nullptr;
}

TEST_F(NewUserUnderX, TheShippedFastKeysRunTheirCommandsFromTheKeyboard) {
#if !VELTO_HAVE_X11
  GTEST_SKIP() << "built without the X11 client library";
#else
  WriteSettings();
  for (Watched& w : WatchedCommands()) w.calls = 0;
  // Once every module has started (and installed its commands), the watched
  // commands only count.
  // The user's song, made by the program itself while it starts (the object
  // memory exists only then), is opened from the command line.
  static fs::path song;
  song = fs::path(std::getenv("HOME")) / "Song.Vlt";
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> Outcome {
    if (phase != kPhaseHot) return Outcome::Done;
    NewProject(kSongComposition);
    char path[256];
    HostToProgramPath(song.c_str(), path);
    if (!Succeeded(SaveProject(path))) return Outcome::Failed;
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
    SetLastProjectFile(nullptr);
    for (Watched& w : WatchedCommands()) {
      w.action = UserFuncActionOf(w.code);
      SetUserFuncAction(w.code, [](FourCC code) { WatchedOf(code)->calls.fetch_add(1); });
    }
    return Outcome::Done;
  }, nullptr);
  // The song is as it was opened, so quitting has nothing to ask. Should
  // it ask, the answer keeps the run from waiting. The last box shown is
  // this run's own, not an earlier test's.
  ScriptAnswers({0});
  OsMessageBox("Before the run");
  ScriptAnswers({1});  // "Quitting ..." -> Quit without Save

  struct Key {
    KeySym sym;
    unsigned modifiers;
    FourCC code;
  };
  static constexpr Key kKeys[] = {
      {XK_space, 0, kTogglePlayStopCode},
      {XK_KP_Enter, 0, kPlayCode},
      {XK_KP_0, 0, kStopRewindCode},
      {XK_KP_Decimal, 0, kPositionAtCompositionStartCode},
      {XK_r, 0, kRecordCode},
      {XK_z, ControlMask, kUndoLastEditCode},
      {XK_s, ControlMask, kSaveProjectCode},
      {XK_s, ControlMask | ShiftMask, kSaveProjectAsCode},
      {XK_e, ControlMask, kKeyEditorCode},
      {XK_KP_Divide, 0, kToggleCycleCode},
  };
  std::atomic<int> reached{0};
  std::string title;  // the window's, read by the keyboard's thread
  std::thread keyboard([&] {
    test::XUser user(server_->Display());
    const bool found = user.Connected() && test::WaitFor([&] { return user.FindWindow(); });
    for (const Key& key : kKeys) {
      if (!found) break;
      const std::atomic<int>& calls = WatchedOf(key.code)->calls;
      // Keys pressed while the splash waits end the wait; press until the
      // command ran.
      const bool ran = test::WaitFor([&] {
        user.Press(key.sym, key.modifiers);
        return test::WaitFor([&] { return calls.load() > 0; }, std::chrono::milliseconds(300));
      });
      if (!ran) break;
      reached.fetch_add(1);
    }
    // The title follows the project on the loop's next POLL.
    test::WaitFor([&] { return user.Title() == "Velto - Song.Vlt"; });
    title = user.Title();
    if (reached.load() != static_cast<int>(std::size(kKeys))) {
      ::kill(::getpid(), SIGTERM);  // a stop signal ends the run that the keys could not
      return;
    }
    user.Press(XK_q, ControlMask);  // Quit: nothing changed, so nothing is asked
  });
  EXPECT_EQ(RunVelto(song), 0);
  keyboard.join();
  for (Watched& w : WatchedCommands()) SetUserFuncAction(w.code, w.action);
  EXPECT_EQ(title, "Velto - Song.Vlt");
  EXPECT_EQ(reached.load(), static_cast<int>(std::size(kKeys)));
  for (const Watched& w : WatchedCommands()) EXPECT_GE(w.calls.load(), 1) << w.code;
  EXPECT_NE(LastShownBox().text, "Quitting ...") << "the song did not change, yet quitting asked";
#endif
}

// The program waits for the user: the screen is up to date and nothing is
// queued (counted on the program's thread each time its loop rests). The
// splash's time passes in the same wait, but the first-run dialogs come
// after it: those rests are not counted.
std::atomic<int>& RestCount() {
  static std::atomic<int> count{0};
  return count;
}
void CountedRest(std::uint32_t) {
  if (!SplashIsOpen()) RestCount().fetch_add(1);
}

// The shipped demo lies in the program folder, which is not the user's: a
// user who opens it and quits at once is asked nothing; one who saves it
// with Control+S finds it in the user's Projects folder (the program
// folder's file stays as shipped), and quitting then asks nothing either.
// Control+S is pressed again only when the program has rested twice since
// the last press without starting the save: a second save of the file
// just written would rightly ask whether to overwrite it.
TEST_F(NewUserUnderX, TheShippedDemoIsSavedIntoTheUsersProjectsAndNothingIsAskedAtQuitting) {
#if !VELTO_HAVE_X11
  GTEST_SKIP() << "built without the X11 client library";
#else
  WriteSettings();
  fs::create_directories(home_ / "Projects");
  const fs::path demo = home_ / "Projects" / "Startup.Vlt";
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", demo, fs::copy_options::overwrite_existing);
  const std::string shipped = test::ReadFileText(demo);
  const fs::path saved = fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects" / "Startup.Vlt";
  fs::remove(saved);
  // The save command counts its starts, then saves.
  static std::atomic<int> saves{0};
  static UserFuncAction realSave = nullptr;
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> Outcome {
    if (phase != kPhaseHot) return Outcome::Done;
    realSave = UserFuncActionOf(kSaveProjectCode);
    SetUserFuncAction(kSaveProjectCode, [](FourCC code) {
      saves.fetch_add(1);
      realSave(code);
    });
    return Outcome::Done;
  }, nullptr);
  TheInputWatch().resting = CountedRest;
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "saved first" : "quit at once");
    ScriptAnswers({0});
    OsMessageBox("Before the run");  // the last box shown is this run's own
    ScriptAnswers({1});  // should quitting ask: "Quit without Save"
    // The last run's window stays on the server until it has taken in that
    // the run's connection closed; keys sent to it would go nowhere.
    test::XUser watcher(server_->Display());
    ASSERT_TRUE(test::WaitFor([&] { return !watcher.FindWindow(); })) << "the last run's window stays";
    bool titled = false, savedThere = false;
    std::atomic<bool> ended{false};
    std::thread keyboard([&] {
      test::XUser user(server_->Display());
      titled = user.Connected() &&
               test::WaitFor([&] { return user.FindWindow() && user.Title() == "Velto - Startup.Vlt"; });
      if (!titled) {
        ::kill(::getpid(), SIGTERM);
        return;
      }
      if (save) {
        const bool started = test::WaitFor([&] {
          const int rests = RestCount().load();
          user.Press(XK_s, ControlMask);
          test::WaitFor([&] { return saves.load() > 0 || RestCount().load() > rests + 2; });
          return saves.load() > 0;
        });
        savedThere = started && test::WaitFor([&] { return fs::exists(saved); });
      }
      // A key pressed while the window is still taking the focus can be
      // lost, as a user's would: pressed again until the program has ended.
      const bool quit = test::WaitFor([&] {
        user.Press(XK_q, ControlMask);
        return test::WaitFor([&] { return ended.load(); }, std::chrono::milliseconds(1000));
      });
      if (!quit) ::kill(::getpid(), SIGTERM);  // a stop signal ends the run the keys could not
    });
    saves = 0;
    EXPECT_EQ(RunVelto(demo), 0);
    ended = true;
    keyboard.join();
    SetUserFuncAction(kSaveProjectCode, realSave);
    EXPECT_EQ(saves.load(), save ? 1 : 0) << "a second save asks to overwrite the first";
    EXPECT_TRUE(titled);
    EXPECT_EQ(savedThere, save);
    EXPECT_NE(LastShownBox().text, "Quitting ...") << "nothing changed, yet quitting asked";
    EXPECT_EQ(test::ReadFileText(demo), shipped) << "the program folder's demo stays as shipped";
  }
  TheInputWatch().resting = nullptr;
  EXPECT_EQ(test::ReadFileText(saved).substr(0, 8), "VLT!SONG");
  const std::string settings = test::ReadFileText(test::UserSettingsFolder() / "Velto.Set");
  EXPECT_NE(settings.find("LastProjectFile=" + test::ProgramPathOf(saved)), std::string::npos) << settings;
#endif
}

#if VELTO_HAVE_X11
// One stage of the first run: waits until the program rests showing
// something new, keeps the picture for people to look at, and answers.
struct Stage {
  const char* picture;
  KeySym answer;
  unsigned modifiers;
};

bool ReachStage(test::XUser& user, std::vector<std::uint32_t>& shown, const Stage& stage) {
  int height = 0, width = 0;
  std::vector<std::uint32_t> now, before;
  // New, and the same over two rests of the program: the dialog is drawn whole.
  const bool changed = test::WaitFor([&] {
    const int rests = RestCount().load();
    if (rests == 0) return false;
    now = user.Pixels(height, width);
    const bool settled = !now.empty() && now != shown && now == before;
    before = now;
    if (settled) return true;
    test::WaitFor([&] { return RestCount().load() > rests; });
    return false;
  });
  if (!changed) return false;
  shown = now;
  std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
  test::XUser::SaveBmp(shown, height, width, std::string(VELTO_TEST_PICTURE_DIR) + "/" + stage.picture + ".Bmp");
  user.Press(stage.answer, stage.modifiers);
  return true;
}
#endif

// A new user's first start, answered from the keyboard only: the licence
// (Enter agrees), the Desktop Settings (Escape: no shortcuts), the project to
// start with (N: a new one), and Quit, which asks nothing about the new
// project left as it was made. Each dialog is kept as a picture.
TEST_F(NewUserUnderX, TheFirstRunDialogsAreAnsweredFromTheKeyboard) {
#if !VELTO_HAVE_X11
  GTEST_SKIP() << "built without the X11 client library";
#else
  fs::create_directories(test::UserSettingsFolder());
  test::WriteFileText(test::UserSettingsFolder() / "Velto.Set",
                      "RamUsage=16000\r\nLogFileSize=0\r\nShowLegal=1\r\nShowReadMe=0\r\nFirstUserSession=1\r\n"
                      "DisableAudio=1\r\nHighPriorityRefusalTold=1\r\n");
  RestCount() = 0;
  TheInputWatch().resting = CountedRest;
  static constexpr Stage kStages[] = {
      {"FirstRunLicence", XK_Return, 0},
      {"FirstRunDesktopSettings", XK_Escape, 0},
      {"FirstRunProjectToStartWith", XK_n, 0},
      {"FirstRunMainScreen", XK_q, ControlMask},  // Quit
  };
  std::atomic<int> reached{0};
  std::thread user([&] {
    test::XUser x(server_->Display());
    std::vector<std::uint32_t> shown;
    if (x.Connected() && test::WaitFor([&] { return x.FindWindow(); })) {
      for (const Stage& stage : kStages) {
        if (!ReachStage(x, shown, stage)) break;
        reached.fetch_add(1);
      }
    }
    // A stop signal ends the run that the keys could not.
    if (reached.load() != static_cast<int>(std::size(kStages))) ::kill(::getpid(), SIGTERM);
  });
  EXPECT_EQ(RunVelto(), 0);
  user.join();
  TheInputWatch().resting = nullptr;
  EXPECT_EQ(reached.load(), static_cast<int>(std::size(kStages)));
  EXPECT_NE(LastShownBox().text, "Quitting ...") << "nothing was made, yet quitting asked";
  const std::string settings = test::ReadFileText(test::UserSettingsFolder() / "Velto.Set");
  EXPECT_NE(settings.find("ShowLegal=0"), std::string::npos) << settings;
  EXPECT_FALSE(fs::exists(fs::path(std::getenv("HOME")) / "Desktop" / "Velto.desktop"));
#endif
}

}  // namespace
}  // namespace velto::new_user_under_x
