/*
 * Checks how input events are built, questioned and set aside. MakeEvent fills a record according
 * to its kind, and InjectKey does the same for a key press in the global CurrentEvent. The
 * question functions take no event: they read CurrentEvent, so a test has to fill it before
 * asking. Yes is -1 and no is 0, except in the index tests, where -1 means no match. The last
 * tests cover the event stack and the return to a clean input state.
 */
#include <gtest/gtest.h>

#include "IactorTestSupport.h"
#include "ScriptedHands.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Question.h"
#include "kernel/base/Watchdog.h"

namespace velto {
namespace {

using test::InputTest;
using test::SetTestTicks;

class InputEventTest : public InputTest {};

TEST_F(InputEventTest, MouseEventsCarryTheirButtonsAndAGlobalPosition) {
  struct Case {
    FourCC subKind;
    std::uint16_t buttons;
  };
  for (const Case c : {Case{kLeftClick, 1}, Case{kLeftDoubleClick, 1}, Case{kRightClick, 2},
                       Case{kRightDoubleClick, 2}, Case{kMove, 0}, Case{kLeftUp, 0}}) {
    InputEvent event;
    // Positions are given as y, then x. A press or double click sets the bit of its button, 1 for
    // left and 2 for right, while a move or a release carries 0.
    MakeEvent(event, kMouse, c.subKind, 12, -7, 0);
    EXPECT_EQ(event.mouse.buttons, c.buttons) << test::CodeText(c.subKind);
    EXPECT_EQ(event.mouse.marker, kGlobalMarker);
    EXPECT_EQ(event.mouse.globalY, 12);
    EXPECT_EQ(event.mouse.globalX, -7);
  }
}

TEST_F(InputEventTest, WidgetWordsGoWhereTheirKindPutsThem) {
  struct Case {
    FourCC kind;
    // A fader keeps two words, a scroll bar and a chooser three, and a button none. A picture
    // leaves the first word 0 and starts at the second. The made-up kind XYZW shows that an
    // unknown kind keeps one word.
    std::array<std::uint32_t, 3> words;
  };
  // Arguments are 10, 20, 30, 40 each time: the first is the sub-kind.
  for (const Case c : {Case{kButton, {0, 0, 0}}, Case{kFader, {20, 30, 0}}, Case{kScrollBar, {20, 30, 40}},
                       Case{kChooser, {20, 30, 40}}, Case{kPicture, {0, 20, 30}}, Case{kMenu, {20, 0, 0}},
                       Case{MakeCode("XYZW"), {20, 0, 0}}}) {
    InputEvent event;
    MakeEvent(event, c.kind, 10, 20, 30, 40);
    EXPECT_EQ(event.subKind, 10u) << test::CodeText(c.kind);
    EXPECT_EQ(event.words, c.words) << test::CodeText(c.kind);
  }
}

TEST_F(InputEventTest, BuildingClearsTheRecordStampsTimeAndModifiers) {
  SetTestTicks(4321);
  test::HoldModifiers(ModifierBytes{-1, 0, -1, 0});
  InputEvent event;
  // Leftovers are planted first, so that the zeros below prove the record was cleared. The pointer
  // just has to be non-null and is never followed.
  event.sender = reinterpret_cast<const Iactor*>(&event);
  event.mouse.localY = 99;
  MakeEvent(event, kKeyDown, 'q');
  EXPECT_EQ(event.sender, nullptr);
  EXPECT_EQ(event.mouse.localY, 0);
  EXPECT_EQ(event.time, 4321u);
  EXPECT_EQ(event.shift, -1);
  EXPECT_EQ(event.control, 0);
  EXPECT_EQ(event.alt, -1);
}

TEST_F(InputEventTest, MidiBytesAreSplitAndKeptInRange) {
  struct Case {
    std::uint8_t status, d1, d2, d3;
    // The low four bits of the status become the channel, so 0x93 gives 0x90 and 3, but 0xF2 stays
    // whole with channel 0. Data bytes lose their top bit: 0xC5 becomes 0x45.
    std::uint16_t wantStatus, wantChannel, want1, want2, want3;
  };
  for (const Case c : {Case{0x93, 60, 100, 0, 0x90, 3, 60, 100, 0},
                       Case{0xF2, 0x10, 0x20, 0, 0xF2, 0, 0x10, 0x20, 0},
                       Case{0x9F, 0xFF, 0x80, 0xC5, 0x90, 15, 0x7F, 0, 0x45},
                       Case{0x35, 1, 2, 3, 0x30, 5, 1, 2, 3}}) {
    InputEvent event;
    MakeEvent(event, kMidi, kMidiNote, 0x01000005u, c.status, c.d1, c.d2, c.d3);
    EXPECT_EQ(event.midi.status, c.wantStatus);
    EXPECT_EQ(event.midi.channel, c.wantChannel);
    EXPECT_EQ(event.midi.data1, c.want1);
    EXPECT_EQ(event.midi.data2, c.want2);
    EXPECT_EQ(event.midi.data3, c.want3);
    // The raw bytes keep what the split and the masking took away.
    EXPECT_EQ(event.midi.raw, (std::array<std::uint8_t, 4>{c.status, c.d1, c.d2, c.d3}));
    EXPECT_EQ(event.midi.destination, 0x01000005u);
  }
}

TEST_F(InputEventTest, KeyTestsCompareTheUpperCasedCode) {
  InjectKey('a');
  EXPECT_EQ(CurrentKey(), 'A');
  EXPECT_EQ(IsKey('A'), -1);
  // The event's code is upper-cased but the argument is not, so asking for a lower-case letter
  // fails even when that key was pressed.
  EXPECT_EQ(IsKey('a'), 0);
  EXPECT_EQ(IsOneOfKeys('X', 'A'), -1);
  EXPECT_EQ(IsOneOfKeys('X', 0, 'A'), 0);  // 0 ends the list
  InjectKey(kKeyF1 + 4);
  EXPECT_EQ(IsKey(304), -1);
  // A key release does not count as a current key.
  MakeEvent(CurrentEvent, kKeyUp, 'A');
  EXPECT_EQ(CurrentKey(), 0);
  EXPECT_EQ(IsKey('A'), 0);
}

TEST_F(InputEventTest, NamedKeysHaveTheirShortcutTexts) {
  char buffer[8];
  EXPECT_STREQ(KeyCodeName(kKeyEscape, buffer), "Escape");
  EXPECT_STREQ(KeyCodeName(kKeyBackspace, buffer), "Back");
  EXPECT_STREQ(KeyCodeName(kKeyPageDown, buffer), "PageDown");
  // The number is the distance from kKeyF1 plus one: 11 + 1 = 12.
  EXPECT_STREQ(KeyCodeName(kKeyF1 + 11, buffer), "F12");
  EXPECT_EQ(KeyCodeName('A', buffer), nullptr);
  EXPECT_EQ(KeyCodeName(320, buffer), nullptr);
}

TEST_F(InputEventTest, AreaTestsUseThePositionTheMarkerNames) {
  MakeEvent(CurrentEvent, kMouse, kRightClick, 50, 60, 0);
  EXPECT_EQ(IsClickIn(50, 60, 1, 1), -1);
  EXPECT_EQ(IsLeftClickIn(50, 60, 1, 1), 0);
  // The rectangle covers rows 40 to 50 and columns 40 to 60, so the click at (50, 60) is on its
  // last pixel. One row or column less would miss it.
  EXPECT_EQ(IsRightButtonDownInRect(MakeRect(40, 40, 11, 21)), -1);
  EXPECT_EQ(IsClickIn(51, 60, 10, 10), 0);
  CurrentEvent.mouse.marker = kLocalMarker;
  CurrentEvent.mouse.localY = 2;
  CurrentEvent.mouse.localX = 3;
  EXPECT_EQ(IsClickIn(0, 0, 4, 4), -1);
  // Asking for the global marker still gives the global position, while 0 follows the marker in
  // the event.
  EXPECT_EQ(MouseY(kGlobalMarker), 50);
  EXPECT_EQ(MouseX(0), 3);
  EXPECT_EQ(IsHoldIn(0, 0, 4, 4), 0);
}

TEST_F(InputEventTest, WidgetIndexTestsAnswerMinusOneForOtherEvents) {
  InjectKey('A');
  EXPECT_EQ(ButtonEventIndex(0, 10), -1);
  MakeEvent(CurrentEvent, kButton, 105);
  // The index is the event's number less the first one, 105 - 100 = 5, and must be below the
  // count. With a count of 5 the last index is 4, so the next line finds no match.
  EXPECT_EQ(ButtonEventIndex(100, 10), 5);
  EXPECT_EQ(ButtonEventIndex(100, 5), -1);
  EXPECT_EQ(IsButtonEvent(105), -1);
  MakeEvent(CurrentEvent, kFader, kMove, 7, 99);
  EXPECT_EQ(FaderMoveIndex(5, 3), 2);
  EXPECT_EQ(FaderClickIndex(5, 3), -1);
  EXPECT_EQ(IsFaderEvent(kMove, 7), -1);
  MakeEvent(CurrentEvent, kScrollBar, kZoomIn, 3, 0, 0);
  EXPECT_EQ(IsZoomInEvent(3), -1);
  EXPECT_EQ(IsScrollEvent(3), 0);
  MakeEvent(CurrentEvent, kMenu, MakeCode("FILE"), 4);
  EXPECT_EQ(IsMenuEvent(4), -1);
}

TEST_F(InputEventTest, ModifiersMatchTakesAStarForEither) {
  test::HoldModifiers(ModifierBytes{-1, 0, 0, 0});
  InjectKey('A');
  EXPECT_EQ(ModifiersMatch(-1, 0, 0, 0), -1);
  EXPECT_EQ(ModifiersMatch(0, 0, 0, 0), 0);
  EXPECT_EQ(ModifiersMatch(kAnyModifier, 0, kAnyModifier, 0), -1);
}

TEST_F(InputEventTest, TheEventStackHoldsThirtyTwoAndRefusesMore) {
  InputEvent event;
  for (int i = 0; i < kEventStackDepth; ++i) {
    MakeEvent(event, kButton, i);
    ASSERT_TRUE(PushEvent(event));
  }
  // Showing a box uses up one scripted answer, so the count falling by one proves that a box
  // appeared.
  const int boxesBefore = ScriptedAnswersLeft();
  EXPECT_FALSE(PushEvent(event));
  EXPECT_EQ(ScriptedAnswersLeft(), boxesBefore - 1);  // the system error was shown
  EXPECT_EQ(LastShownBox().text.find("KRNL") != std::string::npos, true);
  for (int i = kEventStackDepth - 1; i >= 0; --i) {
    ASSERT_TRUE(PopEvent(event));
    EXPECT_EQ(event.subKind, static_cast<std::uint32_t>(i));
  }
  EXPECT_FALSE(PopEvent(event));
  EXPECT_EQ(event.subKind, 0u);  // left as it was
}

TEST_F(InputEventTest, ClearInputStateEmptiesTheQueueAndAnswerKeysBecomeTheCurrentKey) {
  // The watchdog is stopped first, so the -1 read below must come from ClearInputState.
  WatchdogStop();
  QueueKeyDown('X', 0, 0, 0, 0);
  ClearInputState();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_EQ(WatchdogClock.active.load(), -1);
  InstallQuestionSeams({.injectKey = InjectKey});
  InjectAnswerKey(kYesKey);
  EXPECT_EQ(IsKey('Y'), -1);
  // The seam is global and would otherwise stay installed for later tests.
  ResetQuestionSeams();
  WatchdogStop();
}

}  // namespace
}  // namespace velto
