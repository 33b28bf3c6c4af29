// The MIDI ports chosen as a user does, on a virtual X server of the test's
// own with a JACK server whose MIDI ports the program lists: the user opens
// the System menu, chooses "MIDI Hardware", pulls the output ports down and
// takes the first, then moves with Tab to Cancel and with Shift+Tab back to
// OK, and presses it with Space. The
// engine then sends to that port and the settings keep it. The window
// carries the program's icon all along. Pictures of the dialog go to the
// build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/JackServer.h"
#include "realtime/midi/MidiHardwareSetup.h"
#include "realtime/core/RealTimeSettings.h"
#include "shell/panel/ControlPanel.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "support/FileText.h"

#include "PacedUser.h"
#include "DialogLookup.h"
#include "HandOnX11.h"

namespace velto::midi_hardware_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr int kPeerSlot = 7;

using test::ButtonWithCode;
using test::FieldLabelled;
using test::SavePictureOfScreen;
using test::ValueText;

Frame* SetupDialog() { return test::DialogTitled(kMidiSetupTitle); }

enum MidiStep { WaitForScreen, OpenSystemMenu, ChooseMidiHardware, PullOutputsDown, ChooseFirstPort, TabToOk, PressOk, WaitForPort, Quit, Done };

// The user's hand, acting whenever the program looks at its input.
class User final : public test::PacedUser<MidiStep> {
 public:
  explicit User(const test::XView& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}

  std::string inputShown, outputShown, outputChosen;
  bool okHadTheFocus = false;
  int tabs = 0;
  std::size_t iconWords = 0;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        // Not before the main loop: the song the start writes is dropped again,
        // and a menu opened over it would find no song.
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        iconWords = hand_.WindowIcon().size();
        Advance(OpenSystemMenu, now);
        break;
      case OpenSystemMenu: {
        const Rect panel = TheControlPanel().Bounds();
        const Rect r = ControlPanelElementRect(kPanelSystemMenu);
        hand_.Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
        Advance(ChooseMidiHardware, now);
        break;
      }
      case ChooseMidiHardware: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) break;
        test::ClickListRow(hand_, *list, test::MenuRowOf(kSystemGroup, kMidiHardwareCode));
        Advance(PullOutputsDown, now);
        break;
      }
      case PullOutputsDown: {
        Frame* dialog = SetupDialog();
        Updater* output = dialog != nullptr ? FieldLabelled(dialog, kMidiSetupOutputLabel) : nullptr;
        Updater* input = dialog != nullptr ? FieldLabelled(dialog, kMidiSetupInputLabel) : nullptr;
        if (output == nullptr || input == nullptr || Waited(now) < 300) break;
        inputShown = ValueText(*input);
        outputShown = ValueText(*output);
        test::SavePictureOfScreen(hand_, "MidiHardware-Setup");
        // The list's arrow at the field's right end pulls the list down.
        const Rect b = output->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width - 10);
        Advance(ChooseFirstPort, now);
        break;
      }
      case ChooseFirstPort: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || Waited(now) < 300) break;
        test::SavePictureOfScreen(hand_, "MidiHardware-OutputPorts");
        test::ClickListRow(hand_, *list, 1);  // row 0 is "None"
        Advance(TabToOk, now);
        break;
      }
      // Tab until Cancel has the focus, then Shift+Tab back to OK.
      case TabToOk: {
        Frame* dialog = SetupDialog();
        Updater* output = dialog != nullptr ? FieldLabelled(dialog, kMidiSetupOutputLabel) : nullptr;
        if (output == nullptr || ValueText(*output) == kMidiSetupNone || Waited(now) < 300) break;
        outputChosen = ValueText(*output);
        if (FocusIactor == ButtonWithCode(dialog, kCancelButtonCode)) {
          hand_.ShiftedKey(XK_Tab);
          Advance(PressOk, now);
        } else if (tabs < 6) {
          hand_.Key(XK_Tab);
          ++tabs;
        }
        break;
      }
      case PressOk: {
        Frame* dialog = SetupDialog();
        Button* ok = dialog != nullptr ? ButtonWithCode(dialog, kOkButtonCode) : nullptr;
        if (ok == nullptr || FocusIactor != ok || Waited(now) < 300) break;
        okHadTheFocus = true;
        test::SavePictureOfScreen(hand_, "MidiHardware-OkFocused");
        hand_.Key(XK_space);
        Advance(WaitForPort, now);
        break;
      }
      case WaitForPort:
        if (SetupDialog() != nullptr || MidiOutDevice[0] < 0) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  // The dialog goes before the program quits.
  bool ReadyToQuit() const override { return SetupDialog() == nullptr; }

  const test::XView& hand_;
};

#endif

class MidiHardwareOnX11 : public test::HandOnX11 {};

TEST_F(MidiHardwareOnX11, TheUserChoosesAnOutputPortThroughTheSystemMenuAndAnswersWithTheKeyboard) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  // A second client's input port: an output device the program can list.
  platform::MidiSystem& host = platform::HostMidiSystem();
  ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, test::CountNoteOns, nullptr, false),
            platform::kMidiOk);
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\n");

  const fs::path song = fs::path(std::getenv("HOME")) / "Song.Vlt";
  test::WriteSongAtStart(song);
  User user(hand);
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  host.CloseInput(kPeerSlot);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.iconWords, 2u + 48u * 48u) << "the window carries the 48 x 48 program icon";
  EXPECT_EQ(user.inputShown, kMidiSetupNone);
  EXPECT_EQ(user.outputShown, kMidiSetupNone);
  EXPECT_NE(user.outputChosen, kMidiSetupNone);
  EXPECT_TRUE(user.okHadTheFocus) << "Tab and Shift+Tab led to OK";
  EXPECT_EQ(MidiOutDevice[0], 0) << "Space pressed OK";
  const std::string settings = test::ReadFileText(test::UserSettingsFolder() / "Velto.Set");
  EXPECT_NE(settings.find("MidiOutDevice1=0"), std::string::npos) << settings;
#endif
}

}  // namespace
}  // namespace velto::midi_hardware_x11
