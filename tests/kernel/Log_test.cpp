/*
 * Exercises the log: a block in memory sized by LogFileSize in Kb, its optional mirror Debug.Txt,
 * and Log.Txt, written when the log ends. StartLog acts on global settings, so each test sets them
 * before calling it. Every line is a 12-character time stamp, the text and "\r\n", and test ticks
 * replace the real clock to make the stamps predictable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "support/IsolatedFolders.h"
#include "support/TempFolder.h"
#include "support/TestTicks.h"

namespace velto {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELTO_HOME", folder_.path().c_str(), 1);
    test::UseTestTicks(1000000);
    ClearScriptedAnswers();
    LogFileModus = 0;
    LogFilter = 0;
    // With the interface marked as up, StartLog does not stop to ask whether to continue logging.
    GuiIsUp = -1;
  }
  void TearDown() override {
    // StartLog with size 0 frees the block, so no log is left running for the next test.
    LogFileSize = 0;
    LogFileModus = 0;
    GuiIsUp = -1;
    StartLog();
    GuiIsUp = 0;
    test::StopTestTicks();
    ClearScriptedAnswers();
  }
  void StartEmptyLog(std::int32_t kb) {
    LogFileSize = kb;
    StartLog();
    // StartLog has just written its header; this call empties the block again and makes the
    // current tick time zero.
    RestartLogClock();
  }
  // A file that is missing gives an empty string, not a failure.
  std::string ReadFile(const char* name) const {
    std::ifstream in(test::UserSettingsFolder() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test::TempFolder folder_;
};

TEST_F(LogTest, LinesCarryMinutesSecondsAndMilliseconds) {
  StartEmptyLog(1);
  // 65500 ms are 1 minute, 5 seconds and 500 ms.
  test::SetTestTicks(test::TestTicks() + 65500);
  LogLine("Init");
  // Brings the total to exactly 125 minutes; the stamp has two places for minutes and shows 25.
  test::SetTestTicks(test::TestTicks() + 125 * 60000 - 65500);
  LogLine("Late");
  EXPECT_EQ(LogContents(), " 1- 5-500 : Init\r\n25- 0-  0 : Late\r\n");
}

TEST_F(LogTest, CodedTexts) {
  StartEmptyLog(1);
  Log(MakeCode("KRNL"), 417);
  // A zero code leaves out the code and number, so the text follows the stamp directly.
  Log(0, 0, "Message : %s", "Hi");
  Log(MakeCode("ADIO"), 5, "x=%i", 3);
  EXPECT_EQ(LogContents(),
            " 0- 0-  0 : KRNL-417\r\n 0- 0-  0 : Message : Hi\r\n 0- 0-  0 : ADIO-5 : x=3\r\n");
}

TEST_F(LogTest, AFullBlockKeepsItsFirstLinesAndTheMirrorGetsAll) {
  StartEmptyLog(1);
  LogFileModus = 2;
  const std::string text(100, 'a');
  for (int i = 0; i < 12; ++i) LogLine(text);
  // 12 + 100 + 2 = 114 bytes. Eight lines take 912 of the 1024, and the 112 left are too few for a
  // ninth.
  const std::size_t lineLength = 12 + text.size() + 2;
  EXPECT_EQ(LogContents().size(), 8 * lineLength) << "a line enters only with text + 14 bytes free";
  const std::string mirror = ReadFile("Debug.Txt");
  EXPECT_EQ(mirror.size(), 12 * lineLength);
  EXPECT_EQ(mirror.substr(0, lineLength), " 0- 0-  0 : " + text + "\r\n");
}

TEST_F(LogTest, MirrorModes) {
  StartEmptyLog(1);
  LogFileModus = 1;
  LogLine("outside");
  {
    // In mode 1, lines logged while this object lives reach the block but not the mirror; the
    // inner braces end its life.
    RealTimeLogScope callback;
    LogLine("inside");
  }
  EXPECT_EQ(ReadFile("Debug.Txt"), " 0- 0-  0 : outside\r\n");
  EXPECT_NE(LogContents().find("inside"), std::string::npos);

  LogFileSize = 0;
  StartLog();
  LogFileModus = 2;
  LogLine("no log, no mirror");
  EXPECT_EQ(ReadFile("Debug.Txt"), " 0- 0-  0 : outside\r\n");
}

TEST_F(LogTest, StartLogWritesHeaderAndSaveLogWritesTheUsedPart) {
  LogHeaderFacts facts;
  facts.platformCode = MakeCode("WIN");
  facts.screenWidth = 1024;
  facts.screenHeight = 768;
  facts.bitsPerPixel = 32;
  facts.allocatedBytes = 4096;
  // The facts must be set before StartLog, which writes them into the header; 4096 bytes appear
  // there as 4 Kb.
  SetLogHeaderFacts(facts);
  LogFileSize = 2;
  StartLog();
  // Copied before EndLog, since the block is gone afterwards.
  const std::string log = LogContents();
  EXPECT_NE(log.find(" : OS Type =  WIN\r\n"), std::string::npos);
  EXPECT_NE(log.find(" : Screen = 1024 X 768 X 32\r\n"), std::string::npos);
  EXPECT_NE(log.find(" : Allocated Memory=4 Kb\r\n"), std::string::npos);
  EXPECT_NE(log.find(" : " + std::string(41, '=') + "\r\n"), std::string::npos);
  EndLog();
  EXPECT_EQ(ReadFile("Log.Txt"), log);
  EXPECT_FALSE(LogIsRunning());
}

TEST_F(LogTest, NoToContinueLoggingAtStartUpLeavesNoLog) {
  std::filesystem::create_directories(test::UserSettingsFolder());
  std::ofstream(test::UserSettingsFolder() / "Debug.Txt") << "old run";
  GuiIsUp = 0;
  LogFileSize = 8;
  LogFilter = 3;
  // Answer 1 is the second button, No. It clears both size and filter and removes the mirror of
  // the previous run.
  ScriptAnswers({1});
  StartLog();
  EXPECT_EQ(LastShownBox().text, "Continue Logging ?");
  EXPECT_FALSE(LogIsRunning());
  EXPECT_EQ(LogFileSize, 0);
  EXPECT_EQ(LogFilter, 0);
  EXPECT_FALSE(std::filesystem::exists(test::UserSettingsFolder() / "Debug.Txt"));
}

TEST_F(LogTest, MenuResizesEmptiesAndSavesTheLog) {
  StartEmptyLog(1);
  // Static, so that the lambdas below can use them without a capture.
  static int choice = 0;
  static std::int32_t newSize = 0;
  LogDialogSeams dialogs;
  dialogs.chooseFromList = [](const char* const*, int) { return choice; };
  dialogs.editNumber = [](const char*, std::int32_t& value, std::int32_t, std::int32_t) {
    value = newSize;
    return true;
  };
  InstallLogDialogSeams(dialogs);
  LogLine("one");
  choice = 1;  // Reset LogFile
  LogOptions();
  EXPECT_EQ(LogContents(), "");
  choice = 0;  // Set LogFile with 0 frees the log
  newSize = 0;
  LogOptions();
  EXPECT_FALSE(LogIsRunning());
  ResetLogDialogSeams();
}

}  // namespace
}  // namespace velto
