// The Audio Output Setup's logic with faked back-ends and a scripted
// dialog: the driver-type and device choosers, the first-run choice, the
// question about a missing device, what OK stores, the dispatch by driver
// type and the limits of the back-ends' pages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/FakeAudioBackEnd.h"
#include "RealTimeFixture.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/settings/Settings.h"
#include "platform/system/HostClock.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto::test {
namespace {

// What the faked back-ends saw: the INIT and EDIT calls; and the dialog:
// the user's actions, played in order.
struct FakeBackEnds {
  // Driver type and mode of each back-end setup call, in call order. The tests read the last
  // entry, or count them to see how many calls an action caused.
  std::vector<std::pair<std::int32_t, FourCC>> setups;
  // Runs inside FakeDialog. Left empty, the dialog returns at once, as if the user had touched
  // nothing.
  std::function<void(AudioOutputSetup&)> user;
  bool sawCancelButton = false;
  bool engineRanDuringDialog = false;
};
// FakeSetup and FakeDialog get no fixture passed to them, so they reach their record through this
// one static object. SetUp replaces its contents, so no test sees another's calls.
FakeBackEnds& Fakes() {
  static FakeBackEnds fakes;
  return fakes;
}

// INIT writes a buffer size that tells which back-end filled it in: 1000 plus the type, so 1001
// for SDL and 1002 for ALSA. EDIT is only logged.
Outcome FakeSetup(AudioOutputSetup& setup, FourCC mode) {
  Fakes().setups.emplace_back(setup.working.driverType, mode);
  if (mode == kSetupInit) setup.working.bufferSize = 1000 + setup.working.driverType;
  return Outcome::Done;
}
// Both flags are taken before the user's actions run, because those actions may change the setup.
// The Cancel button counts as shown exactly when the setup is not marked as a reset.
void FakeDialog(AudioOutputSetup& setup) {
  Fakes().sawCancelButton = !setup.reset;
  Fakes().engineRanDuringDialog = RealTimeStarted();
  if (Fakes().user) Fakes().user(setup);
}

class AudioOutputSetupTest : public RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before going on.
    if (HasFatalFailure()) return;
    platform::UseTestClock(true);
    RealTimePriority = 0;
    ResetAudioOutputSettings();
    ResetAudioEngineSettings();
    Fakes() = FakeBackEnds{};
    // The rows stand in driver-type order: JACK lists nothing, SDL two devices, ALSA three. The
    // unequal lengths matter: index 2 fits ALSA but not SDL, while index 1 fits both.
    const std::vector<std::string> devices[] = {{}, {"Default", "Speakers"}, {"null", "hw:0", "hw:1"}};
    for (std::int32_t type = 0; type < kDriverTypeCount; ++type) {
      FakeAudioBackEnd& fake = backEnds_[static_cast<std::size_t>(type)];
      fake.outputs = devices[type];
      // System ids count up from 100 by row, so ALSA's third device is 102. That keeps them apart
      // from 0, the id expected when no device is chosen.
      fake.firstId = 100;
      fake.setup = FakeSetup;
    }
    // Taking the current seams and changing one field leaves the other seams as they were.
    AudioSetupSeams seams = TheAudioSetupSeams();
    seams.runOutputDialog = FakeDialog;
    InstallAudioSetupSeams(seams);
    ClearScriptedAnswers();
  }
  // Real time stops first, since RunAudioOutputSetup leaves it running and the seams and settings
  // are reset next. The test clock goes last, after the base fixture has finished with it.
  void TearDown() override {
    StopRealTime(0);
    EndTimerPeriod();
    ResetAudioSetupSeams();
    ResetAudioOutputSettings();
    ClearScriptedAnswers();
    RealTimeTest::TearDown();
    platform::UseTestClock(false);
  }

  // A JACK server answers when JACK lists one.
  void JackAnswers(bool answers) {
    // The lower-case name differs from SDL's "Default", so the stored name alone shows which
    // back-end was chosen.
    backEnds_[kDriverJack].outputs = answers ? std::vector<std::string>{"default"} : std::vector<std::string>{};
  }

  // The tests index this array by driver type, so the entries must stay in the order of the
  // constants.
  FakeAudioBackEnd backEnds_[kDriverTypeCount] = {FakeAudioBackEnd{kDriverJack}, FakeAudioBackEnd{kDriverSdl},
                                                  FakeAudioBackEnd{kDriverAlsa}};

  // Builds the dialog's state without checking it, so a test can start from a type or index that
  // no back-end offers.
  static AudioOutputSetup Working(std::int32_t type, std::int32_t index, const char* name = "") {
    AudioOutputSetup setup;
    setup.working.driverType = type;
    setup.working.deviceIndex = index;
    std::strncpy(setup.working.name, name, sizeof setup.working.name - 1);
    return setup;
  }
};

