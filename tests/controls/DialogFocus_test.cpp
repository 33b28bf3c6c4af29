// Tab and Shift+Tab move the focus through a dialog's fields and buttons in
// reading order, and Return or Space press the button that has it: the
// option dialog and the question box answered from the keyboard alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/dialogs/MessageQuestion.h"

namespace velto {
namespace {

using test::DialogTest;

struct Press {
  std::int32_t key;
  bool shift = false;
};

class DialogFocusTest : public DialogTest {
 protected:
  // Queues the whole script before the dialog runs, since the run returns only once the dialog has
  // closed. A held Shift is passed as -1. A script must therefore end with a press that closes the
  // dialog.
  static void QueuePresses(const std::vector<Press>& presses) {
    for (const Press& p : presses) QueueKeyDown(p.key, p.shift ? -1 : 0, 0, 0, 0);
  }
};

constexpr Press kTab{kKeyTab};
constexpr Press kBackTab{kKeyTab, true};
constexpr Press kReturn{kKeyReturn};
constexpr Press kSpace{' '};
constexpr Press kEscape{kKeyEscape};

// Two fields over OK, Cancel and Help: the focus starts in the first field.
TEST_F(DialogFocusTest, TabReachesTheOptionDialogsButtonsAndTheirKeysPressThem) {
  // The stops are Tempo, Bars, OK, Cancel, Help. Three Tabs from Tempo reach Cancel, and five come
  // round to Tempo again, where Return means OK. Help leaves the dialog open, so its case needs
  // the Escape to end.
  const struct {
    const char* what;
    std::vector<Press> presses;
    std::uint8_t result;
    std::string shown;
  } cases[] = {
      {"Tab to Cancel, Return presses it", {kTab, kTab, kTab, kReturn}, kFramedUpdateCancel, ""},
      {"Tab past Cancel and back to OK, Space presses it", {kTab, kTab, kTab, kBackTab, kSpace}, kFramedUpdateOk, ""},
      {"Shift+Tab wraps to Help", {kBackTab, kReturn, kEscape}, kFramedUpdateCancel, "Tempo"},
      {"Tab wraps round to the first field, Return is OK", {kTab, kTab, kTab, kTab, kTab, kReturn}, kFramedUpdateOk, ""},
      {"Escape still cancels from a focused button", {kTab, kTab, kEscape}, kFramedUpdateCancel, ""},
  };
  // Static, so that the lambda below can write to it without a capture.
  static std::string shown;
  TheFrameServiceSeams().showDocs = [](const char* anchor) { shown = anchor; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    std::int32_t tempo = 120, bars = 4;
    FramedUpdate dialog;
    dialog.style = kStyleFramed;
    // The fields are added in the order in which Tab is to visit them.
    InitIntField(*AddUpdater(dialog), "Tempo", &tempo, 20, 300);
    InitIntField(*AddUpdater(dialog), "Bars", &bars, 1, 99);
    SetHelpKeyText(dialog, "Tempo");
    QueuePresses(c.presses);
    RunFramedUpdate(dialog, -1, -1, "Song");
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.resultByte, c.result);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(DialogFocusTest, TabReachesTheQuestionBoxsButtonsAndReturnOrSpacePressTheFocusedOne) {
  // No button has the focus at first, so the first Tab goes to "Yes" and Shift+Tab to "Cancel".
  // Four Tabs go 0, 1, 2 and back to 0. The chosen value is the button's index.
  const struct {
    const char* what;
    std::vector<Press> presses;
    std::uint8_t chosen;
  } cases[] = {
      {"Return without a focused button and without OK does nothing", {kReturn, kTab, kReturn}, 0},
      {"the second button by Tab", {kTab, kTab, kReturn}, 1},
      {"Shift+Tab begins at the last", {kBackTab, kSpace}, 2},
      {"Tab wraps", {kTab, kTab, kTab, kTab, kSpace}, 0},
      {"a letter still answers from a focused button", {kTab, Press{'N'}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageQuestion box;
    ShowMessageQuestion(box, kQuestionBoxKind, "Save the changes?", {"Yes", "No", "Cancel"});
    QueuePresses(c.presses);
    RunMessageQuestion(box);
    EXPECT_FALSE(box.IsOpen());
    EXPECT_EQ(box.chosen, c.chosen);
  }
}

// Only what can take the focus is a stop: a disabled field is passed over.
TEST_F(DialogFocusTest, ADisabledFieldIsPassedOver) {
  std::int32_t a = 1, b = 2;
  FramedUpdate dialog;
  dialog.style = kStyleFramed;
  InitIntField(*AddUpdater(dialog), "A", &a, 0, 9);
  InitIntField(*AddUpdater(dialog), "B", &b, 0, 9);
  dialog.flags |= kTakesPoll;
  dialog.eventCallback = [](FramedUpdate& d) {
    // The field is disabled from inside the running dialog, at a poll. The enableCount test lets
    // this happen once; otherwise every poll would queue the keys again.
    if (CurrentEvent.kind != kPoll || d.fields[1].enableCount < 1) return false;
    EnableIactor(d.fields[1], false);
    QueuePresses({kTab, kTab, kReturn});  // past B to OK, then Cancel pressed
    return true;
  };
  // Lets the test clock advance while the dialog runs, as the callback waits for polls; it is set
  // back to 0 afterwards for the tests that follow.
  test::SetTestTickStep(1);
  RunFramedUpdate(dialog, -1, -1, "Two");
  test::SetTestTickStep(0);
  EXPECT_EQ(dialog.resultByte, kFramedUpdateCancel);
}

// The focused button shows a dotted ring inside its edge.
TEST_F(DialogFocusTest, TheFocusedButtonLooksAsItsReferencePicture) {
  std::int32_t tempo = 120;
  FramedUpdate dialog;
  dialog.style = kStyleFramed;
  dialog.placement = kPlaceCentred;
  InitIntField(*AddUpdater(dialog), "Tempo", &tempo, 20, 300);
  dialog.flags |= kTakesPoll;
  // Works in stages over several polls: first move the focus to Cancel, then compare the picture,
  // then close with Escape.
  dialog.eventCallback = [](FramedUpdate& d) {
    if (CurrentEvent.kind != kPoll) return false;
    if (FocusIactor != &d.buttons[1]) {
      // Only into an empty queue: Tabs added while earlier ones wait would carry the focus past
      // Cancel.
      if (QueuedEventCount() == 0) QueuePresses({kTab, kTab});
      return true;
    }
    // The comparison reads the window's pixels, so the ring must be painted first.
    UpdateScreen();
    ExpectMatchesReference("focused-button", d.Bounds());
    QueuePresses({kEscape});
    return true;
  };
  test::SetTestTickStep(1);
  RunFramedUpdate(dialog, -1, -1, "Song");
  test::SetTestTickStep(0);
  EXPECT_EQ(dialog.resultByte, kFramedUpdateCancel);
}

}  // namespace
}  // namespace velto
