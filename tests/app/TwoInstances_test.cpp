// Two instances of the program, each a process of its own, on one project
// file: the second is told that the first has it open, and neither
// overwrites what the other saved. The first saves the song and runs on,
// saves it and quits, or quits without a change; then the second, which
// changed the song too, quits with "Save before Quit".
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramRun.h"
#include "ProgramSettingsReset.h"
#include "app/ProgramSeams.h"
#include "controls/filechooser/FileChooser.h"
#include "files/FilesSeams.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Project.h"
#include "platform/system/InstanceLock.h"
#include "shell/UserFunctions.h"
#include "support/FileText.h"
#include "support/WaitFor.h"

extern char** environ;

namespace velto::two_instances {
namespace {

namespace fs = std::filesystem;

enum class First { SavesAndRuns, SavesAndQuits, QuitsUnchanged };

constexpr std::int32_t kFirstTempo = 111000;
constexpr std::int32_t kSecondTempo = 122000;

// The instances tell each other how far they are by marker files.
fs::path Marker(const char* name) { return fs::path(std::getenv("HOME")) / name; }
void Mark(const char* name) { test::WriteFileText(Marker(name), "x"); }
bool Marked(const char* name) { return fs::exists(Marker(name)); }

fs::path SongPath() { return fs::path(std::getenv("HOME")) / "Songs" / "Song.Vlt"; }
fs::path OtherPath() { return fs::path(std::getenv("HOME")) / "Songs" / "Other.Vlt"; }

// The project's tempo as the file holds it (the 32 bits after "TMPO").
std::int32_t TempoInFile(const fs::path& path) {
  const std::string bytes = test::ReadFileText(path);
  const std::size_t at = bytes.find("TMPO");
  if (at == std::string::npos || at + 8 > bytes.size()) return -1;
  std::uint32_t tempo = 0;
  for (std::size_t i = at + 4; i < at + 8; ++i) tempo = (tempo << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<std::int32_t>(tempo);
}

// ---- The first instance, in a child process ----

enum class FirstStep { WaitForSecond, Save, WaitForEnd, Quit, Done };

class FirstUser final : public test::PacedUser<FirstStep> {
 public:
  explicit FirstUser(First how) : PacedUser(FirstStep::WaitForSecond, FirstStep::Quit, FirstStep::Done), how_(how) {}
  // What went wrong in this process, whose failures its parent cannot see.
  std::string fault;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case FirstStep::WaitForSecond:
        if (!test::MainScreenIsUp()) return;
        if (!Marked("first-open")) Mark("first-open");
        if (!Marked("second-open")) return;
        Advance(how_ == First::QuitsUnchanged ? FirstStep::Quit : FirstStep::Save, now);
        return;
      case FirstStep::Save:
        CurrentProject()->tempo = kFirstTempo;
        ScriptAnswers({0});  // "Song.Vlt already exists => Overwrite ?" Yes
        if (DoUserFunc(kSaveProjectCode) != Outcome::Done || ScriptedAnswersLeft() != 0) {
          fault = "the save asked \"" + LastShownBox().text + "\"";
        }
        Mark("first-saved");
        Advance(how_ == First::SavesAndRuns ? FirstStep::WaitForEnd : FirstStep::Quit, now);
        return;
      case FirstStep::WaitForEnd:
        if (Marked("second-done")) Advance(FirstStep::Quit, now);
        return;
      case FirstStep::Quit:
      case FirstStep::Done: return;
    }
  }
  First how_;
};

// The first instance runs in a process of its own, started from this test
// program afresh: it is told how it behaves and the folders of the test
// that started it (its own test would have new ones).
constexpr const char* kFirstMark = "VELTO_TEST_FIRST_INSTANCE";
constexpr const char* kSharedFolders[] = {"VELTO_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};

std::string Passed(const char* name) { return std::string("VELTO_TEST_FIRST_") + name; }

pid_t StartFirstInstance(First how) {
  std::vector<std::string> texts;
  // Not the shard of a split run: the one test must run there, whatever shard it falls in.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "VELTO_COVERAGE_DIR=", 19) != 0 && std::strncmp(*entry, "GTEST_", 6) != 0) {
      texts.emplace_back(*entry);
    }
  }
  texts.push_back(std::string(kFirstMark) + "=" + std::to_string(static_cast<int>(how)));
  for (const char* name : kSharedFolders) texts.push_back(Passed(name) + "=" + std::getenv(name));
  std::string self = fs::read_symlink("/proc/self/exe").string();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::vector<char*> arguments = {self.data(), filter.data(), nullptr};
  std::vector<char*> environment;
  for (std::string& text : texts) environment.push_back(text.data());
  environment.push_back(nullptr);
  pid_t child = -1;
  if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments.data(), environment.data()) != 0) return -1;
  return child;
}

