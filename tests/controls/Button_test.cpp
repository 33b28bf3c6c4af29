/*
 * Checks the size, press behaviour and look of buttons, the placing of a list of widgets side by
 * side, and the bar that stacks several buttons. Expected sizes are computed from the layout's
 * margins, so they follow the layout in use. Presses run on a scripted mouse: a case queues its
 * steps first, then clicks, then compares the button's state with what the parent heard. The
 * widget list is shared state, set by one call and used by the next ones, which take no list
 * themselves.
 */
#include "controls/widgets/Button.h"

#include "ControlsTestSupport.h"
#include "gui/skin/Layout.h"
#include "kernel/memory/WidgetList.h"

namespace velto {
namespace {

using test::ControlsTest;
using test::Heard;

class Buttons : public ControlsTest {
 protected:
  const Layout& Standard() const { return GetLayout(&LayoutSettings[kStandardButtonLayout]); }
  Heard Butn(std::int32_t code) const { return {kButton, static_cast<std::uint32_t>(code), {}}; }
};

// The width counts the six letters of "Cancel" at 3 pixels each, the height one line of 5; the
// margins come on top.
TEST_F(Buttons, TextButtonsAreSizedFromTheirTextAndFont) {
  Button button;
  SetupSmallTextButton(button, "Cancel", 7);
  const Layout& layout = Standard();
  EXPECT_EQ(button.Bounds().width, 6 * 3 + layout.leftMargin + layout.rightMargin);
  EXPECT_EQ(button.Bounds().height, 5 + layout.topMargin + layout.bottomMargin);
  EXPECT_EQ(button.sizeClass, 0);
  EXPECT_EQ(button.layoutReference, &LayoutSettings[kStandardButtonLayout]);
}

// A text face is classed by the height left inside the margins: 9 gives class 2, 8 and 7 give 1,
// and 6 gives 0. An icon face is classed by the full height, with no margins added in the table.
TEST_F(Buttons, GivenSizesChooseTheSizeClass) {
  const Layout& layout = Standard();
  const std::int32_t margins = layout.topMargin + layout.bottomMargin;
  struct Case {
    FourCC face;
    std::int32_t height;
    std::int8_t expected;
  };
  const Case cases[] = {
      {kTextFace, 9 + margins, 2}, {kTextFace, 8 + margins, 1}, {kTextFace, 7 + margins, 1},
      {kTextFace, 6 + margins, 0}, {kIconFace, 16, 2},          {kIconFace, 14, 1},
      {kIconFace, 11, 0},
  };
  for (const Case& c : cases) {
    Button button;
    const ButtonFace face = c.face == kTextFace ? TextFace("Ok") : IconFace(SkinIconPicture(kIconScrollUp));
    SetupButton(button, c.height, 60, -1, face, kToggleButton, 1);
    EXPECT_EQ(button.sizeClass, c.expected) << c.height;
    EXPECT_EQ(button.Bounds().height, c.height);
    EXPECT_EQ(button.Bounds().width, 60);
  }
}

// A picture button without a picture is accepted and has height 0.
TEST_F(Buttons, IconAndPictureFacesGiveTheirOwnSizes) {
  Button small, medium, large, none;
  SetupSmallIconButton(small, SkinIconPicture(kIconScrollUp), 1);
  SetupMediumIconButton(medium, SkinIconPicture(kIconScrollUp), 1);
  SetupPushIconButton(large, SkinIconPicture(kIconScrollUp), 1);
  SetupPictureButton(none, nullptr, 1);
  EXPECT_EQ(small.Bounds().width, 8);
  EXPECT_EQ(medium.Bounds().height, 12);
  EXPECT_EQ(large.Bounds().height, 16);
  EXPECT_EQ(large.behaviour, kPushButton);
  EXPECT_EQ(none.Bounds().height, 0);
}

class ButtonPresses : public Buttons {
 protected:
  // With the button's corner at 10, 10 the inner point 14, 14 lies four pixels down and right of
  // it.
  void SetUp() override {
    Buttons::SetUp();
    SetupTextButton(button_, "Go", 42);
    OpenIactor(button_, &parent_, 10, 10);
    Show();
  }
  // A point inside and one outside the button, in window coordinates.
  static constexpr std::int32_t kInY = 14, kInX = 14, kOutY = 80, kOutX = 150;
  Button button_;
};

TEST_F(ButtonPresses, ByBehaviourAndWhereTheMouseIsReleased) {
  struct Case {
    FourCC behaviour;
    std::uint8_t before;
    bool releaseInside;
    std::uint8_t after;
    bool sends;
  };
  // A toggle button ends off and sends only if released inside. A switch button turns over and
  // sends when released inside, but takes its earlier state back without sending when released
  // outside. A push button stays on and sends even when the release is outside.
  const Case cases[] = {
      {kToggleButton, 0, true, 0, true},          {kToggleButton, 0, false, 0, false},
      {kSwitchButton, kByteOn, true, 0, true},    {kSwitchButton, kByteOn, false, kByteOn, false},
      {kSwitchButton, 0, true, kByteOn, true},    {kPushButton, 0, false, kByteOn, true},
  };
  for (const Case& c : cases) {
    // Button and parent serve all the cases, so what was heard and the button's state are set anew
    // for each.
    parent_.heard.clear();
    button_.behaviour = c.behaviour;
    button_.state = c.before;
    // The three steps are one press: held inside, moved while still held, then let go at the same
    // place.
    test::ScriptedInput::steps.push_back({kInY, kInX, kLeftButton});
    const std::int32_t y = c.releaseInside ? kInY : kOutY, x = c.releaseInside ? kInX : kOutX;
    test::ScriptedInput::steps.push_back({y, x, kLeftButton});
    test::ScriptedInput::steps.push_back({y, x, 0});
    EXPECT_EQ(Click(button_, kInY, kInX), -1);
    EXPECT_EQ(button_.state, c.after) << test::CodeText(c.behaviour);
    EXPECT_EQ(parent_.heard.size(), c.sends ? 1u : 0u) << test::CodeText(c.behaviour);
    if (c.sends) {
      EXPECT_EQ(parent_.heard.front(), Butn(42));
    }
    test::ScriptedInput::steps.clear();
  }
}

// A key that the button uses answers -1; 'x' answers 0 and adds nothing to what the parent heard.
TEST_F(ButtonPresses, EnterSendsTheCodeAndOtherKeysAreLeft) {
  EXPECT_EQ(Key(button_, kKeyEnter), -1);
  EXPECT_EQ(Key(button_, kKeyReturn), -1);
  EXPECT_EQ(Key(button_, 'x'), 0);
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{Butn(42), Butn(42)}));
}