TEST_F(AudioOutputSetupTest, TheDriverTypesAreNamedAndAStrangeTypeBecomesSdl) {
  // 3 and -1 are the values that the settings' own range still lets through (a stored 9 becomes 3,
  // a stored -5 becomes -1), so the chooser has to deal with them itself.
  for (const std::int32_t stored : {3, -1, 7}) {
    AudioOutputSetup setup = Working(stored, 0);
    FillDriverTypeChooser(setup, false);
    EXPECT_EQ(setup.driverTypeCount, 3);
    EXPECT_STREQ(setup.driverTypes[0].data(), "JACK");
    EXPECT_STREQ(setup.driverTypes[1].data(), "SDL");
    EXPECT_STREQ(setup.driverTypes[2].data(), "ALSA");
    EXPECT_EQ(setup.working.driverType, kDriverSdl) << stored;
  }
  // A valid type other than SDL shows that the fallback touches only strange values.
  AudioOutputSetup kept = Working(kDriverAlsa, 0);
  FillDriverTypeChooser(kept, false);
  EXPECT_EQ(kept.working.driverType, kDriverAlsa);
}

TEST_F(AudioOutputSetupTest, TheFirstRunTakesJackWhenAServerAnswersElseSdl) {
  for (const bool jack : {true, false}) {
    JackAnswers(jack);
    // The starting choice is one that neither outcome gives, so type, index, name and id must all
    // have been replaced.
    AudioOutputSetup setup = Working(kDriverAlsa, 2, "hw:1");
    // The second argument marks the first run. It also makes the setup a reset, which is why the
    // dialog below has no Cancel button.
    RunAudioOutputDialog(setup, true);
    EXPECT_EQ(setup.working.driverType, jack ? kDriverJack : kDriverSdl);
    EXPECT_EQ(setup.working.deviceIndex, 0);
    EXPECT_STREQ(setup.working.name, jack ? "default" : "Default");
    EXPECT_EQ(setup.working.systemId, 100);
    EXPECT_FALSE(Fakes().sawCancelButton);
    ASSERT_FALSE(Fakes().setups.empty());
    // The chosen back-end's defaults are filled in even though the user did nothing in the dialog.
    EXPECT_EQ(Fakes().setups.back().second, kSetupInit);
  }
}

