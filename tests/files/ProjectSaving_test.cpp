// Saving never loses the previous good file: backups, failed saves, the
// auto-save and error files, and opening that fails or is cancelled.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "files/FilesFixture.h"
#include "files/audio/AudioFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/base/OsClock.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Undo.h"
#include "realtime/player/Player.h"
#include "support/FileSizeLimit.h"
#include "support/SoundFileFixture.h"

namespace velto::test {
namespace {

class ProjectSavingTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    MakeComposition(kSongComposition, "Song");
  }
  // Leaves no temporary file of a save behind in the folder.
  void ExpectNoLeftovers() {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      EXPECT_EQ(entry.path().string().find(".saving"), std::string::npos) << entry.path();
    }
  }
  void AddEffect() { ASSERT_NE(SetMixerSlotPlugin(project(), 0, 0, 0, kTestEffect, nullptr), nullptr); }
};

TEST_F(ProjectSavingTest, OverwritingAsksAndKeepsTheOldFileAsTheBackup) {
  WriteBytesTo(HostPathOf("Song.Vlt"), {1, 2, 3});
  WriteBytesTo(HostPathOf("Song.Vltb"), {9});
  Answer({0});
  ASSERT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
  EXPECT_NE(Shown().front().find("already exists => Overwrite ?"), std::string::npos);
  EXPECT_EQ(Bytes(HostPathOf("Song.Vltb")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Bytes(HostPathOf("Song.Vlt"))[0], 'V');
  EXPECT_STREQ(project()->path, PathOf("Song.Vlt").c_str());
  ExpectNoLeftovers();
}

// A save killed at each of its last steps (the child process ends there
// without any clean-up, as after kill -9): the project's name holds the old
// file or the new one, never nothing, and the next start removes the dead
// save's temporary file.
class KilledSaveTest : public ProjectSavingTest, public ::testing::WithParamInterface<SaveStep> {
 protected:
  static SaveStep& StopAt() {
    static SaveStep step = SaveStep::Written;
    return step;
  }
  static void DieAt(SaveStep step) {
    if (step == StopAt()) std::_Exit(0);
  }
  std::vector<std::filesystem::path> Leftovers() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      if (entry.path().string().ends_with(".saving")) found.push_back(entry.path());
    }
    return found;
  }
};

