// The main window on SDL's dummy video driver: events pushed into SDL's
// queue come out of the window procedure as input events, canvases reach the
// window's pixels, keys translate as the table says.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputWatch.h"
#include "gui/events/InputTests.h"
#include "gui/window/MainWindow.h"
#include "gui/screen/Screen.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/system/ScreenMetrics.h"
#include "platform/window/MainWindow.h"
#include "platform/system/StopSignals.h"
#include "platform/window/WindowEventInjection.h"
#include "support/TestTicks.h"

namespace velto {
namespace {

using platform::KeyPress;
using platform::NamedKey;

struct SavedSettings {
  std::int32_t y = OSWindow_Y, x = OSWindow_X, h = OSWindow_H, w = OSWindow_W;
  std::int32_t smooth = SmoothGrafixTransfers, polling = SoftIactPolling;
  ScreenMetricsRecord metrics = ScreenMetrics;
  void Restore() const {
    OSWindow_Y = y, OSWindow_X = x, OSWindow_H = h, OSWindow_W = w;
    SmoothGrafixTransfers = smooth, SoftIactPolling = polling;
    ScreenMetrics = metrics;
  }
};

class MainWindowTest : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NE(CheckColorDepth(), 0);
    OSWindow_Y = 20, OSWindow_X = 30, OSWindow_H = 480, OSWindow_W = 640;
    SoftIactPolling = 0;
    SmoothGrafixTransfers = 0;
    ASSERT_EQ(CreateMainWindow(), -1) << platform::LastWindowError();
    ASSERT_TRUE(SetUpScreenCanvases(ScreenMetrics.clientHeight, ScreenMetrics.clientWidth, 32, false));
    ResetMainWindowInput();
    ClearEventQueue();
    platform::DropWaitingEvents();
    ResetWindowTransferCount();
    GuiIsUp = -1;
  }
  void TearDown() override {
    GuiIsUp = 0;
    ClearEventQueue();
    FreeScreenCanvases();
    ResetScreenState();
    KillMainTimer();
    platform::CloseMainWindow();
    ResetMainWindowInput();
    ResetInputWatch();
    saved_.Restore();
    GuiTest::TearDown();
  }

  // Every event the window procedure queued for what was pushed.
  std::vector<InputEvent> Pumped() {
    PumpMessages();
    std::vector<InputEvent> events;
    while (const InputEvent* event = NextQueuedEvent()) events.push_back(*event);
    return events;
  }

  SavedSettings saved_;
};

TEST_F(MainWindowTest, TheWindowTakesTheStoredRectangleAsItsClientArea) {
  EXPECT_TRUE(platform::MainWindowIsOpen());
  EXPECT_EQ(ScreenMetrics.clientHeight, 480);
  EXPECT_EQ(ScreenMetrics.clientWidth, 640);
  EXPECT_EQ(platform::WindowPixelAt(10, 10), 0u);  // shown black
}

TEST_F(MainWindowTest, MouseEventsBecomeQueuedMouseEvents) {
  struct Case {
    const char* what;
    void (*push)();
    FourCC subKind;
    std::int16_t y, x;
    std::uint16_t buttons;
  };
  const Case cases[] = {
      {"move", [] { platform::InjectMouseMove(40, 50); }, kMove, 40, 50, 0},
      {"left press", [] { platform::InjectMouseButton(1, true, 41, 51); }, kLeftClick, 41, 51, 1},
      {"left release", [] { platform::InjectMouseButton(1, false, 42, 52); }, kLeftUp, 42, 52, 0},
      {"left double", [] { platform::InjectMouseButton(1, true, 43, 53, 2); }, kLeftDoubleClick, 43, 53, 1},
      {"right press", [] { platform::InjectMouseButton(2, true, 44, 54); }, kRightClick, 44, 54, 2},
      {"right double", [] { platform::InjectMouseButton(2, true, 45, 55, 2); }, kRightDoubleClick, 45, 55, 2},
      {"right release", [] { platform::InjectMouseButton(2, false, 46, 56); }, kRightUp, 46, 56, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.push();
    const std::vector<InputEvent> events = Pumped();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kMouse);
    EXPECT_EQ(events[0].subKind, c.subKind);
    EXPECT_EQ(events[0].mouse.globalY, c.y);
    EXPECT_EQ(events[0].mouse.globalX, c.x);
    EXPECT_EQ(events[0].mouse.buttons, c.buttons);
  }
}

