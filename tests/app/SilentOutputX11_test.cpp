// An output that takes sound without playing it (ALSA's "null" device), on a
// virtual X server of the test's own: the program says once, in words, that
// nothing will be heard and where to choose an output; the song plays at
// its tempo on the program's own clock, not as fast as the device takes
// it; and the next start says nothing again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/dialogs/MessageQuestion.h"
#include "gui/screen/Frame.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/objects/Project.h"
#include "platform/audio/AlsaPcm.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"
#include "shell/panel/ControlPanel.h"
#include "support/FileText.h"

#include "DialogLookup.h"
#include "XView.h"

namespace velto::silent_output_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::uint32_t kPlayedMs = 2000;

enum Step { WaitForScreen, AnswerNotice, Play, Listen, Quit, Done };

class User final : public test::PacedUser<Step> {
 public:
  User(const test::XView& hand, bool expectNotice)
      : PacedUser(WaitForScreen, Quit, Done), hand_(hand), expectNotice_(expectNotice) {}

  std::string notice;          // the box's text, as the user read it
  bool selfPaced = false;      // the engine ran on its own clock
  std::uint32_t playedMs = 0;  // wall-clock time the song played
  std::int32_t ticks = -1;     // how far the song went meanwhile
  std::int32_t tempo = 0;

 private:
  static const MessageQuestion* Box() { return dynamic_cast<const MessageQuestion*>(TopLevelList); }

  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (const MessageQuestion* box = Box()) {
          std::string text;
          for (std::int32_t i = 0; i < box->lineCount; ++i) text += std::string(box->Line(i)) + "\n";
          // Other boxes come and go at the start ("Saving ..." of the song).
          if (text.find("audio output") != std::string::npos) {
            notice = text;
            Advance(AnswerNotice, now);
            break;
          }
        }
        if (!test::MainScreenIsUp()) break;
        // Without a notice due, the user waits a while for one that would come.
        if (!expectNotice_ && Waited(now) > 2000) Advance(Play, now);
        break;
      case AnswerNotice:
        if (Waited(now) < 300) break;
        if (Box() != nullptr && !pictured_) {
          test::SavePictureOfScreen(hand_, "SilentOutput-Notice");
          pictured_ = true;
        }
        if (Box() != nullptr) {
          hand_.Key(XK_Return);  // "OK"
          break;
        }
        if (!test::MainScreenIsUp()) break;
        Advance(Play, now);
        break;
      case Play:
        if (Waited(now) < 300) break;
        tempo = CurrentProject()->tempo;
        test::ClickPanelElement(hand_, kPanelPlay);
        Advance(Listen, now);
        break;
      case Listen:
        if (!IsPlaying()) {
          if (Waited(now) > 5000) Advance(Quit, now);
          break;
        }
        if (startedAt_ == 0) startedAt_ = now;
        if (now - startedAt_ < kPlayedMs) break;
        ticks = PublishedPlayerPositions().tickCounter;
        playedMs = TickCount() - startedAt_;
        selfPaced = AudioOutputSelfPaced();
        test::ClickPanelElement(hand_, kPanelPlay);
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const test::XView& hand_;
  const bool expectNotice_;
  std::uint32_t startedAt_ = 0;
  bool pictured_ = false;
};

#endif

class SilentOutputOnX11 : public test::ProgramOnX11 {};

TEST_F(SilentOutputOnX11, TheNullDeviceIsNamedOnceAndTheSongPlaysAtItsTempo) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  {
    platform::AlsaPcm pcm;
    if (pcm.Open("null", platform::PcmStream::Playback, 44100, 256, 72) != 0) GTEST_SKIP() << "ALSA has no null device";
  }
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const test::XView hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=2\r\nAudioOutDeviceName=null\r\n"
      "AudioOutBufferCount=72\r\nAudioOutBufferSize=1024\r\nGrafXFolder=Skins\\Default\r\n");
  const fs::path song = fs::path(std::getenv("HOME")) / "Song.Vlt";
  test::WriteSongAtStart(song);
  User user(hand, true);
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_NE(user.notice.find("ALSA 'null'"), std::string::npos) << user.notice;
  EXPECT_NE(user.notice.find("nothing will be heard"), std::string::npos) << user.notice;
  EXPECT_NE(user.notice.find("\"Audio Hardware\""), std::string::npos) << user.notice;
  EXPECT_TRUE(user.selfPaced);
  EXPECT_NE(LastShownBox().text, "Quitting ...") << "the song was only played, yet quitting asked";
  // At most what the tempo gives for the time it played, and the device's
  // buffer (0.42 s) it may run ahead by.
  ASSERT_GT(user.tempo, 0);
  const double ticksPerMs = user.tempo / 1000.0 / 60.0 * 960.0 / 1000.0;
  EXPECT_GT(user.ticks, 0);
  EXPECT_LE(user.ticks, static_cast<std::int32_t>((user.playedMs + 500) * ticksPerMs))
      << "played " << user.playedMs << " ms";
  const std::string settings = test::ReadFileText(test::UserSettingsFolder() / "Velto.Set");
  EXPECT_NE(settings.find("AudioOutNoticeTold=ALSA 'null' plays nothing"), std::string::npos) << settings;

  // The next start: the same output, and no word about it.
  ClearScriptedAnswers();
  ScriptAnswers({0});
  OsMessageBox("Before the second run");  // the last box shown is this run's own
  fs::remove(song);  // the start makes it anew
  User again(hand, false);
  EXPECT_EQ(test::RunProgramLookedAt(again, song), 0);
  EXPECT_FALSE(again.gaveUp) << "stuck at step " << again.stuckAt << "; " << again.screenWhenGivingUp;
  EXPECT_TRUE(again.notice.empty()) << again.notice;
  EXPECT_TRUE(again.selfPaced);
#endif
}

}  // namespace
}  // namespace velto::silent_output_x11
