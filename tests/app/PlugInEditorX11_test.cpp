// The PlugIn Editor in the running program, on a virtual X server of the
// test's own: the user chooses "Insert Effects ..." in the control panel's
// Tools menu, chooses the first Channels strip and its first insert slot and
// puts an effect into it, and the editor opens. With the Lite Reverb the
// user drags the first parameter's fader to the right; with a VST plug-in
// that draws its own editor, that editor shows in its window over the main
// window. Escape closes the editor, and the user quits. Pictures of the
// screen as the X server shows it go to the pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "gui/events/InputWatch.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "platform/window/MainWindow.h"
#include "plugins/effects/EffectCatalogue.h"
#include "plugins/editor/InsertSlotMenu.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/editor/PlugInEditor.h"
#include "plugins/vst/PlugInEditorWindow.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/VstEffect.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"

#if VELTO_HAVE_XTEST
#include "support/XUser.h"
extern "C" int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
extern "C" int XTestFakeButtonEvent(Display* display, unsigned int button, int press, unsigned long delay);
#endif

namespace velto::plug_in_editor_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr FourCC kLiteReverb = MakeCode("Rvb1");
const std::int32_t kStripRows = StripMenuRow(kMixerSectionCount - 1, kMixerStripCount - 1) + 1;

enum EditorStep { WaitForScreen, OpenTools, ChooseInsertEffects, ChooseStrip, ChooseSlot, ChooseEffect, OnEditor, Dragged,
                  OnNativeEditor, Closed, Quit, Done };

class EditorUser final : public test::PacedUser<EditorStep> {
 public:

  // Without a plug-in library the user takes the Lite Reverb; with one, the
  // user adds it to the plug-in database once the program runs (as the
  // Plugin Manager does) and takes it.
  EditorUser(const std::string& display, std::string library = {})
      : PacedUser(WaitForScreen, Quit, Done), user_(display), hand_(XOpenDisplay(display.c_str())),
        library_(std::move(library)) {}
  ~EditorUser() override {
    if (hand_ != nullptr) XCloseDisplay(hand_);
  }

  bool sawEditor = false;
  std::int32_t faderBefore = -1;
  std::int32_t faderAfter = -1;
  float parameterAfter = -1.0f;
  bool sawNativeEditor = false;
  std::int32_t nativeHeight = 0;
  std::int32_t nativeWidth = 0;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || !SoundFrame().IsShown() || Waited(now) < 500) {
          break;
        }
        if (!user_.FindWindow()) break;
        if (!library_.empty() && !InstallLibrary()) {
          Advance(Quit, now);
          break;
        }
        Advance(OpenTools, now);
        break;
      case OpenTools: {
        const Rect panel = TheControlPanel().Bounds();
        const Rect r = ControlPanelElementRect(kPanelToolsMenu);
        ClickAt(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
        Advance(ChooseInsertEffects, now);
        break;
      }
      case ChooseInsertEffects:
        if (Chooser* list = FocusedList(); list != nullptr && Waited(now) >= 300) {
          ClickRow(*list, ToolsRowOf(kInsertEffectsCode));
          Advance(ChooseStrip, now);
        }
        break;
      case ChooseStrip:
        // The Tools menu stays focused until the program has taken the
        // click: only the strip list itself has this many rows.
        if (Chooser* list = FocusedList(); list != nullptr && list->count == kStripRows) {
          ClickRow(*list, StripMenuRow(kChannelsSection, 0));
          Advance(ChooseSlot, now);
        }
        break;
      case ChooseSlot:
        if (Chooser* list = FocusedList(); list != nullptr && list->count == kMixerSlotCount) {
          ClickRow(*list, 0);
          Advance(ChooseEffect, now);
        }
        break;
      case ChooseEffect:
        if (Chooser* list = FocusedList(); list != nullptr && std::string(list->className.data()) == "AmixPlugChooser") {
          if (library_.empty()) {
            Picture("PlugInEditor-SlotChooser");
            ClickRow(*list, 2 + EffectRow(kLiteReverb));  // below "No Effect" and the heading
            Advance(OnEditor, now);
          } else {
            // "No Effect", the heading, the built-in effects, the VST heading.
            ClickRow(*list, 2 + static_cast<std::int32_t>(EffectMenu().size()) + 1);
            Advance(OnNativeEditor, now);
          }
        }
        break;
      case OnEditor: {
        if (!ThePlugInEditorFrame().IsShown() || Waited(now) < 300) break;
        sawEditor = true;
        Fader& fader = ThePlugInEditor().faders[0];
        faderBefore = fader.value;
        Picture("PlugInEditor-Opened");
        const Rect thumb = FaderThumbRect(fader);
        const Rect bounds = fader.Bounds();
        Drag(bounds.top + thumb.top + thumb.height / 2, bounds.left + thumb.left + thumb.width / 2, 40);
        Advance(Dragged, now);
        break;
      }
      case Dragged: {
        Fader& fader = ThePlugInEditor().faders[0];
        if (Waited(now) < 300) break;
        if (fader.value == faderBefore) {
          // A loaded machine may lose the drag: the user tries again.
          if (Waited(now) > 3000 && ++drags_ < 4) Advance(OnEditor, now);
          break;
        }
        faderAfter = fader.value;
        if (const Project* project = CurrentProject()) {
          if (const AudioPlugIn* reverb = MixerSlotPlugin(project, kChannelsSection, 0, 0)) {
            parameterAfter = GetEffectParam(*reverb, 20);
          }
        }
        Picture("PlugInEditor-FaderMoved");
        user_.Press(XK_Escape);
        Advance(Closed, now);
        break;
      }
      case OnNativeEditor: {
        const PlugInEditorWindowState& native = PlugInEditorWindow();
        // The plug-in draws once it has been idled from the program's loop.
        if (!native.open || Waited(now) < 1000) break;
        sawNativeEditor = true;
        nativeHeight = native.height;
        nativeWidth = native.width;
        Picture("PlugInEditor-NativeEditor");
        user_.Press(XK_Escape);
        Advance(Closed, now);
        break;
      }
      case Closed:
        if (ThePlugInEditorFrame().IsOpen() || PlugInEditorWindow().open) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  // The user copies the library into the plug-in folder now (so the start's
  // folder scan has nothing to ask) and adds it to the database.
  bool InstallLibrary() const {
    const fs::path target(library_);
    fs::create_directories(target.parent_path());
    fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / target.filename(), target, fs::copy_options::overwrite_existing);
    return AddPlugInEntry(library_.c_str()) != nullptr;
  }
  static Chooser* FocusedList() {
    auto* list = dynamic_cast<Chooser*>(FocusIactor);
    return list != nullptr && list->rowHeight > 0 ? list : nullptr;
  }
  static std::int32_t ToolsRowOf(FourCC code) {
    const auto rows = UserFuncGroups()[kToolsGroup].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].code == code) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  static std::int32_t EffectRow(FourCC code) {
    const auto menu = EffectMenu();
    for (std::size_t i = 0; i < menu.size(); ++i) {
      if (menu[i].code == code) return static_cast<std::int32_t>(i);
    }
    return 0;
  }
  void Picture(const std::string& name) {
    int height = 0, width = 0;
    const std::vector<std::uint32_t> pixels = user_.Pixels(height, width);
    fs::create_directories(VELTO_TEST_PICTURE_DIR);
    test::XUser::SaveBmp(pixels, height, width, std::string(VELTO_TEST_PICTURE_DIR) + "/" + name + ".Bmp");
  }
  // `delay` milliseconds after the previous request.
  void Move(std::int32_t y, std::int32_t x, unsigned long delay = 0) const {
    const platform::ClientArea area = platform::MainWindowClientArea();
    XTestFakeMotionEvent(hand_, -1, area.x + x, area.y + y, delay);
  }
  void ClickAt(std::int32_t y, std::int32_t x) const {
    Move(y, x);
    XTestFakeButtonEvent(hand_, 1, True, 0);
    XTestFakeButtonEvent(hand_, 1, False, 0);
    XFlush(hand_);
  }
  void ClickCentre(const Rect& r) const { ClickAt(r.top + r.height / 2, r.left + r.width / 2); }
  void ClickRow(const Chooser& list, std::int32_t row) const {
    const Rect r = list.Bounds();
    ClickAt(r.top + 2 + row * list.rowHeight + list.rowHeight / 2, r.left + r.width / 2);
  }
  // Presses at (y, x), moves right by `dx` in steps the program can follow, and lets go.
  void Drag(std::int32_t y, std::int32_t x, std::int32_t dx) const {
    Move(y, x);
    XTestFakeButtonEvent(hand_, 1, True, 0);
    for (std::int32_t step = 4; step <= dx; step += 4) Move(y, x + step, 20);
    XTestFakeButtonEvent(hand_, 1, False, 60);
    XFlush(hand_);
  }

  test::XUser user_;
  Display* hand_;
  std::string library_;
  int drags_ = 0;
};

