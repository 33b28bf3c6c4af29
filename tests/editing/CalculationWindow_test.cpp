// The calculation window and the option dialogs of the Sequence menu, run
// through the commands as a user reaches them and driven with clicks and keys.
#include <filesystem>
#include <string>

#include "FunctionDialogFixture.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/Calculation.h"
#include "editing/functions/CalculationWindow.h"
#include "editing/session/EditSession.h"
#include "editing/functions/FunctionCommands.h"
#include "editing/functions/FunctionEvents.h"
#include "editing/functions/FunctionTime.h"
#include "gui/events/EventQueue.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/UserFunctions.h"

namespace velto::test {
namespace {

// Drives the calculation window and the option dialogs from inside their own event loops. A test
// first queues steps with WhenWindow or WhenDialog and then calls DoUserFunc, which returns when
// the window has closed; meanwhile the steps run in the order they were added, each filling fields
// and queueing the clicks or keys that lead on to the next. The last step has to close the window,
// or the command would not come back. Results are read from the fixture's single note, at position
// 130 with key 60 and velocity 100, and from the values stored for the next opening.
class CalculationWindowTest : public FunctionDialogTest {
 protected:
  void SetUp() override {
    FunctionDialogTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it is asked for here
    // before the sequence is used.
    if (HasFatalFailure()) return;
    AddNote(130, 60);
  }

