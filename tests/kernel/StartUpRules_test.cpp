// The pure rules of start-up: command-line projects, window presets, screen
// depths and the frame memory's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/files/FolderReferences.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/files/PathHost.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/StartUp.h"

namespace velto {
namespace {

// The project argument is taken exactly as given: the first argument after
// the program's own that is no option, whatever its name holds.
TEST(ProjectFromCommandLine, TakesTheFirstArgumentAsGiven) {
  struct Case {
    std::vector<std::string> arguments;
    const char* project;
  };
  const Case cases[] = {
      {{"/opt/velto/velto", "/home/me/My Songs/Demo.vlt"}, "/home/me/My Songs/Demo.vlt"},
      {{"velto", "x.Vlt.bak"}, "x.Vlt.bak"},  // never the x.Vlt inside its name
      {{"velto", "--sync", "/songs/a.VLT", "/songs/b.vlt"}, "/songs/a.VLT"},
      {{"velto", "Demo.mid"}, "Demo.mid"},
      {{"velto", "--", "-odd.Vlt"}, "-odd.Vlt"},
      {{"velto"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    SetCommandLine(int(argv.size()), argv.data());
    EXPECT_EQ(CommandLineProjectArgument(), c.project) << c.arguments.back();
  }
  SetCommandLine(0, nullptr);
}

// A name the program's paths cannot hold exactly is refused, never cut or
// changed into the name of another file.
TEST(ProjectFromCommandLine, NamesThatCannotBeHeldAreRefused) {
  struct Case {
    std::string path;
    bool held;
  };
  const Case cases[] = {
      {"/songs/Demo.vlt", true},
      {"/songs/Caf\xc3\xa9.vlt", true},              // Windows-1252 holds the e acute
      {"/" + std::string(300, 'a') + ".vlt", false},  // over 255 characters
      {"/songs/\xc5\x81\xc3\xb3" "d\xc5\xba.vlt", false},    // Polish letters it lacks
      {"/songs/a\\b.vlt", false},                     // a backslash in the name
      {"/songs/\xff\xfe.vlt", false},                 // no UTF-8 at all
  };
  for (const Case& c : cases) {
    char held[256];
    const char* refusal = nullptr;
    EXPECT_EQ(HoldHostPath(c.path, held, &refusal), c.held) << c.path;
    EXPECT_EQ(refusal == nullptr, c.held) << c.path;
    if (c.held) {
      EXPECT_EQ(ToOsPath(held), c.path);
    }
  }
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
