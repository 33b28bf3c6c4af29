#pragma once
// The Audio Mixing Desk opened in the Sound Frame with one of the skins the
// program ships (its fonts, layouts, strip templates and the interface
// settings that name the desk's layouts), on an empty project, with the
// plug-in host's seams replaced by a recording stand-in.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/canvas/Canvas.h"
#include "gui/screen/Frame.h"
#include "gui/screen/Screen.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/files/Path.h"
#include "model/objects/ModelSeams.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainPictures.h"
#include "shell/MainWindowParts.h"
#include "sound/mixer/DeskPlugIns.h"
#include "sound/frame/SoundWindowState.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/SoundSettings.h"

namespace velto::test {

struct SlotChoice {
  std::int32_t section, strip, slot;
};

class MixingDeskTest : public PlayerWindowsTest {
 protected:
  // The Sound Frame as high as the strip templates and its bars need, as wide
  // as the screen; the pop-ups have the rest of the screen.
  static constexpr std::int32_t kFrameHeight = 250;

  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    ResetShellSettings();
    ResetSoundSettings();
    ResetUserFuncActions();
    ForgetSoundWindowState();
  }
  void TearDown() override {
    CloseFrameClient(SoundFrame());
    CloseIactor(SoundFrame());
    ResetMixingDeskSeams();
    ResetModelSeams();
    FreeMainTemplates();
    FreeGraphics();
    GrafXFolder[0] = '\0';
    ForgetSoundWindowState();
    ResetUserFuncActions();
    ResetShellSettings();
    ResetSoundSettings();
    PlayerWindowsTest::TearDown();
  }

  // A plug-in host that makes plain instances, named by `name`.
  static void InstallPlainPlugIns(const char* (*name)(const AudioPlugIn*)) {
    PlugInSeams& host = TheSoundObjectSeams().plugIns;
    host.instanceSize = [](FourCC) { return static_cast<std::int32_t>(sizeof(AudioPlugIn)); };
    host.initInstance = [](AudioPlugIn*, FourCC) { return true; };
    host.message = [](AudioPlugIn*, FourCC) {};
    host.name = name;
  }
  // The next pop-up list that takes the focus chooses the row, or is left
  // with Escape (row -1).
  static void AnswerNextPopUp(std::int32_t row) {
    Idle().push_back([row] {
      auto* list = dynamic_cast<Chooser*>(FocusIactor);
      RetryLater() = list == nullptr;
      if (list == nullptr) return;
      if (row >= 0) {
        ChooseInPopUp(row);
      } else {
        Key(*list, kKeyEscape);
      }
    });
  }

  // The skin of that name, the desk's two layout settings as it sets them,
  // and the Sound Frame across the top of the screen.
  void UseSkin(const std::string& name) {
    const std::filesystem::path built = std::filesystem::path(VELTO_DEFAULT_SKIN_DIR).parent_path() / name;
    const std::filesystem::path skin = programFolder_ / "Skins" / name;
    std::filesystem::create_directories(skin);
    std::filesystem::copy(built, skin,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    std::strcpy(GrafXFolder, ("Skins\\" + name).c_str());
    ASSERT_EQ(LoadGraphics(), Outcome::Done);
    LoadMainTemplates();
    SoundLayouts[kAudioMixingDeskLayout] = InterfaceValue(skin, "AudioMixingDeskLayout");
    LayoutSettings[kMenuContourLayout] = InterfaceValue(skin, "MenuContourLayout");
    SoundFrameHost() = {};
    MainFramesForModel(TheModelSeams());
    PlaceMainFrame(SoundFrame(), 0, 0, kFrameHeight, kBigWidth);
    ASSERT_TRUE(SoundFrame().IsOpen());
  }

  void Open() {
    OpenAudioMixingDesk(false);
    ASSERT_TRUE(TheAudioMixingDesk().IsOpen());
    UpdateScreen();
  }

  // The installed slot chooser remembers where it was asked for.
  static std::vector<SlotChoice>& Chosen() {
    static std::vector<SlotChoice> chosen;
    return chosen;
  }
  static void RecordSlotChoices() {
    Chosen().clear();
    MixingDeskSeams seams = TheMixingDeskSeams();
    seams.chooseSlotPlugIn = [](std::int32_t, std::int32_t, std::int32_t section, std::int32_t strip,
                                std::int32_t slot) {
      Chosen().push_back({section, strip, slot});
      return 0;
    };
    InstallMixingDeskSeams(seams);
  }

  // A click of the left (or right) button at a point of the strip area.
  // The button is up again by the time the click is handled, as after a
  // quick click.
  static std::int32_t ClickStrips(std::int32_t y, std::int32_t x, bool right = false) {
    const Rect area = TheAudioMixingDesk().strips.Bounds();
    CursorState.y = static_cast<std::int16_t>(area.top + y);
    CursorState.x = static_cast<std::int16_t>(area.left + x);
    MakeEvent(CurrentEvent, kMouse, right ? kRightClick : kLeftClick, area.top + y, area.left + x, 0);
    CursorState.buttons = 0;
    return DispatchToIactor(TheAudioMixingDesk().strips);
  }
  static std::int32_t ClickField(int strip, std::uint32_t code, bool right = false) {
    const Rect field = DeskFieldRect(strip, code);
    return ClickStrips(field.top + field.height / 2, field.left + field.width / 2, right);
  }

  // The desk's pixels as the frame's canvas holds them.
  static std::vector<ColourWord> DeskPixels() {
    const Canvas* canvas = SoundFrame().FrameCanvas();
    const Iactor& desk = TheAudioMixingDesk();
    std::vector<ColourWord> pixels;
    if (canvas == nullptr) return pixels;
    const std::int32_t top = IactorTopInFrame(desk), left = IactorLeftInFrame(desk);
    for (std::int32_t y = 0; y < desk.Bounds().height; ++y) {
      for (std::int32_t x = 0; x < desk.Bounds().width; ++x) pixels.push_back(canvas->ColourAt(top + y, left + x));
    }
    return pixels;
  }

  // Saves the desk under the build's pictures and compares it with its
  // reference (VELTO_UPDATE_REFERENCES=1 writes the reference instead).
  static void ExpectDeskMatches(const std::string& name) {
    const Iactor& desk = TheAudioMixingDesk();
    const Rect area = MakeRect(0, 0, desk.Bounds().height, desk.Bounds().width);
    ExpectPixelsMatchReference("sound", name, area, DeskPixels());
  }

 private:
  static std::int32_t InterfaceValue(const std::filesystem::path& skin, const std::string& key) {
    std::ifstream in(skin / "Interface.Set");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(key + "=", 0) == 0) return std::stoi(line.substr(key.size() + 1));
    }
    return 0;
  }
};

}  // namespace velto::test
