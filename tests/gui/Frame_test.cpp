// Frames: set-up, growing and fitting, title-bar buttons, moving, events
// and the bitmap in the frame memory.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

using test::FrameTest;
using test::PaintedFrame;
using test::Probe;
using test::Received;
using test::TestWindow;

// Drives frames through set-up, fitting, input and drawing, and checks their geometry, their
// results and what reaches the test window. A frame is set up first, then opened, then shown, and
// its bitmap is looked for once it has been shown and the screen updated. Input takes one of two
// paths: a test fills CurrentEvent and calls the handler directly, or it queues events and lets
// RunFrame or RunModal fetch them. Screen, layouts, seams and frame memory are global, so the
// tests rely on FrameTest to reset them around each run.
constexpr LayoutMargins kTitleMargins{2, 3, 1, 4};
// Within each set the four values differ, so a formula that takes the wrong side gives a wrong
// sum.
constexpr LayoutMargins kWorkMargins{4, 5, 6, 7};

// The base set-up must run first, because it builds its own small screen, which MakeScreen then
// replaces with one large enough for these frames. Layouts are loaded before a test sets up a
// frame, since the frame's size and offsets are computed from their margins.
class FrameLayoutTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MakeScreen(false, 300, 600);
    UseLayoutMargins(kTitleMargins, kWorkMargins);
  }
  // The object's rectangle relative to the frame's corner.
  static Rect InFrame(const Iactor& object) {
    // Only the corner is converted to frame coordinates; height and width do not depend on the
    // origin and come from Bounds.
    return MakeRect(IactorTopInFrame(object), IactorLeftInFrame(object), object.Bounds().height,
                    object.Bounds().width);
  }
};

TEST_F(FrameLayoutTest, ButtonLettersChooseTheTitleBarButtons) {
  struct Case {
    const char* buttons;
    std::array<std::uint8_t, 4> wanted;
    std::int32_t count;
  };
  // Letters count in either case and in any order, and unknown ones are ignored. Slot 0 is the
  // close button and slot 3 help, with hide and kick between them; 255 marks a button as wanted.
  const Case cases[] = {{"c?", {255, 0, 0, 255}, 2}, {"x", {0, 0, 0, 0}, 0}, {"HkC", {255, 255, 255, 0}, 3}};
  for (const Case& c : cases) {
    Frame frame;
    SetupFrame(frame, "Options", c.buttons, 10, 10, nullptr);
    EXPECT_EQ(frame.wantsButton, c.wanted) << c.buttons;
    EXPECT_EQ(frame.buttonCount, c.count) << c.buttons;
    EXPECT_NE(frame.hasTitleBar, 0);
    EXPECT_STREQ(frame.frameTitle.data(), "Options");
    const std::int32_t text = FontHeight(kLargeFont);
    // Buttons are 16 high, so they set a minimum for the bar; without buttons the text height
    // alone decides.
    const std::int32_t bar = c.count > 0 ? std::max(text, 16) : text;
    EXPECT_EQ(frame.titleBarHeight, bar + kTitleMargins.top + kTitleMargins.bottom) << c.buttons;
  }
}

TEST_F(FrameLayoutTest, AFrameWithoutTitleAndButtonsHasNoTitleBar) {
  Frame frame;
  SetupFrame(frame, nullptr, nullptr, 30, 40, nullptr);
  EXPECT_EQ(frame.hasTitleBar, 0);
  EXPECT_EQ(frame.titleBarHeight, 0);
  // Compares addresses because the fixture gives this setting the same layout id as many others,
  // so the id could not show which setting was chosen.
  EXPECT_EQ(frame.workLayout, &LayoutSettings[kStandardUntitledFrameLayout]);
  EXPECT_EQ(frame.Bounds().height, 30 + kWorkMargins.top + kWorkMargins.bottom);
  EXPECT_EQ(frame.Bounds().width, 40 + kWorkMargins.left + kWorkMargins.right);
  EXPECT_EQ(frame.clientOffsetY, kWorkMargins.top);
  EXPECT_EQ(frame.clientOffsetX, kWorkMargins.left);
}

