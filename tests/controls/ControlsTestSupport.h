#pragma once
// The controls' test bench: a small window with one white host frame, three
// block fonts, the built-in layouts, a few skin icons, scripted mouse and
// modifier input on the test clock, and reference pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/ControlSeams.h"
#include "gui/canvas/Colour.h"
#include "gui/FontTestSupport.h"
#include "gui/FrameTestSupport.h"
#include "gui/ScriptedHands.h"
#include "gui/events/InputWatch.h"
#include "gui/skin/Icon.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "gui/LayoutTestSupport.h"
#include "gui/SkinFolderTestSupport.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/memory/ObjectMemory.h"
#include "platform/window/MainWindow.h"
#include "support/ZeroedBytes.h"

namespace velto::test {

// One state of the mouse a poll reports, and how long the poll takes.
struct MouseStep {
  std::int32_t y = 0;
  std::int32_t x = 0;
  std::uint16_t buttons = 0;
  std::uint32_t ms = 10;
  ModifierBytes modifiers{};
};

// What the user's hand does at each look at the mouse: scripted mouse
// states, then the last position with no button held.
struct ScriptedInput {
  static inline std::deque<MouseStep> steps;
  static inline std::int32_t polls = 0;
  static void Poll() {
    ++polls;
    if (steps.empty()) {
      PutMouse(CursorState.y, CursorState.x, 0);
      SetTestTicks(TestTicks() + 10);
      return;
    }
    const MouseStep step = steps.front();
    steps.pop_front();
    PutMouse(step.y, step.x, step.buttons);
    HoldModifiers(step.modifiers);
    SetTestTicks(TestTicks() + step.ms);
  }
};

// Icon rows: a mask row (all opaque) and one row per letter, every size a
// square of that letter.
inline std::vector<std::string> SolidIconRows(const std::string& letters) {
  std::vector<std::string> rows(16, std::string(36, '.'));
  for (const char letter : letters) {
    for (std::int32_t y = 0; y < 16; ++y) {
      std::string row(36, 'g');
      for (std::int32_t x = 0; x < 36; ++x) {
        const bool small = x < 8 && y < 8, medium = x >= 8 && x < 20 && y < 12, large = x >= 20;
        if (small || medium || large) row[x] = letter;
        if ((small && (x == 3 || y == 3)) || (medium && (x == 13 || y == 5)) || (large && (x == 27 || y == 7))) {
          row[x] = '.';  // a cross, so that states and sizes can be told apart
        }
      }
      rows.push_back(row);
    }
  }
  return rows;
}

// What a control told its parent.
struct Heard {
  FourCC kind = 0;
  std::uint32_t subKind = 0;
  std::array<std::uint32_t, 3> words{};
  bool operator==(const Heard&) const = default;
};

// A white parent that records the widget events it hears.
class Recorder : public Iactor {
 public:
  std::int32_t Draw(FourCC) override {
    BeginIactorDraw(*this, false);
    FillRect(0, 0, Bounds().height, Bounds().width, kWhite);
    EndIactorDraw(*this);
    return 0;
  }
  std::int32_t HandleEvent() override {
    const FourCC kind = CurrentEvent.kind;
    if (kind != kButton && kind != kScrollBar && kind != kChooser && kind != kValueField && kind != kMenu &&
        kind != kFader) {
      return 0;
    }
    heard.push_back({kind, CurrentEvent.subKind, CurrentEvent.words});
    times.push_back(CurrentEvent.time);
    return -1;
  }
  std::vector<Heard> heard;
  std::vector<std::uint32_t> times;
};

class ControlsTest : public FrameTest {
 protected:
  // The skin icons the controls draw themselves, with their colours.
  static constexpr std::pair<SkinIcon, const char*> kTestIcons[] = {
      {kIconScrollUp, "RC"},  {kIconScrollDown, "BC"}, {kIconScrollLeft, "RC"}, {kIconScrollRight, "BC"},
      {kIconMinGlass, "MC"},  {kIconPlusGlass, "YC"},  {kIconCheck, "GC"},      {kIconSelect, "WGd"},
      {kIconPullDown, "BY"},  {kIconMidi, "MY"}};
  static constexpr std::int32_t kScreenHeight = 120;
  static constexpr std::int32_t kScreenWidth = 200;