// The index is what a change of driver type tries to keep. Name and system id are looked up again
// from the new list, and an index that no longer fits falls back to 0.
TEST_F(AudioOutputSetupTest, TheNameFollowsTheIndexAcrossDriverTypes) {
  AudioOutputSetup setup = Working(kDriverAlsa, 2, "hw:1");
  FillDriverTypeChooser(setup, false);
  FillOutputDeviceChooser(setup, false);
  EXPECT_STREQ(setup.working.name, "hw:1");
  // Row 2 counted from the first id: 100 + 2.
  EXPECT_EQ(setup.working.systemId, 102);

  setup.working.driverType = kDriverSdl;  // two devices: index 2 no longer fits
  HandleAudioOutputEvent(setup, AudioOutputEvent::DriverTypeChanged);
  EXPECT_EQ(setup.working.deviceIndex, 0);
  EXPECT_STREQ(setup.working.name, "Default");
  setup.working.deviceIndex = 1;
  HandleAudioOutputEvent(setup, AudioOutputEvent::DeviceChanged);
  EXPECT_STREQ(setup.working.name, "Speakers");
  setup.working.driverType = kDriverAlsa;  // index 1 still fits
  HandleAudioOutputEvent(setup, AudioOutputEvent::DriverTypeChanged);
  EXPECT_EQ(setup.working.deviceIndex, 1);
  EXPECT_STREQ(setup.working.name, "hw:0");
  // Unlike a change of type, a change of device does not fall back to row 0: an index past the
  // list leaves an empty name and id 0.
  setup.working.deviceIndex = 9;  // past the list
  HandleAudioOutputEvent(setup, AudioOutputEvent::DeviceChanged);
  EXPECT_STREQ(setup.working.name, "");
  EXPECT_EQ(setup.working.systemId, 0);
  // Each change fills in the new choice's defaults.
  ASSERT_EQ(Fakes().setups.size(), 4u);
  // The four entries belong to the four change events, the one with index 9 included. The two Fill
  // calls at the top made none.
  EXPECT_EQ(Fakes().setups[0], std::make_pair(kDriverSdl, kSetupInit));
  HandleAudioOutputEvent(setup, AudioOutputEvent::DeviceSetup);
  EXPECT_EQ(Fakes().setups.back(), std::make_pair(kDriverAlsa, kSetupEdit));
}

TEST_F(AudioOutputSetupTest, OkWithoutADeviceAsksAndYesKeepsTheDialogOpen) {
  backEnds_[kDriverAlsa].outputs.clear();
  AudioOutputSetup setup = Working(kDriverAlsa, 0);
  FillOutputDeviceChooser(setup, false);
  // No dialog runs here; the event handler is called directly, so the open flag is raised by hand
  // to see whether OK lowers it.
  setup.open = true;
  ScriptAnswers({0});  // Yes: choose a device after all
  HandleAudioOutputEvent(setup, AudioOutputEvent::Ok);
  EXPECT_TRUE(setup.open);
  EXPECT_EQ(LastShownBox().text, kNoDeviceQuestion);
  ScriptAnswers({1});  // No: go on without one
  HandleAudioOutputEvent(setup, AudioOutputEvent::Ok);
  EXPECT_FALSE(setup.open);
  // Going on without a device still counts as OK, whose result is -1.
  EXPECT_EQ(setup.result, -1);
  // Both scripted answers were used, so the second OK asked again instead of remembering the first
  // answer.
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
}

// The user's edits touch only the setup's working copy. Cancel drops that copy, and OK writes it
// to the settings, so the same edits are played twice with a different last event.
TEST_F(AudioOutputSetupTest, OkStoresTheChoiceAndCancelKeepsTheSettings) {
  AudioOutDriverType = kDriverSdl;
  std::strcpy(AudioOutDeviceName, "Default");
  Fakes().user = [](AudioOutputSetup& setup) {
    setup.working.driverType = kDriverAlsa;
    setup.working.deviceIndex = 1;
    // Index 1 fits ALSA's list, so this event keeps it and looks up "hw:0" with id 101.
    HandleAudioOutputEvent(setup, AudioOutputEvent::DriverTypeChanged);
    HandleAudioOutputEvent(setup, AudioOutputEvent::Cancel);
  };
  RunAudioOutputSetup(0);
  EXPECT_TRUE(Fakes().sawCancelButton);
  // The engine stands still while the dialog is up and runs once the call returns, even after
  // Cancel.
  EXPECT_FALSE(Fakes().engineRanDuringDialog);
  EXPECT_TRUE(RealTimeStarted());
  EXPECT_EQ(AudioOutDriverType, kDriverSdl);
  EXPECT_STREQ(AudioOutDeviceName, "Default");

  Fakes().user = [](AudioOutputSetup& setup) {
    setup.working.driverType = kDriverAlsa;
    setup.working.deviceIndex = 1;
    HandleAudioOutputEvent(setup, AudioOutputEvent::DriverTypeChanged);
    HandleAudioOutputEvent(setup, AudioOutputEvent::Ok);
  };
  RunAudioOutputSetup(0);
  EXPECT_EQ(AudioOutDriverType, kDriverAlsa);
  EXPECT_EQ(AudioOutDeviceIndex, 1);
  EXPECT_EQ(AudioOutDeviceSysId, 101);
  EXPECT_STREQ(AudioOutDeviceName, "hw:0");
  // FakeSetup's INIT value for ALSA, 1000 + 2: OK also stores what the back-end filled in, not
  // just the device.
  EXPECT_EQ(AudioOutBufferSize, 1002);
}