TEST_P(KilledSaveTest, LeavesTheOldOrTheNewProjectAtItsName) {
  const std::vector<std::uint8_t> old = {1, 2, 3};
  WriteBytesTo(HostPathOf("Song.Vlt"), old);
  StopAt() = GetParam();
  EXPECT_EXIT(
      {
        WatchSaveSteps(DieAt);
        Answer({0});
        IgnoreOutcome(SaveProject(PathOf("Song.Vlt").c_str()), "the child ends inside the save");
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<std::uint8_t> atName = Bytes(HostPathOf("Song.Vlt"));
  if (GetParam() == SaveStep::InPlace) {
    ASSERT_FALSE(atName.empty());
    EXPECT_EQ(atName[0], 'V');
    EXPECT_TRUE(Leftovers().empty());
  } else {
    EXPECT_EQ(atName, old);
    EXPECT_EQ(Leftovers().size(), 1u) << "the dead save's temporary file";
  }
  if (GetParam() != SaveStep::Written) {
    EXPECT_EQ(Bytes(HostPathOf("Song.Vltb")), old);
  }

  SetLastProjectFile(PathOf("Song.Vlt").c_str());
  RemoveLeftoversOfKilledSaves();
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(Bytes(HostPathOf("Song.Vlt")), GetParam() == SaveStep::InPlace ? atName : old);
  SetLastProjectFile("");
}

INSTANTIATE_TEST_SUITE_P(EachStep, KilledSaveTest,
                         ::testing::Values(SaveStep::Written, SaveStep::BackupKept, SaveStep::InPlace));

// The same with real kills: a child process saves over and over and is
// killed with SIGKILL at moments spread over its saves. Whenever it dies,
// the project's name holds a whole project, and the leftovers of the dead
// saves go at the next start.
TEST_F(ProjectSavingTest, AKillAtAnyMomentLeavesAWholeProjectAtItsName) {
  Sequence* sequence = NewSequence(project(), "Long");
  ASSERT_NE(sequence, nullptr);
  sequence->length = kEndless;
  for (int i = 0; i < 20000; ++i) AddNote(sequence, i * 10, 60 + i % 12);
  const std::string path = PathOf("Song.Vlt");
  ASSERT_EQ(SaveProject(path.c_str()), Outcome::Done);
  std::mt19937 random(36);
  for (int kill = 0; kill < 12; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        Answer({0});  // "already exists => Overwrite ?" Yes
        IgnoreOutcome(SaveProject(path.c_str()), "the child is killed while it saves");
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 120)(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    Project* atName = ReadProject(path.c_str());
    ASSERT_NE(atName, nullptr) << "after kill " << kill << ": " << (Shown().empty() ? "" : Shown().back());
    DeleteProject(atName);
  }
  SetLastProjectFile(path.c_str());
  RemoveLeftoversOfKilledSaves();
  SetLastProjectFile("");
  ExpectNoLeftovers();
}

// A full folder (here a file size limit, "File too large" to the system)
// fails a project or wave save with the system's reason behind the
// program's text, and the file at the name stays as it was.
TEST_F(ProjectSavingTest, AFullFolderSaysWhyAndKeepsTheOldFile) {
  Sequence* sequence = NewSequence(project(), "Long");
  ASSERT_NE(sequence, nullptr);
  for (int i = 0; i < 2000; ++i) AddNote(sequence, i * 10, 60 + i % 12);
  WriteBytesTo(HostPathOf("Song.Vlt"), {1, 2, 3});
  Answer({0});  // "already exists => Overwrite ?" Yes
  {
    const FileSizeLimit full(4096);
    EXPECT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Failed);
  }
  EXPECT_TRUE(WasShown("Write error in Song.Vlt (File too large)")) << (Shown().empty() ? "" : Shown().back());
  EXPECT_EQ(Bytes(HostPathOf("Song.Vlt")), (std::vector<std::uint8_t>{1, 2, 3}));

  WriteBytesTo(HostPathOf("Take.Wav"), {4, 5, 6});
  Wave* take = NewWave(project(), "Take", 8192);
  ASSERT_NE(take, nullptr);
  {
    const FileSizeLimit full(4096);
    EXPECT_EQ(WriteAudioSaveOrTell(*take, test::SavePlanFor(PathOf("Take.Wav").c_str(), MakeCode("WAV"))),
              Outcome::Failed);
  }
  EXPECT_TRUE(WasShown("Save audio file not ok (File too large)")) << (Shown().empty() ? "" : Shown().back());
  EXPECT_EQ(Bytes(HostPathOf("Take.Wav")), (std::vector<std::uint8_t>{4, 5, 6}));
  ExpectNoLeftovers();
}

TEST_F(ProjectSavingTest, TheTemporaryFileOfARunningSaveStays) {
  // This process runs: a file named as its own save's stays where it is.
  const std::string own = ".Song.Vlt." + std::to_string(::getpid()) + "-abcdefgh.saving";
  WriteBytesTo(HostPathOf(own), {1});
  WriteBytesTo(HostPathOf(".Song.Vlt.notapid.saving"), {1});
  SetLastProjectFile(PathOf("Song.Vlt").c_str());
  RemoveLeftoversOfKilledSaves();
  SetLastProjectFile("");
  EXPECT_TRUE(std::filesystem::exists(HostPathOf(own)));
  EXPECT_TRUE(std::filesystem::exists(HostPathOf(".Song.Vlt.notapid.saving")));
}

TEST_F(ProjectSavingTest, NoToOverwritingWritesNothing) {
  WriteBytesTo(HostPathOf("Song.Vlt"), {1, 2, 3});
  Answer({1});
  EXPECT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Failed);
  EXPECT_EQ(Bytes(HostPathOf("Song.Vlt")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists(HostPathOf("Song.Vltb")));
  EXPECT_STREQ(project()->path, "");
}

TEST_F(ProjectSavingTest, AFailedSaveLeavesTheTargetAndBackupAsTheyWere) {
  AddEffect();
  WriteBytesTo(HostPathOf("Song.Vlt"), {1, 2, 3});
  WriteBytesTo(HostPathOf("Song.Vltb"), {9});
  FailEffectWrites() = true;
  Answer({0});
  EXPECT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Failed);
  EXPECT_TRUE(WasShown("Write error"));
  EXPECT_EQ(Bytes(HostPathOf("Song.Vlt")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Bytes(HostPathOf("Song.Vltb")), (std::vector<std::uint8_t>{9}));
  EXPECT_STREQ(project()->path, "");
  ExpectNoLeftovers();
  // The shared file and its buffer are free again: the next save works.
  FailEffectWrites() = false;
  Answer({0});
  EXPECT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
}

TEST_F(ProjectSavingTest, AutoSaveNeverAsksKeepsNoBackupAndLeavesThePath) {
  std::strcpy(project()->path, "Mine.Vlt");
  char autoSave[256];
  AutoSaveFilePath(autoSave);
  EXPECT_NE(std::string(autoSave).find("Velto\\Projects\\Saved.Vlt"), std::string::npos);
  project()->lastSaveTime = 0;
  ASSERT_EQ(AutoSave('A'), Outcome::Done);
  ASSERT_EQ(AutoSave('A'), Outcome::Done);
  EXPECT_TRUE(Shown().empty());
  const std::filesystem::path folder = folder_.path() / "userdata" / "Velto" / "Projects";
  EXPECT_TRUE(std::filesystem::exists(folder / "Saved.Vlt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Saved.Vltb"));
  EXPECT_STREQ(project()->path, "Mine.Vlt");
  EXPECT_NE(project()->lastSaveTime, 0u);
}

// The background save keeps the work in the auto-save file without touching
// the project: its undo, its path and its saved state stay, and it writes
// only a state it has not written yet.
TEST_F(ProjectSavingTest, KeepingTheWorkWritesTheAutoSaveOnlyForNewWorkAndLeavesTheProjectAsItWas) {
  const std::filesystem::path saved = folder_.path() / "userdata" / "Velto" / "Projects" / "Saved.Vlt";
  std::strcpy(project()->path, "Mine.Vlt");
  project()->lastSaveTime = 5;
  Composition* song = project()->compositions;
  TakeUndoSnapshot(project(), song, false, "Rename");
  std::strcpy(song->name, "Changed");

  ASSERT_EQ(KeepWorkInAutoSave(), Outcome::Done);
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(project()->undo.kind, MakeCode("ARNG")) << "the user can still undo";
  EXPECT_STREQ(project()->path, "Mine.Vlt");
  EXPECT_EQ(project()->lastSaveTime, 5u) << "the reminder of the user's own save still counts";
  EXPECT_TRUE(Shown().empty());
  char autoSave[256];
  AutoSaveFilePath(autoSave);
  ASSERT_EQ(OpenProject(autoSave), Outcome::Done);
  EXPECT_STREQ(CurrentProject()->compositions->name, "Changed") << "the kept file holds the work";

  std::filesystem::remove(saved);
  ASSERT_EQ(KeepWorkInAutoSave(), Outcome::Done);
  EXPECT_FALSE(std::filesystem::exists(saved)) << "an opened project as it was read is not written";
  std::strcpy(CurrentProject()->compositions->name, "Again");
  ASSERT_EQ(KeepWorkInAutoSave(), Outcome::Done);
  ASSERT_TRUE(std::filesystem::exists(saved));
  std::filesystem::remove(saved);
  ASSERT_EQ(KeepWorkInAutoSave(), Outcome::Done);
  EXPECT_FALSE(std::filesystem::exists(saved)) << "the same state is not written twice";
  ExpectNoLeftovers();
}

// Keeping the work when no one may be asked (in the background, or as the
// display closes) keeps a changed wave of an audio file without a question:
// its samples go into the kept file, and the wave, its link and the user's
// file stay as they were, still to be saved by the user's own save.
TEST_F(ProjectSavingTest, KeepingTheWorkKeepsAChangedWaveWithoutAskingOrTouchingItsFile) {
  const std::vector<std::uint8_t> original = {1, 2, 3};
  WriteBytesTo(HostPathOf("Kick.wav"), original);
  Wave* wave = NewWave(project(), "Kick", 8);
  const std::int16_t changed[4] = {11, -22, 33, -44};
  std::memcpy(wave->Samples(), changed, sizeof changed);
  std::strcpy(wave->sourcePath, PathOf("Kick.wav").c_str());
  wave->flags |= kWaveChanged;
  Patch* patch = NewPatch(project(), false);
  patch->wave = wave;
  LinkPatch(project(), patch);
  Answer({0, 0});  // were anything asked, "Original file"

  for (const auto& [how, keep] : {std::pair{"in the background", +[] { return KeepWorkInAutoSave(); }},
                                  std::pair{"as the display closes", +[] { return SaveProjectUnasked(); }}}) {
    SCOPED_TRACE(how);
    ASSERT_EQ(keep(), Outcome::Done);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    EXPECT_EQ(Answers().size(), 2u);
    EXPECT_STREQ(wave->sourcePath, PathOf("Kick.wav").c_str());
    EXPECT_NE(wave->flags & kWaveChanged, 0);
    EXPECT_EQ(Bytes(HostPathOf("Kick.wav")), original);
    char autoSave[256];
    AutoSaveFilePath(autoSave);
    Project* kept = ReadProject(autoSave);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->patches->wave, nullptr);
    EXPECT_STREQ(kept->patches->wave->sourcePath, "");
    ASSERT_EQ(kept->patches->wave->dataSize, 8);
    EXPECT_EQ(std::memcmp(kept->patches->wave->Samples(), changed, sizeof changed), 0);
    Shown().clear();
  }
}