// Runs the first instance, which writes the song while it starts and opens
// it; never returns. Its exit status is the program's, or 99 with the
// fault in the file "first-fault".
[[noreturn]] void RunFirstInstance(First how) {
  for (const char* name : kSharedFolders) ::setenv(name, std::getenv(Passed(name).c_str()), 1);
  test::WriteSongAtStart(SongPath());
  FirstUser user(how);
  const int result = test::RunProgramLookedAt(user, SongPath());
  if (user.gaveUp) user.fault = "gave up: " + user.screenWhenGivingUp;
  if (user.fault.empty()) ::_exit(result);
  test::WriteFileText(Marker("first-fault"), user.fault);
  ::_exit(99);
}

// ---- The second instance, in the test's process ----

enum class SecondStep { WaitForProject, WaitForFirst, SaveBeforeQuit, Quit, Done };

class SecondUser final : public test::PacedUser<SecondStep> {
 public:
  SecondUser(First how, pid_t first)
      : PacedUser(SecondStep::WaitForProject, SecondStep::Quit, SecondStep::Done), how_(how), first_(first) {}
  int firstStatus = -1;

  bool FirstEnded() {
    int status = 0;
    if (firstStatus < 0 && ::waitpid(first_, &status, WNOHANG) == first_) {
      firstStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return firstStatus >= 0;
  }

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case SecondStep::WaitForProject:
        if (!test::MainScreenIsUp()) return;
        Mark("second-open");
        Advance(SecondStep::WaitForFirst, now);
        return;
      case SecondStep::WaitForFirst:
        if (how_ == First::SavesAndRuns ? !Marked("first-saved") : !FirstEnded()) return;
        Advance(SecondStep::SaveBeforeQuit, now);
        return;
      case SecondStep::SaveBeforeQuit:
        CurrentProject()->tempo = kSecondTempo;
        // Where the save is sent when it may not go to the song's file.
        if (how_ != First::QuitsUnchanged) ScriptFileChoices({test::ProgramPathOf(OtherPath())});
        EXPECT_EQ(DoUserFunc(kQuitCode), Outcome::Done);
        Advance(SecondStep::Done, now);
        return;
      case SecondStep::Quit:
      case SecondStep::Done: return;
    }
  }
  First how_;
  pid_t first_;
};

// The texts of the program's boxes the second instance showed, each
// answered with its first button (OK, Yes, "Save before Quit").
std::vector<std::string>& BoxesShown() {
  static std::vector<std::string> texts;
  return texts;
}

class TwoInstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    test::ResetProgramSettings();
    test::ReadyProgramStart(std::getenv("VELTO_HOME"));
    test::WriteUserSettings("DisableMidi=1\r\n");
    // The song was written before the players were named: its player 0 stays.
    TheFilesSeams().redirectMidiPlayer = [](const char*, std::int32_t*) { return true; };
  }
  void TearDown() override {
    ClearScriptedAnswers();
    ClearScriptedFileChoices();
    ResetProgramSeams();
    test::ResetProgramSettings();
    ::unsetenv("SDL_VIDEODRIVER");
  }
};

