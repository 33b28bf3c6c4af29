// The display going away under the running program, on a virtual X server
// of the test's own: the program runs in a process of its own with a song,
// the user renames the song's composition (or records a take), and then the
// X server ends. The program must end by itself soon, with no sanitizer
// report, and keep the changed song (and the take) in the auto-save file that
// the next start offers back.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/Composition.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "model/objects/CurrentObjects.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"
#include "realtime/recording/Recording.h"
#include "shell/panel/ControlPanel.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"
#include "support/WaitFor.h"

namespace velto::display_loss_x11 {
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
        if (!test::MainScreenIsUp() || CurrentComposition() == nullptr || Waited(now) < 500) break;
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

constexpr std::uint8_t kTakenKey = 64;
constexpr Ticks kTakenSpacing = 480;
constexpr Ticks kTakenLength = 240;
constexpr int kTakenNotes = 3;

enum TakeStep { WaitToRecord, WaitForPlay, PlayNotes, WaitForTheLoss, TakeQuit, TakeDone };

// Starts a MIDI recording once the song is on the screen, plays three notes
// into it (as the on-screen keys do, at the player's present position) and
// tells the test through `told`, the recording still running.
class RecordingUser final : public test::PacedUser<TakeStep> {
 public:
  explicit RecordingUser(int told) : PacedUser(WaitToRecord, TakeQuit, TakeDone), told_(told) {}

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitToRecord:
        if (!test::MainScreenIsUp() || CurrentComposition() == nullptr || Waited(now) < 500) break;
        if (Succeeded(SetRecord(kRecordMidi))) Advance(WaitForPlay, now);
        break;
      case WaitForPlay:
        if (IsPlaying()) Advance(PlayNotes, now);
        break;
      case PlayNotes: {
        const Ticks first = std::max(PublishedPlayerPositions().tickCounter, RecordStart());
        for (int i = 0; i < kTakenNotes; ++i) {
          const Ticks at = first + i * kTakenSpacing;
          RecordUserEvent(kNoteEvent, MakePlayerId(kMidiPlayerKind, 0), at, MidiWord(0x90, kTakenKey, 100),
                          0xFFFFFFFFu);
          RecordUserEvent(kNoteEvent, MakePlayerId(kMidiPlayerKind, 0), at + kTakenLength,
                          MidiWord(0x90, kTakenKey, 0), 0xFFFFFFFFu);
        }
        if (!IsRecording() || ::write(told_, "R", 1) != 1) break;
        Advance(WaitForTheLoss, now);
        break;
      }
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
  // The recovered take: its notes of the taken key, their spacing and
  // lengths, and whether a part of the shown composition plays it.
  int takenNotes = 0;
  std::vector<Ticks> takenTimes;
  std::vector<std::uint32_t> takenLengths;
  bool takePlayed = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForRecovery:
        if (!test::MainScreenIsUp() || CurrentComposition() == nullptr) break;
        question = LastShownBox().text;
        shownName = CurrentComposition()->name;
        NoteTheTake();
        Advance(NextQuit, now);
        break;
      default: break;
    }
  }

  void NoteTheTake() {
    for (const Sequence* sequence = CurrentProject()->sequences; sequence != nullptr; sequence = sequence->Next()) {
      if (std::string(sequence->name) != "Recording") continue;
      for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
        if (e->type != kNoteEvent || MidiWordByte(e->data, 1) != kTakenKey) continue;
        ++takenNotes;
        takenTimes.push_back(e->position);
        takenLengths.push_back(e->length);
      }
      for (const Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) {
        if (part->composition == CurrentComposition()) takePlayed = true;
      }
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

// Runs the program on `song` in a process of its own as `User`, its error
// stream going to `errors`; `told` hears when the user did its part. Never
// returns.
template <class User>
[[noreturn]] void RunProgramAs(const fs::path& song, const fs::path& errors, int told) {
  if (std::FILE* stream = std::freopen(errors.c_str(), "w", stderr); stream == nullptr) std::_Exit(2);
  User user(told);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  test::RunProgramWithUser(user, song);
  // Reached only when the program ended as usual: the display never went.
  std::_Exit(user.gaveUp ? 3 : 4);
}

class DisplayLossOnX11 : public test::ProgramOnX11 {
 protected:
  // Runs the program as `User` and ends the X server once the user did its
  // part; then the program must end by itself, soundly, saying where the
  // work went.
  template <class User>
  void LoseTheDisplayUnder() {
    const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Tune.Vlt";
    const fs::path errors = fs::path(std::getenv("HOME")) / "errors.txt";
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      RunProgramAs<User>(song, errors, pipe[1]);
    }
    ::close(pipe[1]);
    const bool acted = ByteArrives(pipe[0], test::kGenerousLimit);
    ::close(pipe[0]);
    server_.reset();  // the X server ends under the program
    int status = 0;
    const bool ended = EndsWithin(child, status, test::kGenerousLimit);
    const std::string said = test::ReadFileText(errors);
    ASSERT_TRUE(acted) << "the user never got to act; the program said:\n" << said;
    ASSERT_TRUE(ended) << "the program ran on without its display; it said:\n" << said;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << "status " << status << "\n" << said;
    EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
    EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
    EXPECT_NE(said.find("the display closed; the project is kept in"), std::string::npos) << said;
  }
};

TEST_F(DisplayLossOnX11, TheProgramKeepsTheWorkInTheAutoSaveAndEndsWhenItsDisplayCloses) {
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  LoseTheDisplayUnder<RenamingUser>();
  if (HasFatalFailure()) return;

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

// A take under way when the display goes is kept, whole and without a
// question, in a new part of the song, and comes back with the auto-save.
TEST_F(DisplayLossOnX11, ATakeUnderWayIsKeptInTheAutoSaveWhenTheDisplayCloses) {
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  LoseTheDisplayUnder<RecordingUser>();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(StartServer());
  ReturningUser next;
  ScriptAnswers({0});  // "Recover from last Auto Save ?" -> Yes
  EXPECT_EQ(test::RunProgramLookedAt(next, fs::path()), 0);
  EXPECT_EQ(next.question, "Recover from last Auto Save ?");
  ASSERT_EQ(next.takenNotes, kTakenNotes) << "the take's notes are in a sequence \"Recording\"";
  for (int i = 1; i < kTakenNotes; ++i) {
    EXPECT_EQ(next.takenTimes[static_cast<std::size_t>(i)] - next.takenTimes[static_cast<std::size_t>(i - 1)],
              kTakenSpacing);
  }
  for (const std::uint32_t length : next.takenLengths) EXPECT_EQ(length, static_cast<std::uint32_t>(kTakenLength));
  EXPECT_TRUE(next.takePlayed) << "a part of the song plays the take";
}

}  // namespace
}  // namespace velto::display_loss_x11
