/*
 * Opens faders and knobs in a test parent, feeds them keys, wheel turns and mouse drags, and
 * checks their values, their geometry and the messages the parent hears. A control takes two
 * calls: OpenFader or OpenKnob sets range and layout, then OpenIactor places it in the parent, and
 * tests of layout alone stop after the first. The maximum passed in is exclusive, so a range of 0
 * to 128 ends at 127. Events travel through shared globals (CurrentEvent, CursorState and the
 * scripted input steps), which have to be filled before the event is dispatched.
 */
#include "controls/widgets/Fader.h"

#include <optional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/ControlBasics.h"
#include "controls/widgets/KnobWidget.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Knob.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

using test::ControlsTest;
using test::Heard;
using test::MouseStep;

// TearDown closes all three controls whether or not the test opened them, and does so before the
// base class takes down its own part. Controls declared inside a test are not covered by it.
class Faders : public ControlsTest {
 protected:
  void TearDown() override {
    CloseIactor(fader_);
    CloseIactor(other_);
    CloseIactor(knob_);
    ControlsTest::TearDown();
  }
  // A vertical fader whose track is exactly `track` pixels long.
  void OpenVertical(std::int32_t track, std::int32_t minimum, std::int32_t maximum, const char* label = nullptr) {
    // The length given to OpenFader covers the whole body, margins included, so both margins are
    // added to leave exactly `track` pixels. The minimum is passed twice, as starting value and as
    // lower limit, and 5 is the id that later reports carry.
    const Layout& body = GetLayout(LayoutSetting(kVerFaderBodyLayout));
    OpenFader(fader_, track + body.topMargin + body.bottomMargin, label, kFaderVertical, minimum, minimum, maximum, 5);
    OpenIactor(fader_, &parent_, 2, 2);
    Show();
    // Drops whatever opening and drawing reported, so that tests see just the messages they cause
    // themselves.
    parent_.heard.clear();
  }
  // bodyRect is relative to the fader, while mouse events use the coordinates of Bounds(); this
  // adds the two. MakeRect takes top, left, height, width.
  Rect Body() const {
    const Rect f = fader_.Bounds();
    return MakeRect(f.top + fader_.bodyRect.top, f.left + fader_.bodyRect.left, fader_.bodyRect.height,
                    fader_.bodyRect.width);
  }
  // A left press in the body at `y` held through the rows `ys` and let go
  // there, or at `releaseRow` when given (the last move comes with the release).
  void Drag(std::int32_t y, const std::vector<std::int32_t>& ys, ModifierBytes modifiers = {},
            std::optional<std::int32_t> releaseRow = std::nullopt) {
    // The moves are queued before the press is dispatched because the fader follows the whole drag
    // while it handles that one event. The final step has no button down and ends the drag; with
    // `ys` empty and no `releaseRow` it lies at `y`, which makes a plain click.
    const std::int32_t x = Body().left + Body().width / 2;
    for (std::int32_t row : ys) test::ScriptedInput::steps.push_back({row, x, kLeftButton, 10, modifiers});
    test::ScriptedInput::steps.push_back({releaseRow.value_or(ys.empty() ? y : ys.back()), x, 0, 10, modifiers});
    test::HoldModifiers(modifiers);
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    MakeEvent(CurrentEvent, kMouse, kLeftClick, y, x, 0);
    CursorState.buttons = kLeftButton;
    DispatchToIactor(fader_);
    // Lets the modifiers go again, or they would still be held for the test's next input.
    test::HoldModifiers({});
  }
  // The report expected from a fader opened by OpenVertical: the 5 is the id set there, so it does
  // not fit other_ or knob_. A negative value is compared in its unsigned 32-bit form.
  Heard Moved(std::int32_t value) const { return {kFader, kFaderMove, {5u, static_cast<std::uint32_t>(value), 0u}}; }

  Fader fader_;
  Fader other_;
  Knob knob_;
};