EditorUser*& TheUser() {
  static EditorUser* user = nullptr;
  return user;
}

// Audio on (SDL's dummy driver), so that the effects make sound.
void WriteAudioOnSettings() {
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");
}

// The program runs with a song of eighths named `songName`; the user looks
// at it after every pass of the program's message pump.
void RunWith(EditorUser& user, const char* songName) {
  static fs::path song;
  song = fs::path(std::getenv("HOME")) / songName;
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> Outcome {
    return OutcomeOf(phase != kPhaseHot || test::WriteEighthsSong(song));
  }, nullptr);
  TheUser() = &user;
  TheInputWatch().pumped = [] {
    if (TheUser() != nullptr) TheUser()->Look();
  };
  EXPECT_EQ(test::RunProgramWith(song), 0);
  user.RunEnded();
  TheUser() = nullptr;
}

#endif

using PlugInEditorOnX11 = test::ProgramOnX11;

TEST_F(PlugInEditorOnX11, TheUserPutsAReverbIntoAnInsertSlotAndMovesItsFirstFader) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  WriteAudioOnSettings();
  EditorUser user(server_->Display());
  RunWith(user, "Reverb.Vlt");
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.sawEditor);
  EXPECT_GT(user.faderAfter, user.faderBefore) << "the fader followed the drag";
  EXPECT_FLOAT_EQ(user.parameterAfter, static_cast<float>(user.faderAfter) / 127.0f);
#endif
}

// A plug-in with an editor of its own: the tests' gain plug-in, which draws
// a blue window with a yellow bar.
TEST_F(PlugInEditorOnX11, TheUserPutsAVstEffectIntoAnInsertSlotAndItsOwnEditorShows) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  WriteAudioOnSettings();
  const fs::path library = fs::path(std::getenv("VST_PATH")) / "TestGain.so";
  EditorUser user(server_->Display(), library.string());
  RunWith(user, "Gain.Vlt");
  fs::remove(library);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.sawNativeEditor);
  EXPECT_EQ(user.nativeHeight, 120);
  EXPECT_EQ(user.nativeWidth, 200);
  EXPECT_FALSE(PlugInEditorWindow().open);
#endif
}

}  // namespace
}  // namespace velto::plug_in_editor_x11
