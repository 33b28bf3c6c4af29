// Icons: the table, the size classes and drawing in the three sizes.
#include "gui/skin/Icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/LayoutTestSupport.h"

namespace velto {
namespace {

// The letters of the three sizes of one icon row.
struct IconLook {
  // The letters are colours: the same letter that WriteBmp puts into the bitmap is the one
  // PictureRows is expected to read back from the canvas.
  char small, medium, large;
};

// A mask row (black with a white top-left pixel in each size) and one row
// per look, the sizes in their places and black around them.
std::vector<std::string> IconRows(const std::vector<IconLook>& looks) {
  // Each call of addRow appends 16 lines of 36 pixels: columns 0 to 7 hold the small icon, 8 to 19
  // the medium one and 20 to 35 the large one. The small and medium icons are top-aligned, with
  // black below them. Two looks therefore give 16 * (1 + 2) = 48 lines.
  std::vector<std::string> rows;
  auto addRow = [&](char small, char medium, char large) {
    for (std::int32_t y = 0; y < 16; ++y) {
      std::string row(36, '.');
      for (std::int32_t x = 0; x < 36; ++x) {
        if (x < 8 && y < 8) row[x] = small;
        if (x >= 8 && x < 20 && y < 12) row[x] = medium;
        if (x >= 20) row[x] = large;
      }
      rows.push_back(row);
    }
  };
  addRow('.', '.', '.');
  // The mask row has to be in place before its first line can be marked. 0, 8 and 20 are the left
  // columns of the three sizes.
  for (const std::int32_t x : {0, 8, 20}) rows[0][x] = 'W';
  for (const IconLook& look : looks) addRow(look.small, look.medium, look.large);
  return rows;
}

// The expected picture: a square of the letter at (y, x) whose top-left
// pixel lets the background show.
std::vector<std::string> Square(std::int32_t canvasSize, std::int32_t y, std::int32_t x,
                                std::int32_t size, char letter) {
  std::vector<std::string> rows(canvasSize, std::string(canvasSize, 'g'));
  for (std::int32_t r = 0; r < size; ++r) {
    for (std::int32_t c = 0; c < size; ++c) {
      // r + c is 0 just at the corner, which keeps the 'g' of the grey canvas and so matches the
      // white mask pixel.
      if (r + c > 0) rows[y + r][x + c] = letter;
    }
  }
  return rows;
}

// The icon table is shared by all tests in the process, so it is emptied on both sides of each
// test. Without that, checks for a fixed entry such as IconTable()[0] would depend on which tests
// ran before.
class Icons : public test::SkinDrawingTest {
 protected:
  void SetUp() override {
    SkinDrawingTest::SetUp();
    ClearIconTable();
  }
  void TearDown() override {
    ClearIconTable();
    SkinDrawingTest::TearDown();
  }

