// The message and question box: its lines, its answers to keys, clicks and
// time, where it opens, and the kernel's boxes through it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/ControlBasics.h"
#include "controls/dialogs/MessageQuestion.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"

namespace velto {
namespace {

using test::DialogTest;

// Runs boxes over queued input. The message area, the kernel's seams and GuiIsUp are global, so
// TearDown puts them back before the next test can see them.
class MessageQuestionTest : public DialogTest {
 protected:
  void TearDown() override {
    MessageArea = Rect{};
    ResetMessageBoxSeams();
    GuiIsUp = 0;
    DialogTest::TearDown();
  }
  // Shows a box, runs it over the queued input and answers its result.
  std::int32_t Run(std::initializer_list<const char*> buttons, bool lastCancels = false) {
    MessageQuestion box;
    // Set before the box is shown, as in the test that builds its box by hand.
    box.lastButtonCancels = lastCancels ? 255 : 0;
    ShowMessageQuestion(box, kQuestionBoxKind, "Sure?", buttons);
    // Returns once the box has closed, so the keys or clicks that answer it must already be
    // queued.
    RunMessageQuestion(box);
    EXPECT_FALSE(box.IsOpen());
    return box.chosen;
  }
  static std::vector<std::string> Lines(const MessageQuestion& box) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < box.lineCount; ++i) lines.emplace_back(box.Line(i));
    return lines;
  }
};

TEST_F(MessageQuestionTest, TheTextSplitsIntoPrintableLines) {
  const std::string long300(300, 'a');
  // An empty line between two others is kept, but a newline at the end adds no line, and an empty
  // text gives none. A line is cut at 255 characters. Tab, carriage return, 0x7f and the byte 0xe9
  // are dropped without a space in their place.
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"One\n\nTwo", {"One", "", "Two"}},
      {"Word\n", {"Word"}},
      {"", {}},
      {long300, {std::string(255, 'a')}},
      {"Tab\there\r\x7f\xe9!", {"Tabhere!"}},
  };
  for (const auto& c : cases) {
    MessageQuestion box;
    ShowMessageQuestion(box, kMessageBoxKind, c.text.c_str(), {});
    EXPECT_EQ(Lines(box), c.lines) << c.text;
    // These boxes are shown but not run, so nothing else closes them before the next case.
    CloseIactor(box);
  }
}

TEST_F(MessageQuestionTest, KeysChooseTheButtonTheirLetterBeginsAlone) {
  QueueKey('y');
  EXPECT_EQ(Run({"Yes", "No"}), 0);
  QueueKey(kKeyEnter);   // no "OK": nothing
  QueueKey(kKeyEscape);  // no "Cancel": nothing
  QueueKey('n');
  EXPECT_EQ(Run({"Yes", "No"}), 1);
  // The unanswered Enter and Escape were read and dropped; they do not wait for the next box.
  EXPECT_EQ(QueuedEventCount(), 0);
  QueueKey('s');  // "Save" and "Skip" both begin with S: nothing
  QueueKey('k');
  EXPECT_EQ(Run({"Save", "Skip", "Keep"}), 2);
}

TEST_F(MessageQuestionTest, EnterAndEscapeChooseOkAndCancelByTheirTexts) {
  QueueKey(kKeyReturn);
  // The text decides, in capitals or not, and not the position: Return finds "ok" at index 1.
  EXPECT_EQ(Run({"Retry", "ok", "Cancel"}), 1);
  QueueKey(kKeyEscape);
  EXPECT_EQ(Run({"Retry", "OK", "CANCEL"}), 2);
}

TEST_F(MessageQuestionTest, WithLastButtonCancelsTheLastButtonAndEscapeGive255) {
  MessageQuestion box;
  box.lastButtonCancels = 255;
  ShowMessageQuestion(box, kQuestionBoxKind, "Save?", {"Yes", "No", "Cancel"});
  // The click is aimed at the button's place on the screen, so it is queued after the box is
  // shown.
  QueueClickOn(box.buttons[2]);
  RunMessageQuestion(box);
  // The last button would be index 2; with the setting on, it gives the same result as Escape. The
  // second box below leaves the setting alone and answers the plain index of the button clicked.
  EXPECT_EQ(box.chosen, kNoButtonChosen);
  QueueKey(kKeyEscape);
  EXPECT_EQ(Run({"Yes", "No", "Cancel"}, true), kNoButtonChosen);
  MessageQuestion second;
  ShowMessageQuestion(second, kQuestionBoxKind, "Save?", {"Yes", "No", "Cancel"});
  QueueClickOn(second.buttons[1]);
  RunMessageQuestion(second);
  EXPECT_EQ(second.chosen, 1);
}

TEST_F(MessageQuestionTest, ABoxWithoutButtonsClosesAfterItsTimeOrAtAKey) {
  // No key is queued for the first box, so the passing of time alone has to close it.
  test::SetTestTickStep(5);
  MessageQuestion box;
  box.autoCloseMs = 1000;
  ShowMessageQuestion(box, kMessageBoxKind, "Brief", {});
  const std::uint32_t start = TickCount();
  RunMessageQuestion(box);
  EXPECT_EQ(box.chosen, kNoButtonChosen);
  // The unsigned difference stays right even if the tick counter wraps round between the two
  // readings.
  EXPECT_GE(TickCount() - start, 1000u);
  // The second box sets no closing time, so here the key must do it.
  test::SetTestTickStep(0);
  MessageQuestion keyed;
  ShowMessageQuestion(keyed, kMessageBoxKind, "Press", {});
  QueueKey('x');
  RunMessageQuestion(keyed);
  EXPECT_FALSE(keyed.IsOpen());
  EXPECT_EQ(keyed.chosen, kNoButtonChosen);
}