TEST_F(TwoInstancesTest, TheSecondIsToldTheFirstHasTheSongOpenAndNeitherOverwritesTheOthersSave) {
  if (const char* how = std::getenv(kFirstMark)) RunFirstInstance(static_cast<First>(std::atoi(how)));
  const std::string song = "Song.Vlt";
  const std::string toldAtOpen = song + " is open in another Velto !\n\nSave your work on it here under another name.";
  const struct {
    First how;
    const char* what;
    std::string toldAtSave;  // the box after "Quitting ..."
    fs::path secondSavedTo;
    std::int32_t songTempo;  // what the song's file holds at the end
  } cases[] = {
      {First::SavesAndRuns, "the first saves and runs on",
       song + " is open in another Velto !\n\nSave this project under another name.", OtherPath(), kFirstTempo},
      {First::SavesAndQuits, "the first saves and quits",
       "Another Velto saved " + song + " since it was opened here !\n\nSave this project under another name.",
       OtherPath(), kFirstTempo},
      {First::QuitsUnchanged, "the first quits unchanged",
       song + " already exists => Overwrite ?", SongPath(), kSecondTempo},
  };
  for (const auto& c : cases) {
    fs::remove_all(SongPath().parent_path());
    for (const char* marker : {"first-open", "second-open", "first-saved", "second-done", "first-fault"}) {
      fs::remove(Marker(marker));
    }
    const pid_t first = StartFirstInstance(c.how);
    ASSERT_GT(first, 0) << c.what;

    // The second starts once the first shows the song it wrote, and holds it.
    const std::string songLock = platform::InstanceLock::ProjectFilePath(SongPath().string());
    if (!test::WaitFor([&] { return Marked("first-open"); })) {
      ADD_FAILURE() << c.what << ": the first instance never showed the song";
      ::kill(first, SIGKILL);
      ::waitpid(first, nullptr, 0);
      continue;
    }
    EXPECT_FALSE(platform::InstanceLock::IsFree(songLock)) << c.what;
    BoxesShown().clear();
    static BoxAnswer (*programBox)(const BoxRequest&) = nullptr;
    programBox = TheMessageBoxSeams().showBox;
    TheMessageBoxSeams().showBox = [](const BoxRequest& request) -> BoxAnswer {
      BoxesShown().emplace_back(request.text);
      return 0;
    };
    ClearScriptedAnswers();
    ScriptAnswers({0});  // before the window: "Velto already active ! ... Continue Velto-startup ?" Yes
    SecondUser user(c.how, first);
    EXPECT_EQ(test::RunProgramLookedAt(user, SongPath()), 0) << c.what;
    TheMessageBoxSeams().showBox = programBox;
    Mark("second-done");
    EXPECT_FALSE(user.gaveUp) << c.what << ": " << user.screenWhenGivingUp;
    EXPECT_TRUE(test::WaitFor([&] { return user.FirstEnded(); })) << c.what;
    if (!user.FirstEnded()) ::kill(first, SIGKILL);
    EXPECT_EQ(user.firstStatus, 0) << c.what << ": " << (Marked("first-fault") ? test::ReadFileText(Marker("first-fault")) : "");

    // The overwrite question names the whole path (or its end).
    const std::vector<std::string>& shown = BoxesShown();
    ASSERT_EQ(shown.size(), 3u) << c.what << ": " << testing::PrintToString(shown);
    EXPECT_EQ(shown[0], toldAtOpen) << c.what;
    EXPECT_EQ(shown[1], "Quitting ...") << c.what;
    EXPECT_TRUE(shown[2].ends_with(c.toldAtSave)) << c.what << ": " << shown[2];
    EXPECT_EQ(ScriptedFileChoicesLeft(), 0) << c.what;
    EXPECT_EQ(TempoInFile(SongPath()), c.songTempo) << c.what;
    EXPECT_EQ(TempoInFile(c.secondSavedTo), kSecondTempo) << c.what;
    EXPECT_EQ(fs::exists(OtherPath()), c.secondSavedTo == OtherPath()) << c.what;
  }
}

}  // namespace
}  // namespace velto::two_instances