  // Null when the front frame is of another class, which the cast finds out at run time.
  static CalculationWindow* ReadyWindow() { return dynamic_cast<CalculationWindow*>(ReadyFrontFrame()); }
  // Adds a step that runs once the calculation window is ready.
  static void WhenWindow(std::function<void(CalculationWindow&)> step) {
    // The step is copied into the queued function because it runs long after this call has
    // returned. Without a calculation window in front it is passed over, checks included.
    Idle().push_back([step] {
      CalculationWindow* window = ReadyWindow();
      if (window == nullptr) return;
      step(*window);
    });
  }
  // Read through the sequence: an undo swaps its events with the snapshot's.
  const Event& Note() const { return *sequence_->events; }
  // Byte 1 of the MIDI word is the key and byte 2 the velocity.
  int Velocity() const { return MidiWordByte(Note().data, 2); }
  int Key() const { return MidiWordByte(Note().data, 1); }
};

// Two clicks add 1 each to the velocity, 100 to 102. Undo goes straight back to 100, since the
// snapshot dates from before the first click, and a second Undo swaps the states again.
TEST_F(CalculationWindowTest, DoItTwiceUndoAndRedoThenClose) {
  WhenWindow([](CalculationWindow& window) {
    EXPECT_STREQ(window.frameTitle.data(), "Velocity");
    EXPECT_NE(window.hasTitleBar, 0);
    EXPECT_GT(window.titleBarHeight, 0);
    const Rect frame = window.Bounds();
    for (const Button& button : window.operationButtons) {
      EXPECT_GE(button.Bounds().top, frame.top + window.titleBarHeight) << "the operations lie under the title bar";
      EXPECT_GE(button.Bounds().left, frame.left);
      EXPECT_LE(button.Bounds().Right(), frame.Right());
    }
    ASSERT_NE(FieldLabelled(&window, "Factor"), nullptr);
    SetUpdaterValue(*FieldLabelled(&window, "Factor"), 1);
    // Only queues the click; it takes effect after this step has returned, so its result is
    // checked in a later one.
    QueueClickOn(*ButtonWithCode(&window, MakeCode("DOIT")));
  });
  WhenWindow([](CalculationWindow& window) { QueueClickOn(*ButtonWithCode(&window, MakeCode("DOIT"))); });
  WhenWindow([this](CalculationWindow& window) {
    EXPECT_EQ(Velocity(), 102);
    UpdateScreen();
    SaveEditingPicture("calculation-velocity-add", window);
    QueueClickOn(*ButtonWithCode(&window, MakeCode("UNDO")));
  });
  WhenWindow([this](CalculationWindow& window) {
    EXPECT_EQ(Velocity(), 100) << "one Undo goes back to before the window";
    // The key does the same as the button clicked in the step before.
    QueueKeyDown(kKeyUndo, 0, 0, 0, 0);
    (void)window;
  });
  WhenWindow([this](CalculationWindow& window) {
    EXPECT_EQ(Velocity(), 102) << "a second Undo brings the results back";
    QueueClickOn(*ButtonWithCode(&window, MakeCode("CLOS")));
  });
  ASSERT_EQ(DoUserFunc(kVelocityCode), Outcome::Done);
  // An empty queue proves that no step was left over when the window closed.
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(Velocity(), 102);
  // The values outlive the window: the operation and the factor of 1 are kept for the next
  // opening.
  EXPECT_EQ(TheCalculationValues().operation, kCalcAdd);
  EXPECT_EQ(TheCalculationValues().integer1, 1);
  EXPECT_STREQ(project_->undo.text, "Velocity");
}

TEST_F(CalculationWindowTest, KeysChooseTheOperationAndEnterAppliesOnceAndCloses) {
  // The letter picks the operation just as a click on its button would, and the fields of the next
  // step belong to it.
  WhenWindow([](CalculationWindow&) { QueueKeyDown('l', 0, 0, 0, 0); });
  WhenWindow([](CalculationWindow& window) {
    EXPECT_EQ(window.operation, kCalcLimit);
    EXPECT_TRUE(window.operationButtons[kCalcLimit].IsOn());
    EXPECT_FALSE(window.operationButtons[kCalcAdd].IsOn());
    SetUpdaterValue(*FieldLabelled(&window, "Low Limit"), 70);
    SetUpdaterValue(*FieldLabelled(&window, "High Limit"), 90);
    UpdateScreen();
    SaveEditingPicture("calculation-transpose-limit", window);
    // Return applies the limits and closes the window in one go, so no further step is needed. Key
    // 60 lies below the low limit and becomes 70.
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  ASSERT_EQ(DoUserFunc(kTransposeCode), Outcome::Done);
  EXPECT_EQ(Key(), 70);
  EXPECT_EQ(TheCalculationValues().value1, 70);
  EXPECT_EQ(TheCalculationValues().value2, 90);
}

TEST_F(CalculationWindowTest, StoredValuesAreOfferedAgainWhenTheyFit) {
  // Stored beforehand, as if an earlier window had left them.
  TheCalculationValues().operation = kCalcFix;
  TheCalculationValues().value1 = 60;
  WhenWindow([](CalculationWindow& window) {
    EXPECT_EQ(window.key, 60) << "the key field starts at the stored value";
    UpdateScreen();
    SaveEditingPicture("calculation-transpose-fix", window);
    // Escape closes without applying; the command still reports Done.
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_EQ(DoUserFunc(kTransposeCode), Outcome::Done);
  TheCalculationValues().operation = kCalcPercent;
  TheCalculationValues().value1 = 900;  // beyond the Factor's 800
  // The same stored number is checked against the range of the field it would go into, so 900 is
  // dropped and not cut down to 800.
  WhenWindow([](CalculationWindow& window) {
    EXPECT_EQ(window.integer1, 0) << "a value that does not fit starts at 0";
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_EQ(DoUserFunc(kVelocityCode), Outcome::Done);
  EXPECT_EQ(Velocity(), 100);
}

// At 50 the note goes half the way from 130 to 240, which is 55 ticks, and lands on 185.
// quantizeShift keeps the way back: 185 - 55 = 130.
TEST_F(CalculationWindowTest, QuantizeDialogTakesTypeAndFactor) {
  WhenDialog([](FramedUpdate& dialog) {
    EXPECT_STREQ(dialog.frameTitle.data(), "Quantize ...");
    SetUpdaterValue(*FieldLabelled(&dialog, "Q Factor"), 50);
    UpdateScreen();
    SaveEditingPicture("quantize-dialog", dialog);
    QueueClickOn(*ButtonWithCode(&dialog, kOkButtonCode));
  });
  ASSERT_EQ(DoUserFunc(kQuantizeCode), Outcome::Done);
  EXPECT_EQ(Note().position, 185);
  EXPECT_EQ(Note().quantizeShift, -55);
}

TEST_F(CalculationWindowTest, CancelInTheRotateDialogChangesNothing) {
  // Puts a known snapshot in place. If the dialog took its own before Cancel, the text checked at
  // the end would differ.
  TakeUndoSnapshot(project_, sequence_, false, "Earlier");
  WhenDialog([](FramedUpdate& dialog) {
    SetUpdaterValue(*FieldLabelled(&dialog, "Rotate-factor"), 1000);
    UpdateScreen();
    SaveEditingPicture("rotate-dialog", dialog);
    QueueClickOn(*ButtonWithCode(&dialog, kCancelButtonCode));
  });
  EXPECT_EQ(DoUserFunc(kRotateCode), Outcome::Done);
  EXPECT_EQ(Note().position, 130);
  EXPECT_STREQ(project_->undo.text, "Earlier");
}

// The note at 130 lies after the start time of 100, so it moves by the whole length of 960.
TEST_F(CalculationWindowTest, InsertTimeDialogShiftsFromTheStartTime) {
  WhenDialog([](FramedUpdate& dialog) {
    SetUpdaterValue(*FieldLabelled(&dialog, "Start time"), 100);
    SetUpdaterValue(*FieldLabelled(&dialog, "Length"), 960);
    UpdateScreen();
    SaveEditingPicture("insert-time-dialog", dialog);
    QueueClickOn(*ButtonWithCode(&dialog, kOkButtonCode));
  });
  EXPECT_EQ(DoUserFunc(kInsertTimeCode), Outcome::Done);
  EXPECT_EQ(Note().position, 130 + 960);
}

// The refusal leaves the event's type alone, and the command returns Done as it does after a
// change.
TEST_F(CalculationWindowTest, ChangeTypeToANonMidiTypeIsRefusedWithAMessage) {
  WhenDialog([](FramedUpdate& dialog) {
    SetUpdaterValue(*FieldLabelled(&dialog, "New Type"), kSysexEvent);
    UpdateScreen();
    SaveEditingPicture("change-type-dialog", dialog);
    QueueClickOn(*ButtonWithCode(&dialog, kOkButtonCode));
  });
  EXPECT_EQ(DoUserFunc(kChangeTypeCode), Outcome::Done);
  EXPECT_EQ(Note().type, kNoteEvent);
}

}  // namespace
}  // namespace velto::test
