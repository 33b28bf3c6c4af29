// The Audio Mixing Desk as a user meets it, on a virtual X server of the
// test's own: the program starts with the demo song, the user clicks the
// Sound Frame's mixing desk button, clicks the first Channels strip's first
// insert slot and picks the built-in reverb from the list, installs a VST
// reverb of the system's packages and picks it for the second slot from the
// same list; then mutes one narrow strip, solos the hot strip, plays the song
// with the control panel's Play button while a JACK client listens at the
// program's output, makes another strip the hot one with a click and walks
// to its neighbour with the arrow key. Pictures of the screen go to the
// build's pictures folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "model/AudioPlugIn.h"
#include "model/CurrentObjects.h"
#include "model/Project.h"
#include "platform/JackAudio.h"
#include "plugins/EffectCatalogue.h"
#include "plugins/vst/PlugInDatabase.h"
#include "realtime/JackServer.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/player/Player.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
#include "sound/mixer/MixingDesk.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::mixing_desk_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

constexpr FourCC kLiteReverb = MakeCode("Rvb1");
const fs::path kVstReverb = "/usr/lib/vst/MVerb-vst.so";

// The plug-in folder the program scans, where the user installs the reverb.
fs::path InstalledVst() { return fs::path(std::getenv("VST_PATH")) / kVstReverb.filename(); }

// The row of the list whose text is `text`, counted from the first shown; -1
// when it is not shown.
std::int32_t ShownRowOf(const Chooser& list, const char* text) {
  ChooserEntry entry;
  for (std::int32_t i = 0; GetChooserEntry(list, i, entry); ++i) {
    if (std::string(entry.text.data()) == text) return i - list.firstRow;
  }
  return -1;
}

// The listening client's running sums over the program's left output.
struct Ear {
  std::atomic<std::int64_t> frames{0};
  std::atomic<double> squares{0.0};
};

void ListenToCycle(void* context, const platform::JackCycle& cycle) {
  auto& ear = *static_cast<Ear*>(context);
  if (cycle.inputCount < 1) return;
  double squares = 0.0;
  for (std::uint32_t f = 0; f < cycle.frames; ++f) squares += static_cast<double>(cycle.inputs[0][f]) * cycle.inputs[0][f];
  ear.squares.store(ear.squares.load(std::memory_order_relaxed) + squares, std::memory_order_relaxed);
  ear.frames.fetch_add(cycle.frames, std::memory_order_release);
}

std::int32_t ReverbRow() {
  const auto menu = EffectMenu();
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].code == kLiteReverb) return 2 + static_cast<std::int32_t>(i);  // below "No Effect" and the heading
  }
  return -1;
}

enum Step { WaitForScreen, OpenDesk, WaitForDesk, WaitForList, WaitForReverb, WaitForVstList, WaitForVst, WaitForMute,
            WaitForSolo, WaitForPlaying, Listening, WaitForStop, WaitForSelect, WaitForArrow, Quit, Done };

class DeskUser final : public test::PacedUser<Step> {
 public:
  DeskUser(const Hand& hand, std::string jackServer)
      : PacedUser(WaitForScreen, Quit, Done), hand_(hand), jackServer_(std::move(jackServer)) {}
  ~DeskUser() override { ear_.Close(); }
  bool deskOpened = false;
  FourCC reverbType = 0;
  std::string slotName;
  FourCC vstType = 0;
  std::string vstSlotName;
  std::string earError;
  double heardRms = 0.0;
  int mutedByClick = 0;
  int mutedBySolo = 0;
  int selected = -1;
  int afterArrow = -1;

