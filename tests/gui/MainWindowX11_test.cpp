// The real window on a virtual X server of the test's own: a known picture
// sent through the screen transfer is read back from the X server's screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/skin/BmpFile.h"
#include "gui/events/InputOutlets.h"
#include "gui/window/MainWindow.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/system/ScreenMetrics.h"
#include "platform/window/Display.h"
#include "platform/window/DisplayLoss.h"
#include "platform/window/MainWindow.h"
#include "platform/window/MouseCursors.h"
#include "platform/window/WindowEventQueue.h"
#include "support/WaitFor.h"
#include "support/XvfbServer.h"

#if VELTO_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velto {
namespace {

constexpr std::int32_t kHeight = 240;
constexpr std::int32_t kWidth = 320;

// Four quadrants and a diagonal: a picture whose every pixel is known.
std::unique_ptr<Canvas> KnownPicture() {
  auto canvas = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const bool top = y < kHeight / 2, left = x < kWidth / 2;
      ColourWord colour = top ? (left ? kRed : kGreen) : (left ? kBlue : MakeColour(x % 256, y % 256, 77));
      if (x == y) colour = kYellow;
      canvas->StoreRawPixel(y, x, canvas->PixelOf(colour));
    }
  }
  return canvas;
}

// Waits until the window manager-less server has mapped the window.
bool WaitForExposure() {
  return test::WaitFor([] {
    platform::WindowEvent event;
    while (platform::NextWindowEvent(event)) {
      if (event.kind == platform::WindowEventKind::Exposed) return true;
    }
    return false;
  });
}

class MainWindowOnX11 : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A developer's Wayland session must not reach the test's own X server.
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY")) wayland_ = wayland;
    ::unsetenv("WAYLAND_DISPLAY");
  }
  void TearDown() override {
    if (!wayland_.empty()) ::setenv("WAYLAND_DISPLAY", wayland_.c_str(), 1);
    KillMainTimer();
    // The window and SDL's connection go before their server does.
    platform::StopVideo();
    server_.reset();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    OSWindow_Y = -2;
    ScreenMetrics = ScreenMetricsRecord{};
    GuiTest::TearDown();
  }

  // The test's own X server, where SDL goes next; false when it could not start.
  bool StartOwnServer() {
    server_ = std::make_unique<test::XvfbServer>(800, 600);
    if (!server_->Running()) return false;
    platform::StopVideo();
    ::setenv("DISPLAY", server_->Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
  }
  void OpenWindow() {
    ASSERT_NE(CheckColorDepth(), 0);
    OSWindow_Y = 40, OSWindow_X = 50, OSWindow_H = 480, OSWindow_W = 640;
    ASSERT_EQ(CreateMainWindow(), -1) << platform::LastWindowError();
  }

  std::unique_ptr<test::XvfbServer> server_;
  std::string wayland_;
};

