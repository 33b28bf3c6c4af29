// The shipped skin's fonts read as text, not as letters set apart: within a
// word no gap is wider than a blank, and a blank stands out from the gaps
// inside the words beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DefaultSkinTestSupport.h"
#include "InkGaps.h"
#include "gui/fonts/Font.h"

namespace velto {
namespace {

using ShippedFontSpacing = test::DefaultSkinFontsTest;

std::string Shown(const std::vector<std::int32_t>& gaps) {
  std::string shown;
  for (const std::int32_t gap : gaps) shown += std::to_string(gap) + " ";
  return shown;
}

TEST_F(ShippedFontSpacing, LettersOfASmallWordStandOneColumnApart) {
  // Letters of the small font were set two or three columns apart; the
  // faint edge of a diagonal ("K", "y") may still leave two.
  for (const char* word : {"Sequence", "Kick", "Label", "Modus", "Length", "Player", "Volume"}) {
    const std::vector<std::int32_t> gaps = test::InkGaps(kSmallFont, word);
    ASSERT_FALSE(gaps.empty()) << word;
    std::int32_t sum = 0;
    for (const std::int32_t gap : gaps) sum += gap;
    EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()), 2) << word << ", gaps " << Shown(gaps);
    EXPECT_LE(5 * sum, 8 * static_cast<std::int32_t>(gaps.size())) << word << ", gaps " << Shown(gaps);
  }
}

TEST_F(ShippedFontSpacing, BlanksStandOutFromTheGapsInsideTheWords) {
  for (const FontSize font : {kSmallFont, kMediumFont, kLargeFont}) {
    for (const char* text : {"Key Label", "Default Length", "Velto 0.1 Linux", "Tempo 120.5 BPM"}) {
      EXPECT_TRUE(test::BlanksStandOut(font, text))
          << text << " in font " << font << ", gaps " << Shown(test::InkGaps(font, text));
    }
  }
}

}  // namespace
}  // namespace velto