  void SetUp() override {
    FrameTest::SetUp();
    objectArea_.Assign(1 << 20);
    ASSERT_TRUE(TheObjectMemory().Init(objectArea_.data(), objectArea_.data() + objectArea_.size(), kBlockAlignment,
                                       false));
    MakeScreen(false, kScreenHeight, kScreenWidth, 32);
    savedScrollBarType_ = ScrollBarType;
    ScrollBarType = 1;
    for (std::int32_t& id : LayoutSettings) id = -2;
    // The bench's host frame is no window of its own: borderless, so the
    // controls sit where the test opens them.
    LayoutSettings[kStandardUntitledFrameLayout] = kGreyLayoutId;
    SetFont(kSmallFont, ReadFontBytes(FontFileBytes(UniformFont(32, 256, 5, 3))));
    SetFont(kMediumFont, ReadFontBytes(FontFileBytes(UniformFont(32, 256, 7, 4))));
    SetFont(kLargeFont, ReadFontBytes(FontFileBytes(UniformFont(32, 256, 9, 5))));
    ASSERT_EQ(LoadLayouts(), Outcome::Done);
    FreeIcons();
    for (const auto& [icon, letters] : kTestIcons) LoadTestIcon(icon, letters);
    ResetControlSeams();
    ScriptedInput::steps.clear();
    ScriptedInput::polls = 0;
    warps_ = {};
    platform::RecordPointerWarps(&warps_);
    CursorState = {};
    TheInputWatch().looking = ScriptedInput::Poll;
    host_.OpenAt(0, 0, kScreenHeight, kScreenWidth);
    SetIactorSize(parent_, kScreenHeight, kScreenWidth);
    OpenIactor(parent_, &host_, 0, 0);
  }

  void TearDown() override {
    CloseAllTopLevel();
    platform::RecordPointerWarps(nullptr);
    ResetControlSeams();
    FreeLayouts();
    FreeIcons();
    for (FontSize size : {kSmallFont, kMediumFont, kLargeFont}) SetFont(size, nullptr);
    ScrollBarType = savedScrollBarType_;
    TheObjectMemory().Reset();
    FrameTest::TearDown();
  }

  // The skin icon, as a square of each letter's colour in every size.
  IconPicture* LoadTestIcon(SkinIcon icon, const std::string& letters) {
    skin_.Write(std::string(kSkinIconFiles[static_cast<std::size_t>(icon)].name) + ".Bmp",
                BmpBytes(SolidIconRows(letters)));
    return LoadSkinIcon(icon);
  }

  // Shows the host with everything opened into it and updates the window.
  void Show() {
    ShowIactor(host_, true, true);
    UpdateScreen();
  }

  // Makes the mouse event current (window coordinates; the held buttons
  // follow from the kind) and gives it to the object.
  static std::int32_t Click(Iactor& object, std::int32_t y, std::int32_t x, FourCC kind = kLeftClick) {
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    MakeEvent(CurrentEvent, kMouse, kind, y, x, 0);
    CursorState.buttons = CurrentEvent.mouse.buttons;
    return DispatchToIactor(object);
  }
  static std::int32_t Key(Iactor& object, std::int32_t code, ModifierBytes modifiers = {}) {
    HoldModifiers(modifiers);
    MakeEvent(CurrentEvent, kKeyDown, code);
    const std::int32_t answer = DispatchToIactor(object);
    HoldModifiers({});
    return answer;
  }
  // Polls after this hold the buttons at (y, x) for `ms`, then let go.
  static void HoldThenRelease(std::int32_t y, std::int32_t x, std::uint16_t buttons, std::uint32_t ms,
                              std::uint32_t every = 5) {
    for (std::uint32_t t = 0; t < ms; t += every) ScriptedInput::steps.push_back({y, x, buttons, every, {}});
    ScriptedInput::steps.push_back({y, x, 0, every, {}});
  }

