// A plug-in's own editor in its window on a virtual X server of the test's
// own: opened into a child window of the main window, idled, pictured, and
// closed with exactly one effEditClose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/skin/BmpFile.h"
#include "gui/canvas/Canvas.h"
#include "kernel/bytes/ColourWord.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/system/ScreenMetrics.h"
#include "platform/window/Display.h"
#include "platform/window/MainWindow.h"
#include "platform/window/PlugInEditorWindow.h"
#include "plugins/EffectFixture.h"
#include "plugins/vst/PlugInEditorWindow.h"
#include "plugins/vst/VstEffect.h"
#include "shell/ShellSettings.h"
#include "support/WaitFor.h"
#include "support/XvfbServer.h"
#include "vst/TestPlugInState.h"
#include "plugins/base/PlugInWindowSettings.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

std::uint32_t PixelAt(const std::string& pixels, int width, int y, int x) {
  std::uint32_t value = 0;
  std::memcpy(&value, pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4, 4);
  return value & 0xFFFFFF;
}

class VstEditorOnX11 : public EffectTest {
 protected:
  void TearDown() override {
    ClosePlugInEditorWindow();
    ScreenMetrics = savedMetrics_;
    PifxEditorWindowY = -1;
    PifxEditorWindowX = -1;
    for (int slot = 0; slot < kPlugInSlotCount; ++slot) RemovePlugIn(project(), slot);
    ClearPlugInDatabase();
    platform::CloseMainWindow();
    platform::StopVideo();
    server_.reset();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    EffectTest::TearDown();
  }

  // The test plug-in TestGain installed and known, made a VST effect; null
  // when any of it failed.
  AudioPlugIn* TestGain() {
    const fs::path folder = std::getenv("VST_PATH");
    fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / "TestGain.so", folder / "TestGain.so");
    ClearPlugInDatabase();
    if (AddPlugInEntry((folder / "TestGain.so").c_str()) == nullptr) return nullptr;
    AudioPlugIn& instance = Make(kVstEffectType);
    return CreateVstPlugIn(FindPlugInByName("TestGain"), instance) == -1 ? &instance : nullptr;
  }

  std::unique_ptr<XvfbServer> server_;
  ScreenMetricsRecord savedMetrics_ = ScreenMetrics;
};

TEST_F(VstEditorOnX11, ThePlugInsEditorOpensInAChildWindowAndClosesOnce) {
  server_ = std::make_unique<XvfbServer>(800, 600);
  if (!server_->Running()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  platform::StopVideo();
  ::setenv("DISPLAY", server_->Display().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_TRUE(platform::StartVideo());
  ASSERT_TRUE(platform::OpenMainWindow("Velto", platform::WindowPlacement{}));

  AudioPlugIn* const made = TestGain();
  ASSERT_NE(made, nullptr);
  AudioPlugIn& instance = *made;
  auto& state = *static_cast<TestPlugInState*>(VstEffectOf(instance)->object);

  // The stored place is kept where it lies inside the main window's client
  // area; one outside it (here the default -1) becomes 20.
  ScreenMetrics.clientHeight = 600;
  ScreenMetrics.clientWidth = 800;
  PifxEditorWindowY = 50;
  ASSERT_TRUE(OpenPlugInEditorWindow(0, 7));
  const PlugInEditorWindowState& window = PlugInEditorWindow();
  EXPECT_EQ(window.top, 50);
  EXPECT_EQ(window.left, 20);
  EXPECT_EQ(PifxEditorWindowX, 20);
  EXPECT_EQ(window.height, 120);
  EXPECT_EQ(window.width, 200);
  EXPECT_EQ(window.destination, 7);
  int height = 0;
  int width = 0;
  std::string pixels;
  // The plug-in draws when it is idled, as editors do.
  ASSERT_TRUE(WaitFor([&] {
    IdlePlugInEditorWindow();
    return platform::ReadPlugInEditorChild(window.window, height, width, pixels) && height == 120 &&
           PixelAt(pixels, width, 60, 100) == 0xF0D020;
  }));
  EXPECT_EQ(PixelAt(pixels, width, 10, 10), 0x3060A0u);
  EXPECT_GE(state.editorIdles, 1);

  // People look at the editor as the server showed it.
  auto canvas = Canvas::Create(PixelType::Rgb32, height, width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = PixelAt(pixels, width, y, x);
      canvas->StoreRawPixel(y, x, canvas->PixelOf(MakeColour((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)));
    }
  }
  EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  ASSERT_EQ(SaveBitmapFile(*canvas, 0, 0, -1, -1, "@AF\\PlugInEditorUnderXvfb.Bmp"), Outcome::Done);
  fs::create_directories(VELTO_TEST_PICTURE_DIR);
  fs::copy_file(fs::path(std::getenv("VELTO_HOME")) / "PlugInEditorUnderXvfb.Bmp",
                fs::path(VELTO_TEST_PICTURE_DIR) / "PlugInEditorUnderXvfb.Bmp", fs::copy_options::overwrite_existing);

  ClosePlugInEditorWindow();
  ClosePlugInEditorWindow();
  EXPECT_EQ(state.editorCloses, 1);
  EXPECT_FALSE(PlugInEditorWindow().open);
}

TEST_F(VstEditorOnX11, WithoutAnX11WindowTheEditorIsRefused) {
  ASSERT_NE(TestGain(), nullptr);
  EXPECT_FALSE(OpenPlugInEditorWindow(0, 7));
  EXPECT_FALSE(PlugInEditorWindow().open);
}

}  // namespace
}  // namespace velto::test