// The answer and the state both follow the pointer while the mouse button stays down: sliding off
// turns the state back to 0.
TEST_F(ButtonPresses, TrackingShowsThePressOnlyOverTheButton) {
  test::ScriptedInput::steps.push_back({kInY, kInX, kLeftButton});
  EXPECT_TRUE(TrackButtonPress(button_));
  EXPECT_EQ(button_.state, kByteOn);
  test::ScriptedInput::steps.push_back({kOutY, kOutX, kLeftButton});
  EXPECT_FALSE(TrackButtonPress(button_));
  EXPECT_EQ(button_.state, 0);
}

TEST_F(Buttons, SpreadingThreeWidgetsAcrossAWidth) {
  struct Case {
    std::int32_t width, expectedWidth, firstX, gap;
  };
  // Three widgets of 40 take 120. In a width of 200 the other 80 make four gaps of 20. A width of
  // 50 is too small, so the gaps stay at 4 and the width returned is 120 + 4 * 4 = 136.
  for (const Case c : {Case{200, 200, 20, 20}, Case{50, 136, 4, 4}}) {
    Button a, b, d;
    for (Button* w : {&a, &b, &d}) SetIactorSize(*w, 10, 40);
    Iactor* list[] = {&a, &b, &d};
    // This must come first: the spreading call works on the list set here.
    SetWidgetListFrom(list, 3);
    EXPECT_EQ(SpreadWidgetListAcross(5, 0, c.width), c.expectedWidth);
    EXPECT_EQ(a.Bounds().left, c.firstX);
    EXPECT_EQ(b.Bounds().left, c.firstX + 40 + c.gap);
    EXPECT_EQ(d.Bounds().top, 5);
  }
}

// The 20 spare pixels leave 10 on each side of the single widget. Its bounds also include the
// parent's corner, hence 7 + 10 across and 3 + 2 down.
TEST_F(Buttons, SpreadingCountsTheParentsCorner) {
  Button a;
  SetupTextButton(a, "A", 1);
  OpenIactor(a, &parent_, 0, 0);
  MoveIactor(parent_, '=', 3, '=', 7, 0, 0, 0, 0);
  Iactor* list[] = {&a};
  SetWidgetListFrom(list, 1);
  const std::int32_t width = a.Bounds().width;
  SpreadWidgetListAcross(2, 0, width + 20);
  EXPECT_EQ(a.Bounds().left, 7 + 10);
  EXPECT_EQ(a.Bounds().top, 3 + 2);
}