TEST_F(MessageQuestionTest, TheBoxOpensInTheMessageAreaOrHalfwayFromTheMouseToTheCentre) {
  MessageQuestion box;
  // With a message area set, the box is centred in it and the mouse has no say; the empty area
  // further down brings the mouse rule into play.
  MessageArea = MakeRect(0, 0, kScreenHeight, kScreenWidth);
  CursorState.y = 0;
  CursorState.x = 0;
  ShowMessageQuestion(box, kMessageBoxKind, "Centred", {});
  Rect r = box.Bounds();
  EXPECT_EQ(r.top, (kScreenHeight - r.height) / 2);
  EXPECT_EQ(r.left, (kScreenWidth - r.width) / 2);
  CloseIactor(box);
  MessageArea = Rect{};
  test::ScriptedInput::steps.push_back({kScreenHeight - 1, kScreenWidth - 1, 0, 1, {}});
  ShowMessageQuestion(box, kMessageBoxKind, "Corner", {});
  r = box.Bounds();
  // Rounds down for negative values too: half(-99) is -50, where integer division would give -49.
  // The way from the mouse back to the centre is negative here.
  const auto half = [](std::int32_t v) { return static_cast<std::int32_t>(std::floor(v / 2.0)); };
  // Where the box would be if centred on the mouse. From there it goes halfway to the screen's
  // centre and is held at the far edge. On a screen 200 high with a box 40 high: 199 - 20 = 179,
  // the centre is 80, half(80 - 179) = -50, so the top is 129, below the limit of 160.
  const std::int32_t top0 = kScreenHeight - 1 - half(r.height), left0 = kScreenWidth - 1 - half(r.width);
  EXPECT_EQ(r.top, std::min(top0 + half(half(kScreenHeight - r.height) - top0), kScreenHeight - r.height));
  EXPECT_EQ(r.left, std::min(left0 + half(half(kScreenWidth - r.width) - left0), kScreenWidth - r.width));
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.Bottom(), kScreenHeight);
  const Rect before = box.Bounds();
  // Showing a box that is already open changes nothing: size, kind and lines stay those of the
  // first call.
  ShowMessageQuestion(box, kErrorBoxKind, "Another text\nwith two lines", {"OK"});
  EXPECT_EQ(box.Bounds().height, before.height);
  EXPECT_EQ(box.kind, kMessageBoxKind);
  EXPECT_EQ(Lines(box), std::vector<std::string>{"Corner"});
}

TEST_F(MessageQuestionTest, TheKernelsQuestionsAndStatusBoxUseIt) {
  MessageBoxSeams seams;
  MessageBoxesForKernel(seams);
  // From here on the kernel's questions open real boxes, which take their answers from the queued
  // keys.
  InstallMessageBoxSeams(seams);
  ClearScriptedAnswers();  // the bench answers system boxes; these are the program's own
  GuiIsUp = -1;
  QueueKey('b');
  EXPECT_EQ(Question({"Apply", "Back", kCancel}, "Which %s?", "one"), 1);
  QueueKey(kKeyEscape);
  // Escape on kCancel gives -1 and not its index 2.
  EXPECT_EQ(Question({"Apply", "Back", kCancel}, "Which?"), -1);
  QueueKey('n');
  Question_yn("Really?");
  // The answer is kept as a capital although the key was a small letter.
  EXPECT_EQ(AnswerKey(), 'N');
  QueueKey(kKeyEscape);  // OK and Help: Esc closes as OK
  MessageWithHelp("Read this");
  EXPECT_EQ(QueuedEventCount(), 0);
  StatusMessage("Loading %i", 1);
  ASSERT_TRUE(TheStatusBox().IsOpen());
  const Rect size = TheStatusBox().Bounds();
  // A second status text goes into the box already open, without resizing it; the call without a
  // text closes it.
  StatusMessage("Loading %i", 2);
  EXPECT_STREQ(TheStatusBox().Line(0), "Loading 2");
  EXPECT_EQ(TheStatusBox().Bounds().height, size.height);
  StatusMessage();
  EXPECT_FALSE(TheStatusBox().IsOpen());
}

TEST_F(MessageQuestionTest, AQuestionLooksAsItsReferencePicture) {
  Show();
  MessageQuestion box;
  // A fixed area keeps the box's place from depending on the mouse.
  MessageArea = MakeRect(0, 0, kScreenHeight, kScreenWidth);
  ShowMessageQuestion(box, kQuestionBoxKind, "Save the changes\nof Song 1?", {"Yes", "No", "Cancel"});
  // The box is not run here, so it has to be drawn and the screen updated by hand before the
  // comparison.
  ShowIactor(box, true, true);
  UpdateScreen();
  ExpectMatchesReference("message-question", box.Bounds());
  CloseIactor(box);
}

}  // namespace
}  // namespace velto