TEST_F(MainWindowTest, AMiddleButtonIsNotOneOfTheProgramsButtons) {
  platform::InjectMouseButton(3, true, 1, 1);
  EXPECT_TRUE(Pumped().empty());
}

TEST_F(MainWindowTest, WheelNotchesRoundHalfAwayFromZero) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{120, 1}, {-120, -1}, {60, 1},  {-60, -1},
                                                          {59, 0},  {-59, 0},  {240, 2}, {0, 0}};
  for (const auto& [delta, notches] : cases) EXPECT_EQ(WheelAmount(delta), notches) << delta;
}

TEST_F(MainWindowTest, TheWheelIsQueuedAtTheMouseInClientCoordinates) {
  platform::InjectWheel(-2.0f, 70, 80);
  const std::vector<InputEvent> events = Pumped();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].subKind, kWheel);
  EXPECT_EQ(events[0].mouse.wheel, -2);
  EXPECT_EQ(events[0].mouse.globalY, 70);
  EXPECT_EQ(events[0].mouse.globalX, 80);
}

KeyPress Named(NamedKey key, std::uint8_t number = 0) {
  KeyPress press;
  press.named = key;
  press.functionNumber = number;
  return press;
}

KeyPress Typed(std::uint8_t character, std::uint8_t plain) {
  KeyPress press;
  press.character = character;
  press.plainCharacter = plain;
  return press;
}

KeyPress Keypad(char c) {
  KeyPress press;
  press.keypad = c;
  press.named = NamedKey::None;
  return press;
}

TEST_F(MainWindowTest, KeysTranslateToTheProgramsCodes) {
  struct Case {
    const char* what;
    KeyPress key;
    std::int32_t code;
  };
  const Case cases[] = {
      {"Escape", Named(NamedKey::Escape), 256},       {"Return", Named(NamedKey::Return), 257},
      {"keypad Enter", Named(NamedKey::KeypadEnter), 258}, {"Tab", Named(NamedKey::Tab), 259},
      {"Up", Named(NamedKey::Up), 260},               {"Down", Named(NamedKey::Down), 261},
      {"Left", Named(NamedKey::Left), 262},           {"Right", Named(NamedKey::Right), 263},
      {"Home", Named(NamedKey::Home), 264},           {"Insert", Named(NamedKey::Insert), 265},
      {"Delete", Named(NamedKey::Delete), 266},       {"Backspace", Named(NamedKey::Backspace), 268},
      {"End", Named(NamedKey::End), 270},             {"Page Up", Named(NamedKey::PageUp), 271},
      {"Page Down", Named(NamedKey::PageDown), 272},  {"F1", Named(NamedKey::Function, 1), 300},
      {"F12", Named(NamedKey::Function, 12), 311},    {"F20", Named(NamedKey::Function, 20), 319},
      {"F21 has no code", Named(NamedKey::Function, 21), 0},
      {"Caps Lock", Named(NamedKey::CapsLock), 0},    {"Num Lock", Named(NamedKey::NumLock), 0},
      {"keypad 5 whatever Num Lock says", Keypad('5'), '5'},
      {"keypad point", Keypad('.'), '.'},            {"typed a", Typed('a', 'a'), 'a'},
      {"typed A", Typed('A', 'a'), 'A'},             {"typed e acute", Typed(0xE9, 0), 0xE9},
      {"Ctrl+A: the layout without Control", Typed(0, 'a'), 'a'},
      {"a control character", Typed(1, 0), 0},
      {"nothing", Typed(0, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateKey(c.key), c.code) << c.what;
}

TEST_F(MainWindowTest, ModifierKeysSetTheirStateAndGiveNoCode) {
  EXPECT_EQ(TranslateKey(Named(NamedKey::Shift)), 0);
  EXPECT_EQ(TranslateKey(Named(NamedKey::Control)), 0);
  EXPECT_EQ(TranslateKey(Named(NamedKey::Alt)), 0);
  const ModifierBytes m = GetModifierFlags();
  EXPECT_EQ(m.shift, -1);
  EXPECT_EQ(m.control, -1);
  EXPECT_EQ(m.alt, -1);
  EXPECT_EQ(m.cmd, 0);
}

TEST_F(MainWindowTest, AKeyAndTheTextItTypesBecomeOneKeyEvent) {
  platform::InjectKey("A", true);
  platform::InjectText("A");
  platform::InjectKey("A", false);
  const std::vector<InputEvent> events = Pumped();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, kKeyDown);
  EXPECT_EQ(events[0].subKind, static_cast<std::uint32_t>('A'));
  EXPECT_EQ(events[1].kind, kKeyUp);
}

TEST_F(MainWindowTest, ControlAGivesTheLettersCodeWithControlSet) {
  platform::InjectKey("Left Ctrl", true);
  platform::InjectKey("A", true);  // types no text while Control is held
  const std::vector<InputEvent> events = Pumped();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].subKind, static_cast<std::uint32_t>('a'));
  EXPECT_EQ(events[0].control, -1);
  platform::InjectKey("Left Ctrl", false);
  Pumped();
  EXPECT_EQ(GetModifierFlags().control, 0);
}

