// The option dialog driven by queued keys and clicks: bare and framed runs,
// OK and Cancel (which restores every field), help, focus moves, placement,
// the extra button and the settings editor built on it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/dialogs/SettingsEditor.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/settings/Settings.h"

namespace velto {
namespace {

using test::DialogTest;

// The fixture lets a test act on a dialog that is blocking inside its own event loop. RunWith
// stores the action in a static member and installs Hook as the dialog's callback. Hook runs the
// action at a kPoll event and passes whatever else it sees to alsoHandle. Both handlers are static
// because Hook is a plain function and has no fixture object to reach.
class FramedUpdateTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    test::SetTestTickStep(1);  // so that an idle loop sends POLL
    // The handlers are static and outlive a test, so one left by an earlier test would run in the
    // next dialog unless it is cleared here.
    onOpen = nullptr;
    alsoHandle = nullptr;
  }
  void TearDown() override {
    // The tick step and the seams are global, and the settings editor test installs seams of its
    // own. Both are put back before the base class takes its part down.
    test::SetTestTickStep(0);
    ResetSettingsDialogSeams();
    DialogTest::TearDown();
  }
  // Runs the dialog; once it is open and idle, `whenOpen` acts on it (it
  // queues the clicks on its buttons, whose places are known only then).
  static void RunWith(FramedUpdate& dialog, std::int32_t y, std::int32_t x, const char* title,
                      std::function<void(FramedUpdate&)> whenOpen) {
    onOpen = std::move(whenOpen);
    dialog.flags |= kTakesPoll;
    dialog.eventCallback = Hook;
    RunFramedUpdate(dialog, y, x, title);
  }
  static bool Hook(FramedUpdate& dialog) {
    if (CurrentEvent.kind == kPoll && onOpen) {
      // The action is moved out and the member cleared before the call, so an action may itself
      // assign onOpen and have that one run at a later poll. Clearing afterwards would wipe the
      // new action, and a moved-from std::function isn't guaranteed to be empty.
      const auto act = std::move(onOpen);
      onOpen = nullptr;
      act(dialog);
      return true;
    }
    // Polls arrive here too once no action is waiting, so a handler has to check the event kind
    // itself and return false for what it doesn't want.
    return alsoHandle != nullptr && alsoHandle(dialog);
  }
  static inline std::function<void(FramedUpdate&)> onOpen;
  static inline bool (*alsoHandle)(FramedUpdate&) = nullptr;
  std::int32_t value = 5;
};

