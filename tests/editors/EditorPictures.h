#pragma once
// The bench of the windows that stand in frames of their own or in the
// Sound Frame: the Sound Frame's bench, and a window's area of the screen
// saved under the build's pictures for people to look at and compared with
// its reference in tests/editors/reference (VELTO_UPDATE_REFERENCES=1
// writes the reference instead).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/SoundFrameFixture.h"

namespace velto::test {

class EditorWindowTest : public SoundFrameTest {
 protected:
  static void ExpectEditorPicture(const std::string& name, const Rect& area) {
    const std::vector<ColourWord> pixels = WindowPixels(area);
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/editors-" + name + ".bmp", area, pixels);
    const std::string reference = std::string(VELTO_TEST_SOURCE_DIR) + "/editors/reference/" + name + ".bmp";
    if (std::getenv("VELTO_UPDATE_REFERENCES") != nullptr) return WriteBmp32(reference, area, pixels);
    const std::vector<ColourWord> expected = ReadBmp32(reference, area);
    ASSERT_EQ(expected.size(), pixels.size()) << "no reference picture " << reference;
    std::int32_t differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << name << " differs from its reference in " << differing << " pixels";
  }
};

}  // namespace velto::test
