#pragma once
// Helpers of the drawing tests: a known palette, pictures of canvases as
// text (one character a pixel) and a fixture that sets the drawing state up.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/KernelSeam.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"

namespace velto::test {

// Colours that survive every depth: their 15-bit form widens back to them,
// and the test palette holds each of them (and the complement pairs).
inline const std::map<char, ColourWord>& Legend() {
  static const std::map<char, ColourWord> legend{
      {'.', kBlack},
      {'W', kWhite},
      {'R', kRed},
      {'C', kCyan},
      {'G', kGreen},
      {'M', kMagenta},
      {'B', kBlue},
      {'Y', kYellow},
      {'g', MakeColour(132, 132, 132)},
      {'h', MakeColour(123, 123, 123)},
      {'d', MakeColour(48, 48, 48)},     // black dimmed towards (96, 96, 96)
      {'D', MakeColour(175, 175, 175)},  // white dimmed
      {'r', MakeColour(175, 48, 48)},    // red dimmed
      {'s', MakeColour(66, 66, 66)},
      {'t', MakeColour(198, 198, 198)},
  };
  return legend;
}

inline void InstallTestPalette() {
  auto& palette = Palette();
  // Filler entries far from every legend colour.
  for (std::int32_t i = 0; i < 256; ++i) palette[i] = MakeColour(i, 20, 230);
  std::int32_t index = 0;
  for (const auto& [letter, colour] : Legend()) palette[index++] = colour;
  BuildPaletteTables();
}

// Sets up the pool, the context, the colours and a quiet error threshold.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedThreshold_ = ErrorTreshold;
    ErrorTreshold = 1000;  // reports are logged, never shown as boxes
    InitRegionPool(8192);
    ResetDrawingContext();
    InterfaceColours() = ColourSettings{};
    InitStandardColours();
    static const bool paletteReady = (InstallTestPalette(), true);
    (void)paletteReady;
  }

  void TearDown() override {
    ResetDrawingContext();
    GuiIsUp = 0;
    ErrorTreshold = savedThreshold_;
  }

 private:
  std::int32_t savedThreshold_ = 1;
};

inline std::unique_ptr<Canvas> MakeCanvas(PixelType type, std::int32_t height,
                                          std::int32_t width, ColourWord fill = kBlack) {
  auto canvas = Canvas::Create(type, height, width);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) canvas->StoreRawPixel(y, x, canvas->PixelOf(fill));
  }
  return canvas;
}

// The canvas as rows of legend letters ('?' for a pixel of another colour).
inline std::vector<std::string> PictureRows(const Canvas& canvas) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    std::string row;
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      char letter = '?';
      for (const auto& [l, colour] : Legend()) {
        if (canvas.PixelOf(colour) == canvas.RawPixel(y, x)) {
          letter = l;
          break;
        }
      }
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}

// A canvas painted from rows of legend letters.
inline std::unique_ptr<Canvas> CanvasFrom(PixelType type, const std::vector<std::string>& rows) {
  auto canvas = Canvas::Create(type, static_cast<std::int32_t>(rows.size()),
                               static_cast<std::int32_t>(rows.front().size()));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      canvas->StoreRawPixel(static_cast<std::int32_t>(y), static_cast<std::int32_t>(x),
                            canvas->PixelOf(Legend().at(rows[y][x])));
    }
  }
  return canvas;
}

inline const std::vector<PixelType>& AllDepths() {
  static const std::vector<PixelType> depths{PixelType::Index8, PixelType::Rgb15,
                                             PixelType::Rgb32};
  return depths;
}

inline std::string DepthName(PixelType type) {
  switch (type) {
    case PixelType::Index8: return "8-bit";
    case PixelType::Rgb15: return "16-bit";
    default: return "32-bit";
  }
}

}  // namespace velto::test
