// Progress bars and the global progress box on the test clock, dividers,
// picture views and level meters.
#include <gtest/gtest.h>

#include <csignal>

#include "DialogTestSupport.h"
#include "controls/ControlBasics.h"
#include "controls/dialogs/MessageQuestion.h"
#include "controls/widgets/ProgressBar.h"
#include "controls/widgets/SmallWidgets.h"
#include "gui/events/LongJobInput.h"
#include "gui/skin/Picture.h"
#include "platform/system/StopSignals.h"

#include <vector>

namespace velto {
namespace {

using test::DialogTest;

// Hears the small widgets' reports.
class Listener : public Iactor {
 public:
  // Answers -1 for the two kinds it records and 0 for the rest, which leaves those unhandled.
  std::int32_t HandleEvent() override {
    if (CurrentEvent.kind != kPicture && CurrentEvent.kind != kLevelMeter) return 0;
    // The parts are copied because CurrentEvent is global and the next event overwrites it.
    heard.push_back({CurrentEvent.kind, CurrentEvent.subKind, CurrentEvent.words});
    return -1;
  }
  std::vector<test::Heard> heard;
};

class ProgressTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The clock stands at 1000 until a test moves it, so times in the tests are offsets from
    // there.
    test::SetTestTicks(1000);
    SetIactorSize(listener, kScreenHeight, kScreenWidth);
    OpenIactor(listener, &parent_, 0, 0);
  }
  void TearDown() override {
    // One test widens this global area, so it is emptied again for the tests that follow.
    MessageArea = Rect{};
    DialogTest::TearDown();
  }
  // 100 pixels for a range of 0 to 200 make one position half a pixel, which keeps the expected
  // widths easy to check.
  void OpenBar(bool withText) {
    SetupProgressBar(bar, 100, 0, 200, withText);
    OpenIactor(bar, &parent_, 10, 10);
    Show();
  }
  ProgressBar bar;
  Listener listener;
};

TEST_F(ProgressTest, ThePositionStaysInTheRangeAndFillsItsShare) {
  OpenBar(false);
  SetProgressBar(bar, -5, nullptr);
  EXPECT_EQ(bar.position, 0);
  EXPECT_EQ(bar.drawnWidth, 0);
  // Moves well past the redraw interval, or the next setting would be stored without being drawn.
  test::SetTestTicks(2000);
  SetProgressBar(bar, 500, nullptr);
  EXPECT_EQ(bar.position, 200);
  // 500 is cut to 200, the end of the range, which fills all 100 pixels.
  EXPECT_EQ(bar.drawnWidth, 100);
  bar.position = 1;
  EXPECT_EQ(ProgressFilledWidth(bar), 1);  // 0.5 rounds up
  ProgressBar flat;
  SetupProgressBar(flat, 50, 7, 7, false);
  // A range from 7 to 7 has no length to divide by, and the answer is a width of 0.
  EXPECT_EQ(ProgressFilledWidth(flat), 0);
}

TEST_F(ProgressTest, SettingsWithin50MsDrawOnceAndAPollCatchesUp) {
  OpenBar(true);
  SetProgressBar(bar, 100, "Item %i", 1);
  EXPECT_EQ(bar.drawnWidth, 50);
  EXPECT_EQ(bar.textChanged, 0);
  // Only 10 ms after the last drawing: position and text are taken over, but the bar still shows
  // 50 pixels and the text stays marked as changed.
  test::SetTestTicks(1010);
  SetProgressBar(bar, 150, "Item %i", 2);
  EXPECT_EQ(bar.drawnWidth, 50);
  EXPECT_STREQ(bar.text.data(), "Item 2");
  EXPECT_NE(bar.textChanged, 0);
  // The poll draws what was held back although the clock has not moved: 150 of 200 gives 75
  // pixels.
  SendEvent(bar, kPoll);
  EXPECT_EQ(bar.drawnWidth, 75);
  EXPECT_EQ(bar.textChanged, 0);
  // 51 ms after the poll's drawing at 1010, so this setting is drawn at once: 50 of 200 gives 25
  // pixels.
  test::SetTestTicks(1061);
  SetProgressBar(bar, 50, nullptr);
  EXPECT_EQ(bar.drawnWidth, 25);
}

TEST_F(ProgressTest, TheGlobalProgressSeesEscapeAndEndsWithDone) {
  // The frame is centred in this area, so the whole screen makes the expected position simple to
  // work out.
  MessageArea = MakeRect(0, 0, kScreenHeight, kScreenWidth);
  BeginProgress("Mixing", 0, 10, true);
  Frame& frame = TheProgressFrame();
  ASSERT_TRUE(frame.IsOpen());
  EXPECT_EQ(frame.Bounds().top, (kScreenHeight - frame.Bounds().height) / 2);
  EXPECT_EQ(frame.Bounds().left, (kScreenWidth - frame.Bounds().width) / 2);
  EXPECT_EQ(TheProgressBar().Bounds().width, kScreenWidth / 2);
  EXPECT_FALSE(frame.IsShown());
  test::SetTestTicks(1000 + kProgressShowAfterMs);  // a long run
  // A key other than Escape is taken out of the queue and does not stop the run.
  QueueKey('a');
  EXPECT_TRUE(UpdateProgress(3, "Track %i", 3));
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_TRUE(frame.IsShown());
  QueueKey(kKeyEscape);
  EXPECT_FALSE(UpdateProgress(4, nullptr));
  // Escape is reported once. The update after it answers true again, so a caller must act on the
  // first false.
  EXPECT_TRUE(UpdateProgress(5, nullptr));
  // From here each reading of the clock moves it on by one; with a clock that stands still, the
  // pause on "Done" could not run out.
  test::SetTestTickStep(1);
  EndProgress();
  test::SetTestTickStep(0);
  EXPECT_STREQ(TheProgressBar().text.data(), "Done");
  EXPECT_EQ(TheProgressBar().drawnWidth, kScreenWidth / 2);
  EXPECT_FALSE(frame.IsOpen());
}

