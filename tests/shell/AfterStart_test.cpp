#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/filechooser/FileChooser.h"
#include "ShellFixture.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/files/FolderReferences.h"
#include "kernel/system/Instances.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/PathHost.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Wave.h"
#include "platform/system/InstanceLock.h"
#include "shell/run/AfterStart.h"
#include "shell/commands/ShellCommands.h"
#include "shell/run/WorkKeeper.h"
#include "support/FileText.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

class FirstProjectTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UserFunctionsForSoundObjects(TheSoundObjectSeams());
    DeleteProject(project());
    SetCurrentProjectPointer(nullptr);
    FirstUserSession = 0;
    CommandLineProject[0] = '\0';
    SetLastProjectFile(nullptr);
  }
  void TearDown() override {
    RegularShutdown = kShutdownRegular;
    ResetShellStartSeams();
    ShellTest::TearDown();
  }
  static void WriteAutoSaveFile() {
    char saved[256];
    AutoSaveFilePath(saved);
    const std::string host = ToOsPath(saved);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary) << "not a project";
  }
};

TEST_F(FirstProjectTest, WithoutAnyProjectFileTheAnswerNewProjectMakesASong) {
  for (const int answer : {1, -1}) {  // "New project", or Escape
    Answers().push_back(answer);
    EXPECT_TRUE(ChooseFirstProject());
    EXPECT_TRUE(Showed("Project to start with ?"));
    ASSERT_NE(CurrentProject(), nullptr);
    ASSERT_NE(CurrentComposition(), nullptr);
    EXPECT_EQ(CurrentComposition()->type, kSongComposition);
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
  }
}

TEST_F(FirstProjectTest, TheAutoSaveIsOfferedOnlyAfterAnIrregularEnd) {
  WriteAutoSaveFile();
  for (const std::int32_t shutdown : {kShutdownRegular, 0}) {
    Boxes().clear();
    RegularShutdown = shutdown;
    Answers().push_back(1);  // No: go on
    Answers().push_back(1);  // New project
    EXPECT_TRUE(ChooseFirstProject());
    EXPECT_EQ(Showed("Recover from last Auto Save ?"), shutdown == 0);
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
  }
}