  // The window as colour words, row by row.
  static std::vector<ColourWord> WindowPixels(const Rect& area) {
    std::vector<ColourWord> pixels;
    for (std::int32_t y = area.top; y < area.Bottom(); ++y) {
      for (std::int32_t x = area.left; x < area.Right(); ++x) pixels.push_back(TestWindow::pixels->ColourAt(y, x));
    }
    return pixels;
  }

  // Saves the area of the window under the build's picture folder, and
  // compares it pixel for pixel with the reference picture of that name
  // (VELTO_UPDATE_REFERENCES=1 writes the reference instead).
  static void ExpectMatchesReference(const std::string& name, const Rect& area) {
    ExpectPixelsMatchReference("controls", name, area, WindowPixels(area));
  }

  // `pixels` of `area`, kept as <library>-<name>.bmp in the build's picture
  // folder for people to look at (unless `save` is false: kept already), and
  // compared pixel for pixel with tests/<library>/reference/<name>.bmp
  // (VELTO_UPDATE_REFERENCES=1 writes the reference instead).
  static void ExpectPixelsMatchReference(const std::string& library, const std::string& name, const Rect& area,
                                         const std::vector<ColourWord>& pixels, bool save = true) {
    if (save) {
      std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
      WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/" + library + "-" + name + ".bmp", area, pixels);
    }
    const std::string reference = std::string(VELTO_TEST_SOURCE_DIR) + "/" + library + "/reference/" + name + ".bmp";
    if (std::getenv("VELTO_UPDATE_REFERENCES") != nullptr) {
      std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
      WriteBmp32(reference, area, pixels);
      return;
    }
    const std::vector<ColourWord> expected = ReadBmp32(reference, area);
    ASSERT_EQ(expected.size(), pixels.size()) << "no reference picture " << reference;
    std::int32_t differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << name << " differs from its reference in " << differing << " pixels";
  }

  static void WriteBmp32(const std::string& path, const Rect& area, const std::vector<ColourWord>& pixels) {
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::uint32_t value, int count) {
      for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto h = static_cast<std::uint32_t>(area.height), w = static_cast<std::uint32_t>(area.width);
    bytes.push_back('B');
    bytes.push_back('M');
    put(54 + 4 * w * h, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(w, 4);
    put(h, 4);
    put(1, 2);
    put(32, 2);
    for (int i = 0; i < 6; ++i) put(0, 4);
    for (std::uint32_t y = h; y-- > 0;) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const ColourWord c = pixels[y * w + x];
        bytes.push_back(static_cast<std::uint8_t>(BlueOf(c)));
        bytes.push_back(static_cast<std::uint8_t>(GreenOf(c)));
        bytes.push_back(static_cast<std::uint8_t>(RedOf(c)));
        bytes.push_back(0);
      }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  // Empty when the file is missing or of another size.
  static std::vector<ColourWord> ReadBmp32(const std::string& path, const Rect& area) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto h = static_cast<std::size_t>(area.height), w = static_cast<std::size_t>(area.width);
    if (bytes.size() != 54 + 4 * w * h) return {};
    std::vector<ColourWord> pixels(w * h);
    for (std::size_t y = 0; y < h; ++y) {
      for (std::size_t x = 0; x < w; ++x) {
        const std::uint8_t* p = &bytes[54 + 4 * ((h - 1 - y) * w + x)];
        pixels[y * w + x] = MakeColour(p[2], p[1], p[0]);
      }
    }
    return pixels;
  }

  PaintedFrame host_{"host", kWhite, 0};
  Recorder parent_;
  SkinFolder skin_;
  // Where the controls asked the pointer to go; `warps_.systemMoves` says
  // whether the system obeys.
  static inline platform::PointerWarpRecord warps_;

 private:
  std::int32_t savedScrollBarType_ = 1;
  ZeroedBytes objectArea_;
};

}  // namespace velto::test
