#pragma once
// The PlugIn Editor's bench: the shell's big screen with a current project,
// the effects installed into the object model and the engine's dispatch,
// the default skin's pictures (the Bypass picture, the reverb button) and
// record rings of its own.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "plugins/editor/PlugInEditor.h"
#include "plugins/PlugInOffers.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/TestRecordRings.h"
#include "realtime/recording/Recording.h"
#include "shell/frames/MainPictures.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/UserFunctions.h"

namespace velto::test {

class PlugInEditorTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    EffectsForSoundObjects(TheSoundObjectSeams());
    EffectsForAudioPlugIns(TheAudioPlugInSeams());
    modelClosesEditor_ = TheModelSeams().gui.closePlugInEditor;
    for (const auto& file : std::filesystem::directory_iterator(VELTO_DEFAULT_SKIN_DIR)) {
      if (file.path().extension() == ".Bmp") {
        std::filesystem::copy_file(file.path(), skin_.path() / file.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
    LoadMainPictures();
    rings_.Attach(kRecordOff);
  }

  void TearDown() override {
    DestroyPlugInEditor();
    ResetUserFuncActions();
    TestRecordRings::Release();
    FreeMainPictures();
    ResetAudioPlugInSeams();
    TheModelSeams().gui.closePlugInEditor = modelClosesEditor_;
    PlayerWindowsTest::TearDown();
  }

  void (*modelClosesEditor_)() = nullptr;  // as the test found it

  // A new effect in an insert slot of the Channels section, and its plug-in slot.
  std::int32_t Insert(FourCC code, int strip = 0, int slot = 0) {
    AudioPlugIn* instance = SetMixerSlotPlugin(project_, kChannelsSection, strip, slot, code, nullptr);
    EXPECT_NE(instance, nullptr);
    for (std::int32_t i = 0; i < kPlugInSlotCount; ++i) {
      if (project_->slots.plugIns[i] == instance) return i;
    }
    return -1;
  }
  AudioPlugIn& InSlot(std::int32_t slot) { return *project_->slots.plugIns[slot]; }

  // The frame's area of the window, for people to look at.
  static void SaveEditorPicture(const std::string& name, const Iactor& frame) {
    const Rect area = frame.Bounds();
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/plugins-" + name + ".bmp", area, WindowPixels(area));
  }

  static std::vector<Event> Recorded() { return TestRecordRings::Recorded(); }

 private:
  TestRecordRings rings_;
};

}  // namespace velto::test
