// The MIDI Mixing Desk as a user without MIDI ports meets it, on a virtual X
// server of the test's own: MIDI is switched off, so the program has no MIDI
// player at all, and audio too, so the Sound Frame's Mixer button opens the
// MIDI Mixing Desk. Its Player field names no player it does not have: it
// says "No Player". A picture of the screen goes to the build's pictures
// folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/ChooserEntry.h"
#include "controls/updaters/Updater.h"
#include "editors/mididesk/MidiMixingDesk.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "SoundFrameWalk.h"
#include "model/base/UserFuncCodes.h"

namespace velto::midi_mixing_desk_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

enum Step { OpenDesk, Quit, Done };

class DeskUser final : public test::PacedUser<Step> {
 public:
  explicit DeskUser(const test::XView& hand) : PacedUser(OpenDesk, Quit, Done), hand_(hand) {}
  std::string shownPlayer;  // what the Player field shows

 private:
  void Act(std::uint32_t now) override {
    if (step != OpenDesk || !Walked(way_.Go(hand_, now), now)) return;
    ChooserEntry entry;
    FillUpdaterEntry(TheMidiMixingDesk().playerField, entry);
    shownPlayer = entry.text.data();
    test::SavePictureOfScreen(hand_, "MidiMixingDesk-WithoutPorts");
    Advance(Quit, now);
  }

  const test::XView& hand_;
  test::WayToSoundEditor way_{kMixingDeskButtonCode, kMidiMixingDeskCode, TheMidiMixingDesk()};
};

#endif

class MidiMixingDeskOnX11 : public test::HandOnX11 {};

TEST_F(MidiMixingDeskOnX11, WithoutMidiPortsThePlayerFieldSaysThereIsNoPlayer) {
#if VELTO_HAVE_XTEST
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Desk.Vlt";
  DeskUser user(TheHand());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, song, test::WriteEighths, "DisableMidi=1\r\n"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.shownPlayer, "No Player");
#endif
}

}  // namespace
}  // namespace velto::midi_mixing_desk_x11
