// The Synth Rack as a user meets it, on a virtual X server of the test's
// own: the program starts with a song, the user clicks the Sound Frame's
// Synths button, clicks the first slot's instrument box and picks the
// instrument from the list; the slot then holds it with its routing, and
// the rack shows its buttons. Pictures of the screen go to the build's
// pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/Chooser.h"
#include "gui/Frame.h"
#include "gui/InputSeams.h"
#include "kernel/MessageBox.h"
#include "kernel/OsClock.h"
#include "model/CurrentObjects.h"
#include "model/Project.h"
#include "plugins/PlugInDatabase.h"
#include "plugins/SynthOutputRouting.h"
#include "plugins/SynthRack.h"
#include "shell/MainFrames.h"
#include "shell/ControlPanel.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "XView.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr std::uint32_t kPatienceMs = 30000;
const fs::path kInstrument = "/usr/lib/vst/Kars-vst.so";

using Hand = test::XView;

// The instrument copied into the plug-in folder the program scans.
fs::path Installed() { return fs::path(std::getenv("VST_PATH")) / kInstrument.filename(); }
using test::SavePicture;

class RackUser final {
 public:
  enum Step { WaitForScreen, OpenRack, WaitForRack, WaitForList, WaitForSynth, WaitForRouting, WaitForClosed, Quit,
              Done };
  explicit RackUser(const Hand& hand) : hand_(hand) {}
  Step step = WaitForScreen;
  bool gaveUp = false;
  int stuckAt = -1;
  bool rackOpened = false;
  bool routingShown = false;
  std::string held;
  SynthOutputRouting routing{};

  void Look() {
    if (step == Done || busy_) return;
    const std::uint32_t now = TickCount();
    if (now - lastLook_ < 60) return;
    lastLook_ = now;
    busy_ = true;
    Act(now);
    busy_ = false;
  }

 private:
  void Act(std::uint32_t now) {
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs && step != Quit) {
      gaveUp = true;
      stuckAt = step;
      Advance(Quit, now);
    }
    SynthRackWindow& rack = TheSynthRack();
    switch (step) {
      case WaitForScreen:
        if (CurrentProject() == nullptr || !TheControlPanel().built || now - since_ < 500) break;
        Advance(OpenRack, now);
        break;
      case OpenRack: {
        const Button* button =
            FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(kSynthRackButtonCode));
        if (button == nullptr) break;
        const Rect b = button->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForRack, now);
        break;
      }
      case WaitForRack: {
        if (SoundFrameHost().editorCode != kSynthRackCode || !rack.IsShown() || now - since_ < 500) break;
        rackOpened = true;
        SavePictureOfScreen("SynthRack-Opened");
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
        if (list == nullptr || !list->IsShown() || now - since_ < 300) break;
        ClickRow(*list, 2);  // "No Synth", the heading, the instrument
        Advance(WaitForSynth, now);
        break;
      }
      case WaitForSynth: {
        if (SynthSlotPlugin(CurrentProject(), 0) == nullptr || now - since_ < 500) break;
        held = SynthSlotName(CurrentProject(), 0, nullptr);
        routing = CurrentProject()->synthRouting[0];
        SavePictureOfScreen("SynthRack-Instrument");
        ClickField(rack, 0, kRoutingButton);
        Advance(WaitForRouting, now);
        break;
      }
      case WaitForRouting: {
        const Frame* dialog = AsFrame(FocusIactor);
        if (dialog == nullptr || std::strstr(dialog->frameTitle.data(), "Output Routing") == nullptr ||
            now - since_ < 500) {
          break;
        }
        routingShown = true;
        SavePictureOfScreen("SynthRack-OutputRouting");
        hand_.Click(4, 4);  // a click outside the dialog closes it
        Advance(WaitForClosed, now);
        break;
      }
      case WaitForClosed:
        if (FocusIactor != nullptr && AsFrame(FocusIactor) != nullptr &&
            std::strstr(AsFrame(FocusIactor)->frameTitle.data(), "Output Routing") != nullptr) {
          break;
        }
        Advance(Quit, now);
        break;
      case Quit:
        step = Done;
        ScriptAnswers({1});  // "Quitting ..." -> Quit without Save
        DoUserFunc(MakeCode("YSQT"));
        break;
      default: break;
    }
  }
  void ClickField(const SynthRackWindow& rack, int slot, SynthRowField field) const {
    const Rect w = rack.Bounds();
    const Rect f = rack.FieldOf(slot, field);
    hand_.Click(w.top + f.top + f.height / 2, w.left + f.left + f.width / 2);
  }
  void ClickRow(const Chooser& list, std::int32_t row) const {
    const Rect r = list.Bounds();
    hand_.Click(r.top + 2 + row * list.rowHeight + list.rowHeight / 2, r.left + r.width / 2);
  }
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  void SavePictureOfScreen(const std::string& name) const {
    if (auto shown = hand_.Grab(); shown != nullptr) SavePicture(*shown, name);
  }

  const Hand& hand_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
};

RackUser*& TheUser() {
  static RackUser* user = nullptr;
  return user;
}

#endif

class SynthRackOnX11 : public test::ProgramOnX11 {};

TEST_F(SynthRackOnX11, TheRackOpensFromTheSoundFrameAndTakesAnInstrumentFromItsList) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!fs::exists(kInstrument)) GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const Hand hand(server_->Display());
  ASSERT_TRUE(hand.Open());

  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\n");
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  static fs::path song;
  song = songs / "Rack.Vlt";
  RackUser user(hand);
  TheUser() = &user;
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> std::int32_t {
    return phase != kPhaseHot || test::WriteEighthsSong(song) ? -1 : 0;
  }, nullptr);
  static void (*programPump)() = nullptr;
  programPump = TheInputSeams().pumpMessages;
  TheInputSeams().pumpMessages = [] {
    programPump();
    if (TheUser() != nullptr) TheUser()->Look();
  };
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWith(song), 0);
  TheUser() = nullptr;
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, RackUser::Done);
  EXPECT_TRUE(user.rackOpened) << "the Synths button opens the rack";
  EXPECT_EQ(user.held, "Kars-vst");
  EXPECT_EQ(RoutedChannel(user.routing, 0), 0) << "the instrument's first output plays into the first channel";
  EXPECT_TRUE(user.routingShown) << "the Output Routing button opens its dialog";
#endif
}

}  // namespace
}  // namespace velto
