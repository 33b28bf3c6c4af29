// The control panel's entries take what they show, typed as a user types
// it, on a virtual X server of the test's own: a click on the tempo opens
// its entry, which shows "120.5" as it is typed, key by key, and Return sets
// 120.5 beats per minute; a click on the position opens its entry, "5" and
// Return move the song to bar 5.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/updaters/Updater.h"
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

enum Step { WaitForScreen, ClickTempo, TypeTempo, WaitForTempo, ClickPosition, TypePosition, WaitForPosition,
            Quit, Done };

class User final : public test::PacedUser<Step> {
 public:
  explicit User(const test::XView& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}

  std::vector<std::string> tempoShown;  // the entry's text after each key
  std::int32_t tempoTyped = -1;
  std::int32_t tempoAfterReturn = -1;
  std::int32_t positionAfterReturn = -1;
  std::int32_t beatsPerBar = 0;

 private:
  // An entry box opened over what was in front.
  bool EntryOpen() const { return AsFrame(TopLevelList) != front_ && AsFrame(TopLevelList) != nullptr; }

  static unsigned long KeyOf(char c) { return c == '.' ? XK_period : XK_0 + static_cast<unsigned long>(c - '0'); }
  void Type(const char* text) const {
    for (const char* c = text; *c != '\0'; ++c) hand_.Key(KeyOf(*c));
  }
  static std::string EntryText() {
    auto* field = dynamic_cast<Updater*>(FocusIactor);
    return field != nullptr ? test::ValueText(*field) : "(no entry)";
  }

  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || CurrentComposition() == nullptr ||
            Waited(now) < 500) {
          break;
        }
        beatsPerBar = CurrentComposition()->beatsPerBar;
        Advance(ClickTempo, now);
        break;
      case ClickTempo:
        front_ = AsFrame(TopLevelList);
        test::ClickPanelElement(hand_, kPanelTempoText);
        Advance(TypeTempo, now);
        break;
      case TypeTempo: {
        // A key at a look, the entry read once the program took it.
        static constexpr char kTempo[] = "120.5";
        if (!EntryOpen() || !Settled(true) || Waited(now) < 300) break;
        if (typed_ > 0) tempoShown.push_back(EntryText());
        if (typed_ == 2) test::SavePictureOfScreen(hand_, "PanelTempoEntry-Typing");
        if (kTempo[typed_] != '\0') {
          hand_.Key(KeyOf(kTempo[typed_++]));
          Advance(TypeTempo, now);
          break;
        }
        Advance(WaitForTempo, now);
        break;
      }
      case WaitForTempo:
        // The tempo follows the entry as it is typed; Return keeps it.
        if (CurrentProject()->tempo != 120500 && Waited(now) < 3000) break;
        if (tempoTyped < 0) {
          tempoTyped = CurrentProject()->tempo;
          hand_.Key(XK_Return);
          break;
        }
        if (EntryOpen()) break;
        tempoAfterReturn = CurrentProject()->tempo;
        Advance(ClickPosition, now);
        break;
      case ClickPosition:
        if (Waited(now) < 300) break;
        front_ = AsFrame(TopLevelList);
        test::ClickPanelElement(hand_, kPanelRelativePosition);
        Advance(TypePosition, now);
        break;
      case TypePosition:
        if (!EntryOpen() || Waited(now) < 300) break;
        Type("5");
        hand_.Key(XK_Return);
        Advance(WaitForPosition, now);
        break;
      case WaitForPosition:
        if (EntryOpen()) break;
        positionAfterReturn = PublishedPlayerPositions().tickCounter;
        if (positionAfterReturn != 4 * beatsPerBar * kTicksPerBeat && Waited(now) < 3000) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const test::XView& hand_;
  Frame* front_ = nullptr;
  std::size_t typed_ = 0;
};

#endif

class PanelEntriesOnX11 : public test::HandOnX11 {};

TEST_F(PanelEntriesOnX11, TheTempoAndThePositionAreTypedAsThePanelShowsThem) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  User user(hand);
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Song.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  const std::vector<std::string> shown{"1", "12", "120", "120.", "120.5"};
  EXPECT_EQ(user.tempoShown, shown) << "the entry shows what is typed, not the least tempo it holds meanwhile";
  EXPECT_EQ(user.tempoTyped, 120500) << "typed 120.5";
  EXPECT_EQ(user.tempoAfterReturn, 120500);
  ASSERT_GT(user.beatsPerBar, 0);
  EXPECT_EQ(user.positionAfterReturn, 4 * user.beatsPerBar * kTicksPerBeat) << "typed 5: the start of bar 5";
#endif
}

}  // namespace
}  // namespace velto::panel_entries_x11