TEST_F(FrameLayoutTest, AGrowingFrameFitsTheObjectsOpenedIntoIt) {
  Frame frame;
  // A client size of -1 by -1 makes the frame grow: it starts with a large provisional area, and
  // FitFrame settles the size later.
  SetupFrame(frame, "Grow", "c", -1, -1, nullptr);
  EXPECT_GE(frame.Bounds().height, kProvisionalClientSize);
  Probe child("child");
  SetIactorSize(child, 20, 50);
  OpenIactor(child, &frame, 100, 250);
  FitFrame(frame, -1, -1);
  // The client area ends where the child does: 100 + 20 = 120 down and 250 + 50 = 300 across.
  EXPECT_EQ(frame.clientHeight, 120);
  EXPECT_EQ(frame.clientWidth, 300);
  EXPECT_EQ(frame.growing, 0);
  EXPECT_EQ(frame.Bounds().height, 120 + frame.titleBarHeight + kWorkMargins.top + kWorkMargins.bottom);
  EXPECT_EQ(frame.Bounds().width, 300 + kWorkMargins.left + kWorkMargins.right);
  EXPECT_EQ(frame.clientOffsetY, frame.titleBarHeight + kWorkMargins.top);
  // Opened after fitting, the child stays where it was put.
  OpenIactor(frame, nullptr, 5, 6);
  EXPECT_EQ(ClientY(child), 100);
  EXPECT_EQ(ClientX(child), 250);
}

TEST_F(FrameLayoutTest, TitleBarButtonsSitAtTheRightEndAndFollowAWidening) {
  Frame frame;
  SetupFrameSized(frame, "Buttons", "c?", 40, 100, nullptr);
  OpenIactor(frame, nullptr, 10, 10);
  Iactor& close = *frame.buttons[0];
  Iactor& help = *frame.buttons[3];
  // Unwanted buttons exist as objects too, but stay closed, as slot 1 shows.
  ASSERT_TRUE(close.IsOpen());
  ASSERT_TRUE(help.IsOpen());
  EXPECT_FALSE(frame.buttons[1]->IsOpen());
  const std::int32_t width = frame.Bounds().width;
  // Centres the 16-high button in what the margins leave of the title bar.
  const std::int32_t top =
      kTitleMargins.top + (frame.titleBarHeight - kTitleMargins.bottom - kTitleMargins.top - 16) / 2;
  EXPECT_EQ(InFrame(close).top, top);
  // Two buttons of 16 end at the right margin, close before help, so close starts 32 from it and
  // help 16.
  EXPECT_EQ(InFrame(close).left, width - kTitleMargins.right - 32);
  EXPECT_EQ(InFrame(help).left, width - kTitleMargins.right - 16);
  EXPECT_STREQ(close.title.data(), "Close Button");

  // The last two pairs are height and width, each an operator and a value. A zero operator leaves
  // its side alone and '+' adds, so the client width goes from 100 to 140.
  MoveIactor(frame, 0, 0, 0, 0, 0, 0, '+', 40);
  EXPECT_EQ(frame.clientWidth, 140);
  EXPECT_EQ(InFrame(close).left, width + 40 - kTitleMargins.right - 32);
  EXPECT_EQ(InFrame(help).left, width + 40 - kTitleMargins.right - 16);
}

class FrameEventTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MakeScreen(false, 100, 200);
  }
  // Puts a key press straight into CurrentEvent, past the queue, so that HandleFrameEvent can be
  // called at once. For shift and control, -1 means held and 0 not held.
  void Key(std::int32_t key, std::int8_t shift, std::int8_t control) {
    MakeEvent(CurrentEvent, kKeyDown, key);
    CurrentEvent.shift = shift;
    CurrentEvent.control = control;
  }
};