TEST_F(MainWindowTest, TheKeypadGivesItsCharacterAndEnterItsOwnCode) {
  platform::InjectKey("Keypad 5", true);
  platform::InjectKey("Keypad Enter", true);
  const std::vector<InputEvent> events = Pumped();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].subKind, static_cast<std::uint32_t>('5'));
  EXPECT_EQ(events[1].subKind, 258u);
}

TEST_F(MainWindowTest, AHeldKeyIsDownUntilItIsReleased) {
  platform::InjectKey("Q", true);
  Pumped();
  EXPECT_TRUE(IsKeyDown('q'));
  EXPECT_TRUE(IsKeyDown('Q'));
  EXPECT_FALSE(IsKeyDown('W'));
  platform::InjectKey("F5", true);
  Pumped();
  EXPECT_TRUE(IsKeyDown(304));
  platform::InjectKey("Q", false);
  platform::InjectKey("F5", false);
  Pumped();
  EXPECT_FALSE(IsKeyDown('Q'));
  EXPECT_FALSE(IsKeyDown(304));
}

TEST_F(MainWindowTest, ModifiersAreNotKeptInTheKeyTable) {
  platform::InjectKey("Left Shift", true);
  Pumped();
  for (std::int32_t scan = 0; scan < 256; ++scan) EXPECT_FALSE(KeyTableBit(scan)) << scan;
}

// A capital typed quickly: Shift is let go just before the letter is
// pressed; the letter still counts as shifted, what follows does not.
TEST_F(MainWindowTest, ReleasingShiftWhileAKeyPressWaitsKeepsShiftForThatKeyOnly) {
  platform::InjectKey("Left Shift", true);
  Pumped();
  platform::InjectKey("Left Shift", false);
  platform::InjectKey("B", true);
  platform::InjectKey("B", false);
  platform::InjectKey("A", true);
  const std::vector<InputEvent> events = Pumped();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].shift, -1);
  EXPECT_EQ(events[2].kind, kKeyDown);
  EXPECT_EQ(events[2].shift, 0) << "the next key is not shifted";
  EXPECT_EQ(GetModifierFlags().shift, 0) << "nor is anything after it";
}