TEST_F(AudioOutputSetupTest, AFreshProgramChoosesAndKeepsItsOutputOnce) {
  JackAnswers(false);
  EXPECT_TRUE(ChooseAudioOutputWhenNoneChosen());
  EXPECT_EQ(AudioOutDriverType, kDriverSdl);
  EXPECT_STREQ(AudioOutDeviceName, "Default");
  EXPECT_EQ(AudioOutBufferSize, 1001);
  // JACK would win on a first run, so an unchanged SDL shows that the second call did not choose
  // again.
  JackAnswers(true);
  EXPECT_FALSE(ChooseAudioOutputWhenNoneChosen());  // a choice stands
  EXPECT_EQ(AudioOutDriverType, kDriverSdl);
}

// Audio switched off: the choice waits, so the start asks no server (asking
// JACK joins it); the first start with audio makes it.
TEST_F(AudioOutputSetupTest, WithAudioDisabledNoOutputIsChosenAndNoSetupRuns) {
  // A server is there to be found, so the empty name below comes from DisableAudio and not from a
  // lack of devices.
  JackAnswers(true);
  DisableAudio = 1;
  EXPECT_FALSE(ChooseAudioOutputWhenNoneChosen());
  EXPECT_STREQ(AudioOutDeviceName, "");
  // No back-end was asked for its defaults either.
  EXPECT_TRUE(Fakes().setups.empty());
  DisableAudio = 0;
  EXPECT_TRUE(ChooseAudioOutputWhenNoneChosen());
  EXPECT_EQ(AudioOutDriverType, kDriverJack);
  EXPECT_STREQ(AudioOutDeviceName, "default");
}

// Values outside a setting's range go to the nearest limit instead of being refused: 500 Hz
// becomes 8000. The channel flags take -1 unchanged.
TEST_F(AudioOutputSetupTest, TheSettingsAreRegisteredWithTheirRanges) {
  SettingsTable table;
  RegisterAudioOutputSettings(table);
  struct Case {
    const char* key;
    const char* value;
    std::int32_t* variable;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"AudioOutDriverType", "9", &AudioOutDriverType, 3},
      {"AudioOutDriverType", "-5", &AudioOutDriverType, -1},
      {"AudioOutBufferCount", "1", &AudioOutBufferCount, 2},
      {"AudioOutDeviceIndex", "-3", &AudioOutDeviceIndex, 0},
      {"AudioOutChannelFlags", "-1", &AudioOutChannelFlags, -1},
      {"RecordInSampleRate", "500", &RecordInSampleRate, 8000},
      {"RecordInDeviceIndex", "-2", &RecordInDeviceIndex, 0},
  };
  for (const Case& c : cases) {
    table.Apply(c.key, c.value);
    EXPECT_EQ(*c.variable, c.expected) << c.key << "=" << c.value;
  }
  table.Apply("AudioOutDeviceName", "a name much longer than the thirty-one characters kept");
  EXPECT_EQ(std::strlen(AudioOutputSettings().name), 31u);
  // The nine of the device, the notice last told and Record Audio's four.
  EXPECT_EQ(table.Count(), 14);
}

