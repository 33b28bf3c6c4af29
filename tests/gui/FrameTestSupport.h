#pragma once
// Helpers of the frame, run-loop and screen tests: a fixture with a small
// window, a frame memory, a screen canvas and a window that records every
// rectangle sent to it; frames that paint their client area in one colour
// and record their events.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "IactorTestSupport.h"
#include "LayoutTestSupport.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/screen/Frame.h"
#include "gui/FrameServiceSeams.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/screen/RunLoop.h"
#include "gui/canvas/Colour.h"
#include "gui/screen/Screen.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/memory/ObjectMemory.h"
#include "support/ZeroedBytes.h"

namespace velto::test {

// The window: every transfer lands in this canvas and is listed.
struct TestWindow {
  static inline std::unique_ptr<Canvas> pixels;
  static inline std::vector<Rect> sent;
  static void Transfer(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                       std::int32_t width, std::int32_t dy, std::int32_t dx) {
    CopyCanvasArea(canvas, top, left, height, width, *pixels, top + dy, left + dx);
    sent.push_back(MakeRect(top + dy, left + dx, height, width));
  }
};

// A frame whose client area is one colour and which records its events.
class PaintedFrame : public Frame {
 public:
  explicit PaintedFrame(std::string name, ColourWord colour = kWhite, std::int32_t answer = 0)
      : name(std::move(name)), colour(colour), answer(answer) {
    clientCallback = [](Frame& frame) -> std::int32_t {
      auto& self = static_cast<PaintedFrame&>(frame);
      if (CurrentEvent.kind == kDraw) {
        FillRect(0, 0, self.clientHeight, self.clientWidth, self.colour);
        return -1;
      }
      std::string line = self.name + ":" + CodeText(CurrentEvent.kind);
      if (CurrentEvent.kind == kMouse) {
        line += "/" + CodeText(CurrentEvent.subKind) + "@" + std::to_string(CurrentEvent.mouse.localY) + "," +
                std::to_string(CurrentEvent.mouse.localX);
      }
      Received().push_back(line);
      return self.answer;
    };
  }
  // Untitled, fitted to the size and opened (not shown) at (y, x).
  void OpenAt(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
    SetupFrameSized(*this, nullptr, nullptr, height, width, clientCallback);
    OpenIactor(*this, nullptr, y, x);
  }
  std::string name;
  ColourWord colour;
  std::int32_t answer;
};

class FrameTest : public InputTest {
 protected:
  static constexpr std::int32_t kWindowHeight = 12;
  static constexpr std::int32_t kWindowWidth = 16;

  void SetUp() override {
    InputTest::SetUp();
    saved_ = Settings{Shadowing, ShadowOutSize, ShadowInSize, GrayoutDisabledIactors, MouseOverHelp};
    Shadowing = 0;
    GrayoutDisabledIactors = 0;
    MouseOverHelp = 0;
    frameMemory_.Assign(kFrameMemoryBytes);
    ASSERT_TRUE(TheFrameMemory().Init(frameMemory_.data(), frameMemory_.data() + frameMemory_.size(), 4, true, 1024));
    ResetFrameServiceSeams();
    ResetScreenState();
    ResetRunLoopState();
    ResetFrameMemoryWarning();
    MakeScreen(false);
    std::copy(std::begin(LayoutSettings), std::end(LayoutSettings), savedLayouts_.begin());
  }

  void TearDown() override {
    CloseAllTopLevel();
    SetWindowTransfer(nullptr);
    FreeScreenCanvases();
    SetBackgroundTexture(nullptr);
    TestWindow::pixels.reset();
    TestWindow::sent.clear();
    TheFrameMemory().Reset();
    FreeLayouts();
    skin_.reset();
    std::copy(savedLayouts_.begin(), savedLayouts_.end(), std::begin(LayoutSettings));
    ResetFrameServiceSeams();
    ResetScreenState();
    ResetRunLoopState();
    Shadowing = saved_.shadowing;
    ShadowOutSize = saved_.outSize;
    ShadowInSize = saved_.inSize;
    GrayoutDisabledIactors = saved_.grayout;
    MouseOverHelp = saved_.mouseOverHelp;
    InputTest::TearDown();
  }

  // A fresh screen canvas and a black window, with or without shadows.
  void MakeScreen(bool shadows, std::int32_t height = kWindowHeight, std::int32_t width = kWindowWidth,
                  std::int32_t bits = 32) {
    Shadowing = shadows ? -1 : 0;
    ScreenMetrics.clientHeight = height;
    ScreenMetrics.clientWidth = width;
    ScreenMetrics.bitsPerPixel = bits;
    ASSERT_TRUE(SetUpScreenCanvases(height, width, bits, shadows));
    TestWindow::pixels = MakeCanvas(bits == 16 ? PixelType::Rgb15 : PixelType::Rgb32, height, width, kBlack);
    TestWindow::sent.clear();
    SetWindowTransfer(TestWindow::Transfer);
    PendingBackground().ClearRegion();  // the window starts black
  }

  // Shows the frame and brings the window up to date.
  static void ShowAndUpdate(Frame& frame) {
    ShowIactor(frame, true, true);
    UpdateScreen();
  }

  // A skin whose every frame layout keeps the work margins and whose frame
  // title layout keeps the title margins, loaded; in light grey with black
  // text, as frames are without a skin. TearDown frees it.
  void UseLayoutMargins(const LayoutMargins& title, const LayoutMargins& work) {
    skin_.emplace();
    const auto settings = [](const LayoutMargins& m) {
      return std::vector<std::string>{"topheight=1",  "bottomheight=1", "leftwidth=1", "rightwidth=1",
                                      "statecount=1", "backcolor=192,192,192", "forecolor=0,0,0",
                                      "topmargin=" + std::to_string(m.top), "leftmargin=" + std::to_string(m.left),
                                      "bottommargin=" + std::to_string(m.bottom),
                                      "rightmargin=" + std::to_string(m.right)};
    };
    const std::vector<std::string> rows{"ggg", "ggg", "ggg"};
    WriteLayoutFiles(*skin_, kTitleLayoutId, settings(title), rows);
    WriteLayoutFiles(*skin_, kWorkLayoutId, settings(work), rows);
    ASSERT_EQ(LoadLayouts(), Outcome::Done);
    for (std::int32_t& id : LayoutSettings) id = kWorkLayoutId;
    LayoutSettings[kStandardFrameTitleLayout] = kTitleLayoutId;
  }

  static constexpr std::size_t kFrameMemoryBytes = 128 * 1024;

 private:
  static constexpr std::int32_t kTitleLayoutId = 1;
  static constexpr std::int32_t kWorkLayoutId = 2;
  std::optional<SkinFolder> skin_;
  std::array<std::int32_t, kLayoutSettingCount> savedLayouts_{};

  struct Settings {
    std::int32_t shadowing, outSize, inSize, grayout, mouseOverHelp;
  };
  Settings saved_{};
  ZeroedBytes frameMemory_;
};

}  // namespace velto::test