TEST_F(MainWindowTest, ShiftPressedAgainBeforeTheWaitingKeyStaysHeld) {
  platform::InjectKey("Left Shift", true);
  Pumped();
  platform::InjectKey("Left Shift", false);
  platform::InjectKey("Left Shift", true);
  platform::InjectKey("B", true);
  const std::vector<InputEvent> events = Pumped();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].shift, -1);
  EXPECT_EQ(GetModifierFlags().shift, -1) << "Shift is held";
}

TEST_F(MainWindowTest, LosingTheFocusClearsTheModifiers) {
  platform::InjectKey("Left Shift", true);
  platform::InjectKey("Left Alt", true);
  platform::InjectKey("Right Ctrl", true);
  Pumped();
  platform::InjectFocusLost();
  Pumped();
  const ModifierBytes m = GetModifierFlags();
  EXPECT_EQ(m.shift, 0);
  EXPECT_EQ(m.control, 0);
  EXPECT_EQ(m.alt, 0);
}

TEST_F(MainWindowTest, ClosingTheWindowQueuesQuitAndTheWindowStays) {
  platform::InjectCloseRequest();
  const std::vector<InputEvent> events = Pumped();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, kSystem);
  EXPECT_EQ(events[0].subKind, kQuit);
  EXPECT_TRUE(platform::MainWindowIsOpen());
}

// One QUIT a signal: a second signal (a user's second try, the system's
// before it kills) is heard even when the first QUIT went astray.
TEST_F(MainWindowTest, EachStopSignalQueuesOneQuit) {
  const platform::StopSignalScope scope;
  std::raise(SIGTERM);
  EXPECT_EQ(Pumped().size(), 1u);
  EXPECT_TRUE(Pumped().empty());
  std::raise(SIGTERM);
  EXPECT_EQ(Pumped().size(), 1u);
  EXPECT_TRUE(Pumped().empty());
}

TEST_F(MainWindowTest, BeforeTheInterfaceIsUpNothingIsQueued) {
  GuiIsUp = 0;
  platform::InjectMouseButton(1, true, 5, 5);
  platform::InjectCloseRequest();
  PumpMessages();
  EXPECT_EQ(QueuedEventCount(), 0);
}

TEST_F(MainWindowTest, AMoveIsTakenOnlyWhereTheOriginLiesOnTheScreen) {
  OSWindow_Y = 20;
  platform::InjectMoved(-500, -600);
  Pumped();
  EXPECT_EQ(ScreenMetrics.clientY, 20);
  EXPECT_EQ(ScreenMetrics.clientX, 30);
  platform::InjectMoved(100, 110);
  Pumped();
  EXPECT_EQ(ScreenMetrics.clientY, 100);
  EXPECT_EQ(ScreenMetrics.clientX, 110);
  EXPECT_EQ(OSWindow_Y, 100);  // a stored position follows the window
  EXPECT_EQ(OSWindow_X, 110);
  OSWindow_Y = -2;
  platform::InjectMoved(10, 10);
  Pumped();
  EXPECT_EQ(OSWindow_Y, -2);  // a mode stays a mode
}

TEST_F(MainWindowTest, FlushingKeysClearsOnlyTheQueuedKeyEvents) {
  QueueKeyDown('A', 0, 0, 0, 0);
  QueueMouseEvent(kLeftClick, 1, 1, 0, 0, 0, 0);
  QueueKeyDown('B', 0, 0, 0, 0);
  TheMainWindowInput().alt = -1;
  FlushKeyEvents();
  EXPECT_EQ(TheMainWindowInput().alt, 0);
  const InputEvent* event = NextQueuedEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->kind, kMouse);
  EXPECT_EQ(NextQueuedEvent(), nullptr);
}

TEST_F(MainWindowTest, WaitingForTheMouseReleaseEndsWithTheRelease) {
  platform::InjectMouseButton(1, true, 5, 5);
  Pumped();
  platform::InjectMouseButton(1, false, 5, 5);
  TheMainWindowInput().alt = -1;
  WaitMouseRelease();
  EXPECT_EQ(TheMainWindowInput().buttons, 0);
  EXPECT_EQ(TheMainWindowInput().alt, 0);
}

