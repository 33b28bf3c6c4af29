// The audio output chosen as a user does, on a virtual X server of the
// test's own: the program plays through SDL; the user opens the System
// menu, chooses "Audio Hardware", pulls the driver types down, chooses JACK
// (a server with its dummy back-end runs), looks at its Device Setup page
// and clicks OK. The engine then plays
// through JACK and the settings keep the choice. Pictures of the dialog go
// to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "app/ProgramSeams.h"
#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/Updater.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/Path.h"
#include "model/base/UserFuncCodes.h"
#include "platform/window/Display.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/JackServer.h"
#include "shell/setup/AudioSetupDialogs.h"
#include "shell/panel/ControlPanel.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "support/FileText.h"

#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::audio_hardware_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using test::ButtonWithCode;
using test::ClickCentre;
using test::SavePictureOfScreen;
using test::FieldLabelled;
using test::ValueText;

// Looked up afresh by its title at each step, so no pointer to the dialog is kept between calls
// and null means it isn't open.
Frame* SetupDialog() { return test::DialogTitled(kAudioSetupTitle); }

// The user's hand, acting whenever the program looks at its input.
enum Step { WaitForScreen, OpenSystemMenu, ChooseAudioHardware, ClickDriverType, ChooseJack, OpenDevicePage,
              // The steps run in the order listed, one user action each. Quit and Done have no
              // case in Act; they are handed to PacedUser's constructor instead.
              ClosePage, ClickOk, WaitForJack, Quit, Done };

// Walks the dialog one step at a time and records what it sees; the test compares these records
// once the program has ended.
class User final : public test::PacedUser<Step> {
 public:

  explicit User(const test::XView& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}

  // Read from the screen: the driver type before the choice, the type after it, and the title of
  // the device's own page. Each stays empty if its step isn't reached.
  std::string typeShown, typeChosen, pageTitle;
  // Stays -1 until the main screen is up, so a run that never gets there can't pass for one that
  // began on SDL.
  std::int32_t playingTypeBefore = -1;

 private:
  // Does at most one step per call and must not block, since the program has to go on running to
  // react to the click. A case that breaks before Advance is simply tried again at the next call.
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        // Read before the first click, as proof that the later change of driver comes from the
        // dialog.
        playingTypeBefore = AudioOutputDevice().settings.driverType;
        Advance(OpenSystemMenu, now);
        break;
      case OpenSystemMenu: {
        test::ClickPanelElement(hand_, kPanelSystemMenu);
        Advance(ChooseAudioHardware, now);
        break;
      }
      case ChooseAudioHardware: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) break;
        test::ClickListRow(hand_, *list, test::MenuRowOf(kSystemGroup, kAudioHardwareCode));
        Advance(ClickDriverType, now);
        break;
      }
      case ClickDriverType: {
        Frame* dialog = SetupDialog();
        if (dialog == nullptr || Waited(now) < 300) break;
        Updater* type = FieldLabelled(dialog, kDriverTypeLabel);
        if (type == nullptr) break;
        typeShown = ValueText(*type);
        SavePictureOfScreen(hand_, "AudioHardware-Setup");
        // The list's arrow at the field's right end pulls the list down.
        const Rect b = type->Bounds();
        // Click takes the vertical position first. A field with left 100 and width 150 is clicked
        // at 240, ten short of its right edge, and at half its height.
        hand_.Click(b.top + b.height / 2, b.left + b.width - 10);
        Advance(ChooseJack, now);
        break;
      }
      case ChooseJack: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || Waited(now) < 300) break;
        SavePictureOfScreen(hand_, "AudioHardware-DriverTypes");
        // The driver type's number doubles as its row in the list, so the list's order has to
        // follow those numbers.
        test::ClickListRow(hand_, *list, kDriverJack);
        Advance(OpenDevicePage, now);
        break;
      }
      // The JACK output's own page: looked at and left with OK.
      case OpenDevicePage: {
        Frame* dialog = SetupDialog();
        Updater* type = dialog != nullptr ? FieldLabelled(dialog, kDriverTypeLabel) : nullptr;
        // Waiting for the field to read JACK makes sure the click on the list has taken effect
        // before the device's page is asked for.
        if (type == nullptr || ValueText(*type) != "JACK" || Waited(now) < 300) break;
        typeChosen = ValueText(*type);
        SavePictureOfScreen(hand_, "AudioHardware-JackChosen");
        if (Button* setup = ButtonWithCode(dialog, MakeCode("DSET"))) ClickCentre(hand_, *setup);
        Advance(ClosePage, now);
        break;
      }
      case ClosePage: {
        Frame* page = AsFrame(TopLevelList);
        // While the frame at the head of the list is still the setup dialog, the page hasn't
        // opened. Without this check the setup dialog's title would be recorded and its OK clicked
        // too early.
        if (page == nullptr || page == SetupDialog() || Waited(now) < 300) break;
        pageTitle = page->frameTitle.data();
        SavePictureOfScreen(hand_, "AudioHardware-JackPage");
        if (Button* ok = ButtonWithCode(page, kOkButtonCode)) ClickCentre(hand_, *ok);
        Advance(ClickOk, now);
        break;
      }
      case ClickOk: {
        // This OK belongs to the setup dialog itself; the one before it only left the device's
        // page.
        Frame* dialog = SetupDialog();
        Updater* type = dialog != nullptr ? FieldLabelled(dialog, kDriverTypeLabel) : nullptr;
        if (type == nullptr || Waited(now) < 300) break;
        if (Button* ok = ButtonWithCode(dialog, kOkButtonCode)) ClickCentre(hand_, *ok);
        Advance(WaitForJack, now);
        break;
      }
      case WaitForJack:
        // A started device alone proves little, as one may already be running on SDL. The dialog
        // must be gone as well before the user quits.
        if (SetupDialog() != nullptr || !AudioOutputDevice().IsDeviceStarted()) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }


  // Borrowed, not owned: the view must outlive the user.
  const test::XView& hand_;
};

#endif

// Adds nothing to its base; it gives this test a suite name of its own.
class AudioHardwareOnX11 : public test::HandOnX11 {};

// Without XTEST the body is empty and the test passes without starting the program.
TEST_F(AudioHardwareOnX11, TheUserSwitchesTheOutputFromSdlToJackThroughTheSystemMenu) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  // Started before the program and kept until the test's end, because the run connects to it and
  // the checks below still ask for its name.
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  // The run begins with driver type 1 and device Default, so the 0 and the JACK server's name
  // found in the file afterwards must have been written by the program.
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");

  const fs::path song = fs::path(std::getenv("HOME")) / "Song.Vlt";
  test::WriteSongAtStart(song);
  User user(hand);
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  // These checks don't stop the test, so a stuck run also shows how far its records got.
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.playingTypeBefore, kDriverSdl);
  EXPECT_EQ(user.typeShown, "SDL");
  EXPECT_EQ(user.typeChosen, "JACK");
  EXPECT_EQ(user.pageTitle, jack.Name()) << "the page is titled with the device";
  EXPECT_EQ(AudioOutputDevice().settings.driverType, kDriverJack) << "the engine played through JACK";
  // Read only after the program has ended, so this is what the next start would find.
  const std::string settings = test::ReadFileText(test::UserSettingsFolder() / "Velto.Set");
  EXPECT_NE(settings.find("AudioOutDriverType=0"), std::string::npos) << settings;
  EXPECT_NE(settings.find("AudioOutDeviceName=" + jack.Name()), std::string::npos) << settings;
#endif
}

}  // namespace
}  // namespace velto::audio_hardware_x11