// A project the object check finds at fault is kept all the same, in the
// error file beside the auto-save, so the last good auto-save stays; the
// fault's code is left for the caller to tell the user, and a sound project
// goes to the auto-save again.
TEST_F(ProjectSavingTest, KeepingTheWorkOfAProjectAtFaultWritesTheErrorFileAndSparesTheAutoSave) {
  const std::filesystem::path projects = folder_.path() / "userdata" / "Velto" / "Projects";
  std::strcpy(project()->compositions->name, "Good");
  ASSERT_EQ(KeepWorkInAutoSave(), Outcome::Done);
  ASSERT_TRUE(std::filesystem::exists(projects / "Saved.Vlt"));
  const std::vector<std::uint8_t> goodAutoSave = Bytes(projects / "Saved.Vlt");

  Wave* stray = NewWave(nullptr, "Stray", 2);  // held by no list: the check's wave count is off
  ASSERT_NE(stray, nullptr);
  std::strcpy(project()->compositions->name, "AtFault");
  ASSERT_EQ(KeepWorkInAutoSave(), Outcome::Done);
  EXPECT_EQ(KeptWorkFault(), 110);
  EXPECT_TRUE(Shown().empty()) << "the caller tells the user, once";
  EXPECT_EQ(Bytes(projects / "Saved.Vlt"), goodAutoSave) << "the good auto-save is not replaced";
  ASSERT_TRUE(std::filesystem::exists(projects / "Error.Vlt"));
  FreeModelObject(stray);

  char error[256];
  ErrorFilePath(error);
  ASSERT_EQ(OpenProject(error), Outcome::Done);
  EXPECT_STREQ(CurrentProject()->compositions->name, "AtFault") << "the work is in the error file";
  std::strcpy(CurrentProject()->compositions->name, "Sound");
  ASSERT_EQ(KeepWorkInAutoSave(), Outcome::Done);
  EXPECT_EQ(KeptWorkFault(), 0);
  EXPECT_NE(Bytes(projects / "Saved.Vlt"), goodAutoSave) << "a sound project goes to the auto-save again";
  ExpectNoLeftovers();
}

