// The program's icon for the window: the mask band above the picture band
// becomes the alpha of each pixel (black opaque, white transparent).
#include <gtest/gtest.h>

#include <vector>

#include "gui/canvas/Canvas.h"
#include "gui/window/WindowIcon.h"

namespace velto {
namespace {

TEST(WindowIcon, TheMaskBandGivesTheAlphaOfThePictureBand) {
  auto canvas = Canvas::Create(PixelType::Rgb32, 2, 3);
  canvas->SetPixel(0, 0, MakeColour(0, 0, 0));
  canvas->SetPixel(0, 1, MakeColour(255, 255, 255));
  canvas->SetPixel(0, 2, MakeColour(128, 128, 128));
  canvas->SetPixel(1, 0, MakeColour(10, 20, 30));
  canvas->SetPixel(1, 1, MakeColour(40, 50, 60));
  canvas->SetPixel(1, 2, MakeColour(70, 80, 90));
  EXPECT_EQ(IconPixels(*canvas), (std::vector<std::uint32_t>{0xFF0A141Eu, 0x0028323Cu, 0x7F46505Au}));
}

TEST(WindowIcon, ABitmapWithoutTwoBandsGivesNoIcon) {
  EXPECT_TRUE(IconPixels(*Canvas::Create(PixelType::Rgb32, 1, 4)).empty());
}

}  // namespace
}  // namespace velto
