// The pure rules of start-up: command-line projects, window presets, screen
// depths and the frame memory's size.
#include <gtest/gtest.h>

#include <string>

#include "kernel/FolderReferences.h"
#include "kernel/FourCC.h"
#include "kernel/KernelSettings.h"
#include "kernel/ScreenMetrics.h"
#include "kernel/StartUp.h"

namespace velto {
namespace {

TEST(ProjectFromCommandLine, FindsTheFirstProjectPath) {
  struct Case {
    const char* line;
    std::int32_t result;
    const char* path;
  };
  const Case cases[] = {
      {R"("C:\Velto\Velto.exe" "D:\My Songs\New Ones\Demo.vlt")", -1, R"(D:\My Songs\New Ones\Demo.vlt)"},
      {R"(C:\Velto\Velto.exe D:\Songs\Demo.Vlt)", -1, R"(D:\Songs\Demo.Vlt)"},
      {R"(D:\Songs\Demo.VLT)", -1, R"(D:\Songs\Demo.VLT)"},
      {R"(C:\Velto\Velto.exe D:\Songs\Demo.mid)", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    char path[256] = "junk";
    EXPECT_EQ(ProjectFromCommandLine(c.line, path), c.result) << c.line;
    EXPECT_STREQ(path, c.path) << c.line;
  }
}

TEST(ProjectFromCommandLine, KeepsAtMost255Characters) {
  const std::string line = "velto \"" + std::string(400, 'a') + ".vlt\"";
  char path[256];
  ASSERT_EQ(ProjectFromCommandLine(line.c_str(), path), -1);
  EXPECT_EQ(std::string(path).size(), 255u);
}

TEST(ProjectFromCommandLine, ArgumentsWithBlanksSurviveTheCommandLine) {
  char program[] = "/opt/velto/velto";
  char project[] = "/home/me/My Songs/Demo.vlt";
  char* argv[] = {program, project};
  SetCommandLine(2, argv);
  char path[256];
  ASSERT_EQ(ProjectFromCommandLine(CommandLine(), path), -1);
  EXPECT_STREQ(path, "/home/me/My Songs/Demo.vlt");
}

struct StoredWindow {
  std::int32_t y, x, h, w;
};

class WindowSizePresetTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = {OSWindow_Y, OSWindow_X, OSWindow_H, OSWindow_W}; }
  void TearDown() override {
    OSWindow_Y = saved_.y;
    OSWindow_X = saved_.x;
    OSWindow_H = saved_.h;
    OSWindow_W = saved_.w;
  }
  void Store(StoredWindow w) {
    OSWindow_Y = w.y;
    OSWindow_X = w.x;
    OSWindow_H = w.h;
    OSWindow_W = w.w;
  }
  StoredWindow saved_{};
};

TEST_F(WindowSizePresetTest, Presets) {
  const ScreenRect screen{0, 0, 768, 1024};
  struct Case {
    const char* code;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"FULL", {0, 0, 768, 1024}},
      {"MEDM", {115, 153, 538, 718}},
      {"SMAL", {144, 192, 480, 640}},  // half the screen is below the minimum
      {"LARG", {38, 51, 692, 922}},
  };
  for (const Case& c : cases) {
    const std::uint32_t code = (std::uint32_t(c.code[0]) << 24) | (std::uint32_t(c.code[1]) << 16) |
                               (std::uint32_t(c.code[2]) << 8) | std::uint32_t(c.code[3]);
    const ScreenRect r = WindowSizePreset(screen, code);
    EXPECT_EQ(r.top, c.expected.top) << c.code;
    EXPECT_EQ(r.left, c.expected.left) << c.code;
    EXPECT_EQ(r.height, c.expected.height) << c.code;
    EXPECT_EQ(r.width, c.expected.width) << c.code;
  }
}

TEST_F(WindowSizePresetTest, StoredRectangleIsKeptOnTheScreen) {
  const ScreenRect screen{0, 0, 768, 1024};
  struct Case {
    StoredWindow stored;
    ScreenRect expected;
  };
  const Case cases[] = {
      {{10, 20, 479, 641}, {10, 20, 480, 642}},     // odd sizes grow by one, minimums hold
      {{-50, -9, 500, 700}, {0, 0, 500, 700}},      // above and left of the screen
      {{600, 900, 500, 700}, {268, 324, 500, 700}},  // would end below and right of it
      {{0, 0, 5000, 5000}, {0, 0, 768, 1024}},       // never larger than the screen
  };
  for (const Case& c : cases) {
    Store(c.stored);
    const ScreenRect r = WindowSizePreset(screen, MakeCode("USER"));
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.height, c.expected.height);
    EXPECT_EQ(r.width, c.expected.width);
  }
}

TEST(ScreenDepth, ReportedDepthsMapToTheThreeCanvasDepths) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{8, 8},   {15, 16}, {16, 16}, {24, 32},
                                                         {32, 32}, {4, 0},   {1, 0},   {30, 0}};
  for (const auto& [reported, used] : cases) EXPECT_EQ(ScreenDepthFor(reported), used) << reported;
}

TEST(FrameMemory, IsFrameSpacePercentOfTheScreenInWholeWords) {
  EXPECT_EQ(FrameMemoryBytes(700, 1000, 16, 300), 4'200'000u);
  EXPECT_EQ(FrameMemoryBytes(3, 3, 8, 50), 4u);  // 4.5 bytes, truncated, then to a multiple of 4
  EXPECT_EQ(FrameMemoryBytes(0, 1000, 32, 300), 0u);
}

}  // namespace
}  // namespace velto