// "New Project": Cancel keeps the project; OK makes an empty, unnamed one
// that quitting does not ask about; with a template in the program folder,
// "Template" opens a copy of it that the user's first save cannot write over.
TEST_F(ProjectSavingTest, NewProjectIsEmptyOrACopyOfTheTemplateAndUnchangedUntilEdited) {
  std::strcpy(project()->path, "Mine.Vlt");
  SetLastProjectFile("Mine.Vlt");
  const Project* mine = project();
  Answer({-1});
  AskNewProject();
  EXPECT_EQ(project(), mine);
  EXPECT_STREQ(Shown().back().c_str(), "New project will clear this project => Proceed ?");

  Answer({0});
  AskNewProject();
  ASSERT_NE(project(), nullptr);
  EXPECT_EQ(project()->compositions, nullptr);
  EXPECT_STREQ(ProjectDisplayName(project()), "Unnamed");
  EXPECT_STREQ(LastProjectFile, "");
  EXPECT_TRUE(ProjectMatchesItsFile()) << "quitting a new project asks nothing";
  MakeComposition(kSongComposition, "Song");
  EXPECT_FALSE(ProjectMatchesItsFile()) << "an edited one is asked about";

  ASSERT_EQ(SaveProject(PathOf("Template.Vlt").c_str()), Outcome::Done);
  const std::vector<std::uint8_t> templateBytes = Bytes(HostPathOf("Template.Vlt"));
  for (const int choice : {-1, 0, 1}) {  // Cancel, "Default", "Template"
    SCOPED_TRACE(choice);
    Shown().clear();
    Answer({0, choice});
    AskNewProject();
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_STREQ(Shown().back().c_str(), "New project ...");
    const Composition* song = project()->compositions;
    if (choice == -1) {
      EXPECT_STREQ(LastProjectFile, PathOf("Template.Vlt").c_str()) << "nothing changed";
    }
    if (choice == 0) {
      EXPECT_EQ(song, nullptr);
    }
    if (choice == 1) {
      ASSERT_NE(song, nullptr);
      EXPECT_STREQ(song->name, "Song");
      EXPECT_STREQ(ProjectDisplayName(project()), "Unnamed");
      EXPECT_STREQ(LastProjectFile, "") << "the first save asks for a name";
      EXPECT_TRUE(ProjectMatchesItsFile());
    }
  }
  EXPECT_EQ(Bytes(HostPathOf("Template.Vlt")), templateBytes);
}

