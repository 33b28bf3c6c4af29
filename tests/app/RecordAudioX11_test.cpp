// Record Audio as a user meets it, on a virtual X server of the test's own
// with a JACK server (dummy back-end): a second JACK client sings a sine of
// a known period into the program's inputs; the user opens "Record Audio"
// from the control panel's Tools menu, confirms the JACK inputs page, sees
// the input meters move, clicks Record, lets two seconds pass, finishes the
// take with Esc, names it with Return and closes with Esc. The take is a
// wave of the sine's pitch and level, starting at its "Start" locator, and
// the edited patch plays it. Pictures of the screen go to the build's
// pictures folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/frames/Frame.h"
#include "model/CurrentObjects.h"
#include "model/Patch.h"
#include "model/Project.h"
#include "model/Wave.h"
#include "platform/JackAudio.h"
#include "realtime/EngineDoor.h"
#include "realtime/JackServer.h"
#include "realtime/backends/AudioBackEnds.h"
#include "shell/commands/UserFuncMenus.h"
#include "shell/panel/ControlPanel.h"
#include "sound/record/RecordAudio.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::record_audio_x11 {
namespace {

namespace fs = std::filesystem;

constexpr int kPeriod = 96;  // 500 Hz at the server's 48 kHz
constexpr float kAmplitude = 0.5f;

// The singing client: a sine on its one output, phase kept across periods.
struct Singer {
  std::uint64_t frame = 0;  // JACK's real-time thread only
};

void Sing(void* context, const platform::JackCycle& cycle) {
  auto& singer = *static_cast<Singer*>(context);
  if (cycle.outputCount < 1) return;
  for (std::uint32_t f = 0; f < cycle.frames; ++f, ++singer.frame) {
    cycle.outputs[0][f] =
        kAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(singer.frame % kPeriod) / kPeriod));
  }
}

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum Step { WaitForScreen, OpenTools, ChooseRecord, WaitForSetup, WaitForDialog, WaitForTake, WaitForName,
            WaitForTaken, Quit, Done };

