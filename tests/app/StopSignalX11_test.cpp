// A stop signal (SIGTERM) ends the program within moments wherever it
// waits: while the system's own box asks a question before the interface
// is up, and while a lesson plays. The program ends through its normal
// path: the settings are written, and no box stays on the screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "kernel/base/OsClock.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/MidiPlayerTable.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/player/OutputRings.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "shell/lessons/LessonScript.h"
#include "shell/panel/ControlPanel.h"
#include "support/FileText.h"
#include "support/WaitFor.h"
// Last: the X headers they bring define names the program uses.
#if VELTO_HAVE_XTEST
#include "ToolsMenuWalk.h"
#endif
#if VELTO_HAVE_X11
#include "XServerLook.h"
#endif

namespace velto::stop_signal_x11 {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long the program may take from the signal to its end: the wait sees
// the signal within a second; the rest is the normal end (settings written,
// windows closed) on a loaded machine under the sanitizers.
constexpr auto kEndGuard = std::chrono::seconds(8);

class StopSignalOnX11 : public test::ProgramOnX11 {
 protected:
  void SetUp() override {
    ProgramOnX11::SetUp();
    if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  }
};

#if VELTO_HAVE_X11

// Where the system has no box of its own to show (no fonts on a bare X
// server), SDL asks the "zenity" dialog program: the test's own stands in
// for it, a dialog that waits for an answer nobody gives and notes its
// process number.
class WaitingDialogProgram {
 public:
  WaitingDialogProgram() {
    fs::create_directories(folder_);
    const fs::path program = folder_ / "zenity";
    test::WriteFileText(program, "#!/bin/sh\necho $$ > '" + PidFile().string() + ".part'\nmv '" +
                                     PidFile().string() + ".part' '" + PidFile().string() + "'\nexec sleep 600\n");
    fs::permissions(program, fs::perms::owner_all);
    if (const char* path = std::getenv("PATH")) path_ = path;
    ::setenv("PATH", (folder_.string() + ":" + path_).c_str(), 1);
  }
  ~WaitingDialogProgram() {
    ::setenv("PATH", path_.c_str(), 1);
    if (const pid_t left = Pid(); left > 0 && Runs()) ::kill(left, SIGKILL);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  WaitingDialogProgram(const WaitingDialogProgram&) = delete;
  WaitingDialogProgram& operator=(const WaitingDialogProgram&) = delete;

  fs::path PidFile() const { return folder_ / "dialog.pid"; }
  pid_t Pid() const {
    std::ifstream in(PidFile());
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  // Whether the dialog's process still runs (and is not a zombie).
  bool Runs() const {
    const pid_t pid = Pid();
    if (pid <= 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return static_cast<bool>(stat >> number >> name >> state) && state != "Z";
  }

 private:
  fs::path folder_ = fs::path(std::getenv("HOME")) / "DialogProgram";
  std::string path_;
};

// How long one look at the server may wait for its answers.
constexpr auto kLookLimit = std::chrono::seconds(2);

// Sends SIGTERM to this process once the system's box is up (on the X
// server, or as the dialog program), and notes when. A box it cannot find
// in time still gets the signal: the program would wait for its answer
// for good, and the test with it.
class BoxWatcher {
 public:
  static constexpr const char* kBoxTitle = "Got A Question";

  BoxWatcher(const std::string& display, const WaitingDialogProgram& dialog)
      : look_(display), thread_([this, &dialog] {
          seen = look_.Connected() && test::WaitFor([&] {
                   return stopWatching_.load() || look_.ShowsWindowTitled(kBoxTitle, kLookLimit).value_or(false) ||
                          dialog.Runs();
                 }) && !stopWatching_.load();
          if (stopWatching_.load()) return;
          signalledAt = Clock::now();
          ::kill(::getpid(), SIGTERM);
        }) {}
  ~BoxWatcher() {
    stopWatching_ = true;
    Join();
  }
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  std::atomic<bool> seen{false};
  Clock::time_point signalledAt{};

 private:
  test::XServerLook look_;
  std::atomic<bool> stopWatching_{false};
  std::thread thread_;
};

TEST_F(StopSignalOnX11, ASignalWhileTheSystemBoxAsksClosesItAndEndsTheProgramNormally) {
  // Logging was on when the last run ended: before the interface is up the
  // program asks "Continue Logging ?" in a box of the system's.
  test::WriteUserSettings("LogFileSize=64\r\n");
  const fs::path settings = test::UserSettingsFolder() / "Velto.Set";
  const auto writtenBefore = fs::file_size(settings);
  const WaitingDialogProgram dialog;
  int status = -1;
  Clock::time_point ended;
  {
    BoxWatcher watcher(server_->Display(), dialog);
    status = test::RunProgramWith({});
    ended = Clock::now();
    watcher.Join();
    ASSERT_TRUE(watcher.seen) << "no box of the system's (nor its dialog program) was seen: the program was signalled anyway";
    EXPECT_LT(ended - watcher.signalledAt, kEndGuard) << "the program ended soon after the signal";
  }
  EXPECT_EQ(status, 128 + SIGTERM);
  // The modules had carved their areas from the memory the end released,
  // with no run and so no module's exit between: nothing may point there.
  EXPECT_EQ(MidiPlayerAt(0), nullptr) << "the MIDI player records outlived their memory";
  EXPECT_EQ(TheAudioEngine().spare.data, nullptr) << "the engine's buffers outlived their memory";
  EXPECT_FALSE(ScheduledEventRing().IsAttached()) << "the output rings outlived their memory";
  test::XServerLook look(server_->Display());
  EXPECT_TRUE(test::WaitFor([&] { return look.ShowsWindowTitled(BoxWatcher::kBoxTitle, kLookLimit) == false; }))
      << "the box stayed (or the server stopped answering)";
  EXPECT_FALSE(dialog.Runs()) << "the dialog program was left waiting";
  // The normal end wrote the settings; the question nobody answered left
  // the log setting as it was.
  const std::string written = test::ReadFileText(settings);
  EXPECT_GT(written.size(), writtenBefore) << written;
  EXPECT_NE(written.find("LogFileSize=64"), std::string::npos) << written;
}

#endif

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum LessonStepOfUser { ChooseLessons, PickLesson, Watching, Stopped, Quit, Done };

// Opens the Teacher from the Tools menu, starts the long lesson, and sends
// SIGTERM while it plays.
class StoppingUser final : public test::PacedUser<LessonStepOfUser> {
 public:
  explicit StoppingUser(const Hand& hand) : PacedUser(ChooseLessons, Quit, Done), hand_(hand) {}
  Clock::time_point signalledAt{};
  bool signalled = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ChooseLessons:
        if (Walked(way_.Go(hand_, now), now)) Advance(PickLesson, now);
        break;
      case PickLesson: {
        const Chooser* list = test::ShownLessonList(Waited(now));
        if (list == nullptr) break;
        test::ClickListRow(hand_, *list, 0);
        Advance(Watching, now);
        break;
      }
      case Watching:
        // The list has gone: the lesson plays.
        if (dynamic_cast<Chooser*>(FocusIactor) != nullptr || Waited(now) < 2000) break;
        signalledAt = Clock::now();
        signalled = true;
        ::kill(::getpid(), SIGTERM);
        Advance(Stopped, now);
        break;
      default: break;
    }
  }
  const Hand& hand_;
  test::WayToToolsCommand way_{kLessonsCode};
};

TEST_F(StopSignalOnX11, ASignalWhileALessonPlaysEndsTheProgramWithoutWaitingForTheLesson) {
  const Hand hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  // A lesson of ten minutes: the pointer moves, and the end is far away.
  const fs::path lessons = fs::path(std::getenv("VELTO_HOME")) / "Lessons";
  fs::create_directories(lessons);
  LessonScript script;
  LessonStep move;
  move.command = LessonCommand::kMovePointer;
  move.y = 100;
  move.x = 100;
  LessonStep end;
  end.time = 10 * 60 * 1000;
  end.command = LessonCommand::kEnd;
  ASSERT_TRUE(script.Append(move) && script.Append(end));
  const std::vector<std::uint8_t> bytes = SerializeLesson(script);
  std::ofstream(lessons / "Long.Lsn", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\nRamUsage=64000\r\n");
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Stopped.Vlt";
  test::WriteSongAtStart(song);
  StoppingUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  const int status = test::RunProgramLookedAt(user, song);
  const Clock::time_point ended = Clock::now();
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp;
  ASSERT_TRUE(user.signalled) << "the lesson was playing";
  EXPECT_LT(ended - user.signalledAt, kEndGuard) << "the program ended soon after the signal";
  EXPECT_EQ(status, 128 + SIGTERM);
}

#endif

}  // namespace
}  // namespace velto::stop_signal_x11