TEST_F(FrameEventTest, ShiftArrowsMoveTheFrame) {
  PaintedFrame frame("f");
  frame.OpenAt(40, 50, 10, 10);
  Key(kKeyArrowLeft, -1, 0);
  EXPECT_EQ(HandleFrameEvent(frame), -1);
  // Shift alone moves by 8, from 50 to 42; with Control the step is 1.
  EXPECT_EQ(frame.Bounds().left, 42);
  Key(kKeyArrowLeft, -1, -1);
  HandleFrameEvent(frame);
  EXPECT_EQ(frame.Bounds().left, 41);
  Key(kKeyArrowDown, -1, 0);
  HandleFrameEvent(frame);
  EXPECT_EQ(frame.Bounds().top, 48);
  Key(kKeyArrowDown, 0, 0);  // without Shift the key goes to the client
  HandleFrameEvent(frame);
  EXPECT_EQ(frame.Bounds().top, 48);
  EXPECT_EQ(Received().back(), "f:KEYB");
}

TEST_F(FrameEventTest, AClickInTheClientAreaArrivesRelativeToTheClientCorner) {
  UseLayoutMargins({3, 2, 3, 2}, {3, 2, 3, 2});
  PaintedFrame frame("f", kWhite, -1);
  SetupFrameSized(frame, nullptr, nullptr, 20, 30, frame.clientCallback);
  OpenIactor(frame, nullptr, 10, 20);
  ShowAndUpdate(frame);
  QueueMouseEvent(kMove, 15, 27, 0, 0, 0, 0);
  QueueMouseEvent(kLeftClick, 15, 27, 0, 0, 0, 0);
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);  // left unhandled: ends the SLOW run
  // Replaces the painting callback, which would answer -1 to everything and so consume Escape as
  // well. This one returns 0 for Escape, and without that the run below would not end.
  frame.clientCallback = [](Frame&) -> std::int32_t {
    if (CurrentEvent.kind == kDraw) return -1;
    if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kLeftClick) {
      Received().push_back("click@" + std::to_string(CurrentEvent.mouse.localY) + "," +
                           std::to_string(CurrentEvent.mouse.localX));
      return -1;
    }
    return 0;
  };
  RunFrame(&frame, kRunSlow);
  EXPECT_FALSE(frame.IsOpen());
  // (15 - 10 - 3, 27 - 20 - 2)
  EXPECT_NE(std::find(Received().begin(), Received().end(), "click@2,5"), Received().end());
}

TEST_F(FrameEventTest, AShortDragOnTheBorderBringsTheFrameToTheFrontALongOneMovesIt) {
  UseLayoutMargins({3, 3, 3, 3}, {3, 3, 3, 3});
  // Static because the lambda below captures nothing, yet its drag distance has to change between
  // the two clicks.
  static std::int32_t dragY = 0;
  TheIactorSeams().widgets.dragRectangle = [](Iactor&, std::int32_t& dy, std::int32_t& dx) {
    dy = dragY;
    dx = 0;
  };
  PaintedFrame back("back");
  PaintedFrame front("front");
  back.OpenAt(10, 10, 20, 20);
  front.OpenAt(12, 12, 20, 20);
  ShowIactor(back, true, true);
  ShowIactor(front, true, true);
  ASSERT_EQ(TopLevelList, &front);
  // The point is 1 inside back's corner at 10, within its border of 3, while front begins at 12.
  CursorState = {11, 11, 0};  // on back's border, outside front
  MakeEvent(CurrentEvent, kMouse, kLeftClick, 11, 11);
  // A drag of 3 still counts as a click and only raises the frame; from 4 on it moves by the whole
  // distance, 10 to 14.
  dragY = 3;
  EXPECT_EQ(HandleFrameEvent(back), -1);
  EXPECT_EQ(TopLevelList, &back);
  EXPECT_EQ(back.Bounds().top, 10);
  dragY = 4;
  MakeEvent(CurrentEvent, kMouse, kLeftClick, 11, 11);
  HandleFrameEvent(back);
  EXPECT_EQ(back.Bounds().top, 14);
}