// The run journal tells the start how the last run ended: a crash or a kill
// (the journal left behind) offers the auto-save even when the settings say
// the last end was regular (they are written only at a regular end); a
// crash inside a plug-in has that plug-in marked bad first. The start writes
// its own journal at once.
TEST_F(FirstProjectTest, TheRunJournalOffersTheWorkOfACrashAndNamesThePlugInThatCrashed) {
  static std::vector<std::string> marked;
  marked.clear();
  ShellStartSeams seams = TheShellStartSeams();
  seams.markCrashedPlugIn = [](const char* library) {
    marked.emplace_back(library);
    return true;
  };
  InstallShellStartSeams(seams);
  WriteAutoSaveFile();
  const std::string journal = RunJournalPath();
  const struct {
    const char* left;  // null: no journal
    platform::LastRunEnd end;
    std::vector<std::string> marked;
  } cases[] = {
      {nullptr, platform::LastRunEnd::Regular, {}},
      {"running\n", platform::LastRunEnd::Killed, {}},
      {"crashed\n", platform::LastRunEnd::Crashed, {}},
      {"crashed\n/home/u/.vst/Broken.so\n", platform::LastRunEnd::Crashed, {"/home/u/.vst/Broken.so"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left != nullptr ? c.left : "no journal");
    marked.clear();
    Boxes().clear();
    std::filesystem::remove(journal);
    if (c.left != nullptr) std::ofstream(journal, std::ios::binary) << c.left;
    const platform::LastRun last = TakeOverRunJournal();
    EXPECT_EQ(last.end, c.end);
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(platform::ReadCrashJournal(journal).end, platform::LastRunEnd::Killed) << "this run's journal is written";
    RegularShutdown = kShutdownRegular;
    Answers().push_back(1);  // No: go on
    Answers().push_back(1);  // New project
    EXPECT_TRUE(ChooseFirstProject(last.end == platform::LastRunEnd::Regular));
    EXPECT_EQ(Showed("Recover from last Auto Save ?"), c.left != nullptr);
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
    platform::DisarmCrashJournal(false);
    EXPECT_FALSE(std::filesystem::exists(journal)) << "a regular end removes it";
  }
}

// The recovered auto-save is the program's own file, not the user's: saving
// the recovered work asks where it goes, and the next start does not offer
// the auto-save as the last project.
TEST_F(FirstProjectTest, ARecoveredAutoSaveIsNeverTheLastProjectFile) {
  NewProject(kSongComposition);
  ASSERT_EQ(SaveProjectToAutoSave(), Outcome::Done);
  DeleteProject(CurrentProject());
  SetCurrentProjectPointer(nullptr);
  RegularShutdown = 0;
  Answers().push_back(0);  // Yes: recover
  EXPECT_TRUE(ChooseFirstProject());
  EXPECT_TRUE(Showed("Recover from last Auto Save ?"));
  ASSERT_NE(CurrentProject(), nullptr);
  EXPECT_STREQ(LastProjectFile, "");
  DeleteProject(CurrentProject());
  SetCurrentProjectPointer(nullptr);
}

// A second instance keeps its own auto-save file. One left behind by an
// instance that no longer runs is offered: "Later" keeps it for the next
// start, "Delete" removes it, "Recover" opens it and keeps it as a backup;
// the file of an instance that still runs is never offered.
class LaterInstanceTest : public FirstProjectTest {
 protected:
  void TearDown() override {
    SetInstanceNumber(kFirstInstance);
    FirstProjectTest::TearDown();
  }
  static std::filesystem::path SaveAsInstance(int instance) {
    SetInstanceNumber(instance);
    NewProject(kSongComposition);
    EXPECT_EQ(SaveProjectToAutoSave(), Outcome::Done);
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
    SetInstanceNumber(kFirstInstance);
    char saved[256];
    AutoSaveFilePathOf(instance, saved);
    return ToOsPath(saved);
  }
  static bool Offered() { return Showed("A second Velto ended without saving its work.\n\nRecover Saved2.Vlt ?"); }
};

TEST_F(LaterInstanceTest, ItsLeftAutoSaveIsOfferedUntilRecoveredOrDeleted) {
  const struct {
    int answer;  // 0 Recover, 1 Later, 2 Delete
    bool opened, fileStays, backupMade;
  } cases[] = {{0, true, false, true}, {1, false, true, false}, {2, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::filesystem::path saved = SaveAsInstance(2);
    std::filesystem::path backup = saved;
    backup.replace_extension(".Vltb");
    std::filesystem::remove(backup);
    Boxes().clear();
    Answers().push_back(c.answer);
    if (!c.opened) Answers().push_back(1);  // "Project to start with ?": New project
    EXPECT_TRUE(ChooseFirstProject());
    EXPECT_TRUE(Offered());
    ASSERT_NE(CurrentProject(), nullptr);
    EXPECT_EQ(std::string(CurrentProject()->path).ends_with("Saved2.Vlt"), c.opened);
    EXPECT_EQ(std::filesystem::exists(saved), c.fileStays);
    EXPECT_EQ(std::filesystem::exists(backup), c.backupMade);
    EXPECT_STREQ(LastProjectFile, "");
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
    std::filesystem::remove(saved);
  }
}

TEST_F(LaterInstanceTest, TheFileOfAnInstanceThatStillRunsIsNotOffered) {
  const std::filesystem::path saved = SaveAsInstance(2);
  platform::InstanceLock running;
  ASSERT_TRUE(running.Acquire(InstanceLockPath(2)));
  Answers().push_back(1);  // New project
  EXPECT_TRUE(ChooseFirstProject());
  EXPECT_FALSE(Offered());
  EXPECT_TRUE(std::filesystem::exists(saved));
  DeleteProject(CurrentProject());
  SetCurrentProjectPointer(nullptr);
}

// A file at this instance's own name is a leftover too: whatever the answer,
// the next auto-save of this instance must not overwrite it.
TEST_F(LaterInstanceTest, ItsOwnLeftAutoSaveIsNeverOverwritten) {
  const std::filesystem::path saved = SaveAsInstance(2);
  std::filesystem::path backup = saved;
  backup.replace_extension(".Vltb");
  SetInstanceNumber(2);
  Answers().push_back(1);  // Later
  Answers().push_back(1);  // New project
  EXPECT_TRUE(ChooseFirstProject());
  EXPECT_TRUE(Offered());
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_EQ(ReadFileText(backup).substr(0, 8), "VLT!SONG");
  DeleteProject(CurrentProject());
  SetCurrentProjectPointer(nullptr);
}

// Only the first instance offers "Saved.Vlt" back: beside it, the file is
// the running first instance's.
TEST_F(LaterInstanceTest, ALaterInstanceLeavesTheFirstOnesAutoSaveAlone) {
  WriteAutoSaveFile();
  RegularShutdown = 0;
  SetInstanceNumber(2);
  Answers().push_back(1);  // New project
  EXPECT_TRUE(ChooseFirstProject());
  EXPECT_FALSE(Showed("Recover from last Auto Save ?"));
  DeleteProject(CurrentProject());
  SetCurrentProjectPointer(nullptr);
}

// A project named on the command line that cannot be opened is named in a
// message, never dropped without a word; the program goes on to the choice
// of a project.
TEST_F(FirstProjectTest, ACommandLineProjectThatCannotOpenSaysWhy) {
  const test::TempFolder folder;
  const std::filesystem::path loop = folder.path() / "Loop.Vlt";
  std::filesystem::create_symlink(loop, loop);
  const std::string missing = (folder.path() / "Missing.Vlt").string();
  const std::string longName = (folder.path() / (std::string(300, 'a') + ".Vlt")).string();
  const auto programPath = [](const std::string& host) {
    char path[256];
    HostToProgramPath(host.c_str(), path);
    return std::string(path);
  };
  // The user's own path, with slashes, its last 48 characters when longer.
  const auto asTheUserKnowsIt = [](const std::string& host) {
    return host.size() > 48 ? "..." + host.substr(host.size() - 48) : host;
  };
  const struct {
    std::string argument;
    std::string message;
    bool asksForAProject;  // the project dialog comes up (and is cancelled)
  } cases[] = {
      {missing, "Couldn't find " + asTheUserKnowsIt(missing), true},
      {loop.string(), "Couldn't find " + asTheUserKnowsIt(loop.string()), false},
      {longName, "Couldn't open " + ShownPath(programPath(longName).c_str()) + ": the name is longer than 255 characters",
       true},
  };
  for (const auto& c : cases) {
    char program[] = "velto";
    std::vector<char*> argv = {program, const_cast<char*>(c.argument.c_str())};
    SetCommandLine(2, argv.data());
    ASSERT_NE(InitFolderReferences(), 0);
    Boxes().clear();
    Answers().push_back(0);  // the message
    Answers().push_back(1);  // New project
    if (c.asksForAProject) ScriptFileChoices({""});
    EXPECT_TRUE(ChooseFirstProject());
    EXPECT_EQ(ScriptedFileChoicesLeft(), 0) << c.argument;
    EXPECT_TRUE(Showed(c.message)) << c.message << " / " << (Boxes().empty() ? "" : Boxes().front());
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
  }
  SetCommandLine(0, nullptr);
  ASSERT_NE(InitFolderReferences(), 0);
}

// The first session opens the song the build ships, quietly, and it plays
// through the sampler alone: every track has a patch whose wave sounds, and
// no MIDI player is needed.
TEST_F(FirstProjectTest, TheFirstSessionOpensTheShippedSongWhichNeedsNoMidiInstrument) {
  const std::filesystem::path projects = std::filesystem::path(std::getenv("VELTO_HOME")) / "Projects";
  std::filesystem::create_directories(projects);
  std::filesystem::copy_file(std::filesystem::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt",
                             projects / "Startup.Vlt");
  FirstUserSession = -1;
  EXPECT_TRUE(ChooseFirstProject());
  FirstUserSession = 0;
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  Project* song = CurrentProject();
  ASSERT_NE(song, nullptr);
  const Composition* composition = CurrentComposition();
  ASSERT_NE(composition, nullptr);
  EXPECT_STREQ(composition->name, "Demo Song");
  EXPECT_TRUE(ProjectMatchesItsFile()) << "opened and left as it was, it would ask at quitting";
  EXPECT_EQ(composition->cycle, -1);
  EXPECT_GT(composition->rightLocator, composition->leftLocator);
  std::uint8_t midiPlayers[kMidiPlayerCount / 8];
  EXPECT_EQ(CollectUsedPlayerIds(song, kMidiPlayerKind, -1, 0, midiPlayers), 0);
  int tracks = 0;
  for (const Part* part = composition->parts; part != nullptr; part = part->Next(), ++tracks) {
    ASSERT_NE(part->sequence, nullptr);
    SCOPED_TRACE(part->sequence->name);
    EXPECT_NE(part->sequence->events, nullptr);
    const PlayerId player = PartPlayer(part);
    ASSERT_EQ(PlayerKindOf(player), kPatchKind);
    const Patch* patch = song->slots.patches[PlayerIndexOf(player)];
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(patch->wave, nullptr);
    const auto* samples = reinterpret_cast<const std::int16_t*>(patch->wave->Samples());
    const std::int32_t frames = WaveFrameCount(patch->wave);
    EXPECT_GT(frames, 1000);
    EXPECT_GT(*std::max_element(samples, samples + frames), 4000) << "the wave is too quiet to hear";
  }
  EXPECT_GE(tracks, 4);
  char inputPlayer[256];
  PlayerName(song->midiInputPlayer, inputPlayer, 0);
  EXPECT_STREQ(inputPlayer, "E-Piano") << "a keyboard plays the piano, and the panel says so";
}

// Work kept without asking (a stop signal, the display closing) is kept
// only once the main loop runs: a project on the screen before it is not
// the user's work of this run, and saving it would replace the auto-save an
// earlier run left for this start to offer; the shutdown state stays as
// the last run left it.
TEST_F(FirstProjectTest, WorkIsKeptUnaskedOnlyOnceTheMainLoopRuns) {
  struct Case {
    std::int32_t shutdown;
    bool kept;
    std::int32_t shutdownAfter;
  };
  for (const Case c : {Case{kShutdownRegular, false, kShutdownRegular}, Case{0, false, 0},
                       Case{kShutdownRunning, true, 0}}) {
    SCOPED_TRACE(c.shutdown);
    WriteAutoSaveFile();
    NewProject(kSongComposition);
    std::snprintf(CurrentComposition()->name, sizeof CurrentComposition()->name, "%s", "Renamed");
    RegularShutdown = c.shutdown;
    EXPECT_EQ(KeepWorkUnasked(), c.kept);
    EXPECT_EQ(RegularShutdown, c.shutdownAfter);
    char saved[256];
    AutoSaveFilePath(saved);
    const std::string text = ReadFileText(ToOsPath(saved));
    EXPECT_EQ(text.find("Renamed") != std::string::npos, c.kept) << "the auto-save holds the renamed song";
    EXPECT_EQ(text == "not a project", !c.kept) << "the earlier run's auto-save stays";
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
  }
}

// "x.Vlt.bak" names the backup, not the x.Vlt its name begins with.
TEST_F(FirstProjectTest, TheCommandLineProjectIsTakenAsGiven) {
  const test::TempFolder folder;
  const std::filesystem::path project = folder.path() / "x.Vlt";
  std::ofstream(project, std::ios::binary) << "not a project";
  const std::string backup = project.string() + ".bak";
  char program[] = "velto";
  std::vector<char*> argv = {program, const_cast<char*>(backup.c_str())};
  SetCommandLine(2, argv.data());
  ASSERT_NE(InitFolderReferences(), 0);
  char expected[256];
  HostToProgramPath(backup.c_str(), expected);
  EXPECT_STREQ(CommandLineProject, expected);
  SetCommandLine(0, nullptr);
  ASSERT_NE(InitFolderReferences(), 0);
}

}  // namespace
}  // namespace velto::test