// The program asked to end (a logout, the window closed by the system)
// stops the run at its next look, unasked, and the request to quit stays
// queued for the main loop, which ends the program.
TEST_F(ProgressTest, TheGlobalProgressStopsUnaskedWhenTheProgramIsAskedToEnd) {
  BeginProgress("MixDown", 0, 10, false);
  EXPECT_TRUE(UpdateProgress(1, nullptr));
  const platform::StopSignalScope stops;
  platform::NoteStop(SIGTERM);
  QueueSystemEvent(kQuit);
  // Counted beforehand, so that a question asked by StopConfirmed would show as one answer fewer.
  const int answers = ScriptedAnswersLeft();
  EXPECT_FALSE(UpdateProgress(2, nullptr));
  EXPECT_TRUE(StopConfirmed("Stop Mixdown ?"));
  EXPECT_EQ(ScriptedAnswersLeft(), answers) << "nobody is asked";
  EndProgress();
  ASSERT_EQ(QueuedEventCount(), 1);
  EXPECT_TRUE(WaitForEvent(false, false, false, true, false));
  EXPECT_EQ(CurrentEvent.subKind, kQuit);
}

// A run that ends before the frame would show never shows it and does not
// pause on "Done": a function over a few events takes no visible time.
TEST_F(ProgressTest, AQuickRunNeverShowsItsFrameNorPausesAtTheEnd) {
  BeginProgress("Quantizing ...", 0, 10, false);
  Frame& frame = TheProgressFrame();
  ASSERT_TRUE(frame.IsOpen());
  // One millisecond short of the time at which the frame would show.
  test::SetTestTicks(1000 + kProgressShowAfterMs - 1);
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(UpdateProgress(i, nullptr));
  EXPECT_FALSE(frame.IsShown());
  // Read while the clock still stands, so the difference below counts only the readings made by
  // EndProgress.
  const std::uint32_t before = test::TestTicks();
  test::SetTestTickStep(1);
  EndProgress();
  test::SetTestTickStep(0);
  EXPECT_LT(test::TestTicks() - before, kProgressRedrawMs);
  EXPECT_FALSE(frame.IsOpen());
  EXPECT_FALSE(frame.IsShown());
}

TEST_F(ProgressTest, DividorsTakeTheirLayoutsThickness) {
  Dividor across, down;
  // Only the length is given. The thickness is the sum of the layout's three parts across it:
  // heights for a horizontal divider, widths for a vertical one.
  SetupDividor(across, MakeCode("HOR"), 50);
  SetupDividor(down, MakeCode("VER"), 40);
  const Layout& layout = GetLayout(&LayoutSettings[kDividorLayout]);
  EXPECT_EQ(across.Bounds().width, 50);
  EXPECT_EQ(across.Bounds().height, layout.topHeight + layout.middleHeight + layout.bottomHeight);
  EXPECT_EQ(down.Bounds().height, 40);
  EXPECT_EQ(down.Bounds().width, layout.leftWidth + layout.middleWidth + layout.rightWidth);
}

TEST_F(ProgressTest, AFallingMeterDropsByAStepPerCallAndOverNeedsAClick) {
  VuMeter meter;
  // With this set, levels sink step by step towards the new value instead of jumping to it.
  meter.falling = 255;
  EXPECT_TRUE(SetVuMeterLevels(meter, 1.0f, 0.5f));
  EXPECT_EQ(meter.over, 0);  // exactly 1 is not over
  int calls = 0;
  while (SetVuMeterLevels(meter, 0, 0)) ++calls;
  // Twenty calls still change something and the next does not, so a fall from 1 to 0 goes in steps
  // of about 0.05.
  EXPECT_EQ(calls, 20);
  EXPECT_EQ(meter.level1, 0.0f);
  EXPECT_FALSE(SetVuMeterLevels(meter, 0, 0));
  SetVuMeterLevels(meter, 1.01f, 0);
  EXPECT_EQ(meter.over, 255);
  // The level itself is held at 1; the excess is remembered only in the over mark, which later
  // quiet levels do not clear.
  EXPECT_EQ(meter.level1, 1.0f);
  SetVuMeterLevels(meter, 0.2f, 0);
  EXPECT_EQ(meter.over, 255);
  meter.code = 5;
  SetIactorSize(meter, 20, 10);
  OpenIactor(meter, &listener, 0, 0);
  Click(meter, 2, 2);
  EXPECT_EQ(meter.over, 0);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].kind, kLevelMeter);
  EXPECT_EQ(listener.heard[0].subKind, 5u);
  VuMeter direct;
  EXPECT_TRUE(SetVuMeterLevels(direct, 0.3f, 2.0f));
  EXPECT_EQ(direct.level2, 1.0f);
  EXPECT_EQ(direct.over, 255);
  // The second level was cut to 1 before it was stored, so setting exactly 1 now changes nothing
  // and the answer is false.
  EXPECT_FALSE(SetVuMeterLevels(direct, 0.3f, 1.0f));
}

TEST_F(ProgressTest, APictureViewReportsWhereItWasClicked) {
  PictureView view;
  SetPictureViewPicture(view, nullptr, 77, 0, 0);
  SetIactorSize(view, 10, 10);
  OpenIactor(view, &listener, 20, 30);
  // In window coordinates: the view starts at row 20 and column 30, so the click lands 3 rows down
  // and 5 columns in.
  Click(view, 23, 35);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].kind, kPicture);
  EXPECT_EQ(listener.heard[0].subKind, 77u);
}

}  // namespace
}  // namespace velto