TEST_F(MainWindowTest, APreviewIsHeldByTabOrAMouseButtonAndNeverWithoutAWindow) {
  EXPECT_FALSE(TabOrMouseButtonHeld());
  platform::InjectMouseButton(1, true, 5, 5);
  EXPECT_TRUE(TabOrMouseButtonHeld());
  platform::InjectMouseButton(1, false, 5, 5);
  EXPECT_FALSE(TabOrMouseButtonHeld());
  ASSERT_TRUE(platform::InjectKey("Tab", true));
  EXPECT_TRUE(TabOrMouseButtonHeld());
  platform::InjectKey("Tab", false);
  EXPECT_FALSE(TabOrMouseButtonHeld());
  platform::InjectMouseButton(1, true, 5, 5);
  GuiIsUp = 0;
  EXPECT_FALSE(TabOrMouseButtonHeld()) << "before the interface is up nothing is held";
}

// The program's waiting sleeps in the window system's wait: it lasts until
// input comes or the time is up, never returning early without either.
TEST_F(MainWindowTest, WaitingSleepsInTheWindowSystemUntilInputOrTheTimeout) {
  using Clock = std::chrono::steady_clock;
  KillMainTimer();  // its ticks are events too
  platform::DropWaitingEvents();
  const Clock::time_point quiet = Clock::now();
  WaitForWindowInput(40);
  EXPECT_GE(Clock::now() - quiet, std::chrono::milliseconds(35));
  ASSERT_TRUE(platform::InjectKey("A", true));
  ASSERT_TRUE(platform::InjectKey("A", false));
  const Clock::time_point keyed = Clock::now();
  WaitForWindowInput(20000);
  EXPECT_LT(Clock::now() - keyed, std::chrono::milliseconds(15000));
  EXPECT_TRUE(WaitForKey(true));
  EXPECT_EQ(IsKey('A'), -1);
}

// A second pump within the same millisecond sleeps SoftIactPolling ms, so
// that a polling loop yields; a loop that pumps between steps of work (the
// modules' start) pumps without that sleep. The clock stands still, so a
// sleep would come at every second pump.
TEST_F(MainWindowTest, PumpingBetweenStepsNeverSleepsAndPollingDoes) {
  using Clock = std::chrono::steady_clock;
  test::UseTestTicks(1000);
  SoftIactPolling = 300;
  const Clock::time_point between = Clock::now();
  for (int step = 0; step < 20; ++step) PumpInputBetweenSteps();
  const Clock::duration betweenTook = Clock::now() - between;
  const Clock::time_point polled = Clock::now();
  PumpMessages();
  PumpMessages();
  const Clock::duration pollTook = Clock::now() - polled;
  test::StopTestTicks();
  EXPECT_LT(betweenTook, std::chrono::milliseconds(3000));  // twenty sleeps would take 6 s
  EXPECT_GE(pollTook, std::chrono::milliseconds(250));
}

// A look at the mouse pumps once: after a pump of another millisecond it
// does not sleep (set long here, so that such a sleep stands out from any
// load), and looks again within the same millisecond still yield.
TEST_F(MainWindowTest, ALookAtTheMouseSleepsOnlyWhenTheClockStoodStillSinceTheLastPump) {
  using Clock = std::chrono::steady_clock;
  test::UseTestTicks(1000);
  PumpInputBetweenSteps();
  test::SetTestTicks(1001);
  SoftIactPolling = 8000;
  const Clock::time_point first = Clock::now();
  PollMouse();
  const Clock::duration firstTook = Clock::now() - first;
  SoftIactPolling = 300;
  const Clock::time_point again = Clock::now();
  PollMouse();
  const Clock::duration againTook = Clock::now() - again;
  test::StopTestTicks();
  EXPECT_LT(firstTook, std::chrono::milliseconds(6000));
  EXPECT_GE(againTook, std::chrono::milliseconds(250));
  EXPECT_EQ(CurrentEvent.kind, kMouse);
}

