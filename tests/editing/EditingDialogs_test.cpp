// The Sysex editor and the Logical Selector as the user sees and drives
// them: keys into the running windows, pictures for people to look at.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/BigScreenTestSupport.h"
#include "editing/session/EditSession.h"
#include "editing/events/EventColumns.h"
#include "editing/events/LogicalSelector.h"
#include "editing/events/SysexEditor.h"
#include "gui/events/EventQueue.h"
#include "gui/objects/Iactor.h"
#include "gui/screen/Screen.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/Message.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives the editing dialogs on a real test screen, either by calling their key and layout
// functions directly or by running them with steps put into Idle() beforehand. Such a run returns
// only once a step has queued the key that closes the window. Scripted box answers and the logical
// selector are global, so they are reset before and after each test.
class EditingDialogsTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    ClearScriptedAnswers();
    ResetLogicalSelector();
  }
  void TearDown() override {
    ClearScriptedAnswers();
    DestroyLogicalSelector();
    BigScreenTest::TearDown();
  }

  static void SavePicture(const std::string& name, const Iactor& frame) {
    // Reads the pixels from the window itself, so the frame must be open and drawn; the
    // running-dialog tests therefore call this from an idle step.
    const Rect area = frame.Bounds();
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/editing-" + name + ".bmp", area, WindowPixels(area));
  }
  static Frame* FrontFrame() { return AsFrame(TopLevelList); }
};

// Eleven bytes with a valid Roland checksum at index 9. It covers indices 5 to 8: 0x40 + 0x00 +
// 0x7F + 0x00 is 191, which leaves 63 modulo 128, and 128 - 63 is 65, or 0x41.
Bytes RolandDataSet() { return {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}; }

// A row holds ten bytes, so 11 bytes take two rows, and row 1, column 9 is index 19. The cursor
// may stand on the empty places of the last row, but a change there does nothing.
TEST_F(EditingDialogsTest, SysexEditorKeysMoveTheCursorAndChangeOnlyInnerBytes) {
  Bytes message = RolandDataSet();
  SysexEditor editor;
  SetupSysexEditor(editor, message);
  EXPECT_EQ(editor.rowCount, 2);
  EXPECT_STREQ(editor.frameTitle.data(), "Edit Sysex -> 11 bytes");
  SysexEditorKey(editor, kKeyArrowDown, false);
  SysexEditorKey(editor, kKeyArrowDown, false);
  EXPECT_EQ(editor.cursorRow, 1) << "not past the last row";
  for (int i = 0; i < 12; ++i) SysexEditorKey(editor, kKeyArrowRight, false);
  EXPECT_EQ(editor.cursorColumn, 9);
  EXPECT_EQ(SysexCursorIndex(editor), 19) << "behind the last byte";
  SysexEditorKey(editor, '+', false);
  EXPECT_EQ(message, RolandDataSet()) << "nothing to change behind the end";

  SysexEditorKey(editor, kKeyHome, false);
  SysexEditorKey(editor, '+', false);
  EXPECT_EQ(message[0], 0xF0) << "the start byte is never changed";
  SysexEditorKey(editor, kKeyArrowRight, false);
  // The editor works on the caller's bytes, so a value written here is what the next key changes:
  // 120 + 16 would be 136 and stops at 127, the highest data byte.
  message[1] = 120;
  SysexEditorKey(editor, '+', true);
  EXPECT_EQ(message[1], 127) << "Shift steps by 16 and stops at 127";
  SysexEditorKey(editor, '-', false);
  EXPECT_EQ(message[1], 126);
  SysexEditorKey(editor, kKeyArrowUp, false);
  SysexEditorKey(editor, kKeyArrowLeft, false);
  SysexEditorKey(editor, kKeyArrowLeft, false);
  EXPECT_EQ(SysexCursorIndex(editor), 0);
  // False tells the caller that the key was not one of the editor's own.
  EXPECT_FALSE(SysexEditorKey(editor, 'x', false));
}

// 95 bytes fill nine rows and half a tenth. With the cursor on row 9 and the first visible row at
// 2, rows 2 to 9 are in view; going back up must scroll to row 0 again.
TEST_F(EditingDialogsTest, SysexEditorFollowsTheCursorDownALongMessage) {
  Bytes message(95, 0x10);
  SysexEditor editor;
  SetupSysexEditor(editor, message);
  EXPECT_EQ(editor.rowCount, 10);
  for (int i = 0; i < 9; ++i) SysexEditorKey(editor, kKeyArrowDown, false);
  EXPECT_EQ(editor.cursorRow, 9);
  EXPECT_EQ(editor.firstRow, 2);
  for (int i = 0; i < 9; ++i) SysexEditorKey(editor, kKeyArrowUp, false);
  EXPECT_EQ(editor.firstRow, 0);
}

