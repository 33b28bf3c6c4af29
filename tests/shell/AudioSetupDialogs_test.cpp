// The audio set-up's dialogs as a user meets them: the Audio Output Setup
// with its two lists and the Device Setup button, the back-ends' own pages
// and the Record Audio Setup, driven with input events over faked device
// lists; pictures of each go to the build's pictures folder.
#include "shell/setup/AudioSetupDialogs.h"

#include <string>
#include <vector>

#include "PlayerWindowsTestSupport.h"
#include "controls/widgets/Button.h"
#include "support/FakeAudioBackEnd.h"
#include "realtime/backends/AudioOutputSetup.h"

namespace velto {
namespace {

// Runs the audio set-up dialogs against fake back-ends and checks what they show and what they
// leave in the caller's struct. A test pushes its steps on Idle(), then calls the function that
// runs the dialog; the steps act during that call, and the final checks follow its return. A step
// that finds a different window in front asks for another try, so steps are pushed in the order
// their windows appear. The string returned here takes the help anchor from the showDocs seam and
// is cleared in SetUp.
std::string& ShownDocs() {
  static std::string docs;
  return docs;
}

class AudioSetupDialogsTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it has to be asked for
    // before going on here.
    if (HasFatalFailure()) return;
    ShownDocs().clear();
    // Indexed by driver type, in the order of backEnds_: JACK, SDL, ALSA. A new driver type needs
    // a row in both arrays. Index 1 means Speakers for SDL but hw:0 for ALSA, which the first test
    // relies on.
    const std::vector<std::string> devices[] = {{"default"}, {"Default", "Speakers"}, {"null", "hw:0", "hw:1"}};
    for (std::int32_t type = 0; type < kDriverTypeCount; ++type) {
      backEnds_[static_cast<std::size_t>(type)].outputs = devices[type];
    }
    AudioSetupSeams seams = TheAudioSetupSeams();
    AudioSetupDialogsForAudioSetup(seams);
    // The recorder goes in after the dialogs' own seams, so that nothing set by the call above can
    // displace it.
    seams.showDocs = [](const char* anchor) { ShownDocs() = anchor; };
    InstallAudioSetupSeams(seams);
  }
  void TearDown() override {
    ResetAudioSetupSeams();
    PlayerWindowsTest::TearDown();
  }

  // Device lists of the test's; the back-ends' own defaults and pages.
  test::FakeAudioBackEnd backEnds_[kDriverTypeCount] = {
      test::FakeAudioBackEnd{kDriverJack}, test::FakeAudioBackEnd{kDriverSdl}, test::FakeAudioBackEnd{kDriverAlsa}};

  static AudioOutputSetup Working(std::int32_t type, std::int32_t index) {
    AudioOutputSetup setup;
    setup.working.driverType = type;
    setup.working.deviceIndex = index;
    return setup;
  }
  // The front window when it is the one titled so (else the step waits).
  static Frame* FrontTitled(const std::string& title) {
    Frame* frame = ReadyFrontFrame();
    if (frame != nullptr && title == frame->frameTitle.data()) return frame;
    RetryLater() = true;
    return nullptr;
  }
  static void QueueKey(std::int32_t key) { QueueKeyDown(key, 0, 0, 0, 0); }
  static std::string ValueText(Updater& field) {
    ChooserEntry entry;
    FillUpdaterEntry(field, entry);
    return entry.text.data();
  }
};

TEST_F(AudioSetupDialogsTest, AnotherDriverTypeBringsItsDevicesAndOkKeepsTheChoice) {
  AudioOutputSetup setup = Working(kDriverSdl, 1);
  std::vector<std::string> shown;
  Idle().push_back([&] {
    Frame* frame = FrontTitled(kAudioSetupTitle);
    if (frame == nullptr) return;
    Updater* type = FieldLabelled(frame, kDriverTypeLabel);
    Updater* device = FieldLabelled(frame, kOutputDeviceLabel);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(ButtonWithCode(frame, MakeCode("DSET")), nullptr);
    EXPECT_NE(ButtonWithCode(frame, kCancelButtonCode), nullptr);
    UpdateScreen();
    SavePicture("audio-output-setup", *frame);
    shown = {ValueText(*type), ValueText(*device)};
    SetUpdaterValue(*type, kDriverAlsa);  // as the pull-down list chooses
    // The index stays 1 while the list behind it changes, so the text goes from Speakers to the
    // second ALSA device, hw:0.
    shown.push_back(ValueText(*device));
    QueueClickOn(*ButtonWithCode(frame, kOkButtonCode));
  });
  RunAudioOutputDialog(setup, false);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(shown, (std::vector<std::string>{"SDL", "Speakers", "hw:0"}));
  // OK leaves -1 in result; Escape leaves 0, as the next test shows.
  EXPECT_EQ(setup.result, -1);
  EXPECT_EQ(setup.working.driverType, kDriverAlsa);
  EXPECT_STREQ(setup.working.name, "hw:0") << "the index still fits, so the name follows it";
  EXPECT_EQ(setup.working.bufferCount, 72) << "the new driver type's defaults";
}

