// The MIDI Hardware Setup's logic: the choices it offers, what OK writes to
// the settings, and the engine stopped around the dialog.
#include "MidiFake.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "realtime/midi/MidiHardwareSetup.h"

namespace velto::test {
namespace {

class MidiHardwareSetupTest : public MidiDriverTest {
 protected:
  // The dialog hook and the scripted answers are not members of the fixture, so they are taken
  // back here before the next test can meet them.
  void TearDown() override {
    SetMidiSetupDialog(nullptr);
    ClearScriptedAnswers();
    MidiDriverTest::TearDown();
  }

  // The dialog: remembers what it was offered and whether the engine ran,
  // then answers with `pick`.
  struct DialogRecord {
    int runs = 0;
    bool engineRan = false;
    MidiSetupChoices offered;
    bool ok = true;
    std::int32_t input = 0;
    std::int32_t output = 0;
  };
  // Static because RecordingDialog has no fixture object to reach; it therefore outlives each
  // test, and UseDialog resets it.
  static DialogRecord& Dialog() {
    static DialogRecord record;
    return record;
  }
  // The pick is written into the choices even when the answer is Cancel, so a caller that applied
  // cancelled choices would be noticed.
  static bool RecordingDialog(MidiSetupChoices& choices) {
    DialogRecord& dialog = Dialog();
    ++dialog.runs;
    dialog.engineRan = RealTimeStarted();
    dialog.offered = choices;
    choices.input = dialog.input;
    choices.output = dialog.output;
    return dialog.ok;
  }
  void UseDialog(bool ok, std::int32_t input, std::int32_t output) {
    Dialog() = DialogRecord{};
    Dialog().ok = ok;
    Dialog().input = input;
    Dialog().output = output;
    SetMidiSetupDialog(RecordingDialog);
  }
};

// A choice is a place in the list, where 0 is "None" and device d stands at d + 1.
TEST_F(MidiHardwareSetupTest, TheChoicesArePortOnesDevicesAfterNone) {
  struct Case {
    const char* what;
    std::int32_t inDevice;
    std::int32_t outDevice;
    std::int32_t reset;
    std::int32_t input;
    std::int32_t output;
  };
  // Input device 1 is choice 2 and output device 0 is choice 1. With two devices each way, 7 and 2
  // are both past the end and fall back to 0. A reset gives choice 1 whatever was configured.
  const Case cases[] = {
      {"configured", 1, 0, 0, 2, 1},
      {"none", -1, -1, 0, 0, 0},
      {"a device the system lost", 7, 2, 0, 0, 0},
      {"reset picks the first devices", -1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidiInDevice[0] = c.inDevice;
    MidiOutDevice[0] = c.outDevice;
    ResetRltmSetup = c.reset;
    const MidiSetupChoices choices = BuildMidiSetupChoices();
    EXPECT_EQ(choices.inputs, (std::vector<std::string>{"None", "Keys In", "Pads In"}));
    EXPECT_EQ(choices.outputs, (std::vector<std::string>{"None", "Synth Out", "Drums Out"}));
    EXPECT_EQ(choices.input, c.input);
    EXPECT_EQ(choices.output, c.output);
  }
  // With no input device left, even a reset has only "None" to pick.
  fake.inputNames.clear();
  ResetRltmSetup = 1;
  EXPECT_EQ(BuildMidiSetupChoices().input, 0);
}

// Every port starts on device 1, so the loop over the other ports shows that they were really
// cleared. Choice 2 becomes input device 1 and choice 1 becomes output device 0.
TEST_F(MidiHardwareSetupTest, OkSetsPortOneAndClearsTheOthers) {
  std::fill(std::begin(MidiInDevice), std::end(MidiInDevice), 1);
  std::fill(std::begin(MidiOutDevice), std::end(MidiOutDevice), 1);
  RecordSysexPort = 3;
  MidiSetupChoices choices = BuildMidiSetupChoices();
  choices.input = 2;
  choices.output = 1;
  ApplyMidiSetup(choices);
  EXPECT_EQ(MidiInDevice[0], 1);
  EXPECT_EQ(MidiOutDevice[0], 0);
  for (int port = 1; port < kMidiPorts; ++port) {
    EXPECT_EQ(MidiInDevice[port], -1);
    EXPECT_EQ(MidiOutDevice[port], -1);
    EXPECT_STREQ(MidiOutPortName(port), "None");
  }
  EXPECT_STREQ(MidiOutPortName(0), "Synth Out");
  EXPECT_EQ(RecordSysexPort, 0);
  EXPECT_EQ(MidiOutputPortCount, 1);

  // Choices outside the lists are "None".
  choices.input = 9;
  choices.output = -4;
  ApplyMidiSetup(choices);
  EXPECT_EQ(MidiInDevice[0], -1);
  EXPECT_EQ(MidiOutDevice[0], -1);
  EXPECT_STREQ(MidiOutPortName(0), "None");
  EXPECT_EQ(MidiOutputPortCount, 0);
}

TEST_F(MidiHardwareSetupTest, FromTheSystemMenuTheEngineStopsAroundTheDialog) {
  DisableAudio = 1;
  ASSERT_EQ(StartRealTime(), 1);
  // Choices 1 and 2 stand for input device 0 and output device 1, which the restarted engine is
  // expected to open.
  UseDialog(true, 1, 2);
  RunMidiHardwareSetup(-1);
  EXPECT_EQ(Dialog().runs, 1);
  EXPECT_FALSE(Dialog().engineRan);
  EXPECT_TRUE(RealTimeStarted());
  EXPECT_EQ(MidiOutDevice[0], 1);
  EXPECT_TRUE(MidiOutputIsOpen(0));  // the new device, opened by the restart
  EXPECT_EQ(fake.out[0].device, 1);
  EXPECT_TRUE(MidiInputIsOpen(0));

  // Cancel in the dialog changes nothing, but the engine runs again.
  UseDialog(false, 0, 0);
  RunMidiHardwareSetup(-1);
  EXPECT_EQ(MidiOutDevice[0], 1);
  EXPECT_TRUE(RealTimeStarted());
  StopRealTime(0);
}

TEST_F(MidiHardwareSetupTest, WhilePlayingItAsksBeforeStopping) {
  DisableAudio = 1;
  ASSERT_EQ(StartRealTime(), 1);
  UseDialog(true, 1, 1);
  // The playing flag is set directly, which is enough to make IsPlaying true without starting a
  // song.
  ThePlayer().playing.store(-1);
  GuiIsUp = -1;  // a question needs the interface
  ScriptAnswers({-1});  // Cancel
  RunMidiHardwareSetup(-1);
  EXPECT_EQ(LastShownBox().text, "This will stop the sequencer. Continue ?");
  EXPECT_EQ(Dialog().runs, 0);
  EXPECT_TRUE(IsPlaying());

  ScriptAnswers({0});  // Yes
  // After a yes the engine is stopped for the dialog and started again, but play does not resume:
  // IsPlaying is false while RealTimeStarted is true.
  RunMidiHardwareSetup(-1);
  EXPECT_EQ(Dialog().runs, 1);
  GuiIsUp = 0;
  EXPECT_FALSE(IsPlaying());
  EXPECT_TRUE(RealTimeStarted());
  StopRealTime(0);
}

// The argument 0 marks the first run, where -1 in the tests above stands for the system menu. The
// engine was not running before the dialog and must not be started after it, though the picks are
// still stored: choice 2 gives device 1 both ways.
TEST_F(MidiHardwareSetupTest, AtTheFirstRunTheEngineIsLeftAlone) {
  UseDialog(true, 2, 2);
  RunMidiHardwareSetup(0);
  EXPECT_EQ(Dialog().runs, 1);
  EXPECT_FALSE(RealTimeStarted());
  EXPECT_EQ(MidiInDevice[0], 1);
  EXPECT_STREQ(MidiOutPortName(0), "Drums Out");
}

}  // namespace
}  // namespace velto::test
