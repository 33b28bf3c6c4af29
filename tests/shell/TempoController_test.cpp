// The Tempo Controller: the tempo of the fader and of a MIDI controller
// around a centre tempo, and its window.
#include "shell/panel/TempoController.h"

#include <string>

#include "PlayerWindowsTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "realtime/midi/MidiInput.h"

namespace velto {
namespace {

// The controller's centre, range and number are program-wide atomics that outlive a test, so this
// fixture stores the same values before and after each one. A test may therefore change them
// freely and the next still starts from 132 beats per minute, 48 either way.
class TempoControllerTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    Centre(132000, 48000);
    TheTempoController().controller.store(255);
  }
  void TearDown() override {
    // The window goes first, while the screen and project of the base fixture still exist.
    DestroyTempoControllerWindow();
    Centre(132000, 48000);
    TheTempoController().controller.store(255);
    PlayerWindowsTest::TearDown();
  }
  static void Centre(std::int32_t centre, std::int32_t range) {
    TheTempoController().centre.store(centre);
    TheTempoController().range.store(range);
  }
};

TEST_F(TempoControllerTest, TheFaderRunsAroundTheCentreTempo) {
  // The tempo is centre + range * value / 128, held between 40000 and 500000. Value 129 thus goes
  // a little beyond the range: 48000 * 129 / 128 = 48375, giving 180375. With centre 60000, value
  // -128 would give 12000 and is raised to 40000.
  const struct {
    std::int32_t centre, range, f, tempo;
  } cases[] = {{132000, 48000, -128, 84000},  {132000, 48000, 0, 132000},   {132000, 48000, 129, 180375},
               {132000, 48000, 64, 156000},   {450000, 100000, 64, 500000}, {450000, 100000, 129, 500000},
               {450000, 100000, -128, 350000}, {60000, 48000, -128, 40000}};
  for (const auto& c : cases) {
    Centre(c.centre, c.range);
    EXPECT_EQ(TempoOfFaderValue(c.f), c.tempo) << c.centre << " " << c.range << " " << c.f;
  }
}

TEST_F(TempoControllerTest, AMidiControllerSetsTheTempoOverTheWholeRange) {
  // The values 0 to 127 spread over twice the range, from 84000 up to 180000. For 64 that is 84000
  // + 96000 * 64 / 127, cut off to 132377, so the middle value does not meet the centre exactly.
  const struct {
    std::int32_t value, tempo;
  } cases[] = {{0, 84000}, {64, 132377}, {127, 180000}};
  for (const auto& c : cases) EXPECT_EQ(TempoFromController(c.value), c.tempo) << c.value;
}

TEST_F(TempoControllerTest, TempoTexts) {
  const struct {
    std::int32_t tempo;
    // Tempos are thousandths of a beat per minute, and the decimals keep their zeros: 40005 is
    // "40.005".
    const char* text;
  } cases[] = {{132000, "132.000"}, {180375, "180.375"}, {84000, "84.000"}, {40005, "40.005"}, {500000, "500.000"}};
  for (const auto& c : cases) {
    char text[kFormatCapacity];
    TempoText(c.tempo, text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(TempoControllerTest, TheWindowsFaderSetsTheProjectsTempo) {
  // Unlike the centre tempo, so that a window which set the tempo on opening would be noticed.
  project_->tempo = 100000;
  OpenTempoController();
  TempoControllerWindow& window = TheTempoControllerWindow();
  ASSERT_TRUE(window.IsShown());
  EXPECT_EQ(FocusIactor, &window.fader);
  EXPECT_EQ(window.fader.value, 0);
  EXPECT_EQ(project_->tempo, 100000) << "opening changes nothing";
  SetFaderValue(window.fader, -128, true);
  EXPECT_EQ(project_->tempo, 84000);
  SetFaderValue(window.fader, 129, true);
  EXPECT_EQ(project_->tempo, 180375);
  UpdateScreen();
  SavePicture("tempo-controller", window);

  // The fader still moves without a project but has nowhere to put its tempo. The pointer is put
  // back before the check.
  SetCurrentProjectPointer(nullptr);
  SetFaderValue(window.fader, 0, true);
  SetCurrentProjectPointer(project_);
  EXPECT_EQ(project_->tempo, 180375) << "without a current project nothing changes";

  OpenTempoController();
  EXPECT_EQ(window.fader.value, 0) << "open again, the window is only brought to the front";
  Key(window.fader, kKeyEscape);
  EXPECT_FALSE(window.IsOpen());
  // The fader can be set while its window is closed. The 5 shows that the next opening really sets
  // it to 0.
  SetFaderValue(window.fader, 5, false);
  OpenTempoController();
  EXPECT_EQ(window.fader.value, 0) << "the fader starts in the middle at every set-up";
}

TEST_F(TempoControllerTest, TheSetupChoosesCentreRangeAndController) {
  OpenTempoController();
  // Queued before the event below, which returns only after the set-up dialog has closed. The
  // entry tries again until the dialog is the front frame.
  Idle().push_back([] {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) {
      RetryLater() = true;
      return;
    }
    SetUpdaterValue(*FieldLabelled(dialog, "Center Tempo"), 100000);
    SetUpdaterValue(*FieldLabelled(dialog, "Tempo Range"), 20000);  // below 40 beats per minute: raised
    SetUpdaterValue(*FieldLabelled(dialog, "Midi Controller"), 16);
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  TempoControllerWindow& window = TheTempoControllerWindow();
  SendEventToParent(window.buttons[0], kButton, MakeCode("SETP"));
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(TheTempoController().centre.load(), 100000);
  // The 20000 typed in is raised to 40000, the least range. The highest controller value then
  // gives 100000 + 40000 = 140000.
  EXPECT_EQ(TheTempoController().range.load(), 40000);
  EXPECT_EQ(TheTempoController().controller.load(), 16);
  EXPECT_EQ(TempoFromController(127), 140000);
}

}  // namespace
}  // namespace velto