// ---- the dispatch

TEST_F(AudioOutputSetupTest, ADriverTypeOutsideTheThreeAnswers0AndStaysClosed) {
  // Output and input device share the dispatch, so both go through the same cases.
  for (AudioDevice* device : {&AudioOutputDevice(), &AudioInputDevice()}) {
    for (const std::int32_t type : {3, -1, 1000}) {
      EXPECT_EQ(AudioBackEndOf(type), nullptr) << type;
      // OpenDevice has to start from a closed device, or the state checked after it would prove
      // nothing.
      device->state.store(0);
      device->settings.driverType = type;
      EXPECT_EQ(device->OpenDevice(), 0) << type;
      EXPECT_EQ(device->state.load(), 0u);
      EXPECT_EQ(device->BackEnd(), nullptr);
      device->state.store(kDeviceOpen);  // no back-end to start or close
      EXPECT_EQ(device->StartDevice(), 0);
      EXPECT_EQ(device->CloseDevice(), 0);
      // Takes back the open mark set by hand, so the next pass and TearDown find the device
      // closed.
      device->state.store(0);
    }
  }
  AudioOutputDevice().settings.driverType = 5;
  EXPECT_TRUE(GetOutputChannelNames().empty());
}

// The back-end is fixed when the device opens. Start, stop and close go to that one, whatever the
// driver type says by then; otherwise a change of settings would leave the opened back-end
// running.
TEST_F(AudioOutputSetupTest, ADeviceKeepsTheBackEndItOpenedWith) {
  backEnds_[kDriverSdl].opens = true;
  AudioDevice& device = AudioOutputDevice();
  device.state.store(0);
  device.settings.driverType = kDriverSdl;
  // The device calls answer -1 for success and 0 for failure.
  ASSERT_EQ(device.OpenDevice(), -1);
  EXPECT_EQ(device.BackEnd(), &backEnds_[kDriverSdl]);
  device.settings.driverType = kDriverAlsa;  // ALSA's fake would refuse
  EXPECT_EQ(device.StartDevice(), -1);
  EXPECT_TRUE(device.IsDeviceStarted());
  EXPECT_EQ(device.StopDevice(), -1);
  EXPECT_EQ(device.CloseDevice(), -1);
  EXPECT_EQ(device.state.load(), 0u);
}

// ---- Record Audio Setup

TEST_F(AudioOutputSetupTest, RecordAudioSetupWritesTheChosenInput) {
  // Static, so the lambda below can write to it without a capture.
  static RecordSetupChoices offered;
  backEnds_[kDriverAlsa].inputs = {"null", "hw:1"};
  backEnds_[kDriverAlsa].firstId = 0;
  AudioSetupSeams seams = TheAudioSetupSeams();
  seams.runRecordSetup = [](RecordSetupChoices& choices) {
    // Copied before the row is changed, so it holds what RunRecordSetup preselected from the
    // capture settings.
    offered = choices;
    choices.formatRow = 1;  // "Mono from Right"
    return true;
  };
  InstallAudioSetupSeams(seams);
  AudioOutDriverType = kDriverAlsa;
  AudioDeviceSettings capture;
  capture.deviceIndex = 7;      // not listed: the first row
  capture.sampleRate = 96000;   // not offered: 44100 Hz
  // Three channels preselect row 2, and choosing row 1 stores 2: the stored value is the row plus
  // one.
  capture.inputChannels = 3;
  EXPECT_EQ(RunRecordSetup(capture), -1);
  EXPECT_EQ(offered.deviceRow, 0);
  EXPECT_EQ(offered.formatRow, 2);
  EXPECT_EQ(capture.sampleRate, 44100);
  EXPECT_EQ(capture.inputChannels, 2);
  // The input follows the output's driver type; the capture settings had none assigned.
  EXPECT_EQ(capture.driverType, kDriverAlsa);
  EXPECT_STREQ(capture.name, "null");
  // Only the product is checked, so the split between count and size may change as long as the
  // total stays.
  EXPECT_EQ(capture.bufferCount * capture.bufferSize, 98304);

  // Without a back-end the call answers 0. A back-end without inputs gives 0 as well, after
  // telling the user.
  AudioOutDriverType = 9;
  EXPECT_EQ(RunRecordSetup(capture), 0);
  backEnds_[kDriverAlsa].inputs.clear();
  AudioOutDriverType = kDriverSdl;
  ScriptAnswers({0});
  EXPECT_EQ(RunRecordSetup(capture), 0);
  EXPECT_EQ(LastShownBox().text, "No input devices found");
}

