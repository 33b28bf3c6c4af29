// Pictures: frames cut from a BMP file, drawn through their mask row, and
// level bars.
#include "gui/skin/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/skin/BmpFile.h"
#include "gui/GuiTestSupport.h"
#include "gui/SkinFolderTestSupport.h"
#include "kernel/OsTestSupport.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

// Pictures are written as letters, one per pixel, saved to a BMP file and loaded back through
// LoadPicture, with the text of any message box captured on the way. The tests then draw frames or
// bars onto a small pushed canvas and compare its pixels as letters again. The loaded picture, the
// current target canvas and the last message are shared through the fixture, and each load
// overwrites the message.
class Pictures : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ScreenMetrics.bitsPerPixel = 32;
  }

  // Saves the picture as "@AF\<name>.Bmp" and loads it as a picture.
  Outcome Load(const std::vector<std::string>& rows, const char* name, bool masked, std::int32_t frameRows,
               std::int32_t frameColumns) {
    auto canvas = test::CanvasFrom(PixelType::Rgb32, rows);
    const std::string path = std::string("@AF\\") + name + ".Bmp";
    EXPECT_EQ(SaveBitmapFile(*canvas, 0, 0, -1, -1, path.c_str()), Outcome::Done);
    Outcome result = Outcome::Failed;
    message = test::BoxShownBy(
        [&] { result = LoadPicture(path.c_str(), picture, 0, masked, frameRows, frameColumns); });
    return result;
  }

  // Assigning target destroys the canvas of the previous call, so a loop has to pop that canvas
  // before calling this again; otherwise the canvas stack would still refer to a destroyed one.
  Canvas& Target(std::int32_t height, std::int32_t width) {
    target = test::MakeCanvas(PixelType::Rgb32, height, width);
    PushCanvas(target.get());
    return *target;
  }

  Picture picture;
  std::unique_ptr<Canvas> target;
  std::string message;
  test::SkinFolder skin_;
};

TEST_F(Pictures, MaskedFramesDrawThroughTheMaskRow) {
  // The first row is the mask, leaving two image rows for two frame rows, so each frame is 1 high
  // and 4 / 2 = 2 wide. The mask lets the pixel under '.' through and holds back the one under
  // 'W', which is why frame (0, 1), "BY", draws as "B.".
  ASSERT_EQ(Load({".W.W", "RGBY", "CMgh"}, "Strip", true, 2, 2), Outcome::Done);
  EXPECT_EQ(picture.rows, 2);
  EXPECT_EQ(picture.columns, 2);
  EXPECT_EQ(picture.frameHeight, 1);
  EXPECT_EQ(picture.frameWidth, 2);
  EXPECT_EQ(picture.maskKind, kMaskBinary);
  EXPECT_EQ(picture.bitmap->header.tag, kPictureTag);

  // Row numbers outside the picture wrap round: with two rows, 2 draws row 0 and -1 draws row 1.
  const struct {
    std::int32_t row, column;
    const char* expected;
  } cases[] = {{0, 1, "B."}, {1, 0, "C."}, {2, 1, "B."}, {-1, 0, "C."}};
  for (const auto& c : cases) {
    Canvas& canvas = Target(1, 2);
    DrawPictureFrame(picture, c.row, c.column, 0, 0);
    EXPECT_EQ(test::PictureRows(canvas), std::vector<std::string>{c.expected}) << c.row << "," << c.column;
    PopCanvas();
  }
}