// Rectangles shown while ShownRectsTogether lives go to the display in one
// update when the outermost ends; looking at the input shows them at once,
// so that a question drawn meanwhile is seen. The pixels change at once.
TEST_F(MainWindowTest, RectanglesShownTogetherReachTheDisplayInOneUpdate) {
  platform::WindowPixels pixels;
  ASSERT_TRUE(platform::WindowPixelBuffer(pixels));
  const std::uint64_t before = platform::WindowDisplayUpdates();
  {
    const platform::ShownRectsTogether outer;
    {
      const platform::ShownRectsTogether inner;
      pixels.pixels[0] = 0x123456;
      platform::ShowWindowPixels(0, 0, 10, 10);
      platform::ShowWindowPixels(20, 20, 10, 10);
    }
    platform::ShowWindowPixels(40, 40, 10, 10);
    EXPECT_EQ(platform::WindowDisplayUpdates(), before);
    EXPECT_EQ(platform::WindowPixelAt(0, 0), 0x123456u);
  }
  EXPECT_EQ(platform::WindowDisplayUpdates(), before + 1);
  {
    const platform::ShownRectsTogether together;
    platform::ShowWindowPixels(0, 0, 10, 10);
    platform::WindowEvent event;
    while (platform::NextWindowEvent(event)) {
    }
    EXPECT_EQ(platform::WindowDisplayUpdates(), before + 2);
  }
  EXPECT_EQ(platform::WindowDisplayUpdates(), before + 2);  // nothing was left to show
}

TEST_F(MainWindowTest, PollingReadsThePositionAndButtons) {
  platform::InjectMouseButton(2, true, 12, 34);
  PollInput();
  EXPECT_EQ(CursorState.y, 12);
  EXPECT_EQ(CursorState.x, 34);
  EXPECT_EQ(CursorState.buttons, 2);
}

TEST_F(MainWindowTest, SettingTheMousePositionIsRemembered) {
  SetMousePosition(22, 33);
  EXPECT_EQ(CursorState.y, 22);
  EXPECT_EQ(CursorState.x, 33);
}

TEST_F(MainWindowTest, FormsOutsideTheTableChangeNothing) {
  SetMouseForm(3);
  SetMouseForm(15);
  SetMouseForm(-1);
  EXPECT_EQ(TheMainWindowInput().mouseForm, 3);
}

// ---- transfer

TEST_F(MainWindowTest, EveryDepthReachesTheWindowInItsColours) {
  struct Case {
    PixelType type;
    ColourWord colour;
    std::uint32_t shown;
  };
  const Case cases[] = {
      {PixelType::Rgb32, MakeColour(12, 34, 56), 0x0C2238},
      {PixelType::Rgb15, MakeColour(255, 0, 132), 0xFF0084},  // 5 bits widen back
      {PixelType::Rgb15, MakeColour(8, 16, 24), 0x081018},
      {PixelType::Index8, kRed, 0xFF0000},  // through the palette
  };
  for (const Case& c : cases) {
    auto canvas = test::MakeCanvas(c.type, 20, 30, c.colour);
    UpdateScreenRect(*canvas, 0, 0, 20, 30, 100, 200);
    EXPECT_EQ(platform::WindowPixelAt(100, 200) & 0xFFFFFF, c.shown) << static_cast<int>(c.type);
    EXPECT_EQ(platform::WindowPixelAt(119, 229) & 0xFFFFFF, c.shown);
    EXPECT_EQ(platform::WindowPixelAt(120, 230), 0u);
  }
}