// ---- the back-ends' limits

TEST_F(AudioOutputSetupTest, AlsaBuffersStayWithinTheAreaAnd450Ms) {
  // The expected numbers fit 450 ms at four bytes a frame. At 44100 Hz that is 19845 frames: 77
  // buffers of 1024 bytes make 19712, and 78 would make 19968. The size steps down first, and the
  // count falls only once the size is at its smallest. Eight buffers therefore keep their count
  // and stop at 8192, as 10240 would make 20480 frames.
  struct Case {
    std::int32_t count, sizeRow, rate;
    std::int32_t wantCount, wantSize;
    bool fits;
  };
  // The clamp works on the row, not the size; this table turns the resulting row into bytes for
  // the check.
  constexpr std::int32_t kSizes[] = {1024, 1536, 2048, 2560, 3072, 4096, 5120, 6144,
                                     8192, 10240, 12288, 16384, 20480, 24576, 28672, 32768};
  const Case cases[] = {
      {128, 0, 44100, 77, 1024, true},  // the count falls
      {8, 15, 44100, 8, 8192, true},    // the size steps down
      {72, 0, 44100, 72, 1024, true},   // the defaults fit
      {500, 99, 44100, 77, 1024, true}, // out-of-range rows and counts are bounded first
      {2, 0, 1000, 2, 1024, false},     // not even two small buffers fit
  };
  ScriptAnswers({0});  // the system box of the last case
  for (const Case& c : cases) {
    // Count and row are changed in place, so each case works on copies.
    std::int32_t count = c.count;
    std::int32_t row = c.sizeRow;
    EXPECT_EQ(ClampAlsaBuffers(count, row, c.rate), c.fits) << c.count << "x" << c.sizeRow;
    EXPECT_EQ(count, c.wantCount) << c.count << "x" << c.sizeRow;
    EXPECT_EQ(kSizes[row], c.wantSize) << c.count << "x" << c.sizeRow;
  }
  // The box came up, and only one answer was there for it, so the cases that fit showed none.
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
}

TEST_F(AudioOutputSetupTest, SdlLatencyIsKeptInsideTheRing) {
  // 100 ms at 44100 Hz is 4410 frames, inside both limits and so unchanged.
  EXPECT_EQ(SdlLatencyFrames(100, 44100, 256), 4410u);
  EXPECT_EQ(SdlLatencyFrames(450, 48000, 256), 21600u);
  // 450 ms at 96000 Hz would be 43200 frames, more than the ring can give; the limit leaves 1024
  // frames of it free.
  EXPECT_EQ(SdlLatencyFrames(450, 96000, 512), static_cast<std::uint32_t>(kSdlRingFrames - 1024));
  // 1 ms is only 44 frames, so the lower limit applies: 256 + 512.
  EXPECT_EQ(SdlLatencyFrames(1, 44100, 256), 768u);  // SDL's own buffer and a slice
  // The milliseconds are bounded before they become frames: 450 * 44.1 = 19845.
  EXPECT_EQ(SdlLatencyFrames(100000, 44100, 256), 19845u);  // the field's 450 ms at most
}

}  // namespace
}  // namespace velto::test