TEST_F(Pictures, UnmaskedFramesAndBadFrameCounts) {
  // Without a mask both pixel rows belong to frames, so two frame rows are again 1 high.
  ASSERT_EQ(Load({"RG", "BY"}, "Plain", false, 2, 1), Outcome::Done);
  EXPECT_EQ(picture.maskKind, kMaskNone);
  EXPECT_EQ(picture.frameHeight, 1);
  Canvas& canvas = Target(1, 2);
  DrawPictureFrame(picture, 1, 0, 0, 0);
  EXPECT_EQ(test::PictureRows(canvas), std::vector<std::string>{"BY"});

  Picture other;
  EXPECT_EQ(Load({"RG", "BY"}, "Zero1", false, 0, 1), Outcome::Failed);
  EXPECT_EQ(Load({"RG", "BY"}, "Zero2", false, 1, 0), Outcome::Failed);
  // Two pixel rows shared among three frames would give each a height of 2 / 3 = 0, which is
  // refused just like a count of zero.
  EXPECT_EQ(Load({"RG", "BY"}, "Zero3", false, 3, 1), Outcome::Failed);  // frames without rows
  EXPECT_EQ(Load({"RG", "BY"}, "Zero4", false, 300, 1), Outcome::Failed);
  // A bad frame count fails silently, whereas the missing file below brings up a box.
  EXPECT_EQ(message, "");
  // Starting from Done ensures that the Failed expected below comes from the call itself.
  Outcome result = Outcome::Done;
  message = test::BoxShownBy([&] { result = LoadPicture("@AF\\Gone.Bmp", other, 0, false, 1, 1); });
  EXPECT_EQ(result, Outcome::Failed);
  EXPECT_EQ(message, "Couldn't open bitmap 'Gone'");
}

TEST_F(Pictures, CopiesShareOneBitmap) {
  ASSERT_EQ(Load({"RG", "BY"}, "Shared", false, 2, 1), Outcome::Done);
  Picture copy;
  CopyPicture(picture, copy);
  EXPECT_EQ(copy.bitmap, picture.bitmap);
  EXPECT_EQ(copy.frameWidth, 2);
  // Freeing one picture clears only its own reference; the copy must still be able to draw from
  // the shared bitmap.
  FreePicture(picture);
  EXPECT_FALSE(picture.bitmap);
  Canvas& canvas = Target(1, 2);
  DrawPictureFrame(copy, 0, 0, 0, 0);
  EXPECT_EQ(test::PictureRows(canvas), std::vector<std::string>{"RG"});
  DrawPictureFrame(picture, 0, 0, 0, 0);  // no bitmap: nothing
}

TEST_F(Pictures, HorizontalBarTakesItsShareFromTheOnImage) {
  // Frame row 0, all R, is the unlit image and frame row 1, all G, the lit one.
  ASSERT_EQ(Load({std::string(40, 'R'), std::string(40, 'G')}, "Bar", false, 2, 1), Outcome::Done);
  const struct {
    float value;
    // A quarter of 40 columns lights 10, counted from the left. Values above 1 light the full
    // width, and negative ones light nothing; so does NaN, which fails every ordered comparison.
    std::int32_t lit;
  } cases[] = {{0.25f, 10}, {1.5f, 40}, {0.0f, 0}, {-2.0f, 0}, {std::nanf(""), 0}};
  for (const auto& c : cases) {
    Canvas& canvas = Target(1, 40);
    DrawPictureBarDefault(picture, c.value, 0, 0);
    const std::string expected = std::string(c.lit, 'G') + std::string(40 - c.lit, 'R');
    EXPECT_EQ(test::PictureRows(canvas), std::vector<std::string>{expected}) << c.value;
    PopCanvas();
  }
}

TEST_F(Pictures, UprightBarRisesFromTheBottom) {
  ASSERT_EQ(Load({"RR", "RR", "GG", "GG"}, "Meter", false, 2, 1), Outcome::Done);
  Canvas& canvas = Target(2, 2);
  // The unlit image starts at pixel row 0 and the lit one at row 2. Half of the two rows is one
  // lit row, placed at the bottom; a sideways fill would give "RG" in both rows instead.
  DrawPictureBar(picture, MakeRect(0, 0, 2, 2), MakeRect(2, 0, 2, 2), 0.5f, 0, 0);
  EXPECT_EQ(test::PictureRows(canvas), (std::vector<std::string>{"RR", "GG"}));
}

}  // namespace
}  // namespace velto