// The later instances' auto-save files are found in one read of the folder,
// by the names FileExists would find, whatever their case.
TEST_F(ProjectSavingTest, TheLaterInstancesAutoSavesAreFoundByTheirNames) {
  const std::filesystem::path folder = folder_.path() / "userdata" / "Velto" / "Projects";
  EXPECT_TRUE(LaterInstancesWithAutoSaves().empty());  // also before the folder has anything
  const struct {
    const char* name;
    bool counts;
  } entries[] = {
      {"Saved.Vlt", false},     // the first instance's
      {"Saved2.Vlt", true},     {"saved7.vlt", true},  // any case
      {"SAVED99.VLT", true},    {"Saved07.Vlt", false},  // not a number the program writes
      {"Saved100.Vlt", false},  {"Saved1.Vlt", false},   // outside the later instances
      {"Saved3.Vltb", false},   {"Saved4x.Vlt", false},  {"Error5.Vlt", false},
  };
  std::filesystem::create_directories(folder);
  for (const auto& entry : entries) std::ofstream(folder / entry.name) << "x";
  std::filesystem::create_directories(folder / "Saved6.Vlt");  // a folder is no file
  EXPECT_EQ(LaterInstancesWithAutoSaves(), (std::vector<int>{2, 7, 99}));
  for (const int instance : {2, 7, 99}) {
    char path[256];
    AutoSaveFilePathOf(instance, path);
    EXPECT_NE(FileExists(path), 0) << instance;
  }
}

TEST_F(ProjectSavingTest, DecliningTheAutoSaveWaitsAnotherPeriod) {
  project()->lastSaveTime = 0;
  EXPECT_EQ(AutoSave('?'), Outcome::Done);
  EXPECT_TRUE(WasShown("Auto-save as Saved.Vlt ?"));
  EXPECT_NE(project()->lastSaveTime, 0u);
  char autoSave[256];
  AutoSaveFilePath(autoSave);
  EXPECT_FALSE(std::filesystem::exists(ToOsPath(autoSave)));
}

TEST_F(ProjectSavingTest, ABackupExtensionIsQuestioned) {
  EXPECT_EQ(SaveProject(PathOf("Take.vltb").c_str()), Outcome::Failed);
  EXPECT_TRUE(WasShown("Saving as .Vltb is not recommended. What to do ?"));
  Answer({0});
  EXPECT_EQ(SaveProject(PathOf("Take.vltb").c_str()), Outcome::Done);
}

