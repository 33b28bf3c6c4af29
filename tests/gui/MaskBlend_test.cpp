/*
 * Holds the masked blend of 32-bit pixels to its per-channel formula at three levels. Random rows
 * compare two row functions with MaskBlendRow32Plain, a fixed row takes the chosen function
 * through every mask value, and a canvas copy goes through CopyRectMasked with mask and picture in
 * one source. The random generators have fixed seeds, so a failing round comes back on the next
 * run.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/canvas/MaskBlend.h"

namespace velto {
namespace {

using Bytes = std::vector<std::uint8_t>;
using RowBlend = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::int32_t);

// Bytes that hit the blend's edges often: 0, 1, 254 and 255, and any other.
Bytes RandomBytes(std::mt19937& random, std::size_t count) {
  static constexpr std::uint8_t kEdges[] = {0, 1, 254, 255};
  Bytes bytes(count);
  for (auto& byte : bytes) {
    // One draw serves three choices: its remainder by 3 decides whether an edge value is used,
    // bits 8 and 9 pick which one, and otherwise bits 16 to 23 become the byte.
    const std::uint32_t pick = random();
    byte = static_cast<std::uint8_t>(pick % 3 == 0 ? kEdges[(pick >> 8) % 4] : pick >> 16);
  }
  return bytes;
}

// Every vector variant equals the per-channel formula, for every length
// (whole vectors and tails) and every misalignment of the rows.
TEST(MaskBlendTest, VectorRowsMatchThePixelFormula) {
  const std::pair<const char*, RowBlend> variants[] = {{"chosen", MaskBlendRow32},
                                                       {"baseline", MaskBlendRow32Baseline}};
  std::mt19937 random(26);
  for (const auto& [name, blend] : variants) {
    for (int round = 0; round < 300; ++round) {
      // Counts run from 0 to 69, so rows without a pixel and rows shorter than a vector come up
      // too.
      const auto count = static_cast<std::int32_t>(random() % 70);
      const std::size_t offset = random() % 4;
      // The extra offset bytes stand before the row and shift its start; the row ends exactly at
      // the last byte of the vector.
      const std::size_t bytes = 4 * static_cast<std::size_t>(count) + offset;
      const Bytes source = RandomBytes(random, bytes), mask = RandomBytes(random, bytes);
      // Declarators are initialised from left to right, so actual copies the random bytes and both
      // blends start from the same destination.
      Bytes expected = RandomBytes(random, bytes), actual = expected;
      MaskBlendRow32Plain(source.data() + offset, mask.data() + offset, expected.data() + offset,
                          count);
      blend(source.data() + offset, mask.data() + offset, actual.data() + offset, count);
      // Whole vectors are compared, so a write into the offset bytes before the row also fails.
      ASSERT_EQ(actual, expected) << name << ", " << count << " pixels, offset " << offset;
    }
  }
}

TEST(MaskBlendTest, EveryMaskValueAgainstTheFormula) {
  // All 256 mask values against extreme and middle colours, in one row.
  Bytes source, mask, destination;
  for (std::uint32_t k = 0; k < 256; ++k) {
    for (const auto& [s, d] : {std::pair{0, 255}, {255, 0}, {255, 255}, {17, 200}}) {
      // The middle channel swaps the two colours and the third takes the inverted mask, so a
      // mix-up of channels shows. The fourth bytes 9, 7 and 5 are not zero, so the zero expected
      // there has to be written by the blend.
      source.insert(source.end(), {std::uint8_t(s), std::uint8_t(d), std::uint8_t(s), 9});
      mask.insert(mask.end(), {std::uint8_t(k), std::uint8_t(k), std::uint8_t(255 - k), 7});
      destination.insert(destination.end(), {std::uint8_t(d), std::uint8_t(s), std::uint8_t(d), 5});
    }
  }
  // 256 mask values times 4 colour pairs give 1024 pixels.
  const auto count = static_cast<std::int32_t>(source.size() / 4);
  Bytes actual = destination;
  MaskBlendRow32(source.data(), mask.data(), actual.data(), count);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const std::uint32_t expected =
        i % 4 == 3 ? 0 : MaskBlendChannel(source[i], mask[i], destination[i]);
    ASSERT_EQ(actual[i], expected) << "byte " << i;
  }
}

ColourWord RandomColour(std::mt19937& random) {
  const auto channel = [&] { return static_cast<std::int32_t>(random() % 256); };
  return MakeColour(channel(), channel(), channel());
}

// A masked copy between canvases takes the vector rows; one inside a canvas
// keeps its pixel order. Both give the pixels of the formula.
class MaskedCopyTest : public test::GuiTest {};

TEST_F(MaskedCopyTest, CopiesBetweenCanvasesMatchThePixelFormula) {
  std::mt19937 random(1026);
  for (int round = 0; round < 20; ++round) {
    const auto height = static_cast<std::int32_t>(1 + random() % 6);
    const auto width = static_cast<std::int32_t>(1 + random() % 40);
    // The source is two pictures stacked: rows 0 to height - 1 serve as the mask, the rows below
    // them as the colours to copy.
    auto source = Canvas::Create(PixelType::Rgb32, 2 * height, width);
    auto destination = Canvas::Create(PixelType::Rgb32, height, width);
    for (std::int32_t y = 0; y < 2 * height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        source->SetPixel(y, x, RandomColour(random));
        if (y < height) {
          destination->SetPixel(y, x, RandomColour(random));
        }
      }
    }
    // The expected pixels are worked out before the copy, because the copy overwrites the
    // destination colours that the formula needs.
    std::vector<ColourWord> expected;
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const ColourWord s = source->ColourAt(height + y, x), k = source->ColourAt(y, x);
        const ColourWord d = destination->ColourAt(y, x);
        const auto channel = [&](auto of) {
          return static_cast<std::int32_t>(MaskBlendChannel(of(s), of(k), of(d)));
        };
        expected.push_back(MakeColour(channel(RedOf), channel(GreenOf), channel(BlueOf)));
      }
    }
    // The last argument leads from a picture row to its mask row. With height 3, destination row 1
    // takes its colours from source row 4 and its mask from row 4 - 3 = 1.
    destination->CopyRectMasked(*source, height, 0, height, width, 0, 0, kMaskRgb, -height);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        ASSERT_EQ(destination->ColourAt(y, x), expected[std::size_t(y) * width + x])
            << "round " << round << " at " << y << ", " << x;
      }
    }
  }
}

}  // namespace
}  // namespace velto