TEST_F(Faders, AMidiFaderNeverLeavesZeroTo127) {
  OpenVertical(100, 0, 128);
  // Twenty shifted presses can cover 127 values only if each moves more than 6 on average, so the
  // end of the range is reached and pushed against.
  for (int i = 0; i < 20; ++i) Key(fader_, kKeyArrowUp, {-1, 0, 0, 0});
  EXPECT_EQ(fader_.value, 127);
  MakeEvent(CurrentEvent, kMouse, kWheel, Body().top, Body().left, 5);
  DispatchToIactor(fader_);
  EXPECT_EQ(fader_.value, 127);
  Key(fader_, '-');
  EXPECT_EQ(fader_.value, 126);
  // Dragged far past the top end, then far past the bottom.
  Drag(Body().top + 50, {Body().top - 40, Body().top - 90});
  EXPECT_EQ(fader_.value, 127);
  // At 1.28 values a pixel the more than 250 pixels down are worth over 320, far more than the 127
  // there are to lose.
  Drag(Body().top + 50, {Body().Bottom() + 200});
  EXPECT_EQ(fader_.value, 0);
  for (int i = 0; i < 3; ++i) Key(fader_, kKeyArrowDown, {-1, 0, 0, 0});
  EXPECT_EQ(fader_.value, 0);
  // Shift and a click above the track's top jump to 127, not past it.
  Drag(Body().top, {}, {-1, 0, 0, 0});
  EXPECT_EQ(fader_.value, 127);
}

TEST_F(Faders, TheThumbLiesAlongTheTrackByValue) {
  OpenVertical(128, 0, 128);
  const Layout& body = GetLayout(LayoutSetting(kVerFaderBodyLayout));
  // The last row inside the track: Bottom() is one past the body, hence the -1. With 128 pixels
  // for 128 values each value is one row, so 127 has to lie 127 rows higher.
  const std::int32_t bottomRow = fader_.bodyRect.Bottom() - body.bottomMargin - 1;
  auto centreRow = [&] {
    const Rect t = FaderThumbRect(fader_);
    const Layout& thumb = GetLayout(LayoutSetting(kVerFaderKnobLayout));
    return t.top + (thumb.topHeight + thumb.middleHeight + thumb.bottomHeight) / 2;
  };
  EXPECT_EQ(centreRow(), bottomRow);
  // With false as last argument the value changes without a message to the parent, which the end
  // of this test checks.
  SetFaderValue(fader_, 127, false);
  EXPECT_EQ(bottomRow - centreRow(), 127);  // 127/128 of the 128-pixel track
  EXPECT_TRUE(parent_.heard.empty());
}

// A patch's pitch of 2800 cents on the -2400..2400 fader: the thumb stands
// at the track's end, not beyond it over the value box.
TEST_F(Faders, AValueOutsideTheRangeKeepsTheThumbAtTheTracksEnd) {
  // 2401 because the maximum is exclusive: 2400 is then the highest value in range and gives the
  // reference position for the thumb.
  OpenVertical(100, -2400, 2401);
  SetFaderValue(fader_, 2400, false);
  const Rect highest = FaderThumbRect(fader_);
  SetFaderValue(fader_, 2800, false);
  EXPECT_EQ(FaderThumbRect(fader_).top, highest.top);
  SetFaderValue(fader_, -2400, false);
  const Rect lowest = FaderThumbRect(fader_);
  SetFaderValue(fader_, -9600, false);
  EXPECT_EQ(FaderThumbRect(fader_).top, lowest.top);
}

