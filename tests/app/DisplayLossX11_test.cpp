// The display going away under the running program, on a virtual X server
// of the test's own: the program runs in a process of its own with a song,
// the user renames the song's composition, and then the X server ends. The
// program must end by itself soon, with no sanitizer report, and keep the
// changed song in the auto-save file that the next start offers back.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "kernel/messages/MessageBox.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "shell/panel/ControlPanel.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"
#include "support/WaitFor.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChangedName = "Kept on close";

enum Step { WaitForSong, Rename, WaitForTheEnd, Quit, Done };

// Renames the composition once the song is on the screen and tells the test
// through `told`; then waits for the display to go.
class RenamingUser final : public test::PacedUser<Step> {
 public:
  explicit RenamingUser(int told) : PacedUser(WaitForSong, Quit, Done), told_(told) {}

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForSong:
        if (CurrentComposition() == nullptr || !TheControlPanel().built || Waited(now) < 500) break;
        Advance(Rename, now);
        break;
      case Rename:
        std::snprintf(CurrentComposition()->name, sizeof CurrentComposition()->name, "%s", kChangedName);
        if (::write(told_, "R", 1) != 1) break;
        Advance(WaitForTheEnd, now);
        break;
      default: break;
    }
  }

  int told_;
};

enum NextStep { WaitForRecovery, NextQuit, NextDone };

// At the next start: answers "Recover from last Auto Save ?" with Yes (a
// scripted answer) and notes the name of the composition it then shows.
class ReturningUser final : public test::PacedUser<NextStep> {
 public:
  ReturningUser() : PacedUser(WaitForRecovery, NextQuit, NextDone) {}
  std::string question;
  std::string shownName;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForRecovery:
        if (CurrentComposition() == nullptr || !TheControlPanel().built) break;
        question = LastShownBox().text;
        shownName = CurrentComposition()->name;
        Advance(NextQuit, now);
        break;
      default: break;
    }
  }
};

// True once a byte came through `fd` within the limit.
bool ByteArrives(int fd, std::chrono::milliseconds limit) {
  pollfd watched{fd, POLLIN, 0};
  char byte = 0;
  return ::poll(&watched, 1, static_cast<int>(limit.count())) == 1 && ::read(fd, &byte, 1) == 1;
}

// The process's end within the limit; false (and the process killed) when
// it did not end by itself.
bool EndsWithin(pid_t child, int& status, std::chrono::milliseconds limit) {
  const bool ended = test::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, limit);
  if (ended) return true;
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return false;
}

// Runs the program on `song` in a process of its own, its error stream
// going to `errors`; `told` hears of the renaming. Never returns.
[[noreturn]] void RunRenamingProgram(const fs::path& song, const fs::path& errors, int told) {
  if (std::FILE* stream = std::freopen(errors.c_str(), "w", stderr); stream == nullptr) std::_Exit(2);
  RenamingUser user(told);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  test::RunProgramWithUser(user, song);
  // Reached only when the program ended as usual: the display never went.
  std::_Exit(user.gaveUp ? 3 : 4);
}

class DisplayLossOnX11 : public test::ProgramOnX11 {};

TEST_F(DisplayLossOnX11, TheProgramKeepsTheWorkInTheAutoSaveAndEndsWhenItsDisplayCloses) {
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Tune.Vlt";
  const fs::path errors = fs::path(std::getenv("HOME")) / "errors.txt";
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe[0]);
    RunRenamingProgram(song, errors, pipe[1]);
  }
  ::close(pipe[1]);
  const bool renamed = ByteArrives(pipe[0], test::kGenerousLimit);
  ::close(pipe[0]);
  server_.reset();  // the X server ends under the program
  int status = 0;
  const bool ended = EndsWithin(child, status, test::kGenerousLimit);
  const std::string said = test::ReadFileText(errors);
  ASSERT_TRUE(renamed) << "the song never showed; the program said:\n" << said;
  ASSERT_TRUE(ended) << "the program ran on without its display; it said:\n" << said;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << "status " << status << "\n" << said;
  EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
  EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
  EXPECT_NE(said.find("the display closed; the project is kept in"), std::string::npos) << said;

  const fs::path autoSave = fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects" / "Saved.Vlt";
  ASSERT_TRUE(fs::exists(autoSave));
  EXPECT_NE(test::ReadFileText(autoSave).find(kChangedName), std::string::npos) << "the auto-save holds the new name";
  // The run counts as irregular: the next start offers the auto-save back.
  EXPECT_NE(test::ReadFileText(test::UserSettingsFolder() / "Velto.Set").find("RegularShutdown=0"), std::string::npos);

  ASSERT_TRUE(StartServer());
  ReturningUser next;
  ScriptAnswers({0});  // "Recover from last Auto Save ?" -> Yes
  EXPECT_EQ(test::RunProgramLookedAt(next, fs::path()), 0);
  EXPECT_EQ(next.question, "Recover from last Auto Save ?");
  EXPECT_EQ(next.shownName, kChangedName);
}

}  // namespace
}  // namespace velto
