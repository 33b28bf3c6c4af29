#pragma once
// Helpers of the layout, icon, knob and picture-sheet tests: small BMP files
// written into a temporary skin folder from rows of legend letters, and a
// fixture that draws at one screen depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/SkinFolderTestSupport.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto::test {

// An uncompressed 24-bit BMP file (rows bottom-up, padded to 4 bytes) of
// the picture given as rows of legend letters.
inline std::vector<std::uint8_t> BmpBytes(const std::vector<std::string>& rows) {
  const auto height = static_cast<std::uint32_t>(rows.size());
  const auto width = static_cast<std::uint32_t>(rows.empty() ? 0 : rows.front().size());
  const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
  const std::uint32_t dataOffset = 54;
  std::vector<std::uint8_t> bytes;
  auto put = [&](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  bytes.push_back('B');
  bytes.push_back('M');
  put(dataOffset + rowBytes * height, 4);
  put(0, 4);
  put(dataOffset, 4);
  put(40, 4);
  put(width, 4);
  put(height, 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(rowBytes * height, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (std::uint32_t y = height; y-- > 0;) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const ColourWord colour = Legend().at(rows[y][x]);
      bytes.push_back(static_cast<std::uint8_t>(BlueOf(colour)));
      bytes.push_back(static_cast<std::uint8_t>(GreenOf(colour)));
      bytes.push_back(static_cast<std::uint8_t>(RedOf(colour)));
    }
    for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) bytes.push_back(0);
  }
  return bytes;
}

inline std::string TextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Layout `id` of the skin folder: its settings file and, when rows are
// given, its bitmap.
inline void WriteLayoutFiles(const SkinFolder& skin, std::int32_t id, const std::vector<std::string>& settings,
                             const std::vector<std::string>& rows) {
  const std::string text = TextLines(settings);
  skin.Write("Layout" + std::to_string(id) + ".Set", std::vector<std::uint8_t>(text.begin(), text.end()));
  if (!rows.empty()) skin.Write("Layout" + std::to_string(id) + ".Bmp", BmpBytes(rows));
}

inline std::int32_t BitsOf(PixelType type) {
  switch (type) {
    case PixelType::Index8: return 8;
    case PixelType::Rgb15: return 16;
    default: return 32;
  }
}

// A drawing test with a temporary skin folder, at the screen depth of the
// test's parameter (32 bits for tests without one).
class SkinDrawingTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    savedBits_ = ScreenMetrics.bitsPerPixel;
    UseDepth(PixelType::Rgb32);
  }
  void TearDown() override {
    ClearScriptedAnswers();
    ScreenMetrics.bitsPerPixel = savedBits_;
    GuiTest::TearDown();
  }

  void UseDepth(PixelType type) {
    depth_ = type;
    ScreenMetrics.bitsPerPixel = BitsOf(type);
  }

  void WriteBmp(const std::string& name, const std::vector<std::string>& rows) const {
    skin_.Write(name, BmpBytes(rows));
  }
  void WriteText(const std::string& name, const std::vector<std::string>& lines) const {
    const std::string text = TextLines(lines);
    skin_.Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  // A canvas of the test's depth, made current.
  Canvas& Target(std::int32_t height, std::int32_t width, ColourWord fill = kBlack) {
    if (CurrentCanvas() != nullptr) PopCanvas();
    target_ = MakeCanvas(depth_, height, width, fill);
    PushCanvas(target_.get());
    return *target_;
  }

  PixelType depth_ = PixelType::Rgb32;
  SkinFolder skin_;
  std::unique_ptr<Canvas> target_;

 private:
  std::int32_t savedBits_ = 32;
};

// Runs the action with every box answered at once; the text of the last
// box shown, or "" when none was.
template <class Action>
std::string LastBoxShownBy(Action&& action) {
  ClearScriptedAnswers();
  ScriptAnswers({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const int before = ScriptedAnswersLeft();
  action();
  const bool shown = ScriptedAnswersLeft() != before;
  ClearScriptedAnswers();
  return shown ? LastShownBox().text : std::string();
}

}  // namespace velto::test
