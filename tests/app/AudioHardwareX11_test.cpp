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

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "app/ProgramSeams.h"
#include "controls/Button.h"
#include "controls/Chooser.h"
#include "controls/Updater.h"
#include "gui/Frame.h"
#include "gui/InputSeams.h"
#include "kernel/MessageBox.h"
#include "kernel/OsClock.h"
#include "kernel/Path.h"
#include "platform/Display.h"
#include "realtime/AudioDevice.h"
#include "realtime/AudioOutputSetup.h"
#include "realtime/JackServer.h"
#include "shell/AudioSetupDialogs.h"
#include "shell/ControlPanel.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "support/FileText.h"

#include "DialogLookup.h"
#include "XView.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::uint32_t kPatienceMs = 30000;

using test::ButtonWithCode;
using test::ClickCentre;
using test::SavePictureOfScreen;
using test::FieldLabelled;
using test::ValueText;

Frame* SetupDialog() { return test::DialogTitled(kAudioSetupTitle); }

// The user's hand, acting whenever the program looks at its input.
class User {
 public:
  enum Step {
    WaitForScreen,
    OpenSystemMenu,
    ChooseAudioHardware,
    ClickDriverType,
    ChooseJack,
    OpenDevicePage,
    ClosePage,
    ClickOk,
    WaitForJack,
    Done
  };

  explicit User(const test::XView& hand) : hand_(hand) {}

  Step step = WaitForScreen;
  bool gaveUp = false;
  std::string typeShown, typeChosen, pageTitle;
  std::int32_t playingTypeBefore = -1;

  void Look() {
    if (step == Done || busy_) return;
    const std::uint32_t now = TickCount();
    if (now - lastLook_ < 50) return;
    lastLook_ = now;
    busy_ = true;
    Act(now);
    busy_ = false;
  }

 private:
  void Act(std::uint32_t now) {
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs) {
      gaveUp = true;
      Quit();
      return;
    }
    switch (step) {
      case WaitForScreen:
        if (CurrentProject() == nullptr || !TheControlPanel().built || now - since_ < 500) break;
        playingTypeBefore = AudioOutputDevice().settings.driverType;
        Advance(OpenSystemMenu, now);
        break;
      case OpenSystemMenu: {
        const Rect panel = TheControlPanel().Bounds();
        const Rect r = ControlPanelElementRect(kPanelSystemMenu);
        hand_.Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
        Advance(ChooseAudioHardware, now);
        break;
      }
      case ChooseAudioHardware: {
        auto* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0) break;
        const Rect r = list->Bounds();
        const std::int32_t row = RowOf(kSystemGroup, MakeCode("YSAH"));
        hand_.Click(r.top + 2 + row * list->rowHeight + list->rowHeight / 2, r.left + r.width / 2);
        Advance(ClickDriverType, now);
        break;
      }
      case ClickDriverType: {
        Frame* dialog = SetupDialog();
        if (dialog == nullptr || now - since_ < 300) break;
        Updater* type = FieldLabelled(dialog, kDriverTypeLabel);
        if (type == nullptr) break;
        typeShown = ValueText(*type);
        SavePictureOfScreen(hand_, "AudioHardware-Setup");
        // The list's arrow at the field's right end pulls the list down.
        const Rect b = type->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width - 10);
        Advance(ChooseJack, now);
        break;
      }
      case ChooseJack: {
        auto* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0 || now - since_ < 300) break;
        SavePictureOfScreen(hand_, "AudioHardware-DriverTypes");
        const Rect r = list->Bounds();
        hand_.Click(r.top + 2 + kDriverJack * list->rowHeight + list->rowHeight / 2, r.left + r.width / 2);
        Advance(OpenDevicePage, now);
        break;
      }
      // The JACK output's own page: looked at and left with OK.
      case OpenDevicePage: {
        Frame* dialog = SetupDialog();
        Updater* type = dialog != nullptr ? FieldLabelled(dialog, kDriverTypeLabel) : nullptr;
        if (type == nullptr || ValueText(*type) != "JACK" || now - since_ < 300) break;
        typeChosen = ValueText(*type);
        SavePictureOfScreen(hand_, "AudioHardware-JackChosen");
        if (Button* setup = ButtonWithCode(dialog, MakeCode("DSET"))) ClickCentre(hand_, *setup);
        Advance(ClosePage, now);
        break;
      }
      case ClosePage: {
        Frame* page = AsFrame(TopLevelList);
        if (page == nullptr || page == SetupDialog() || now - since_ < 300) break;
        pageTitle = page->frameTitle.data();
        SavePictureOfScreen(hand_, "AudioHardware-JackPage");
        if (Button* ok = ButtonWithCode(page, kOkButtonCode)) ClickCentre(hand_, *ok);
        Advance(ClickOk, now);
        break;
      }
      case ClickOk: {
        Frame* dialog = SetupDialog();
        Updater* type = dialog != nullptr ? FieldLabelled(dialog, kDriverTypeLabel) : nullptr;
        if (type == nullptr || now - since_ < 300) break;
        if (Button* ok = ButtonWithCode(dialog, kOkButtonCode)) ClickCentre(hand_, *ok);
        Advance(WaitForJack, now);
        break;
      }
      case WaitForJack:
        if (SetupDialog() != nullptr || !AudioOutputDevice().IsDeviceStarted()) break;
        Quit();
        break;
      default: break;
    }
  }

  void Quit() {
    step = Done;
    ScriptAnswers({1});  // "Quitting ..." -> Quit without Save
    DoUserFunc(MakeCode("YSQT"));
  }
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  static std::int32_t RowOf(int group, FourCC code) {
    const auto rows = UserFuncGroups()[static_cast<std::size_t>(group)].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].code == code) return static_cast<std::int32_t>(i);
    }
    return -1;
  }

  const test::XView& hand_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
};

User*& TheUser() {
  static User* user = nullptr;
  return user;
}

#endif

class AudioHardwareOnX11 : public test::ProgramOnX11 {};

TEST_F(AudioHardwareOnX11, TheUserSwitchesTheOutputFromSdlToJackThroughTheSystemMenu) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const test::XView hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");

  static fs::path song;
  song = fs::path(std::getenv("HOME")) / "Song.Vlt";
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> std::int32_t {
    return phase != kPhaseHot || test::WriteEighthsSong(song) ? -1 : 0;
  }, nullptr);
  User user(hand);
  TheUser() = &user;
  static void (*programPump)() = nullptr;
  programPump = TheInputSeams().pumpMessages;
  TheInputSeams().pumpMessages = [] {
    programPump();
    if (TheUser() != nullptr) TheUser()->Look();
  };
  EXPECT_EQ(test::RunProgramWith(song), 0);
  TheUser() = nullptr;
  EXPECT_FALSE(user.gaveUp) << "step " << user.step;
  EXPECT_EQ(user.step, User::Done);
  EXPECT_EQ(user.playingTypeBefore, kDriverSdl);
  EXPECT_EQ(user.typeShown, "SDL");
  EXPECT_EQ(user.typeChosen, "JACK");
  EXPECT_EQ(user.pageTitle, jack.Name()) << "the page is titled with the device";
  EXPECT_EQ(AudioOutputDevice().settings.driverType, kDriverJack) << "the engine played through JACK";
  const std::string settings = test::ReadFileText(test::UserSettingsFolder() / "Velto.Set");
  EXPECT_NE(settings.find("AudioOutDriverType=0"), std::string::npos) << settings;
  EXPECT_NE(settings.find("AudioOutDeviceName=" + jack.Name()), std::string::npos) << settings;
#endif
}

}  // namespace
}  // namespace velto
