/*
 * Exercises errors, questions and messages, which format their text, log it and then show it in a
 * box. GuiIsUp decides which box: 0 gives the system box, -1 the program's own, except that system
 * errors keep to the system box. Scripted answers stand in for the user and are used up one per
 * box, so the number left tells whether a box appeared. Where no answers are scripted, the tests
 * replace the program's box through its seams and inspect the request.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

constexpr FourCC kKernel = MakeCode("KRNL");

// Each case runs with a fresh log of 4 Kb and the interface down or up.
class MessagesTest : public ::testing::Test {
 protected:
  // The log settings must be in place before StartLog, and RestartLogClock then drops the header
  // so that LoggedTexts sees only what the test itself logs.
  void SetUp() override {
    setenv("VELTO_HOME", folder_.path().c_str(), 1);
    GuiIsUp = 0;
    ErrorTreshold = 1;
    LogFileModus = 0;
    ClearScriptedAnswers();
    ResetMessageBoxSeams();
    GuiIsUp = -1;  // no "Continue Logging ?" for the test's own log
    LogFileSize = 4;
    StartLog();
    RestartLogClock();
    GuiIsUp = 0;
  }
  void TearDown() override {
    LogFileSize = 0;
    GuiIsUp = -1;
    StartLog();
    GuiIsUp = 0;
    ResetMessageBoxSeams();
    ErrorTreshold = 1;  // the default, whatever a case set
    ClearScriptedAnswers();
  }
  // The log's text without the time stamps.
  static std::string LoggedTexts() {
    // Relies on the log's line layout: 12 characters of stamp in front, "\r\n" behind. Both are
    // cut off and a plain newline is added.
    std::string texts;
    const std::string log = LogContents();
    for (std::size_t at = 0; at < log.size();) {
      const std::size_t end = log.find("\r\n", at);
      texts += log.substr(at + 12, end - at - 12) + "\n";
      at = end + 2;
    }
    return texts;
  }

  test::TempFolder folder_;
};

TEST_F(MessagesTest, ErrorTextsAreLoggedAndShownInTheSystemBox) {
  struct Case {
    void (*report)();
    const char* text;
  };
  // The last case shows that the dash before the number is fixed: -3 brings its own sign, which
  // gives two dashes.
  const Case cases[] = {
      {[] { ReportError(1, kKernel, 606); }, "Error : KRNL-606"},
      {[] { ReportError(1, kKernel, 606, "x=%i", 5); }, "Error : KRNL-606 : x=5"},
      {[] { UserError("Unsupported ColorDepth"); }, "Error : Unsupported ColorDepth"},
      {[] { SystemError(MakeCode("ADIO"), -3); }, "Error : ADIO--3"},
  };
  for (const Case& c : cases) {
    // Empties the log between cases, so that the comparison below can demand exactly one line.
    RestartLogClock();
    ScriptAnswers({0});
    c.report();
    EXPECT_EQ(ScriptedAnswersLeft(), 0) << c.text;
    EXPECT_EQ(LastShownBox().title, "Got A Message");
    EXPECT_EQ(LastShownBox().text, c.text);
    EXPECT_EQ(LoggedTexts(), std::string(c.text) + "\n");
  }
}

TEST_F(MessagesTest, ErrorTresholdHidesLowLevelsButNeverSystemErrors) {
  ErrorTreshold = 2;
  // The level-1 report is logged but leaves this answer unused; the system error further down
  // takes it.
  ScriptAnswers({0});
  ReportError(1, kKernel, 1);
  EXPECT_EQ(ScriptedAnswersLeft(), 1) << "a level-1 report is not shown";
  EXPECT_NE(LoggedTexts().find("Error : KRNL-1\n"), std::string::npos);

  static int ownBoxCalls = 0;
  // Counts its calls to prove that it is not reached: a waiting scripted answer is taken first.
  TheMessageBoxSeams().showBox = [](const BoxRequest&) { return ++ownBoxCalls, -1; };
  GuiIsUp = -1;
  SystemError(kKernel, 2);
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  EXPECT_EQ(LastShownBox().title, "Got A Message") << "system errors use the system box";
  ScriptAnswers({-1});
  ReportError(2, kKernel, 3);
  EXPECT_EQ(LastShownBox().title, "") << "user errors use the program's box";
  EXPECT_EQ(LastShownBox().kind, BoxKind::Error);
  EXPECT_EQ(LastShownBox().buttonCount, 1) << "an error box is answered with its OK button";
  EXPECT_EQ(ownBoxCalls, 0) << "scripted answers replace the box";
}

TEST_F(MessagesTest, QuestionYnBeforeTheInterfaceAsksTheSystemBox) {
  // Answers are button numbers, 0 for Yes and 1 for No. Question_yn hands the result on through
  // AnswerKey.
  ScriptAnswers({0, 1});
  Question_yn("Continue %s-startup ?", "Velto");
  EXPECT_EQ(LastShownBox().title, "Got A Question");
  EXPECT_EQ(LastShownBox().text, "Continue Velto-startup ?");
  EXPECT_EQ(AnswerKey(), kYesKey);
  Question_yn("Again ?");
  EXPECT_EQ(AnswerKey(), kNoKey);
  EXPECT_EQ(LoggedTexts(), "Question_yn : Continue Velto-startup ?\nQuestion_yn : Again ?\n");
}

TEST_F(MessagesTest, QuestionButtonsAndAnswers) {
  // This answer must stay unused: with the interface down, Question logs its text and returns -1
  // without asking.
  ScriptAnswers({5});
  EXPECT_EQ(Question({"A", "B", kCancel}, "Which ?"), -1) << "no box without the interface";
  EXPECT_EQ(ScriptedAnswersLeft(), 1);
  // A leftover answer would be taken by the next Question in place of the showBox function
  // installed below.
  ClearScriptedAnswers();
  EXPECT_EQ(LoggedTexts(), "Question : Which ?\n");

  GuiIsUp = -1;
  // Static, so that the lambda can store the request without a capture and the test can look at it
  // after the call.
  static BoxRequest seen;
  TheMessageBoxSeams().showBox = [](const BoxRequest& request) {
    seen = request;
    // With three buttons this is index 2, Cancel, which Question turns into -1; with eight plain
    // texts it is index 7, returned as it stands.
    return request.buttonCount - 1;  // the last button
  };
  EXPECT_EQ(Question({"A", "B", kCancel}, "Which ?"), -1) << "Cancel answers -1";
  ASSERT_EQ(seen.buttonCount, 3);
  EXPECT_STREQ(seen.buttons[2], "Cancel");
  EXPECT_EQ(Question({"1", "2", "3", "4", "5", "6", "7", "8", kCancel}, "Eight"), 7);
  EXPECT_EQ(seen.buttonCount, 8) << "eight texts leave no room for Cancel";
  EXPECT_EQ(seen.cancelButton, -1);

  // A scripted 1 picks "B" and comes back unchanged, while -1 stands for leaving the box without a
  // button.
  ScriptAnswers({1, -1});
  EXPECT_EQ(Question({"A", "B", kCancel}, "Which ?"), 1);
  EXPECT_EQ(Question({"A", "B", kCancel}, "Which ?"), -1) << "Esc";
}

TEST_F(MessagesTest, MessagesLogAndChooseTheirBox) {
  ScriptAnswers({0, 0});
  Message("Hi %s", "there");
  BriefMessage("Brief");
  EXPECT_EQ(LastShownBox().title, "Got A Message");
  EXPECT_EQ(LoggedTexts(), "Message : Hi there\nMessage : Brief\n");

  GuiIsUp = -1;
  static BoxRequest seen;
  // The comma expression keeps the request and answers 1. That is the Help button of
  // MessageWithHelp; the brief box has no buttons and closes after its 1000 ms.
  TheMessageBoxSeams().showBox = [](const BoxRequest& request) { return seen = request, 1; };
  BriefMessage("Brief");
  EXPECT_EQ(seen.timeoutMs, 1000);
  EXPECT_EQ(seen.buttonCount, 0);
  MessageWithHelp("See help");
  EXPECT_EQ(seen.buttonCount, 2);
  EXPECT_EQ(AnswerKey(), kHelpKey) << "Help makes the Help key the current event";
}

// A second text replaces the first without closing it, so closes reaches 1 only through the call
// without arguments.
TEST_F(MessagesTest, StatusMessageReplacesAndCloses) {
  static std::string shown;
  static int closes = 0;
  closes = 0;  // the test may run more than once in a program
  TheMessageBoxSeams().showStatus = [](const char* text, int) { shown = text; };
  TheMessageBoxSeams().closeStatus = [] { ++closes; };
  GuiIsUp = -1;
  EXPECT_EQ(StatusMessage("Loading %i", 1), -1);
  StatusMessage("Loading %i", 2);
  EXPECT_EQ(shown, "Loading 2");
  StatusMessage();
  EXPECT_EQ(closes, 1);
  ResetMessageBoxSeams();
}

TEST_F(MessagesTest, LongTextsAreCutAt255Characters) {
  // 400 characters exceed the limit that Format has as well; the box must receive the text already
  // cut.
  const std::string longText(400, 'x');
  ScriptAnswers({0});
  Message("%s", longText.c_str());
  EXPECT_EQ(LastShownBox().text.size(), 255u);
}

}  // namespace
}  // namespace velto