// Every pixel of a row keeps its own colour, whatever the canvas keeps in
// its fourth byte, over a width that leaves a rest after whole groups of
// pixels, and on a row that starts inside the canvas.
TEST_F(MainWindowTest, EveryPixelOfA32BitRowKeepsItsOwnColour) {
  constexpr std::int32_t kWidth = 37;
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 3, kWidth + 5, kBlack);
  const auto colourAt = [](std::int32_t x) {
    return MakeColour(static_cast<std::uint8_t>(7 * x), static_cast<std::uint8_t>(255 - 3 * x),
                      static_cast<std::uint8_t>(x * x));
  };
  for (std::int32_t x = 0; x < kWidth + 5; ++x) {
    canvas->StoreRawPixel(1, x, canvas->PixelOf(colourAt(x)));
    canvas->PixelAddress(1, x)[3] = 0x5A;  // not the window's business
  }
  UpdateScreenRect(*canvas, 1, 3, 1, kWidth, 50, 60);  // lands at window row 51, columns 63 on
  for (std::int32_t x = 3; x < kWidth + 3; ++x) {
    const ColourWord colour = colourAt(x);
    const auto expected = static_cast<std::uint32_t>((RedOf(colour) << 16) | (GreenOf(colour) << 8) | BlueOf(colour));
    EXPECT_EQ(platform::WindowPixelAt(51, 60 + x), expected) << x;
  }
  EXPECT_EQ(platform::WindowPixelAt(51, 62), 0u);
  EXPECT_EQ(platform::WindowPixelAt(51, 60 + kWidth + 3), 0u);
  EXPECT_EQ(platform::WindowPixelAt(50, 63), 0u);
}