// With a single field and no title the dialog opens without buttons, so keys and clicks alone must
// end it. Starting from 5, '+' makes 6. Enter, the key 'x' and a click outside all keep the 6 and
// report OK, while Escape brings back the 5. Afterwards the field list is empty again.
TEST_F(FramedUpdateTest, OneUntitledFieldRunsBareAndEndsOnEnterEscapeKeysAndClicks) {
  const struct {
    std::vector<std::int32_t> keys;
    bool clickOutside;
    std::uint8_t result;
    std::int32_t value;
  } cases[] = {
      {{'+', kKeyEnter}, false, kFramedUpdateOk, 6},
      {{'+', kKeyEscape}, false, kFramedUpdateCancel, 5},
      {{'+', 'x'}, false, kFramedUpdateOk, 6},
      {{'+'}, true, kFramedUpdateOk, 6},
  };
  for (const auto& c : cases) {
    // The cases that end with OK leave 6 behind, so the start value is set again for each round.
    value = 5;
    FramedUpdate dialog;
    InitIntField(*AddUpdater(dialog), "Tempo", &value, 0, 100);
    for (const std::int32_t key : c.keys) QueueKey(key);
    // The last pixel of the bottom right corner stands for a place outside the dialog.
    if (c.clickOutside) QueueMouseEvent(kLeftClick, kScreenHeight - 1, kScreenWidth - 1, 0, 0, 0, 0);
    RunFramedUpdate(dialog, -1, -1, nullptr);
    EXPECT_EQ(dialog.resultByte, c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(dialog.workLayout, &LayoutSettings[kFramedUpdateSingleLayout]);
    EXPECT_FALSE(dialog.buttons[0].IsOpen());
    EXPECT_EQ(dialog.fieldCount, 0);
    // An event left over here would be taken as input by the next case.
    EXPECT_EQ(QueuedEventCount(), 0);
  }
}

TEST_F(FramedUpdateTest, CancelRestoresEveryKindOfFieldAndOkKeepsTheEdits) {
  std::int32_t number = 3, on = 0;
  char name[256] = "Drums";
  float level = 0.5f;
  ColourWord colour = MakeColour(1, 2, 3);
  // Cancel has to come first: it leaves the start values in place, which the OK round then edits.
  // The other way round, number would already be 4 when the cancel round compares it with 3.
  for (const bool cancel : {true, false}) {
    FramedUpdate dialog;
    InitIntField(*AddUpdater(dialog), "Number", &number, 0, 10);
    InitTextField(*AddUpdater(dialog), "Name", name, 20);
    InitIntSwitchField(*AddUpdater(dialog), "On", &on);
    InitFloatField(*AddUpdater(dialog), "Level", &level, 0.0f, 1.0f, 2);
    InitColourField(*AddUpdater(dialog), "Colour", &colour);
    // The handler is stored as a function pointer, so its lambda can't capture, and the flag must
    // be static. It is therefore also cleared by hand in each round.
    static bool edited;
    edited = false;
    alsoHandle = [](FramedUpdate& d) {
      // The first kValueField event from field 0 sets this off, whatever its subKind, and the flag
      // keeps it from happening twice. The writes go straight to the variables, so each cast must
      // match the type its field was initialised with above.
      if (edited || CurrentEvent.kind != kValueField || CurrentEvent.sender != &d.fields[0]) return false;
      edited = true;
      // The first edit stands for the user's edits of every field.
      std::strcpy(static_cast<char*>(d.fields[1].variable), "Bass");
      *static_cast<std::int32_t*>(d.fields[2].variable) = -1;
      *static_cast<float*>(d.fields[3].variable) = 0.75f;
      *static_cast<ColourWord*>(d.fields[4].variable) = kRed;
      return true;
    };
    QueueKey('+');
    // This lambda may capture because RunWith takes a std::function. Button 0 is OK and button 1
    // is Cancel.
    RunWith(dialog, -1, -1, "Track", [cancel](FramedUpdate& d) { QueueClickOn(d.buttons[cancel ? 1 : 0]); });
    EXPECT_STREQ(dialog.buttons[0].face.text, "OK");
    EXPECT_STREQ(dialog.buttons[1].face.text, "Cancel");
    EXPECT_FALSE(dialog.buttons[2].IsOpen());  // no help key, no Help
    if (cancel) {
      EXPECT_EQ(dialog.resultByte, kFramedUpdateCancel);
      EXPECT_EQ(number, 3);
      EXPECT_STREQ(name, "Drums");
      EXPECT_EQ(on, 0);
      // 0.5 and 0.75 have exact binary forms, so comparing the floats for equality is sound here.
      EXPECT_EQ(level, 0.5f);
      EXPECT_EQ(colour, MakeColour(1, 2, 3));
    } else {
      EXPECT_EQ(dialog.resultByte, kFramedUpdateOk);
      EXPECT_EQ(number, 4);
      EXPECT_STREQ(name, "Bass");
      EXPECT_EQ(on, -1);
      EXPECT_EQ(level, 0.75f);
      EXPECT_EQ(colour, kRed);
    }
  }
}

TEST_F(FramedUpdateTest, HelpShowsTheTopicOfAHashKeyAndTheDocumentationOfAnyOther) {
  // The text is static so that the lambdas, which capture nothing, can write to it.
  static std::string shown;
  TheFrameServiceSeams().showHelp = [](const char* topic) { shown = std::string("help:") + topic; };
  TheFrameServiceSeams().showDocs = [](const char* anchor) { shown = std::string("docs:") + anchor; };
  for (const char* key : {"#Tempo", "Tempo"}) {
    shown.clear();
    FramedUpdate dialog;
    InitIntField(*AddUpdater(dialog), "Tempo", &value, 0, 100);
    SetHelpKeyText(dialog, key);
    QueueKey(kKeyEscape);  // closes only after the click on Help below
    ClearEventQueue();
    RunWith(dialog, -1, -1, "Tempo", [](FramedUpdate& d) {
      EXPECT_STREQ(d.buttons[2].face.text, "Help");
      // The click is queued ahead of Escape, so Help is handled while the dialog is still open,
      // and Escape then ends the run.
      QueueClickOn(d.buttons[2]);
      QueueKey(kKeyEscape);
    });
    // The hash sign selects the help window and is stripped from the topic: "#Tempo" arrives as
    // "Tempo".
    EXPECT_EQ(shown, key[0] == '#' ? "help:Tempo" : "docs:Tempo");
  }
}

TEST_F(FramedUpdateTest, ArrowsMoveTheFocusRoundTheFields) {
  static std::vector<std::int32_t> focused;
  focused.clear();
  std::int32_t a = 0, b = 0, c = 0;
  FramedUpdate dialog;
  for (std::int32_t* v : {&a, &b, &c}) InitIntField(*AddUpdater(dialog), "Value", v, 0, 9);
  alsoHandle = [](FramedUpdate& d) {
    // Value fields report more than focus changes, so other events are returned unhandled.
    if (CurrentEvent.kind != kValueField || CurrentEvent.subKind != kFocusGained) return false;
    for (std::int32_t i = 0; i < 3; ++i) {
      if (CurrentEvent.sender == &d.fields[static_cast<std::size_t>(i)]) focused.push_back(i);
    }
    return true;
  };
  for (const std::int32_t key : {kKeyArrowUp, kKeyArrowDown, kKeyArrowDown, kKeyArrowDown, kKeyEnter}) QueueKey(key);
  RunWith(dialog, -1, -1, "Three", nullptr);
  // Field 0 gets the focus on opening. Arrow up wraps round to 2, then three times arrow down
  // gives 0 by wrapping back, 1 and 2. Enter ends the run without another focus change.
  EXPECT_EQ(focused, (std::vector<std::int32_t>{0, 2, 0, 1, 2}));
}

TEST_F(FramedUpdateTest, AGivenPlaceIsTheClientCornerKeptOnTheScreen) {
  // At 20 there is room, so the client corner lies exactly at the place asked for and the frame
  // begins above and to the left of it by the client offsets. Five pixels above the screen's end
  // the dialog doesn't fit, and it is moved up until its bottom touches the edge.
  for (const std::int32_t y : {20, kScreenHeight - 5}) {
    FramedUpdate dialog;
    InitIntField(*AddUpdater(dialog), "Tempo", &value, 0, 100);
    QueueKey(kKeyEnter);
    RunWith(dialog, y, 30, "Place", [y](FramedUpdate& d) {
      const Rect r = d.Bounds();
      if (y == 20) {
        EXPECT_EQ(r.top + d.clientOffsetY, 20);
        EXPECT_EQ(r.left + d.clientOffsetX, 30);
      } else {
        EXPECT_EQ(r.Bottom(), kScreenHeight);
      }
    });
    // A second run without new fields returns at once.
    dialog.resultByte = 7;
    // The first run emptied the field list. The 7 is planted beforehand, so finding it unchanged
    // shows that this run didn't set a result.
    RunFramedUpdate(dialog, -1, -1, "Again");
    EXPECT_EQ(dialog.resultByte, 7);
  }
}

TEST_F(FramedUpdateTest, AnExtraSwitchStartsOffAndCallsBackWithoutClosing) {
  static std::int32_t calls = 0;
  calls = 0;
  FramedUpdate dialog;
  InitIntField(*AddUpdater(dialog), "Tempo", &value, 0, 100);
  // A null label gives the button the text "Options".
  SetExtraButton(dialog, nullptr, [](FramedUpdate&) { ++calls; }, kExtraSwitchOff);
  RunWith(dialog, -1, -1, "Extra", [](FramedUpdate& d) {
    Button* extra = ExtraButton(d);
    ASSERT_NE(extra, nullptr);
    EXPECT_STREQ(extra->face.text, "Options");
    EXPECT_FALSE(extra->IsOn());
    QueueClickOn(*extra);
    // This second action runs at a later poll, after the queued click. The dialog still being open
    // then shows that the extra button didn't close it, and Enter does so now.
    onOpen = [](FramedUpdate& again) {
      EXPECT_TRUE(again.IsOpen());
      QueueKey(kKeyEnter);
    };
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dialog.resultByte, kFramedUpdateOk);
}

TEST_F(FramedUpdateTest, ThirtyThreeFieldsReportAndReuseTheLast) {
  const std::int32_t threshold = ErrorTreshold;
  // The threshold is lowered so that the reports appear in a box that LastShownBox can read. It is
  // global, and the checks below are EXPECTs so that a failing one still reaches the line that
  // restores it.
  ErrorTreshold = 1;
  FramedUpdate dialog;
  // Asking for the last field of an empty dialog reports an error but still returns a usable
  // field, the first.
  EXPECT_EQ(LastUpdater(dialog), &dialog.fields[0]);
  EXPECT_NE(LastShownBox().text.find("KRNL-11012"), std::string::npos) << LastShownBox().text;
  for (int i = 0; i < kFramedUpdateFields; ++i) AddUpdater(dialog);
  // The array is full after the loop, so one more call reports, hands out the last field again and
  // leaves the count as it was.
  EXPECT_EQ(AddUpdater(dialog), &dialog.fields[31]);
  EXPECT_NE(LastShownBox().text.find("KRNL-11002"), std::string::npos);
  EXPECT_EQ(dialog.fieldCount, kFramedUpdateFields);
  ErrorTreshold = threshold;
}

TEST_F(FramedUpdateTest, TheSettingsEditorShowsTheTablesFieldsAndCancelRestoresThem) {
  SettingsDialogSeams seams;
  SettingsEditorForKernel(seams);
  InstallSettingsDialogSeams(seams);
  std::int32_t tempo = 120, loud = 0;
  char name[256] = "Default";
  ColourWord colour = kRed;
  SettingsTable table;
  table.SetFileName("@GF\\Interface.Set");
  // The letter passed to Add goes with the type of the variable behind the pointer, and the last
  // two numbers are the range, here 20 to 300 for the tempo.
  EXPECT_EQ(table.Add("Tempo", 'I', &tempo, 20, 300), Outcome::Done);
  EXPECT_EQ(table.Add("Name", 'S', name, 0, 0), Outcome::Done);
  EXPECT_EQ(table.Add("Loud", 'W', &loud, 0, 0), Outcome::Done);
  EXPECT_EQ(table.Add("Colour", 'C', &colour, 0, 0), Outcome::Done);
  QueueKey('+');
  QueueKey(kKeyEscape);
  EditSettings(table, {&tempo, name, &loud, &colour});
  EXPECT_EQ(tempo, 120);
  QueueKey('+');
  QueueKey(kKeyEnter);
  EditSettings(table, {&tempo, name, &loud, &colour});
  EXPECT_EQ(tempo, 121);
  // The key list: choosing the first key edits it; Escape ends the list.
  for (const std::int32_t key : {kKeyEnter, std::int32_t{'+'}, kKeyEnter, kKeyEscape}) QueueKey(key);
  table.Choose();
  EXPECT_EQ(tempo, 122);
  EXPECT_EQ(QueuedEventCount(), 0);
}

TEST_F(FramedUpdateTest, TheTextDialogKeepsATypedTextOnOkOnly) {
  char name[256] = "Wave";
  // End puts the caret behind the text, so that '2' is appended to "Wave".
  QueueKey(kKeyEnd);
  QueueKey('2');
  QueueKey(kKeyEscape);
  EXPECT_FALSE(EditTextInDialog("New wave", "Name", name, 15));
  EXPECT_STREQ(name, "Wave");
  QueueKey(kKeyEnd);
  QueueKey('2');
  QueueKey(kKeyEnter);
  EXPECT_TRUE(EditTextInDialog(nullptr, "Name", name, 15));
  // Only the first five characters are compared; what the field may leave behind them isn't
  // checked.
  EXPECT_EQ(std::string(name).substr(0, 5), "Wave2");
}

TEST_F(FramedUpdateTest, AnOptionDialogLooksAsItsReferencePicture) {
  std::int32_t tempo = 120, loud = -1;
  char name[256] = "Song 1";
  FramedUpdate dialog;
  InitIntField(*AddUpdater(dialog), "Tempo", &tempo, 20, 300);
  InitTextField(*AddUpdater(dialog), "Name", name, 12);
  InitIntSwitchField(*AddUpdater(dialog), "Loud", &loud);
  SetHelpKeyText(dialog, "#Tempo");
  dialog.placement = kPlaceCentred;
  RunWith(dialog, -1, -1, "Song", [](FramedUpdate& d) {
    // The screen is brought up to date before the comparison, which covers just the dialog's own
    // rectangle.
    UpdateScreen();
    ExpectMatchesReference("option-dialog", d.Bounds());
    QueueKey(kKeyEscape);
  });
}

}  // namespace
}  // namespace velto