 private:
  void Act(std::uint32_t now) override {
    AudioMixingDesk& desk = TheAudioMixingDesk();
    Project* project = CurrentProject();
    switch (step) {
      case WaitForScreen:
        if (project == nullptr || !TheControlPanel().built || Waited(now) < 500) break;
        Advance(OpenDesk, now);
        break;
      case OpenDesk: {
        const Button* button =
            FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(kMixingDeskButtonCode));
        if (button == nullptr) break;
        const Rect b = button->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForDesk, now);
        break;
      }
      case WaitForDesk:
        if (SoundFrameHost().editorCode != kAudioMixingDeskCode || !desk.IsShown() || Waited(now) < 500) break;
        deskOpened = true;
        test::SavePictureOfScreen(hand_, "MixingDesk-Opened");
        ClickField(0, MakeCode("sl_0"));
        Advance(WaitForList, now);
        break;
      case WaitForList: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || std::string(list->className.data()) != "AmixPlugChooser" || Waited(now) < 300) break;
        test::SavePictureOfScreen(hand_, "MixingDesk-SlotChooser");
        test::ClickListRow(hand_, *list, ReverbRow());
        Advance(WaitForReverb, now);
        break;
      }
      case WaitForReverb: {
        const AudioPlugIn* reverb = MixerSlotPlugin(project, kChannelsSection, 0, 0);
        if (reverb == nullptr || Waited(now) < 500) break;
        reverbType = reverb->type;
        slotName = MixerSlotName(project, kChannelsSection, 0, 0, nullptr);
        test::SavePictureOfScreen(hand_, "MixingDesk-Reverb");
        // The user installs a VST reverb now, and the Plugin Manager adds it.
        fs::create_directories(InstalledVst().parent_path());
        fs::copy_file(kVstReverb, InstalledVst(), fs::copy_options::overwrite_existing);
        if (AddPlugInEntry(InstalledVst().c_str()) == nullptr) {
          Advance(Quit, now);
          break;
        }
        ClickField(0, MakeCode("sl_1"));
        Advance(WaitForVstList, now);
        break;
      }
      case WaitForVstList: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || std::string(list->className.data()) != "AmixPlugChooser" || Waited(now) < 300) break;
        const std::int32_t row = ShownRowOf(*list, "MVerb-vst");
        if (row < 0) {
          Advance(Quit, now);
          break;
        }
        test::SavePictureOfScreen(hand_, "MixingDesk-VstInTheChooser");
        test::ClickListRow(hand_, *list, row);
        Advance(WaitForVst, now);
        break;
      }
      case WaitForVst: {
        const AudioPlugIn* vst = MixerSlotPlugin(project, kChannelsSection, 0, 1);
        if (vst == nullptr || Waited(now) < 500) break;
        vstType = vst->type;
        vstSlotName = MixerSlotName(project, kChannelsSection, 0, 1, nullptr);
        test::SavePictureOfScreen(hand_, "MixingDesk-Vst");
        ClickField(2, MakeCode("mutr"));
        Advance(WaitForMute, now);
        break;
      }
      case WaitForMute:
        if (project->mixer.muteSolo[0][2][0] < 1 || Waited(now) < 300) break;
        mutedByClick = project->mixer.muteSolo[0][2][0];
        ClickField(0, MakeCode("solr"));
        Advance(WaitForSolo, now);
        break;
      case WaitForSolo:
        if (project->mixer.muteSolo[0][0][1] < 1 || Waited(now) < 300) break;
        for (int strip = 1; strip < kMixerStripCount; ++strip) mutedBySolo += project->mixer.muteSolo[0][strip][0] > 0;
        test::SavePictureOfScreen(hand_, "MixingDesk-Solo");
        if (!OpenEar()) {
          Advance(Quit, now);
          break;
        }
        test::ClickPanelElement(hand_, kPanelPlay);
        Advance(WaitForPlaying, now);
        break;
      case WaitForPlaying:
        if (!IsPlaying()) {
          if (Waited(now) > 3000) test::ClickPanelElement(hand_, kPanelPlay), Advance(WaitForPlaying, now);
          break;
        }
        earFrom_ = earData_.frames.load(std::memory_order_acquire) + kSettleFrames;
        Advance(Listening, now);
        break;
      case Listening: {
        const std::int64_t heard = earData_.frames.load(std::memory_order_acquire);
        if (heard < earFrom_) {
          squaresFrom_ = earData_.squares.load(std::memory_order_relaxed);
          break;
        }
        if (heard < earFrom_ + kListenFrames) break;
        heardRms = std::sqrt((earData_.squares.load(std::memory_order_relaxed) - squaresFrom_) /
                             static_cast<double>(heard - earFrom_));
        test::SavePictureOfScreen(hand_, "MixingDesk-Playing");
        test::ClickPanelElement(hand_, kPanelPlay);
        Advance(WaitForStop, now);
        break;
      }
      case WaitForStop:
        if (IsPlaying()) break;
        ClickField(4, MakeCode("name"));
        Advance(WaitForSelect, now);
        break;
      case WaitForSelect:
        if (desk.SelectedStrip() != 4 || Waited(now) < 300) break;
        selected = desk.SelectedStrip();
        hand_.Key(XK_Right);
        Advance(WaitForArrow, now);
        break;
      case WaitForArrow:
        if (desk.SelectedStrip() == 4 && Waited(now) < 2000) break;
        afterArrow = desk.SelectedStrip();
        test::SavePictureOfScreen(hand_, "MixingDesk-Strip6");
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  // The listening client on the program's JACK server, its input wired to
  // the program's first output port.
  bool OpenEar() {
    if (!ear_.Open(jackServer_, "ear", 0x1, 0, {ListenToCycle}, &earData_, earError)) return false;
    if (!ear_.Activate(false)) return earError = "the ear did not start", false;
    if (!ear_.Connect(JackOutputPortName(0), ear_.InputPortName(0))) {
      return earError = "no port " + JackOutputPortName(0), false;
    }
    return true;
  }

  // A click in the middle of a field of a strip, through the X server.
  void ClickField(int strip, std::uint32_t code) const {
    const Rect area = TheAudioMixingDesk().strips.Bounds();
    const Rect f = DeskFieldRect(strip, code);
    hand_.Click(area.top + f.top + f.height / 2, area.left + f.left + f.width / 2);
  }

  // About a tenth of a second at the server's rate passes before listening,
  // then a second is heard.
  static constexpr std::int64_t kSettleFrames = 4800;
  static constexpr std::int64_t kListenFrames = 48000;

  const Hand& hand_;
  const std::string jackServer_;
  Ear earData_;
  platform::JackAudioClient ear_;
  std::int64_t earFrom_ = 0;
  double squaresFrom_ = 0.0;
};