TEST_F(Faders, DragStepsFollowTheRangeOverTheTrack) {
  OpenVertical(100, 0, 128);
  const std::int32_t y = Body().top + 60;
  // Each round is rounded by itself and the rest is dropped once a step was taken: four moves of
  // 1.28 give 4, while 4 pixels in a single round would be 5.12 and give 5.
  Drag(y, {y - 1, y - 2, y - 3, y - 4});  // 1.28 a pixel rounds to 1
  EXPECT_EQ(fader_.value, 4);
  SetFaderValue(fader_, 0, false);
  Drag(y, {y - 50});  // 50 pixels in one round: 64
  EXPECT_EQ(fader_.value, 64);
  CloseIactor(fader_);

  // A range of 10: a step is 10 pixels; moves below half a step add up.
  OpenVertical(100, 0, 10);
  // Four pixels are worth 0.4 and round to 0. The drag below goes one pixel further, to 0.5, which
  // rounds up to 1; this works only because moves that gave no step are kept.
  Drag(y, {y - 1, y - 2, y - 3, y - 4});
  EXPECT_EQ(fader_.value, 0);
  SetFaderValue(fader_, 0, false);
  Drag(y, {y - 1, y - 2, y - 3, y - 4, y - 5});
  EXPECT_EQ(fader_.value, 1);
  EXPECT_EQ(parent_.heard.back(), Moved(1));
  CloseIactor(fader_);

  // A quick flick: the last move arrives with the release and still counts.
  OpenVertical(100, 0, 128);
  // Without the move that comes with the release the value would stop at 13, from 10 pixels of
  // 1.28.
  Drag(y, {y - 10}, {}, y - 20);
  EXPECT_EQ(fader_.value, 26);  // 20 pixels of 1.28
}

TEST_F(Faders, ValueBoxesMeasureTheirTextsAndWidenByTheEightyPercentRule) {
  OpenFader(fader_, 60, nullptr, kFaderVertical, -64, 0, 64, 1);
  EXPECT_EQ(fader_.valueTextWidth, TextWidth("-64", kSmallFont));
  const Layout& value = GetLayout(LayoutSetting(kFaderValueLayout));
  const std::int32_t margins = value.leftMargin + value.rightMargin;
  // A text width set before OpenFader is used for the box. 85 with margins is over 80 percent of
  // the fader's 100, so the box takes the full 100; the 70 below stays as it is and is centred,
  // (100 - 70) / 2 = 15 from the left.
  other_.valueTextWidth = 85 - margins;
  OpenFader(other_, 100, nullptr, kFaderHorizontal, 0, 0, 128, 1);
  EXPECT_EQ(other_.valueRect.width, 100);
  Fader narrow;
  narrow.valueTextWidth = 70 - margins;
  OpenFader(narrow, 100, nullptr, kFaderHorizontal, 0, 0, 128, 1);
  EXPECT_EQ(narrow.valueRect.width, 70);
  EXPECT_EQ(narrow.valueRect.left, 15);
}

TEST_F(Faders, AWideLabelWidensTheFaderAndCentresTheRest) {
  OpenVertical(40, 0, 128, "A long label text");
  const std::int32_t labelWidth = fader_.labelRect.width;
  // The centring below means something only if the label really is wider than the body, so the
  // test stops here otherwise.
  ASSERT_GT(labelWidth, fader_.bodyRect.width);
  EXPECT_EQ(fader_.labelRect.left, 0);
  EXPECT_EQ(fader_.Bounds().width, labelWidth);
  EXPECT_EQ(fader_.bodyRect.left, (labelWidth - fader_.bodyRect.width) / 2);
  // From top to bottom the parts are value box, body, label, without gaps.
  EXPECT_EQ(fader_.labelRect.top, fader_.valueRect.height + fader_.bodyRect.height);
}

TEST_F(Faders, RightClicksOnBoxOrBodyReportButNotOnTheLabel) {
  OpenVertical(40, 0, 128, "Label");
  SetFaderValue(fader_, 9, false);
  const Rect f = fader_.Bounds();
  // The label is clicked first, while the parent has heard nothing, so a wrong report would show
  // at once.
  Click(fader_, f.top + fader_.labelRect.top + 1, f.left + fader_.labelRect.left + 1, kRightClick);
  EXPECT_TRUE(parent_.heard.empty());
  Click(fader_, Body().top + 3, Body().left + 1, kRightClick);
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{kFader, kFaderClick, {5u, 9u, 0u}}}));
}

