// The Synth Rack as a user meets it, on a virtual X server of the test's
// own: the program starts with a song, the user clicks the Sound Frame's
// Synths button, clicks the first slot's instrument box and picks the
// instrument from the list; the slot then holds it with its routing, and
// the rack shows its buttons. Its Options offer "Assign MIDI Controller to
// Parameter ...", whose list names the instrument's parameters as the
// plug-in gives them. Pictures of the screen go to the build's pictures
// folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/synthrack/SynthOutputRouting.h"
#include "plugins/synthrack/SynthRack.h"
#include "shell/frames/MainFrames.h"
#include "shell/panel/ControlPanel.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "SoundFrameWalk.h"

namespace velto::synth_rack_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

const fs::path kInstrument = "/usr/lib/vst/Kars-vst.so";

using Hand = test::XView;

// The instrument copied into the plug-in folder the program scans.
fs::path Installed() { return fs::path(std::getenv("VST_PATH")) / kInstrument.filename(); }
using test::SavePicture;

enum Step { OpenRack, WaitForList, WaitForSynth, WaitForRouting, WaitForClosed, ChooseAssign, WaitForParameters,
            WaitForParametersClosed, Quit, Done };

class RackUser final : public test::PacedUser<Step> {
 public:
  explicit RackUser(const Hand& hand) : PacedUser(OpenRack, Quit, Done), hand_(hand) {}
  bool rackOpened = false;
  bool routingShown = false;
  std::string held;
  SynthOutputRouting routing{};
  std::vector<std::string> parameters;  // the "Parameters" list of the Options

 private:
  void Act(std::uint32_t now) override {
    SynthRackWindow& rack = TheSynthRack();
    switch (step) {
      case OpenRack: {
        if (!Walked(way_.Go(hand_, now), now)) break;
        rackOpened = true;
        test::SavePictureOfScreen(hand_, "SynthRack-Opened");
        // The user installs an instrument now, and the Plugin Manager adds it.
        fs::create_directories(Installed().parent_path());
        fs::copy_file(kInstrument, Installed(), fs::copy_options::overwrite_existing);
        if (AddPlugInEntry(Installed().c_str()) == nullptr) {
          Advance(Quit, now);
          break;
        }
        ClickField(rack, 0, kSynthName);
        Advance(WaitForList, now);
        break;
      }
      case WaitForList: {
        const auto* list = dynamic_cast<const Chooser*>(FocusIactor);
        if (list == nullptr || !list->IsShown() || Waited(now) < 300) break;
        test::ClickListRow(hand_, *list, 2);  // "No Synth", the heading, the instrument
        Advance(WaitForSynth, now);
        break;
      }
      case WaitForSynth: {
        if (SynthSlotPlugin(CurrentProject(), 0) == nullptr || Waited(now) < 500) break;
        held = SynthSlotName(CurrentProject(), 0, nullptr);
        routing = CurrentProject()->synthRouting[0];
        test::SavePictureOfScreen(hand_, "SynthRack-Instrument");
        ClickField(rack, 0, kRoutingButton);
        Advance(WaitForRouting, now);
        break;
      }
      case WaitForRouting: {
        const Frame* dialog = AsFrame(FocusIactor);
        if (dialog == nullptr || std::strstr(dialog->frameTitle.data(), "Output Routing") == nullptr ||
            Waited(now) < 500) {
          break;
        }
        routingShown = true;
        test::SavePictureOfScreen(hand_, "SynthRack-OutputRouting");
        hand_.Click(4, 4);  // a click outside the dialog closes it
        Advance(WaitForClosed, now);
        break;
      }
      case WaitForClosed:
        if (FocusIactor != nullptr && AsFrame(FocusIactor) != nullptr &&
            std::strstr(AsFrame(FocusIactor)->frameTitle.data(), "Output Routing") != nullptr) {
          break;
        }
        ClickField(rack, 0, kOptionsButton);
        Advance(ChooseAssign, now);
        break;
      case ChooseAssign: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || Waited(now) < 300) break;
        test::SavePictureOfScreen(hand_, "SynthRack-Options");
        test::ClickListRow(hand_, *list, test::ListRowShowing(*list, "Assign MIDI Controller to Parameter ..."));
        Advance(WaitForParameters, now);
        break;
      }
      case WaitForParameters: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || test::DialogTitled("Parameters") == nullptr || Waited(now) < 300) break;
        ChooserEntry entry;
        for (std::int32_t row = 0; GetChooserEntry(*list, row, entry); ++row) parameters.emplace_back(entry.text.data());
        test::SavePictureOfScreen(hand_, "SynthRack-Parameters");
        hand_.Key(XK_Escape);
        Advance(WaitForParametersClosed, now);
        break;
      }
      case WaitForParametersClosed:
        if (test::OpenPopUpList() != nullptr) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  void ClickField(const SynthRackWindow& rack, int slot, SynthRowField field) const {
    const Rect w = rack.Bounds();
    const Rect f = rack.FieldOf(slot, field);
    hand_.Click(w.top + f.top + f.height / 2, w.left + f.left + f.width / 2);
  }

  const Hand& hand_;
  test::WayToSoundEditor way_{kSynthRackButtonCode, kSynthRackCode, TheSynthRack()};
};

#endif

class SynthRackOnX11 : public test::HandOnX11 {};

TEST_F(SynthRackOnX11, TheRackOpensFromTheSoundFrameAndTakesAnInstrumentFromItsList) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  if (!fs::exists(kInstrument)) GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";

  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  RackUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, songs / "Rack.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.rackOpened) << "the Synths button opens the rack";
  EXPECT_EQ(user.held, "Kars-vst");
  EXPECT_EQ(RoutedChannel(user.routing, 0), 0) << "the instrument's first output plays into the first channel";
  EXPECT_TRUE(user.routingShown) << "the Output Routing button opens its dialog";
  EXPECT_EQ(user.parameters, (std::vector<std::string>{"Sustain", "Release", "Volume"})) << "the instrument's own names";
#endif
}

}  // namespace
}  // namespace velto::synth_rack_x11