#endif

class MixingDeskOnX11 : public test::ProgramOnX11 {};

TEST_F(MixingDeskOnX11, TheDeskOpensOnTheDemoSongTakesTwoReverbsFromItsSlotChooserAndIsHeard) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!fs::exists(kVstReverb)) GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const Hand hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();

  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  const fs::path demo = songs / "Startup.Vlt";
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", demo, fs::copy_options::overwrite_existing);
  test::WriteUserSettings("DisableAudio=0\r\nRealTimePriority=0\r\nAudioOutDriverType=0\r\nAudioOutDeviceName=" +
                          jack.Name() + "\r\nGrafXFolder=Skins\\Default\r\n");
  DeskUser user(hand, jack.Name());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, demo), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.deskOpened) << "the mixing desk button opens the desk";
  EXPECT_EQ(user.reverbType, kLiteReverb);
  EXPECT_FALSE(user.slotName.empty());
  EXPECT_EQ(user.vstType, kVstEffectType) << "the VST reverb from the list";
  EXPECT_EQ(user.vstSlotName, "MVerb-vst");
  EXPECT_EQ(user.earError, "");
  EXPECT_GT(user.heardRms, 1e-3) << "the soloed strip with both reverbs is heard at the JACK output";
  EXPECT_EQ(user.mutedByClick, 1);
  EXPECT_EQ(user.mutedBySolo, 7) << "soloing strip 1 mutes the other seven";
  EXPECT_EQ(user.selected, 4);
  EXPECT_EQ(user.afterArrow, 5);
#endif
}

}  // namespace
}  // namespace velto::mixing_desk_x11
