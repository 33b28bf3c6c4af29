// The lesson the build puts in the program folder holds together: every
// picture and sound it names is there, every picture, box and pointer move
// lies inside the 640 x 480 lesson area, its sounds are whole samples at the
// rate of its rate file, and it ends with its end step.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/lessons/LessonMedia.h"
#include "shell/lessons/LessonPlayer.h"
#include "shell/lessons/LessonScript.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

const fs::path kLessons = fs::path(VELTO_APP_DIR) / "Lessons";

std::vector<std::uint8_t> FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::int32_t LittleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                   static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

bool InsideArea(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  return y >= 0 && x >= 0 && height >= 0 && width >= 0 && y + height <= kLessonAreaHeight &&
         x + width <= kLessonAreaWidth;
}

class ShippedLesson : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ParseLesson(FileBytes(kLessons / "Welcome.Lsn"), script_)) << "the build makes " << kLessons;
  }
  LessonScript script_;
};

TEST_F(ShippedLesson, EveryStepFindsItsFileAndStaysInTheLessonArea) {
  // Without espeak-ng or sox the build makes the lesson without sound.
  const bool spoken = fs::exists(kLessons / "ASR.Bin");
  if (spoken) {
    const std::vector<std::uint8_t> rate = FileBytes(kLessons / "ASR.Bin");
    EXPECT_EQ(std::string(rate.begin(), rate.end()), "22050\n");
  }
  std::int32_t pictures = 0, sounds = 0;
  for (const LessonStep& step : script_.Steps()) {
    const fs::path file = kLessons / step.name.data();
    SCOPED_TRACE(std::to_string(step.time) + " ms: " + kLessonCommandNames[static_cast<std::size_t>(step.command)] +
                 " " + step.name.data());
    switch (step.command) {
      case LessonCommand::kShowPicture: {
        const std::vector<std::uint8_t> bmp = FileBytes(file);
        ASSERT_GE(bmp.size(), 54u);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_TRUE(InsideArea(step.y, step.x, LittleEndian32(bmp, 22), LittleEndian32(bmp, 18)));
        ++pictures;
        break;
      }
      case LessonCommand::kPlaySound:
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(fs::file_size(file) % 2, 0u) << "whole 16-bit samples";
        ++sounds;
        break;
      case LessonCommand::kMovePointer: EXPECT_TRUE(InsideArea(step.y, step.x, 0, 0)); break;
      case LessonCommand::kIndicateBox:
        EXPECT_TRUE(InsideArea(step.y, step.x, step.height, step.width));
        EXPECT_GT(step.height, 0);
        EXPECT_GT(step.width, 0);
        break;
      default: break;
    }
  }
  EXPECT_TRUE(IsFullPicture(script_.Steps().front())) << "the lesson begins with a whole screen";
  EXPECT_EQ(script_.Steps().back().command, LessonCommand::kEnd);
  EXPECT_GE(pictures, 3);
  if (spoken) {
    EXPECT_GT(sounds, 0);
  }
}

}  // namespace
}  // namespace velto