TEST_F(MainWindowTest, ATransferIsCutToTheCanvasAndTheClientArea) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 100, 100, kWhite);
  UpdateScreenRect(*canvas, -10, -10, 50, 50, 0, 0);  // starts above and left of the canvas
  EXPECT_EQ(platform::WindowPixelAt(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(platform::WindowPixelAt(39, 39) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(platform::WindowPixelAt(40, 40), 0u);
  UpdateScreenRect(*canvas, 0, 0, 100, 100, 450, 600);  // runs past the bottom right corner
  EXPECT_EQ(platform::WindowPixelAt(479, 639) & 0xFFFFFF, 0xFFFFFFu);
  UpdateScreenRect(*canvas, 0, 0, 100, 100, -80, -90);  // lies above and left of the window
  EXPECT_EQ(platform::WindowPixelAt(19, 9) & 0xFFFFFF, 0xFFFFFFu);
  UpdateScreenRect(*canvas, 50, 50, 500, 500, 0, 0);  // larger than the canvas
  EXPECT_EQ(platform::WindowPixelAt(99, 99) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(platform::WindowPixelAt(100, 100), 0u);
}

TEST_F(MainWindowTest, StripsFollowTheByteBudget) {
  struct Case {
    std::int32_t setting, width, bytes, rows;
  };
  const Case cases[] = {
      {0, 640, 4, 0},       {1, 1024, 4, 256}, {5, 1024, 2, 32},   {5, 20000, 2, 4},
      {8, 640, 4, 4},       {8, 256, 1, 32},   {2, 1920, 4, 68},  {9, 1024, 2, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TransferStripRows(c.setting, c.width, c.bytes), c.rows) << c.setting << " " << c.width;
  }
}

TEST_F(MainWindowTest, ASmoothTransferSendsOneStripAtATime) {
  SmoothGrafixTransfers = 5;
  auto canvas = test::MakeCanvas(PixelType::Rgb15, 100, 640, kGreen);
  UpdateScreenRect(*canvas, 0, 0, 100, 640, 0, 0);
  // 65,536 bytes over 1,280 a row: strips of 51 rows.
  EXPECT_EQ(WindowTransferCount(), 2);
  EXPECT_EQ(platform::WindowPixelAt(99, 639) & 0xFFFFFF, 0x00FF00u);
  SmoothGrafixTransfers = 0;
  ResetWindowTransferCount();
  UpdateScreenRect(*canvas, 0, 0, 100, 640, 0, 0);
  EXPECT_EQ(WindowTransferCount(), 1);
}

TEST_F(MainWindowTest, AnExposedWindowIsRecomposed) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 480, 640, kRed);
  UpdateScreenRect(*canvas, 0, 0, 480, 640, 0, 0);
  ASSERT_EQ(platform::WindowPixelAt(240, 320) & 0xFFFFFF, 0xFF0000u);
  platform::InjectExposed();
  Pumped();
  // No frame is open and no texture loaded: the background paints black.
  EXPECT_EQ(platform::WindowPixelAt(240, 320) & 0xFFFFFF, 0u);
}

// An exposure that waited while the whole window was shown asks for nothing
// that showing did not do: the start shows its splash whole right after the
// window first appears, and recomposing the screen for the window's first
// exposure only sent the same picture again. Shown in part, the window is
// still recomposed.
TEST_F(MainWindowTest, AnExposureTheWholeWindowsShowingAnsweredRecomposesNothing) {
  const struct {
    const char* name;
    std::int32_t shownHeight, shownWidth;
    std::uint32_t centre;  // the window's pixel at the centre after the exposure
  } cases[] = {
      {"whole window shown", 480, 640, 0x00FF00u},
      {"part shown", 100, 100, 0u},  // recomposed (the centre was red): no frame open, the background paints black
  };
  for (const auto& c : cases) {
    auto red = test::MakeCanvas(PixelType::Rgb32, 480, 640, kRed);
    UpdateScreenRect(*red, 0, 0, 480, 640, 0, 0);
    platform::InjectExposed();
    auto green = test::MakeCanvas(PixelType::Rgb32, 480, 640, kGreen);
    UpdateScreenRect(*green, 0, 0, c.shownHeight, c.shownWidth, 0, 0);
    Pumped();
    EXPECT_EQ(platform::WindowPixelAt(240, 320) & 0xFFFFFF, c.centre) << c.name;
  }
}

TEST(LogicalPalette, HoldsTheReservedColoursTheCubeAndTheFixedColours) {
  std::array<PaletteEntry, 20> reserved{};
  for (std::size_t i = 0; i < reserved.size(); ++i) reserved[i] = PaletteEntry{static_cast<std::uint8_t>(i), 1, 2, false};
  const std::array<PaletteEntry, 256> p = BuildLogicalPalette(reserved);
  auto rgb = [&](int i) { return std::array<int, 3>{p[i].red, p[i].green, p[i].blue}; };
  EXPECT_EQ(rgb(0), (std::array<int, 3>{0, 1, 2}));
  EXPECT_EQ(rgb(9), (std::array<int, 3>{9, 1, 2}));
  EXPECT_EQ(rgb(10), (std::array<int, 3>{10, 1, 2}));  // the display's entry 246
  EXPECT_EQ(rgb(19), (std::array<int, 3>{19, 1, 2}));
  EXPECT_EQ(rgb(20), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(rgb(21), (std::array<int, 3>{51, 0, 0}));
  EXPECT_EQ(rgb(26), (std::array<int, 3>{0, 51, 0}));
  EXPECT_EQ(rgb(56), (std::array<int, 3>{0, 0, 51}));
  EXPECT_EQ(rgb(235), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(rgb(236), (std::array<int, 3>{238, 238, 238}));
  EXPECT_EQ(rgb(245), (std::array<int, 3>{17, 17, 17}));
  EXPECT_EQ(rgb(248), (std::array<int, 3>{255, 153, 51}));
  EXPECT_EQ(rgb(253), (std::array<int, 3>{48, 99, 156}));
  EXPECT_EQ(rgb(254), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(rgb(255), (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(p[5].noCollapse);
  EXPECT_TRUE(p[100].noCollapse);
  EXPECT_TRUE(p[255].noCollapse);
}

TEST(LogicalPalette, IsCopiedIntoTheCanvasesPalette) {
  const std::array<ColourWord, 256> before = Palette();
  CopyPaletteTable();
  EXPECT_EQ(Palette()[21], MakeColour(51, 0, 0));
  EXPECT_EQ(Palette()[7], MakeColour(192, 192, 192));
  EXPECT_EQ(Palette()[19], kWhite);
  Palette() = before;
}

}  // namespace
}  // namespace velto
