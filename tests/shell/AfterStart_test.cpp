#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace velto::test