TEST_F(EditingDialogsTest, RolandChecksumIsAskedForAndPutBeforeTheEnd) {
  Bytes message = RolandDataSet();
  // Spoils the checksum, so that only a written result can make the message equal to the valid one
  // again. The place is found from the end: the byte before the closing 0xF7.
  message[9] = 0x00;
  ScriptAnswers({0});  // Yes
  PutRolandChecksum(message);
  EXPECT_EQ(message, RolandDataSet());
  EXPECT_EQ(LastShownBox().text, "Checksum = 41\nPut in Sysex ?");

  message[9] = 0x00;
  ScriptAnswers({1});  // No
  PutRolandChecksum(message);
  EXPECT_EQ(message[9], 0x00);
}

TEST_F(EditingDialogsTest, RolandChecksumRefusesMessagesTooShortToHoldOne) {
  for (std::size_t size = 0; size < 7; ++size) {
    Bytes message(size, 0x41);
    const Bytes before = message;
    // Yes is scripted although no question should come, so a message changed by mistake would be
    // noticed.
    ScriptAnswers({0});
    PutRolandChecksum(message);
    EXPECT_EQ(message, before) << size;
    EXPECT_EQ(LastShownBox().text, "Too short for a Roland checksum") << "no question for " << size << " bytes";
    ClearScriptedAnswers();
  }
}

// The arguments after the message are the kind, From and To, both ends included. Kind 0 over 5 to
// 8 gives the same 0x41 as the Roland sum. The last valid index is 10, so To = 11 is refused with
// 0, as is a negative From.
TEST_F(EditingDialogsTest, OtherChecksumsCoverAnInclusiveRange) {
  const Bytes message = RolandDataSet();
  EXPECT_EQ(RangeChecksum(message, 1, 1, 1), 0x41) << "By Xoring one byte is the byte";
  EXPECT_EQ(RangeChecksum(message, 0, 5, 8), 0x41);
  EXPECT_EQ(RangeChecksum(message, 0, 8, 5), 0) << "To before From";
  EXPECT_EQ(RangeChecksum(message, 0, 5, 11), 0) << "past the end";
  EXPECT_EQ(RangeChecksum(message, 0, -1, 2), 0);
}