TEST_F(ProjectSavingTest, TheFileDialogNamesTheTargetAndCancelSavesNothing) {
  AnswerFileDialogs({""});  // Cancel
  EXPECT_EQ(SaveProject(nullptr), Outcome::Failed);
  AnswerFileDialogs({PathOf("Chosen")});
  EXPECT_EQ(SaveProject(""), Outcome::Done);
  EXPECT_TRUE(std::filesystem::exists(HostPathOf("Chosen.Vlt")));
}

TEST_F(ProjectSavingTest, EmbeddingWavesStoresThemAndAFailedSaveRestoresTheLinks) {
  Wave* wave = NewWave(project(), "Kick", 64);
  std::strcpy(wave->sourcePath, PathOf("Kick.wav").c_str());
  Patch* patch = NewPatch(project(), false);
  patch->wave = wave;
  LinkPatch(project(), patch);
  AddEffect();
  AnswerFileDialogs({PathOf("Embedded.Vlt"), PathOf("Embedded.Vlt")});  // both saves ask
  FailEffectWrites() = true;
  Answer({1});
  EXPECT_EQ(SaveProject(nullptr), Outcome::Failed);
  EXPECT_TRUE(WasShown("What to do with the external waves ?"));
  EXPECT_STREQ(project()->waves->sourcePath, PathOf("Kick.wav").c_str());

  FailEffectWrites() = false;
  Answer({1});
  ASSERT_EQ(SaveProject(nullptr), Outcome::Done);
  EXPECT_STREQ(project()->waves->sourcePath, "");
  Project* loaded = ReadProject(PathOf("Embedded.Vlt").c_str());
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->patches->wave, nullptr);
  EXPECT_EQ(loaded->patches->wave->dataSize, 64);
}

// The user asks to save a changed wave over its own file, which cannot be
// written: the project keeps the samples itself instead of a link to the
// file that lacks the changes.
TEST_F(ProjectSavingTest, AChangedWaveItsFileCannotTakeStaysInTheProject) {
  Wave* wave = NewWave(project(), "Kick", 8);
  const std::int16_t changed[4] = {11, -22, 33, -44};
  std::memcpy(wave->Samples(), changed, sizeof changed);
  std::strcpy(wave->sourcePath, PathOf("gone/Kick.wav").c_str());  // its folder is no more
  wave->flags |= kWaveChanged;
  Patch* patch = NewPatch(project(), false);
  patch->wave = wave;
  LinkPatch(project(), patch);
  Answer({0, 0});  // keep the links; save the wave as its original file
  ASSERT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
  EXPECT_TRUE(WasShown("Kick not yet saved !\nSave it as ..."));
  EXPECT_STREQ(wave->sourcePath, "");
  Project* loaded = ReadProject(PathOf("Song.Vlt").c_str());
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->patches->wave, nullptr);
  ASSERT_EQ(loaded->patches->wave->dataSize, 8);
  EXPECT_EQ(std::memcmp(loaded->patches->wave->Samples(), changed, sizeof changed), 0);
}

// The samples a project keeps itself are big-endian in the file, every one
// of them: a wave read in more than one piece, with an odd count of samples
// that leaves a rest to the wide shuffles, reads back as it was saved.
TEST_F(ProjectSavingTest, AnInternalWaveIsStoredBigEndianAndReadsBackWhole) {
  constexpr int kCount = 10001;
  Wave* wave = NewWave(project(), "Pad", 2 * kCount);
  ASSERT_NE(wave, nullptr);
  std::vector<std::int16_t> samples(kCount);
  for (int i = 0; i < kCount; ++i) samples[i] = static_cast<std::int16_t>(i * 67 % 65536 - 32768);
  std::memcpy(wave->Samples(), samples.data(), 2 * kCount);
  Patch* patch = NewPatch(project(), false);
  patch->wave = wave;
  LinkPatch(project(), patch);
  ASSERT_EQ(SaveProject(PathOf("Pad.Vlt").c_str()), Outcome::Done);

  std::vector<std::uint8_t> bigEndian;
  for (const std::int16_t sample : samples) {
    bigEndian.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
    bigEndian.push_back(static_cast<std::uint8_t>(sample & 0xFF));
  }
  const std::vector<std::uint8_t> file = Bytes(HostPathOf("Pad.Vlt"));
  EXPECT_NE(std::search(file.begin(), file.end(), bigEndian.begin(), bigEndian.end()), file.end());

  Project* loaded = ReadProject(PathOf("Pad.Vlt").c_str());
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->patches->wave, nullptr);
  ASSERT_EQ(loaded->patches->wave->dataSize, 2 * kCount);
  EXPECT_EQ(std::memcmp(loaded->patches->wave->Samples(), samples.data(), 2 * kCount), 0);
}

