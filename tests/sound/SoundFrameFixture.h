#pragma once
// A sound window in the Sound Frame, on a screen large enough for its
// pop-ups: the shell's player-window bench with a skin the program ships
// (its layouts included), the Sound Frame placed on the whole screen, a
// project with a drawn wave, and the picture of the frame compared with
// its reference in tests/sound/reference.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/events/EventQueue.h"
#include "gui/screen/Screen.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/Path.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Patch.h"
#include "model/objects/Wave.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"

namespace velto::test {

class SoundFrameTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    ResetShellSettings();
    ResetUserFuncActions();
    MainFramesForModel(TheModelSeams());
  }
  void TearDown() override {
    if (SoundFrame().IsOpen()) {
      CloseFrameClient(SoundFrame());
      CloseIactor(SoundFrame());
    }
    ClearEventQueue();
    ResetUserFuncActions();
    ResetModelSeams();
    FreeLayouts();
    FreeGraphics();
    GrafXFolder[0] = '\0';
    ResetShellSettings();
    PlayerWindowsTest::TearDown();
  }

  // The skin of that name as the program ships it, loaded, and the frame placed.
  void UseSkin(const std::string& name) {
    const std::filesystem::path from = std::filesystem::path(VELTO_DEFAULT_SKIN_DIR).parent_path() / name;
    const std::filesystem::path skin = programFolder_ / "Skins" / name;
    std::filesystem::create_directories(skin);
    std::filesystem::copy(from, skin,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    std::strcpy(GrafXFolder, ("Skins\\" + name).c_str());
    ASSERT_EQ(LoadGraphics(), Outcome::Done);
    ASSERT_EQ(LoadLayouts(), Outcome::Done);
    PlaceMainFrame(SoundFrame(), 0, 0, kBigHeight, kBigWidth);
    ASSERT_TRUE(SoundFrame().IsOpen());
  }

  // A mono wave of a decaying sine, linked into the project.
  Wave* AddWave(const char* name, std::int32_t frames, std::int32_t rate = 44100) {
    Wave* wave = NewWave(project_, name, frames * 2);
    if (wave == nullptr) return nullptr;
    wave->sampleRate = rate;
    auto* samples = reinterpret_cast<std::int16_t*>(wave->Samples());
    for (std::int32_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      samples[i] = static_cast<std::int16_t>(20000.0 * std::exp(-3.0 * t) * std::sin(2 * 3.14159265 * 440.0 * t));
    }
    return wave;
  }
  Patch* AddPatchOf(Wave* wave) {
    Patch* patch = NewPatch(project_, false);
    if (patch == nullptr) return nullptr;
    patch->wave = wave;
    LinkPatch(project_, patch);
    return patch;
  }

  // The hosted window as shown, saved under the build's pictures and compared with
  // the reference (VELTO_UPDATE_REFERENCES=1 writes the reference instead).
  void ExpectFrameMatchesReference(const std::string& name) {
    ShowIactor(SoundFrame(), true, true);
    UpdateScreen();
    // The hosted window, without the frame's empty rest.
    const Iactor* window = SoundFrameHost().editor;
    ExpectAreaMatchesReference(name, window != nullptr ? window->Bounds() : SoundFrame().Bounds());
  }
  // An area of the screen as shown (a window or a dialog of its own) the same way.
  static void ExpectAreaMatchesReference(const std::string& name, const Rect& area) {
    ExpectPixelsMatchReference("sound", name, area, WindowPixels(area));
  }
};

}  // namespace velto::test
