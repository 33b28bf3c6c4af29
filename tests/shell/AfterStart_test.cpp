#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "files/ProjectFiles.h"
#include "kernel/FolderReferences.h"
#include "kernel/KernelSettings.h"
#include "kernel/PathHost.h"
#include "shell/AfterStart.h"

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
    EXPECT_EQ(ChooseFirstProject(), -1);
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
    EXPECT_EQ(ChooseFirstProject(), -1);
    EXPECT_EQ(Showed("Recover from last Auto Save ?"), shutdown == 0);
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
  }
}

// The recovered auto-save is the program's own file, not the user's: saving
// the recovered work asks where it goes, and the next start does not offer
// the auto-save as the last project.
TEST_F(FirstProjectTest, ARecoveredAutoSaveIsNeverTheLastProjectFile) {
  NewProject(kSongComposition);
  ASSERT_EQ(SaveProjectToAutoSave(), -1);
  DeleteProject(CurrentProject());
  SetCurrentProjectPointer(nullptr);
  RegularShutdown = 0;
  Answers().push_back(0);  // Yes: recover
  EXPECT_EQ(ChooseFirstProject(), -1);
  EXPECT_TRUE(Showed("Recover from last Auto Save ?"));
  ASSERT_NE(CurrentProject(), nullptr);
  EXPECT_STREQ(LastProjectFile, "");
  DeleteProject(CurrentProject());
  SetCurrentProjectPointer(nullptr);
}

std::vector<std::string>& LessonsRun() {
  static std::vector<std::string> run;
  return run;
}

TEST_F(FirstProjectTest, TheStartUpLessonRunsAndNoDeletesIt) {
  LessonsRun().clear();
  InstallShellStartSeams({[] {}, [] {}, [] {}, [](const char* path) { LessonsRun().emplace_back(path); }});
  const std::filesystem::path lesson = ToOsPath(kStartUpLessonPath);
  OfferStartUpLesson();
  EXPECT_TRUE(LessonsRun().empty());
  EXPECT_FALSE(Showed("Teach You on next startup ?")) << "no lesson, no question";
  std::filesystem::create_directories(lesson.parent_path());
  std::ofstream(lesson, std::ios::binary) << "VLT!LESN";
  const struct {
    int answer;
    bool kept;
  } cases[] = {{0, true}, {1, false}};  // Yes, No
  for (const auto& c : cases) {
    LessonsRun().clear();
    Boxes().clear();
    Answers().push_back(c.answer);
    OfferStartUpLesson();
    EXPECT_EQ(LessonsRun(), std::vector<std::string>{kStartUpLessonPath});
    EXPECT_TRUE(Showed("Teach You on next startup ?"));
    EXPECT_EQ(std::filesystem::exists(lesson), c.kept) << c.answer;
  }
}

}  // namespace
}  // namespace velto::test