TEST_F(Faders, ABoundFaderWritesAndFollowsItsVariable) {
  OpenVertical(40, 0, 128);
  EXPECT_EQ(fader_.flags & kRedrawAlways, 0u);
  std::int8_t level = 33;
  // The variable and its storage code have to be set before OpenFader. The fader then starts from
  // the variable's 33, not from the 0 passed in; 'B' goes with the 8-bit variable here, 'W' with
  // the 16-bit one in the pop-up test.
  other_.variable = &level;
  other_.storage = 'B';
  OpenFader(other_, 40, nullptr, kFaderVertical, 0, 0, 128, 6);
  OpenIactor(other_, &parent_, 2, 40);
  EXPECT_EQ(other_.value, 33);
  EXPECT_NE(other_.flags & kRedrawAlways, 0u);
  Key(other_, kKeyArrowUp);
  EXPECT_EQ(level, 34);
  parent_.heard.clear();
  // Changes the variable behind the fader's back. The redraw request makes the fader read it again
  // and report the move as if the user had made it, which is why a bound fader carries
  // kRedrawAlways.
  level = 100;
  MakeEvent(CurrentEvent, kDraw, kRedrawRequest);
  EXPECT_EQ(DispatchToIactor(other_), 0);
  EXPECT_EQ(other_.value, 100);
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{kFader, kFaderMove, {6u, 100u, 0u}}}));
}

TEST_F(Faders, SpreadingPlacesWidgetsWithEqualGaps) {
  OpenFader(fader_, 40, nullptr, kFaderVertical, 0, 0, 128, 1);
  OpenFader(other_, 40, nullptr, kFaderVertical, 0, 0, 128, 2);
  OpenIactor(fader_, &parent_, 0, 0);
  OpenIactor(other_, &parent_, 0, 0);
  const std::int32_t w = fader_.Bounds().width;
  // The spare 30 pixels become three gaps of 10: before, between and after the two faders. The
  // null entry takes neither width nor gap.
  EXPECT_EQ(SpreadIactors(10, 5, 2 * w + 30, {&fader_, &other_, nullptr}), 2 * w + 30);
  EXPECT_EQ(fader_.Bounds().left, parent_.Bounds().left + 5 + 10);
  EXPECT_EQ(other_.Bounds().left, fader_.Bounds().Right() + 10);
  EXPECT_EQ(fader_.Bounds().top, parent_.Bounds().top + 10);
  EXPECT_EQ(SpreadIactors(10, 0, 1, {&fader_, &other_}), 2 * w);  // raised to the sum
}

TEST_F(Faders, LookOfAVerticalAndAHorizontalFader) {
  // Values of 90 in 0 to 128 and 20 in -64 to 64 put both thumbs about two thirds along, so a
  // reversed track would change the picture.
  OpenFader(fader_, 60, "Vol", kFaderVertical, 0, 90, 128, 1);
  OpenIactor(fader_, &parent_, 4, 4);
  OpenFader(other_, 80, "Pan", kFaderHorizontal, -64, 20, 64, 2);
  OpenIactor(other_, &parent_, 20, 40);
  Show();
  ExpectMatchesReference("faders", MakeRect(0, 0, 90, 130));
}