TEST_F(FrameEventTest, TheCloseButtonEndsAModalRun) {
  Frame frame;
  SetupFrameSized(frame, "Modal", "C", 20, 40, nullptr);
  OpenIactor(frame, nullptr, 10, 10);
  ShowIactor(frame, true, true);
  // Taken after opening, when Bounds holds the button's place in the window, the coordinates mouse
  // events use.
  const Rect close = frame.buttons[0]->Bounds();
  // Both events are queued beforehand because RunModal does not return until the frame has closed.
  QueueMouseEvent(kMove, close.top + 1, close.left + 1, 0, 0, 0, 0);
  QueueMouseEvent(kLeftClick, close.top + 1, close.left + 1, 0, 0, 0, 0);
  RunModal(frame);
  EXPECT_FALSE(frame.IsOpen());
}

TEST_F(FrameEventTest, TitleButtonsHideKickAndShowHelp) {
  static std::string shown;
  TheFrameServiceSeams().showHelp = [](const char* topic) { shown = std::string("help:") + topic; };
  TheFrameServiceSeams().showDocs = [](const char* anchor) { shown = std::string("docs:") + anchor; };
  PaintedFrame frame("f");
  frame.OpenAt(0, 0, 10, 10);
  ShowIactor(frame, true, true);
  MakeEvent(CurrentEvent, kButton, kHelpButtonCode);
  EXPECT_NE(HandleFrameEvent(frame), -1);  // no help key: the client gets it
  // A leading '#' sends the rest of the key to showHelp as a topic; a key without it goes to
  // showDocs as an anchor. The prefixes stored in shown tell which one ran.
  SetHelpKeyText(frame, "#Frames");
  MakeEvent(CurrentEvent, kButton, kHelpButtonCode);
  EXPECT_EQ(HandleFrameEvent(frame), -1);
  EXPECT_EQ(shown, "help:Frames");
  SetHelpKeyText(frame, "frames");
  MakeEvent(CurrentEvent, kButton, kHelpButtonCode);
  HandleFrameEvent(frame);
  EXPECT_EQ(shown, "docs:frames");
  MakeEvent(CurrentEvent, kButton, kHideButtonCode);
  EXPECT_EQ(HandleFrameEvent(frame), -1);
  // Hiding takes the frame off the screen but leaves it open, so it can be shown again.
  EXPECT_FALSE(frame.IsShown());
  EXPECT_TRUE(frame.IsOpen());
}

TEST_F(FrameEventTest, StandardDialogKeysSetTheResultAndClose) {
  struct Case {
    FourCC kind;
    std::int32_t value;
    std::int32_t result;
  };
  const Case cases[] = {{kKeyDown, kKeyReturn, -1},
                        {kKeyDown, kKeyEnter, -1},
                        {kButton, static_cast<std::int32_t>(kOkButtonCode), -1},
                        {kKeyDown, kKeyEscape, 0},
                        {kButton, static_cast<std::int32_t>(kCancelButtonCode), 0}};
  for (const Case& c : cases) {
    Frame frame;
    SetupFrameSized(frame, nullptr, nullptr, 10, 10, StandardDialogKeys);
    OpenIactor(frame, nullptr, 0, 0);
    // 7 is neither of the expected results, so a handler that closes the frame without setting one
    // is caught.
    frame.result = 7;
    MakeEvent(CurrentEvent, c.kind, c.value);
    EXPECT_EQ(StandardDialogKeys(frame), -1);
    EXPECT_EQ(frame.result, c.result);
    EXPECT_FALSE(frame.IsOpen());
  }
  Frame frame;
  SetupFrameSized(frame, nullptr, nullptr, 10, 10, StandardDialogKeys);
  // Any other key must return 0, which tells the caller it was not handled.
  MakeEvent(CurrentEvent, kKeyDown, 'A');
  EXPECT_EQ(StandardDialogKeys(frame), 0);
}

