// The control panel's entries take what they show, typed as a user types
// it, on a virtual X server of the test's own: a click on the tempo opens
// its entry, "120.5" and Return set 120.5 beats per minute; a click on the
// position opens its entry, "5" and Return move the song to bar 5.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "gui/screen/Frame.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "realtime/player/Player.h"
#include "shell/panel/ControlPanel.h"

#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::panel_entries_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::int32_t kTicksPerBeat = 960;

enum Step { WaitForScreen, TypeTempo, WaitForTempo, Pause, TypePosition, WaitForPosition, Quit, Done };

class User final : public test::PacedUser<Step> {
 public:
  explicit User(const test::XView& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}

  std::int32_t tempoTyped = -1;
  std::int32_t tempoAfterReturn = -1;
  std::int32_t positionAfterReturn = -1;
  std::int32_t beatsPerBar = 0;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || CurrentComposition() == nullptr ||
            Waited(now) < 500) {
          break;
        }
        beatsPerBar = CurrentComposition()->beatsPerBar;
        Advance(TypeTempo, now);
        break;
      case TypeTempo:
        if (tempo_.Typed(hand_, now)) Advance(WaitForTempo, now);
        break;
      case WaitForTempo:
        // The tempo follows the entry as it is typed; Return keeps it.
        if (CurrentProject()->tempo != 120500 && Waited(now) < 3000) break;
        if (tempoTyped < 0) {
          tempoTyped = CurrentProject()->tempo;
          hand_.Key(XK_Return);
          break;
        }
        if (tempo_.EntryOpen()) break;
        tempoAfterReturn = CurrentProject()->tempo;
        Advance(Pause, now);
        break;
      case Pause:
        if (Waited(now) >= 300) Advance(TypePosition, now);
        break;
      case TypePosition:
        if (!position_.Typed(hand_, now)) break;
        hand_.Key(XK_Return);
        Advance(WaitForPosition, now);
        break;
      case WaitForPosition:
        if (position_.EntryOpen()) break;
        positionAfterReturn = PublishedPlayerPositions().tickCounter;
        if (positionAfterReturn != 4 * beatsPerBar * kTicksPerBeat && Waited(now) < 3000) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const test::XView& hand_;
  test::PanelEntryTyping tempo_{kPanelTempoText, "120.5"};
  test::PanelEntryTyping position_{kPanelRelativePosition, "5"};
};

#endif

class PanelEntriesOnX11 : public test::HandOnX11 {};

TEST_F(PanelEntriesOnX11, TheTempoAndThePositionAreTypedAsThePanelShowsThem) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  User user(hand);
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Song.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_EQ(user.tempoTyped, 120500) << "typed 120.5";
  EXPECT_EQ(user.tempoAfterReturn, 120500);
  ASSERT_GT(user.beatsPerBar, 0);
  EXPECT_EQ(user.positionAfterReturn, 4 * user.beatsPerBar * kTicksPerBeat) << "typed 5: the start of bar 5";
#endif
}

}  // namespace
}  // namespace velto::panel_entries_x11