TEST_F(ProjectSavingTest, AFailedOpenLeavesTheCurrentProjectAsItWas) {
  Project* before = project();
  WriteBytesTo(HostPathOf("Broken.Vlt"), {'V', 'L', 'T', '!', 'S', 'O', 'N', 'G', 0, 90, 'T', 'M'});
  EXPECT_EQ(OpenProject(PathOf("Broken.Vlt").c_str()), Outcome::Failed);
  EXPECT_TRUE(WasShown("Couldn't open project 'Broken.Vlt'"));
  EXPECT_EQ(project(), before);
  EXPECT_STREQ(project()->compositions->name, "Song");
  EXPECT_EQ(project()->Next(), nullptr);
  AnswerFileDialogs({""});  // Cancel
  EXPECT_EQ(OpenProject(nullptr), Outcome::Failed);
  EXPECT_EQ(project(), before);
}

TEST_F(ProjectSavingTest, OpeningMakesTheReadProjectCurrent) {
  ASSERT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
  NewProject(0);
  ASSERT_EQ(project()->compositions, nullptr);
  ASSERT_EQ(OpenProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
  ASSERT_NE(project()->compositions, nullptr);
  EXPECT_STREQ(project()->compositions->name, "Song");
  EXPECT_STREQ(project()->path, PathOf("Song.Vlt").c_str());
  EXPECT_EQ(project()->Next(), nullptr);
}

// What a save writes, the open reads again: a project of more sequences
// than the file format once took.
TEST_F(ProjectSavingTest, AProjectOfFiveThousandSequencesOpensAgain) {
  char name[16];
  for (int i = 0; i < 5000; ++i) {
    std::snprintf(name, sizeof name, "S%05d", i);
    ASSERT_NE(NewSequence(project(), name), nullptr) << i;
  }
  ASSERT_EQ(SaveProject(PathOf("Many.Vlt").c_str()), Outcome::Done);
  NewProject(0);
  Shown().clear();
  ASSERT_EQ(OpenProject(PathOf("Many.Vlt").c_str()), Outcome::Done) << (Shown().empty() ? "" : Shown().front());
  EXPECT_EQ(ObjectListCount(project()->sequences), 5000);
}

// The replaced project's memory is closed up at the open, not left for the
// next save to slide every object of the opened one down into it.
TEST_F(ProjectSavingTest, OpeningLeavesNoGapForTheNextSave) {
  Sequence* sequence = NewSequence(project(), "Notes");
  ASSERT_NE(sequence, nullptr);
  for (int i = 0; i < 200; ++i) {
    InsertEvent(sequence, NewEventWith(kNoteEvent, 0, i * 10, MidiWord(0x90, 60, 100), 5), nullptr);
  }
  ASSERT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
  ASSERT_EQ(OpenProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
  EXPECT_EQ(TheObjectMemory().FreeBytes(), TheObjectMemory().TopFree());
}

TEST_F(ProjectSavingTest, EscAtTheSwitchWhilePlayingKeepsThePlayingProject) {
  ASSERT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
  Project* before = project();
  ThePlayer().playing.store(-1);  // as the engine's player is while it plays
  EXPECT_EQ(OpenProject(PathOf("Song.Vlt").c_str()), Outcome::Failed);
  ThePlayer().playing.store(0);
  EXPECT_NE(Shown().back().find("Ready to switch to project 'Song.Vlt', song-composition 'Song'\n[Esc] = Cancel"),
            std::string::npos)
      << Shown().back();
  EXPECT_EQ(project(), before);
  EXPECT_EQ(project()->Next(), nullptr);
}

}  // namespace
}  // namespace velto::test