// Keeps the base window of 12 by 16 at 32 bits, unless a test calls MakeScreen again.
class FrameBitmapTest : public FrameTest {};

TEST_F(FrameBitmapTest, TheBitmapLivesInTheFrameMemoryWithRowsOfWholeWords) {
  MakeScreen(false, 12, 16, 16);
  PaintedFrame frame("f");
  frame.OpenAt(0, 0, 3, 5);
  ShowAndUpdate(frame);
  ASSERT_NE(frame.bitmap, nullptr);
  EXPECT_EQ(frame.bitmap->Type(), PixelType::Rgb15);
  EXPECT_EQ(frame.bitmap->Height(), 3);
  EXPECT_EQ(frame.bitmap->Width(), 6);  // 10 bytes a row padded to 12
  EXPECT_EQ(HandleSize(frame.bitmapHandle), BitmapSize(3, 6, 16));
  EXPECT_TRUE(TheFrameMemory().HasUsedHandles());
  // Hiding gives the bitmap's block back to the frame memory, so afterwards no handle is in use.
  HideIactor(frame, true, true);
  EXPECT_EQ(frame.bitmap, nullptr);
  EXPECT_FALSE(TheFrameMemory().HasUsedHandles());
}

TEST_F(FrameBitmapTest, ExhaustedFrameMemoryLeavesTheFrameBlankAndSaysSoOnce) {
  MakeScreen(false, 200, 200);
  // The warning box uses up one scripted answer, so this count shows how often it appeared.
  const int answers = ScriptedAnswersLeft();
  PaintedFrame big("big");
  big.OpenAt(0, 0, 190, 190);  // 144,400 bytes: more than the frame memory
  ShowAndUpdate(big);
  EXPECT_EQ(big.bitmap, nullptr);
  EXPECT_EQ(LastShownBox().text, "Out of frame-memory !\nIncrease the FrameSpace parameter !");
  EXPECT_EQ(ScriptedAnswersLeft(), answers - 1);
  // Forces another drawing attempt, which fails for lack of memory again but must not bring up a
  // second box.
  InvalidateIactor(big, true);
  UpdateScreen();
  EXPECT_EQ(ScriptedAnswersLeft(), answers - 1);
  EXPECT_EQ(TestWindow::pixels->ColourAt(10, 10), kBlack);
  // A frame that fits still gets its bitmap.
  PaintedFrame small("small");
  small.OpenAt(160, 160, 10, 10);
  ShowAndUpdate(small);
  EXPECT_NE(small.bitmap, nullptr);
}

TEST_F(FrameBitmapTest, ResizingGivesANewBitmapOfTheNewSize) {
  PaintedFrame frame("f");
  frame.OpenAt(0, 0, 4, 4);
  ShowAndUpdate(frame);
  // '=' sets a side outright: height 6 and width 8, whatever they were before.
  MoveIactor(frame, 0, 0, 0, 0, '=', 6, '=', 8);
  ASSERT_NE(frame.bitmap, nullptr);
  EXPECT_EQ(frame.bitmap->Height(), 6);
  EXPECT_EQ(frame.bitmap->Width(), 8);
  UpdateScreen();
  // The last pixel of the new area lies outside the old 4 by 4, so white here proves that the
  // client was painted again at the new size.
  EXPECT_EQ(TestWindow::pixels->ColourAt(5, 7), kWhite);
}

TEST_F(FrameBitmapTest, SavingWithoutAPathAsksAndACancelSavesNothing) {
  PaintedFrame frame("f");
  frame.OpenAt(0, 0, 4, 4);
  ShowAndUpdate(frame);
  static int asked = 0;
  asked = 0;  // the test may run more than once in a program
  // Returning false stands for a cancelled dialog, which SaveFrameBitmap must report as Failed.
  TheFrameServiceSeams().askSavePath = [](const char*, char(&)[256]) {
    ++asked;
    return false;
  };
  EXPECT_EQ(SaveFrameBitmap(frame, nullptr), Outcome::Failed);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace velto