TEST_F(AudioSetupDialogsTest, TheFirstRunHasNoCancelAndEscapeLeavesTheChoiceUntaken) {
  backEnds_[kDriverJack].outputs.clear();  // no JACK server answers
  // Starting from ALSA gives the last check its meaning: SDL is there because the first run chose
  // the type itself, and Escape did not put ALSA back.
  AudioOutputSetup setup = Working(kDriverAlsa, 2);
  Idle().push_back([&] {
    Frame* frame = FrontTitled(kAudioSetupTitle);
    if (frame == nullptr) return;
    EXPECT_EQ(ButtonWithCode(frame, kCancelButtonCode), nullptr);
    EXPECT_NE(ButtonWithCode(frame, kHelpButtonCode), nullptr);
    UpdateScreen();
    SavePicture("audio-output-setup-first-run", *frame);
    // Help goes into the queue ahead of Escape, so the dialog handles it while still open and the
    // anchor reaches ShownDocs() before the run ends.
    QueueClickOn(*ButtonWithCode(frame, kHelpButtonCode));
    QueueKey(kKeyEscape);
  });
  RunAudioOutputDialog(setup, true);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(setup.result, 0);
  EXPECT_EQ(ShownDocs(), kAudioSetupHelp);
  EXPECT_EQ(setup.working.driverType, kDriverSdl) << "the first run starts from SDL without a JACK server";
}

TEST_F(AudioSetupDialogsTest, NoDeviceFoundIsShownAndOkAsksWhetherToChooseOne) {
  backEnds_[kDriverJack].outputs.clear();
  AudioOutputSetup setup = Working(kDriverJack, 0);
  std::string device;
  Idle().push_back([&] {
    Frame* frame = FrontTitled(kAudioSetupTitle);
    if (frame == nullptr) return;
    device = ValueText(*FieldLabelled(frame, kOutputDeviceLabel));
    // The answer must be waiting before Return is handled, since accepting with an empty device
    // list raises the question. With No the dialog still ends as accepted: result is -1 and the
    // device name stays empty.
    ScriptAnswers({1});  // "... select an audio device ?" No
    QueueKey(kKeyReturn);
  });
  RunAudioOutputDialog(setup, false);
  EXPECT_EQ(device, kNoDeviceFound);
  EXPECT_EQ(setup.result, -1);
  EXPECT_STREQ(setup.working.name, "");
  EXPECT_EQ(LastShownBox().text, kNoDeviceQuestion);
}

TEST_F(AudioSetupDialogsTest, DeviceSetupOpensTheBackEndsPageWhoseOkTakesItsValues) {
  AudioOutputSetup setup = Working(kDriverSdl, 0);
  setup.working.bufferSize = 100;
  setup.working.sampleRate = 44100;
  // Three steps for three windows in turn: the set-up, the SDL page, whose title is the name of
  // the chosen device (row 0, "Default"), and the set-up again. The titles keep the last step from
  // pressing OK while the page is still in front.
  Idle().push_back([&] {
    Frame* frame = FrontTitled(kAudioSetupTitle);
    if (frame == nullptr) return;
    QueueClickOn(*ButtonWithCode(frame, MakeCode("DSET")));
  });
  Idle().push_back([&] {
    Frame* page = FrontTitled("Default");
    if (page == nullptr) return;
    // For SDL this field feeds bufferSize, so 200 replaces the 100 set above once the page's OK is
    // taken.
    SetUpdaterValue(*FieldLabelled(page, "Latency (ms)"), 200);
    SetUpdaterValue(*FieldLabelled(page, "Sample Rate"), 4);  // 48000 Hz
    UpdateScreen();
    SavePicture("audio-device-page-sdl", *page);
    QueueClickOn(*ButtonWithCode(page, kOkButtonCode));
  });
  Idle().push_back([&] {
    Frame* frame = FrontTitled(kAudioSetupTitle);
    if (frame == nullptr) return;
    QueueClickOn(*ButtonWithCode(frame, kOkButtonCode));
  });
  RunAudioOutputDialog(setup, false);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(setup.working.bufferSize, 200);
  EXPECT_EQ(setup.working.sampleRate, 48000);
}