TEST_F(Buttons, EqualizingGivesEveryWidgetTheWidestWidth) {
  Button a, b;
  SetupTextButton(a, "Yes", 1);
  SetupTextButton(b, "Cancel", 2);
  Iactor* list[] = {&a, &b};
  SetWidgetListFrom(list, 2);
  const std::int32_t widest = b.Bounds().width;
  EXPECT_EQ(EqualizeWidgetListWidths(), widest);
  EXPECT_EQ(a.Bounds().width, widest);
}

class Bars : public Buttons {
 protected:
  // The three buttons carry the codes 100 to 102 and the same text, so they are equally large and
  // can be told apart by code.
  void SetUp() override {
    Buttons::SetUp();
    SetButtonBarSize(bar_, 100, 40);
    OpenIactor(bar_, &parent_, 0, 0);
    bar_.barButtonCount = 3;
    for (std::int32_t i = 0; i < 3; ++i) SetBarTextButton(bar_, i, 0, "Ab", 100 + i);
  }
  ButtonBar bar_;
};

// The digits are button indexes, from the top down. The spare height is divided into four gaps,
// and what the division drops goes to the ends: were the buttons 11 high, the gap would be 67 / 4
// = 16 and the first top (100 - 33 - 32) / 2 = 17.
TEST_F(Bars, AColumnStacksTheNamedButtonsInOrder) {
  EXPECT_EQ(ArrangeButtonBar(bar_, MakeCode("VER"), "210"), 0);
  EXPECT_LT(bar_.buttons[2].Bounds().top, bar_.buttons[1].Bounds().top);
  EXPECT_LT(bar_.buttons[1].Bounds().top, bar_.buttons[0].Bounds().top);
  const std::int32_t h = bar_.buttons[0].Bounds().height;
  const std::int32_t gap = (100 - 3 * h) / 4;
  EXPECT_EQ(bar_.buttons[2].Bounds().top, (100 - 3 * h - 2 * gap) / 2);
  EXPECT_EQ(bar_.buttons[1].Bounds().top, bar_.buttons[2].Bounds().top + h + gap);
  EXPECT_EQ(bar_.buttons[0].Bounds().left, (40 - bar_.buttons[0].Bounds().width) / 2);
}

// A null name list means every button of the bar, while a string picks buttons by their digits. An
// index beyond the bar's count adds nothing, and an unknown code finds null.
TEST_F(Bars, SumsMaximaAndLookUps) {
  const std::int32_t w = bar_.buttons[0].Bounds().width;
  EXPECT_EQ(BarButtonsWidth(bar_, nullptr), 3 * w);
  EXPECT_EQ(BarButtonsWidth(bar_, "1"), w);
  EXPECT_EQ(BarButtonsMaxHeight(bar_, "01"), bar_.buttons[0].Bounds().height);
  EXPECT_EQ(BarButtonsHeight(bar_, "9"), 0);  // Button 9 is not in use
  EXPECT_EQ(FindBarButton(bar_, 101), &bar_.buttons[1]);
  EXPECT_EQ(FindBarButton(bar_, 999), nullptr);
}

TEST_F(Bars, EveryButtonReachesTheCallback) {
  // Static, so that the lambda can reach it without a capture; it outlives the test and is
  // therefore cleared first.
  static std::vector<std::int32_t> codes;
  codes.clear();
  bar_.barCallback = [](std::int32_t code) { codes.push_back(code); };
  ArrangeButtonBar(bar_, MakeCode("VER"), nullptr);
  Show();
  const Rect b = bar_.buttons[1].Bounds();
  test::ScriptedInput::steps.push_back({b.top + 1, b.left + 1, 0});
  Click(bar_.buttons[1], b.top + 1, b.left + 1);
  EXPECT_EQ(codes, std::vector<std::int32_t>{101});
  // The bar's callback takes the place of the message to the parent.
  EXPECT_TRUE(parent_.heard.empty());
}

TEST_F(Buttons, LookOfTextAndIconButtonsOffAndOn) {
  Button off, on, icon, iconOn;
  SetupTextButton(off, "Go", 1);
  SetupTextButton(on, "Go", 2);
  SetupIconButton(icon, SkinIconPicture(kIconCheck), 3);
  SetupIconButton(iconOn, SkinIconPicture(kIconCheck), 4);
  // The state is set by hand before drawing, so the picture shows the on look without a press.
  on.state = iconOn.state = kByteOn;
  OpenIactor(off, &parent_, 2, 2);
  OpenIactor(on, &parent_, 2, 30);
  OpenIactor(icon, &parent_, 2, 60);
  OpenIactor(iconOn, &parent_, 2, 80);
  Show();
  ExpectMatchesReference("buttons", MakeRect(0, 0, 20, 100));
}

}  // namespace
}  // namespace velto
