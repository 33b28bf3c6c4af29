// The Key Editor's key column as a user with a touchpad meets it, on a
// virtual X server and a JACK server of the test's own: the program starts
// on a song whose part plays on MIDI player 0, whose port a second JACK
// client listens at; the user opens the part's Key Editor and clicks a key
// of the key column the way a touchpad (or xdotool) clicks, the button let
// go a few milliseconds after it went down. The key sounds long enough to
// be heard, its note ends, and the key is drawn released again, as before
// the pointer came to it (under the pointer it lights up).
// Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "gui/canvas/Canvas.h"
#include "model/objects/Composition.h"
#include "model/objects/MidiWords.h"
// Last: the X headers they bring define names the program uses.
#include "PartEditorUser.h"
#include "HandOnX11.h"

namespace velto::key_column_x11 {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#if VELTO_HAVE_XTEST

// When the second client heard the clicked key start and end (written on
// JACK's thread), in microseconds of the steady clock; 0 until heard.
struct KeyHeard {
  std::atomic<std::int32_t> key{-1};
  std::atomic<std::int64_t> onAt{0};
  std::atomic<std::int64_t> offAt{0};
};
KeyHeard& Heard() {
  static KeyHeard heard;
  return heard;
}
std::int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}
void Listen(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  const std::uint8_t status = MidiWordByte(word, 0) & 0xF0;
  KeyHeard& heard = Heard();
  if (what != platform::MidiInputEvent::Short || (status != 0x90 && status != 0x80)) return;
  if (MidiWordByte(word, 1) != heard.key.load()) return;
  const bool on = status == 0x90 && MidiWordByte(word, 2) != 0;
  if (on && heard.onAt.load() == 0) heard.onAt.store(NowUs());
  if (!on && heard.onAt.load() != 0 && heard.offAt.load() == 0) heard.offAt.store(NowUs());
}

bool WriteSongOnPlayer0(const fs::path& path) {
  return test::WriteEighthsSong(path, [](Composition& song) { song.trackPlayers[0] = 0; });
}

// The key's box in the key column, in the main window's client area.
Rect KeyBox(std::int32_t key) {
  const Rect w = TheKeyEditor().Bounds();
  const EditSession& s = TheEditSession();
  return MakeRect(w.top + LaneToY(LaneOfKey(key)) + 1, w.left + s.laneHeaders.left + 1, s.laneHeight - 2,
                  s.laneHeaders.width - 2);
}

// The pixels of a rectangle of the screen, as a user's eye compares them.
std::vector<ColourWord> PixelsOf(const Canvas& shown, const Rect& r) {
  std::vector<ColourWord> pixels;
  for (std::int32_t y = r.top; y < r.Bottom() && y < shown.Height(); ++y) {
    for (std::int32_t x = r.left; x < r.left + r.width && x < shown.Width(); ++x) pixels.push_back(shown.ColourAt(y, x));
  }
  return pixels;
}

enum Step { ReachKeyEditor, LookAtKey, PointAtKey, WaitForSound, Quit, Done };

class KeyColumnUser final : public test::PacedUser<Step> {
 public:
  explicit KeyColumnUser(const test::XView& hand) : PacedUser(ReachKeyEditor, Quit, Done), hand_(hand) {}
  std::int32_t key = -1;
  bool heardOn = false, heardOff = false;
  std::int64_t soundedUs = 0;
  bool looksReleased = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ReachKeyEditor: {
        if (!Walked(way_.Go(hand_, now), now)) break;
        const KeyEditor& w = TheKeyEditor();
        key = KeyOfLane((w.firstLane + w.lastLane) / 2);
        Heard().key.store(key);
        box_ = KeyBox(key);
        // Away from the lanes first, where no key lights up.
        hand_.MoveTo(w.Bounds().top + TheEditSession().timeBar.top + 2, box_.left + box_.width / 4);
        Advance(LookAtKey, now);
        break;
      }
      case LookAtKey: {
        if (!Settled(Waited(now) > 300)) break;
        const auto shown = hand_.Grab();
        if (shown == nullptr) break;
        unlit_ = PixelsOf(*shown, box_);
        hand_.MoveTo(box_.top + box_.height / 2, box_.left + box_.width / 4);
        Advance(PointAtKey, now);
        break;
      }
      case PointAtKey: {
        // The pointer rests on the key (which lights up under it) before
        // the click, as a hand's does.
        if (!Settled(Waited(now) > 300)) break;
        test::SavePictureOfScreen(hand_, "KeyColumn-Pointed");
        hand_.Button(true);
        hand_.Button(false);  // a touchpad's tap: let go at once
        Advance(WaitForSound, now);
        break;
      }
      case WaitForSound: {
        const KeyHeard& heard = Heard();
        if (!Settled(heard.offAt.load() != 0 || Waited(now) > 3000)) break;
        heardOn = heard.onAt.load() != 0;
        heardOff = heard.offAt.load() != 0;
        soundedUs = heard.offAt.load() - heard.onAt.load();
        const auto shown = hand_.Grab();
        if (shown == nullptr) break;
        looksReleased = PixelsOf(*shown, box_) == unlit_;
        test::SavePicture(*shown, "KeyColumn-Clicked");
        Advance(Quit, now);
        break;
      }
      default: break;
    }
  }

  const test::XView& hand_;
  test::WayToPartEditor way_{TheKeyEditor(), 0, true};
  Rect box_{};
  std::vector<ColourWord> unlit_;  // the key's box before the pointer came
};

#endif

class KeyColumnOnX11 : public test::HandOnX11 {};

TEST_F(KeyColumnOnX11, AQuickClickOnAKeySoundsItAndDrawsItReleasedAfterwards) {
#if VELTO_HAVE_XTEST
  const test::MidiListener listener(Listen);
  ASSERT_EQ(listener.Problem(), "");
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Keys.Vlt";
  KeyColumnUser user(TheHand());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, song, WriteSongOnPlayer0, listener.Settings()), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, Done);
  ASSERT_GE(user.key, 0);
  EXPECT_TRUE(user.heardOn) << "the click plays the key";
  EXPECT_TRUE(user.heardOff) << "and ends it";
  EXPECT_GE(user.soundedUs, 100'000) << "long enough to be heard";
  EXPECT_TRUE(user.looksReleased) << "the key is drawn released after the click, not pressed";
#endif
}

}  // namespace
}  // namespace velto::key_column_x11