TEST_F(MainWindowOnX11, TheWindowShowsTheCanvasPixelForPixel) {
#if !VELTO_HAVE_X11
  GTEST_SKIP() << "built without the X11 client library";
#else
  server_ = std::make_unique<test::XvfbServer>(800, 600);
  const test::XvfbServer& server = *server_;
  if (!server.Running()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  platform::StopVideo();
  ::setenv("DISPLAY", server.Display().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_NE(CheckColorDepth(), 0);
  EXPECT_EQ(ScreenMetrics.screenWidth, 800);
  OSWindow_Y = 40, OSWindow_X = 50, OSWindow_H = 480, OSWindow_W = 640;
  ASSERT_EQ(CreateMainWindow(), -1) << platform::LastWindowError();
  ASSERT_TRUE(WaitForExposure());

  const auto picture = KnownPicture();
  UpdateScreenRect(*picture, 0, 0, kHeight, kWidth, 10, 20);

  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);
  const platform::ClientArea area = platform::MainWindowClientArea();
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.x + 20, area.y + 10, kWidth, kHeight,
                            AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  auto shown = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  std::int32_t differing = 0;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const ColourWord colour = MakeColour((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
      shown->StoreRawPixel(y, x, shown->PixelOf(colour));
      if (colour != picture->ColourAt(y, x)) ++differing;
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  EXPECT_EQ(differing, 0);

  // People look at the picture the server showed.
  ASSERT_EQ(InitFileBuffers(), Outcome::Done);
  ASSERT_EQ(SaveBitmapFile(*shown, 0, 0, -1, -1, "@AF\\MainWindowUnderXvfb.Bmp"), Outcome::Done);
  const std::filesystem::path program = std::getenv("VELTO_HOME");
  std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
  std::filesystem::copy_file(program / "MainWindowUnderXvfb.Bmp",
                             std::filesystem::path(VELTO_TEST_PICTURE_DIR) / "MainWindowUnderXvfb.Bmp",
                             std::filesystem::copy_options::overwrite_existing);
#endif
}

// Where the pointer is on the X server, in client coordinates of the window.
struct ServerPointer {
  int y = -1, x = -1;
};
#if VELTO_HAVE_X11
ServerPointer PointerOnServer(Display* display) {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
  const platform::ClientArea area = platform::MainWindowClientArea();
  return {rootY - area.y, rootX - area.x};
}
#endif

TEST_F(MainWindowOnX11, APointerWarpMovesTheServersPointerButNotUnderAWaylandSession) {
#if !VELTO_HAVE_X11
  GTEST_SKIP() << "built without the X11 client library";
#else
  if (!StartOwnServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  ASSERT_TRUE(WaitForExposure());
  Display* display = XOpenDisplay(server_->Display().c_str());
  ASSERT_NE(display, nullptr);

  EXPECT_TRUE(SetMousePosition(120, 200)) << "a plain X server moves the pointer";
  ASSERT_TRUE(test::WaitFor([&] { return PointerOnServer(display).y == 120; }));
  EXPECT_EQ(PointerOnServer(display).x, 200);

  // The same X client in a Wayland session runs through XWayland, whose
  // compositor keeps the pointer where the user left it.
  ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  EXPECT_FALSE(SetMousePosition(300, 400));
  ::unsetenv("WAYLAND_DISPLAY");
  XSync(display, False);
  const ServerPointer still = PointerOnServer(display);
  EXPECT_EQ(still.y, 120);
  EXPECT_EQ(still.x, 200);
  EXPECT_EQ(CursorState.y, 300) << "the program still takes the pointer to be where it asked";
  XCloseDisplay(display);
#endif
}

// Only a change of cursor goes to the display: the one shown already, asked
// again at every recomposition, costs no request; a remade cursor of the
// current slot shows at once; after the cursors were freed, a slot shows
// again.
TEST_F(MainWindowOnX11, OnlyACursorChangeGoesToTheDisplay) {
#if !VELTO_HAVE_X11
  GTEST_SKIP() << "built without the X11 client library";
#else
  if (!StartOwnServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  const std::vector<std::uint32_t> pixels(16 * 16, 0xFF102030u);
  ASSERT_TRUE(platform::MakeColourCursor(0, pixels.data(), 16, 16, 0, 0));
  ASSERT_TRUE(platform::MakeColourCursor(1, pixels.data(), 16, 16, 8, 8));
  const std::uint64_t before = platform::CursorRequests();
  ASSERT_TRUE(platform::ShowCursorOfSlot(0));
  ASSERT_TRUE(platform::ShowCursorOfSlot(0));
  EXPECT_EQ(platform::CursorRequests(), before + 1);
  ASSERT_TRUE(platform::ShowCursorOfSlot(1));
  ASSERT_TRUE(platform::ShowCursorOfSlot(0));
  EXPECT_EQ(platform::CursorRequests(), before + 3);
  ASSERT_TRUE(platform::MakeColourCursor(0, pixels.data(), 16, 16, 1, 1));
  EXPECT_EQ(platform::CursorRequests(), before + 4);
  EXPECT_EQ(platform::CurrentCursorSlot(), 0);
  platform::FreeCursors();
  ASSERT_TRUE(platform::MakeColourCursor(0, pixels.data(), 16, 16, 0, 0));
  ASSERT_TRUE(platform::ShowCursorOfSlot(0));
  EXPECT_EQ(platform::CursorRequests(), before + 5);
  platform::FreeCursors();
#endif
}


#if VELTO_HAVE_X11
// What the program keeps when its display goes: a byte on this pipe.
int keptWorkPipe = -1;
void KeepWorkMark() { (void)!::write(keptWorkPipe, "k", 1); }

// A process the program forks (SDL shows its system box from one) holds a
// copy of the work without the threads that keep it consistent: when its
// own connection breaks it ends with the display-loss status and keeps
// nothing; the program itself still keeps the work when its display goes.
// Runs in a process of its own, whose display then breaks.
int ChildLosingItsDisplay(const std::string& display, int ready) {
  if (!platform::StartVideo()) return 10;
  platform::SetDisplayLossHandler(KeepWorkMark);
  const pid_t child = ::fork();
  if (child == 0) {
    Display* own = XOpenDisplay(display.c_str());
    if (own == nullptr) ::_exit(11);
    (void)!::write(ready, "r", 1);
    XEvent event;
    for (;;) XNextEvent(own, &event);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return 12;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != platform::DisplayLostStatus()) return 13;
  // Now the program's own connection: its next request finds the server gone.
  platform::FreeCursors();
  platform::StopVideo();
  return 14;
}
#endif

TEST_F(MainWindowOnX11, AForkedChildThatLosesTheDisplayKeepsNoWorkAndTheProgramDoes) {
#if !VELTO_HAVE_X11
  GTEST_SKIP() << "built without the X11 client library";
#else
  if (!StartOwnServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  int kept[2], ready[2];
  ASSERT_EQ(::pipe(kept), 0);
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    keptWorkPipe = kept[1];
    ::_exit(ChildLosingItsDisplay(server_->Display(), ready[1]));
  }
  ::close(kept[1]);
  ::close(ready[1]);
  char byte = 0;
  const bool childReady = ::read(ready[0], &byte, 1) == 1;
  server_.reset();  // the display goes
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  std::string marks;
  while (::read(kept[0], &byte, 1) == 1) marks += byte;
  ::close(kept[0]);
  ::close(ready[0]);
  ASSERT_TRUE(childReady);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), platform::DisplayLostStatus()) << "13: the child did not end as a lost display";
  EXPECT_EQ(marks, "k") << "the work is kept once, by the program, not by its child";
#endif
}

}  // namespace
}  // namespace velto