TEST_F(Faders, KnobFacesFromSizeCodesOrHeights) {
  const std::int32_t valueBox = SmallTextBoxHeight(LayoutSetting(kKnobValueLayout));
  const std::int32_t labelBox = SmallTextBoxHeight(LayoutSetting(kKnobLabelLayout));
  OpenKnob(knob_, valueBox + 26, nullptr, kFaderVertical, 0, 0, 128, 1);
  EXPECT_EQ(knob_.bodyRect.height, 24);
  EXPECT_EQ(knob_.valueRect.height, valueBox);
  Knob small;
  // Both text boxes alone would need 8 pixels more than the height given, so the value box is
  // dropped to make room for a 12-pixel face.
  OpenKnob(small, valueBox + labelBox - 8, "L", kFaderVertical, 0, 0, 128, 1);
  EXPECT_EQ(small.bodyRect.height, 12);
  EXPECT_EQ(small.valueShown, 0);
  EXPECT_EQ(small.valueRect.height, 0);
  Knob coded;
  OpenKnob(coded, kKnobSize16, nullptr, kFaderVertical, 0, 0, 128, 1);
  EXPECT_EQ(coded.bodyRect.width, 16);
}

TEST_F(Faders, AKnobTurnsFullyAt127AndAQuarterScreenDragSweepsTheRange) {
  OpenKnob(knob_, kKnobSize24, nullptr, kFaderVertical, 0, 0, 128, 3);
  OpenIactor(knob_, &parent_, 20, 20);
  Show();
  SetKnobValue(knob_, 127, false);
  // A knob's full turn is measured to its highest value, 127 / 127, unlike the fader's thumb,
  // which stands at 127 / 128 of its track.
  EXPECT_FLOAT_EQ(KnobFraction(knob_), 1.0f);
  SetKnobValue(knob_, 0, false);
  const Rect k = knob_.Bounds();
  const std::int32_t y = k.top + knob_.bodyRect.top + 12, x = k.left + 12;
  test::ScriptedInput::steps = {{y - ScreenMetrics.clientHeight / 4, x, kLeftButton}, {y - 50, x, 0}};
  Click(knob_, y, x);
  EXPECT_EQ(knob_.value, 127);
  // The wheel is not the knob's.
  MakeEvent(CurrentEvent, kMouse, kWheel, y, x, 3);
  EXPECT_EQ(knob_.HandleEvent(), 0);
}

TEST_F(Faders, AKnobTurnsRoundWithControlHeld) {
  OpenKnob(knob_, kKnobSize24, nullptr, kFaderVertical, 0, 50, 128, 3);
  OpenIactor(knob_, &parent_, 20, 20);
  const Rect k = knob_.Bounds();
  const std::int32_t cy = k.top + knob_.bodyRect.top + 12, cx = k.left + 12;
  const ModifierBytes control{0, -1, 0, 0};
  // Left of the centre, moving up 8 pixels: clockwise, +2.
  test::ScriptedInput::steps = {{cy - 8, cx - 6, kLeftButton, 10, control}, {cy - 8, cx - 6, 0, 10, control}};
  // Drag serves fader_ alone, so the press is built by hand. Control is marked in the event as
  // well as in the scripted steps.
  CursorState = {static_cast<std::int16_t>(cy), static_cast<std::int16_t>(cx - 6), kLeftButton};
  MakeEvent(CurrentEvent, kMouse, kLeftClick, cy, cx - 6, 0);
  CurrentEvent.control = -1;
  DispatchToIactor(knob_);
  EXPECT_EQ(knob_.value, 52);
}

TEST_F(Faders, AKnobPopUpTurnsAtOnceUnderTheHeldButton) {
  std::int16_t velocity = 10;
  const Rect around = MakeRect(60, 100, 10, 10);
  test::ScriptedInput::steps = {{0, 105, kLeftButton}, {0, 105, kLeftButton}, {0, 105, 0}};
  // Queued ahead because RunKnobPopUp returns only when the pop-up is over, leaving no later
  // chance to send a key. The value dragged to is still kept.
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  CursorState = {65, 105, kLeftButton};
  MakeEvent(CurrentEvent, kMouse, kLeftClick, 65, 105, 0);
  RunKnobPopUp(around, "Velocity", 1, 128, &velocity, 'W');
  EXPECT_EQ(velocity, 127);
  EXPECT_EQ(warps_.targets.size(), 1u);
}

}  // namespace
}  // namespace velto
