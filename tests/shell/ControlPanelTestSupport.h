#pragma once
// The control panel built from the default skin's template, open and drawn
// once, on the shell's test bench; its elements read back from its canvas.
#include <cstdint>
#include <vector>

#include "PlayerWindowsTestSupport.h"
#include "gui/canvas/Canvas.h"
#include "realtime/midi/MidiInput.h"
#include "shell/frames/MainPictures.h"
#include "shell/panel/ControlPanel.h"

namespace velto::test {

class ControlPanelTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    UseDefaultSkin();
    if (HasFatalFailure()) return;
    savedHook_ = CurrentMidiInputHook();
    InstallMidiInputHook();
    LoadMainTemplates();
    ASSERT_TRUE(BuildControlPanel());
    ShowControlPanel();
    UpdateControlPanel(true);
  }
  void TearDown() override {
    CloseControlPanel();
    FreeMainTemplates();
    FreeGraphics();
    GrafXFolder[0] = '\0';
    SetMidiInputHook(savedHook_);
    PlayerWindowsTest::TearDown();
  }

  // The element's pixels as the panel's canvas holds them.
  static std::vector<std::uint32_t> ElementPixels(int element) {
    const Canvas* canvas = TheControlPanel().FrameCanvas();
    const Rect r = ControlPanelElementRect(element);
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = r.top; y < r.Bottom(); ++y) {
      for (std::int32_t x = r.left; x < r.Right(); ++x) pixels.push_back(canvas->RawPixel(y, x));
    }
    return pixels;
  }

 private:
  MidiInputHook savedHook_ = nullptr;
};

}  // namespace velto::test