  // Writes the bitmap first, because LoadIcon reads it back by name. The result points into the
  // icon table, so it is not the caller's to free and is of no use after ClearIconTable.
  IconPicture* Load(const std::string& name, const std::vector<std::string>& rows, FourCC code = 0) {
    WriteBmp(name, rows);
    return LoadIcon(("@AF\\" + name).c_str(), code);
  }
};

TEST_F(Icons, LoadingFillsTheTableInOrder) {
  IconPicture* first = Load("IconA.Bmp", IconRows({{'R', 'G', 'B'}}), MakeCode("ALFT"));
  ASSERT_EQ(first, &IconTable()[0]);
  EXPECT_EQ(first->picture.bitmap->header.tag, kIconTag);
  EXPECT_EQ(first->picture.bitmap->header.id, static_cast<std::int32_t>(MakeCode("ALFT")));
  EXPECT_EQ(first->picture.maskKind, kMaskBinary);
  EXPECT_EQ(first->sizeClass, 0);

  std::vector<std::string> opaque = IconRows({{'R', 'G', 'B'}});
  // Blacking out the first line removes the three white pixels, so the mask row is still there but
  // entirely black, which is a mask kind of its own.
  opaque[0] = std::string(36, '.');
  EXPECT_EQ(Load("IconB.Bmp", opaque)->picture.maskKind, kMaskBlack);
  EXPECT_EQ(Load("IconC.Bmp", std::vector<std::string>(16, std::string(36, 'R'))),
            &IconTable()[2]);
  EXPECT_EQ(IconTable()[2].picture.maskKind, kMaskNone);  // one row: no mask

  std::string message = test::LastBoxShownBy([] { EXPECT_EQ(LoadIcon("@AF\\Nope.Bmp", 0), nullptr); });
  EXPECT_EQ(message, "Couldn't open bitmap 'Nope'");

  // Entries 0 to 2 are taken, and the failed load above must not have used one up, or this loop
  // would run out early. Loading the same file again takes a new entry each time.
  for (std::int32_t i = 3; i < kIconTableSize; ++i) ASSERT_NE(LoadIcon("@AF\\IconA.Bmp", 0), nullptr);
  EXPECT_EQ(LoadIcon("@AF\\IconA.Bmp", 0), nullptr);  // the table is full
  ClearIconTable();
  EXPECT_FALSE(IconTable()[0].picture.bitmap);
}

TEST_F(Icons, SizeClasses) {
  // No bitmap is loaded here: choosing a size touches the size class alone.
  IconPicture icon;
  const struct {
    // The result is the largest of 8, 12 and 16 that does not exceed the request, so 15 gives 12.
    // Requests below 8, even negative ones, still give 8, and 40 stops at 16.
    std::int32_t pixels, result, sizeClass;
  } cases[] = {{15, 12, 1}, {16, 16, 2}, {11, 8, 0}, {12, 12, 1}, {40, 16, 2}, {-3, 8, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SetIconSize(icon, c.pixels), c.result) << c.pixels;
    EXPECT_EQ(icon.sizeClass, c.sizeClass);
    EXPECT_EQ(IconHeight(icon), c.result);
    EXPECT_EQ(IconWidth(icon), c.result);
  }
  EXPECT_EQ(SizeClassHeight(0), 8);
  EXPECT_EQ(SizeClassWidth(1), 12);
  EXPECT_EQ(SizeClassHeight(2), 16);
  EXPECT_EQ(SizeClassHeight(3), 0);
  // An icon with a class out of range is measured as the largest size, whereas SizeClassHeight
  // answers 0 for such a class.
  icon.sizeClass = 7;
  EXPECT_EQ(IconHeight(icon), 16);

  // SetIconSizeOf accepts any type with a sizeClass member, even a one-byte one.
  struct Field {
    std::uint8_t sizeClass = 0;
  } field;
  EXPECT_EQ(SetIconSizeOf(field, 13), 12);
  EXPECT_EQ(field.sizeClass, 1);
}

class IconDrawing : public Icons, public ::testing::WithParamInterface<PixelType> {
 protected:
  void SetUp() override {
    Icons::SetUp();
    UseDepth(GetParam());
  }
};

TEST_P(IconDrawing, EachClassDrawsItsSizeThroughTheMask) {
  // The wrap counts the bitmap's 16-pixel rows with the mask row included. These 48 lines make
  // three rows, so icon 3 becomes 0 and icon -2 becomes 1, which is why the last case expects 'C'.
  IconPicture* icon = Load("IconSizes.Bmp", IconRows({{'R', 'G', 'B'}, {'C', 'M', 'Y'}}));
  ASSERT_NE(icon, nullptr);
  const struct {
    std::int32_t pixels, n, y, x;
    char letter;
  } cases[] = {{8, 0, 1, 2, 'R'}, {12, 0, 2, 1, 'G'}, {16, 0, 0, 0, 'B'},
               {8, 1, 3, 3, 'C'}, {12, 1, 0, 4, 'M'}, {16, 1, 1, 1, 'Y'},
               {16, 3, 1, 1, 'B'},   // two icons: icon 3 wraps to icon 0
               {8, -2, 1, 1, 'C'}};  // negative numbers wrap too
  for (const auto& c : cases) {
    // A fresh grey canvas for each case keeps the previous icon out of the comparison. DrawIcon is
    // given no canvas and draws on this one.
    Canvas& canvas = Target(18, 18, MakeColour(132, 132, 132));
    const std::int32_t size = SetIconSize(*icon, c.pixels);
    DrawIcon(*icon, c.y, c.x, c.n);
    EXPECT_EQ(test::PictureRows(canvas), Square(18, c.y, c.x, size, c.letter))
        << test::DepthName(GetParam()) << " size " << size << " icon " << c.n;
  }
}

TEST_P(IconDrawing, IconsBeyondTheBitmapWrapOrDrawNothing) {
  // Three icon rows: icon 3 reaches row 4, outside the bitmap; icon 4 wraps
  // to icon 0.
  IconPicture* icon = Load("IconRows.Bmp", IconRows({{'R', 'R', 'R'}, {'C', 'C', 'C'}, {'M', 'M', 'M'}}));
  ASSERT_NE(icon, nullptr);
  SetIconSize(*icon, 8);
  Canvas& canvas = Target(18, 18, MakeColour(132, 132, 132));
  DrawIcon(*icon, 1, 1, 3);
  // The canvas is still plain grey, so the next draw can be checked on it without a new one.
  EXPECT_EQ(test::PictureRows(canvas), std::vector<std::string>(18, std::string(18, 'g')));
  DrawIcon(*icon, 1, 1, 4);
  EXPECT_EQ(test::PictureRows(canvas), Square(18, 1, 1, 8, 'R'));
}

TEST_P(IconDrawing, TheLargestSizeThatFitsIsCentred) {
  IconPicture* icon = Load("IconFit.Bmp", IconRows({{'R', 'G', 'B'}}));
  ASSERT_NE(icon, nullptr);
  // The shorter side picks the size, and half of what is left over moves the icon in. For the
  // third case 11 x 14 gives 8 pixels, at 2 + 3 / 2 = 3 and 2 + 6 / 2 = 5. In the last, (6 - 8) /
  // 2 = -1 moves it from 4 to 3, outside the rectangle.
  const struct {
    Rect rect;
    std::int32_t sizeClass, y, x;
    char letter;
  } cases[] = {{MakeRect(1, 0, 14, 20), 1, 2, 4, 'G'},   // 14 x 20: 12 pixels at (top + 1, left + 4)
               {MakeRect(0, 0, 18, 16), 2, 1, 0, 'B'},
               {MakeRect(2, 2, 11, 14), 0, 3, 5, 'R'},
               {MakeRect(4, 4, 6, 6), 0, 3, 3, 'R'}};    // smaller than the icon: rounded down
  for (const auto& c : cases) {
    Canvas& canvas = Target(18, 18, MakeColour(132, 132, 132));
    // The size class is set by this call, so no SetIconSize is needed before it.
    DrawIconInRect(*icon, c.rect, 0);
    EXPECT_EQ(icon->sizeClass, c.sizeClass);
    EXPECT_EQ(test::PictureRows(canvas), Square(18, c.y, c.x, SizeClassHeight(c.sizeClass), c.letter))
        << c.rect.height << "x" << c.rect.width;
  }
}

INSTANTIATE_TEST_SUITE_P(AllDepths, IconDrawing, ::testing::ValuesIn(test::AllDepths()),
                         [](const auto& info) { return std::to_string(test::BitsOf(info.param)) + "bit"; });

TEST_F(Icons, BitmapsTooLowForAnIconDrawNothing) {
  // Eight lines are less than one 16-pixel row. The file still loads, but there is no whole icon
  // in it to draw.
  IconPicture* icon = Load("IconLow.Bmp", std::vector<std::string>(8, std::string(36, 'R')));
  ASSERT_NE(icon, nullptr);
  Canvas& canvas = Target(4, 4, MakeColour(132, 132, 132));
  DrawIcon(*icon, 0, 0, 0);
  DrawIcon(IconTable()[5], 0, 0, 0);  // no bitmap
  EXPECT_EQ(test::PictureRows(canvas), std::vector<std::string>(4, "gggg"));
}

}  // namespace
}  // namespace velto