class RecordUser final : public test::PacedUser<Step> {
 public:
  RecordUser(const Hand& hand, platform::JackAudioClient& singer) : PacedUser(WaitForScreen, Quit, Done), hand_(hand), singer_(singer) {}
  bool connected = false;
  bool metersMoved = false;
  bool recorded = false;
  std::string setupTitle;
  std::int32_t inputLatency = 0;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (CurrentProject() == nullptr || !TheControlPanel().built || Waited(now) < 500) break;
        connected = singer_.Connect(singer_.OutputPortName(0), JackInputPortName(0)) &&
                    singer_.Connect(singer_.OutputPortName(0), JackInputPortName(1));
        Advance(OpenTools, now);
        break;
      case OpenTools:
        test::ClickPanelElement(hand_, kPanelToolsMenu);
        Advance(ChooseRecord, now);
        break;
      case ChooseRecord: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || !list->IsShown() || Waited(now) < 300) break;
        test::ClickListRow(hand_, *list, test::MenuRowOf(kToolsGroup, kRecordAudioCode));
        Advance(WaitForSetup, now);
        break;
      }
      case WaitForSetup: {
        const Frame* page = AsFrame(TopLevelList);
        if (page == nullptr || RunningRecordAudio() != nullptr || Waited(now) < 500) break;
        setupTitle = page->frameTitle.data();
        test::SavePictureOfScreen(hand_, "RecordAudio-Setup");
        hand_.Key(XK_Return);
        Advance(WaitForDialog, now);
        break;
      }
      case WaitForDialog: {
        RecordAudioDialog* dialog = RunningRecordAudio();
        if (dialog == nullptr || Waited(now) < 300) break;
        metersMoved = metersMoved || dialog->leftMeter.level1 > 0.1f;
        if (!metersMoved && Waited(now) < 3000) break;
        test::SavePictureOfScreen(hand_, "RecordAudio-Dialog");
        test::ClickCentre(hand_, dialog->buttons[1]);  // Record
        Advance(WaitForTake, now);
        break;
      }
      case WaitForTake: {
        RecordAudioDialog* dialog = RunningRecordAudio();
        if (dialog == nullptr || !dialog->recording || Waited(now) < 2000) break;
        recorded = true;
        inputLatency = AudioInputLatencyFrames();
        test::SavePictureOfScreen(hand_, "RecordAudio-Recording");
        hand_.Key(XK_Escape);
        Advance(WaitForName, now);
        break;
      }
      case WaitForName:
        if (test::DialogTitled("New Recording") == nullptr || Waited(now) < 300) break;
        hand_.Key(XK_Return);
        Advance(WaitForTaken, now);
        break;
      case WaitForTaken:
        if (RunningRecordAudio() == nullptr || AsFrame(TopLevelList) != RunningRecordAudio() || Waited(now) < 300) break;
        Measure();
        hand_.Key(XK_Escape);
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  // The take as the edited patch plays it: length, pitch, level, start.
  void Measure() {
    const Patch* patch = EditedPatch();
    if (patch == nullptr || patch->wave == nullptr) return;
    const Wave* wave = patch->wave;
    patchMade = true;
    rate = wave->sampleRate;
    startLocator = wave->locators[0].frame;
    frames = WaveFrameCount(wave);
    const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
    const int channels = std::max<int>(wave->channels, 1);
    std::int64_t crossings = 0;
    double squares = 0.0;
    for (std::int32_t f = 1; f < frames; ++f) {
      crossings += (s[f * channels] < 0) != (s[(f - 1) * channels] < 0) ? 1 : 0;
      squares += static_cast<double>(s[f * channels]) * s[f * channels];
    }
    period = crossings > 0 ? 2.0 * frames / static_cast<double>(crossings) : 0.0;
    level = frames > 0 ? std::sqrt(squares / frames) / 32767.0 : 0.0;
  }

  const Hand& hand_;
  platform::JackAudioClient& singer_;

 public:
  bool patchMade = false;
  std::int32_t rate = 0, startLocator = -1, frames = 0;
  double period = 0.0, level = 0.0;
};

#endif

class RecordAudioOnX11 : public test::ProgramOnX11 {};

TEST_F(RecordAudioOnX11, TwoSecondsOfASungSineBecomeAWaveOfItsPitchAndLevel) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const Hand hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  Singer singer;
  platform::JackAudioClient client;
  std::string error;
  ASSERT_TRUE(client.Open(jack.Name(), "singer", 0, 0x1, {Sing}, &singer, error)) << error;
  ASSERT_TRUE(client.Activate(false));
  test::WriteUserSettings("DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=0\r\n"
                          "AudioOutDeviceName=" + jack.Name() + "\r\nGrafXFolder=Skins\\Default\r\n");
  const fs::path song = fs::path(std::getenv("HOME")) / "Song.Vlt";
  test::WriteSongAtStart(song);
  RecordUser user(hand, client);
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  client.Close();
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.connected);
  EXPECT_EQ(user.setupTitle, "JACK Inputs Setup");
  EXPECT_TRUE(user.metersMoved) << "the meters show the input before recording";
  EXPECT_TRUE(user.recorded);
  EXPECT_GT(user.inputLatency, 0) << "the capture ports' latency as the server reports it";
  ASSERT_TRUE(user.patchMade) << "the take became the edited patch";
  EXPECT_EQ(user.rate, 48000);
  EXPECT_EQ(user.startLocator, 0) << "without the sequencer the take starts at its Start locator";
  EXPECT_GE(user.frames, 2 * 48000 * 9 / 10) << "about two seconds";
  EXPECT_NEAR(user.period, kPeriod, 1.0) << "the sine's pitch";
  EXPECT_NEAR(user.level, kAmplitude / std::numbers::sqrt2, 0.02) << "the sine's level";
#endif
}

}  // namespace
}  // namespace velto::record_audio_x11