TEST_F(EditingDialogsTest, TheRunningSysexEditorTakesKeysAndShowsItsDump) {
  Bytes message = RolandDataSet();
  message[9] = 0x30;
  // The steps are put in place before the editor opens because the call below does not return
  // until it closes. Keys and picture are in separate steps, so that the keys can be handled
  // before the picture is taken.
  Idle().push_back([] {
    QueueKeyDown(kKeyArrowRight, 0, 0, 0, 0);
    QueueKeyDown(kKeyArrowRight, 0, 0, 0, 0);
    QueueKeyDown('+', 0, 0, 0, 0);
  });
  Idle().push_back([] {
    Frame* frame = FrontFrame();
    ASSERT_NE(frame, nullptr);
    SavePicture("sysex-editor", *frame);
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  OpenSysexEditor(message);
  // Two moves right lead to index 2, where '+' makes 0x10 into 0x11. The bytes are edited in
  // place, and closing with Escape keeps the change.
  EXPECT_EQ(message[2], 0x11) << "the third byte was raised";
  EXPECT_TRUE(Idle().empty());
}

// Each comparison owns three fields: for row r, counted from 0, the low bound is field 3r + 1 and
// the high bound 3r + 2. Row 3, Outside, thus uses 10 and 11. Inside and Outside need both bounds,
// Equal and Higher only the low one, All neither.
TEST_F(EditingDialogsTest, LogicalSelectorBuildsTheBoundFieldsEachComparisonNeeds) {
  LogicalSelector& s = TheLogicalSelector();
  s.comparisons = {kCompareInside, kCompareEqual, kCompareAll, kCompareOutside, kCompareAll, kCompareHigher};
  SetupLogicalSelector(s, "Logical Select in sequence 'Riff'");
  const auto hasVariable = [&](std::size_t i) { return s.fields[i].variable != nullptr; };
  EXPECT_TRUE(hasVariable(1) && hasVariable(2)) << "Position Inside: low and high";
  EXPECT_TRUE(hasVariable(4) && !hasVariable(5)) << "Type Equal: low only";
  EXPECT_FALSE(hasVariable(7) || hasVariable(8)) << "Player All: none";
  EXPECT_TRUE(hasVariable(10) && hasVariable(11));
  EXPECT_FALSE(hasVariable(13));
  EXPECT_TRUE(hasVariable(16) && !hasVariable(17));
  s.comparisons[0] = kCompareAll;
  // Changing a comparison does not touch the fields by itself; they follow only when rebuilt.
  RebuildSelectorFields(s);
  EXPECT_FALSE(hasVariable(1) || hasVariable(2));
  EXPECT_STREQ(s.buttons[1].face.text, "Do Select");
}

TEST_F(EditingDialogsTest, LogicalSelectorRunsUntilDoItWithItsActionCycling) {
  TheLogicalSelector().comparisons = {kCompareInside, kCompareEqual, kCompareAll, kCompareOutside, kCompareAll,
                                      kCompareAll};
  Idle().push_back([] {
    LogicalSelector& s = TheLogicalSelector();
    // The click is queued from inside the run, when the button has its place on the screen. It
    // moves the action on from selecting to unselecting the matches.
    QueueClickOn(s.buttons[1]);
  });
  Idle().push_back([] {
    Frame* frame = FrontFrame();
    ASSERT_NE(frame, nullptr);
    SavePicture("logical-selector", *frame);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  EXPECT_TRUE(RunLogicalSelector("Logical Select in sequence 'Riff'"));
  EXPECT_EQ(TheLogicalSelector().action, kUnselectMatches);

  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  EXPECT_FALSE(RunLogicalSelector("Logical Select in sequence 'Riff'"));
  EXPECT_EQ(TheLogicalSelector().comparisons[0], kCompareInside) << "the settings stay for the next run";
}

TEST_F(EditingDialogsTest, InfoColumnsLieLeftToRight) {
  LayoutInfoColumns(kLayoutAtX, 10, kMediumFont);
  const InfoColumnPositions& x = TheInfoColumns();
  EXPECT_EQ(x[0], 10);
  for (std::size_t i = 1; i < x.size(); ++i) EXPECT_GT(x[i], x[i - 1]) << i;
  // The second argument is the left edge. The editor layout takes its start from there, so the 10
  // passed below must have no effect.
  TheEditSession().lanes = MakeRect(0, 77, 100, 400);
  LayoutInfoColumns(kLayoutForEditor, 10, kSmallFont);
  EXPECT_EQ(TheInfoColumns()[0], 77);
  ResetEditSession();
}

TEST_F(EditingDialogsTest, TheTitleRowTakesTheTitleColourAndNamesTheColumnsOfItsKind) {
  // The colour table is global, so a copy is kept and put back at the end for the tests that
  // follow.
  const auto colours = EditingColours;
  EditingColours[kUpdateCurrentObjectTitleColor] = MakeColour(0, 96, 255);
  EditingColours[kUpdateCurrentObjectForeColor] = kWhite;
  TheEditSession().infoLine = MakeRect(300, 0, 40, 640);
  LayoutInfoColumns(kLayoutAtX, 0, kSmallFont);
  const Rect row = MakeRect(300, 0, FontHeight(kSmallFont), 640);
  std::vector<std::vector<ColourWord>> seen;
  Show();
  for (const char kind : {kEventTitles, kPartTitles}) {
    BeginIactorDraw(parent_, false);
    DrawInfoTitles(kind, row.top, 0, kSmallFont);
    EndIactorDraw(parent_);
    // The row is read from the window's pixels, so the drawing must be ended and brought to the
    // screen first.
    UpdateScreen();
    seen.push_back(WindowPixels(row));
    const std::vector<ColourWord>& pixels = seen.back();
    // The last pixel lies at the right end of the row, so it shows that the title colour fills the
    // whole width and not just the part behind the text.
    EXPECT_EQ(pixels.back(), EditingColours[kUpdateCurrentObjectTitleColor]) << kind << ": the row's end";
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), EditingColours[kUpdateCurrentObjectForeColor]), 0)
        << kind << ": titles in the fore colour";
  }
  EXPECT_NE(seen[0], seen[1]) << "\"Position\" ... for events, \"Sequence\" ... for parts";
  EditingColours = colours;
  ResetEditSession();
}

}  // namespace
}  // namespace velto::test