TEST_F(AudioSetupDialogsTest, TheAlsaAndJackPagesShowTheirFields) {
  struct Case {
    std::int32_t type;
    const char* picture;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {kDriverAlsa, "audio-device-page-alsa", {"Sample Rate", "Buffer Count", "Buffer Size (bytes)", "Use the device position"}},
      {kDriverJack, "audio-device-page-jack", {"Sample Rate", "Inputs", "Outputs"}},
  };
  for (const Case& c : cases) {
    AudioOutputSetup setup = Working(c.type, 0);
    // With no set-up dialog running, the test prepares the page itself: first the device list for
    // the type, then the device's settings, then EditDeviceSetup to run it.
    FillOutputDeviceChooser(setup, false);
    EXPECT_EQ(InitDeviceSetup(setup), Outcome::Done);
    std::vector<std::string> found;
    std::string outputs;
    Idle().push_back([&] {
      Frame* page = ReadyFrontFrame();
      if (page == nullptr) return;
      for (const std::string& label : c.labels) {
        // Labels that are not on the page are left out, so a mismatch with c.labels shows which
        // field is missing.
        if (FieldLabelled(page, label) != nullptr) found.push_back(label);
      }
      if (Updater* field = FieldLabelled(page, "Outputs")) outputs = ValueText(*field);
      UpdateScreen();
      SavePicture(c.picture, *page);
      QueueKey(kKeyEscape);
    });
    EXPECT_EQ(EditDeviceSetup(setup), Outcome::Done);
    EXPECT_TRUE(Idle().empty());
    EXPECT_EQ(found, c.labels) << c.picture;
    if (c.type == kDriverJack) {
      EXPECT_EQ(outputs, "All");
    }
  }
}

TEST_F(AudioSetupDialogsTest, AChannelMaskShowsAllOrTheChannelsNumbers) {
  // Bit 0 stands for channel 1: 0x0B is binary 1011, bits 0, 1 and 3, hence "1,2,4". A full mask
  // for the given channel count reads "All" and an empty one gives no text. 0x7FFE holds channels
  // 2 to 15, and the text breaks off after 11 with "...".
  const struct {
    std::uint32_t mask;
    std::size_t channels;
    const char* text;
  } cases[] = {{0x0F, 4, "All"},       {0x0B, 4, "1,2,4"},      {0, 4, ""},
               {0xFFFF, 16, "All"},    {0x5555, 16, "1,3,5,7,9,11,13,15"},
               {0x7FFE, 16, "2,3,4,5,6,7,8,9,10,11,..."}};
  for (const auto& c : cases) EXPECT_EQ(ChannelMaskText(c.mask, c.channels), c.text) << std::hex << c.mask;
}

TEST_F(AudioSetupDialogsTest, RecordAudioSetupListsTheInputsAndTakesTheChoice) {
  RecordSetupChoices choices;
  choices.devices = {"default", "hw:0"};
  choices.rates = {11025, 22050, 32000, 44100, 48000, 88200};
  // Row 3 is 44100. The step leaves the rate alone, so this row has to come back unchanged beside
  // the two that are edited.
  choices.rateRow = 3;
  Idle().push_back([&] {
    Frame* frame = FrontTitled("Record Audio Setup");
    if (frame == nullptr) return;
    SetUpdaterValue(*FieldLabelled(frame, "Input Device"), 1);
    SetUpdaterValue(*FieldLabelled(frame, "Format"), 1);
    UpdateScreen();
    SavePicture("record-audio-setup", *frame);
    QueueKey(kKeyReturn);
  });
  EXPECT_TRUE(RunRecordAudioSetup(choices));
  EXPECT_EQ(choices.deviceRow, 1);
  EXPECT_EQ(choices.formatRow, 1);
  EXPECT_EQ(choices.rateRow, 3);
}

}  // namespace
}  // namespace velto
