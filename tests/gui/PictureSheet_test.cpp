// Picture sheets: field lines, lookups, drawing frames around fields and
// clicks on fields.
#include "gui/skin/PictureSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/events/InputEvent.h"
#include "gui/KernelSeam.h"
#include "gui/LayoutTestSupport.h"

namespace velto {
namespace {

// Two frames of 4 x 6: a cyan block and a magenta block on red, then the
// same places dark and grey on yellow.
const std::vector<std::string> kSheetRows{
    "RRRRRR", "RCCRRR", "RCCRMM", "RRRRMM",  // frame 0
    "YYYYYY", "YddYYY", "YddYss", "YYYYss",  // frame 1
};

constexpr std::uint32_t kAb = 0x6162;  // "ab"
constexpr std::uint32_t kMm = 0x6D6D;  // "mm"

class Sheets : public test::SkinDrawingTest {
 protected:
  void TearDown() override {
    FreeSheet(sheet);
    SkinDrawingTest::TearDown();
  }

  void Load(const std::vector<std::string>& lines) {
    WriteBmp("Panel.Bmp", kSheetRows);
    WriteText("Panel.Set", lines);
    EXPECT_EQ(LoadSheet(sheet, "@AF\\Panel.Bmp", false, 2), 0);
  }

  PictureSheet sheet;
};

TEST_F(Sheets, FieldLinesGiveCodesRectanglesColoursAndNumbers) {
  Load({"field'ab':rect=1,1,2,2;",
        "FIELD 'mm' : rect = 4 , 2 , 2 , 2 ; forecolor=255,0,0; xinfo=42 ; backcolor=Texture3;",
        "field'l_vu':rect=10,20,30,40;",
        "a line of something else",
        "field'xx:rect=1,1,1,1;",       // no closing quote
        "field'yy'rect=1,1,1,1;",       // no ":rect="
        "field'zz':rect=0,0,1,1;size=5;xinfo=7;"});
  ASSERT_TRUE(sheet.picture.bitmap);
  EXPECT_EQ(sheet.picture.frameHeight, 4);
  ASSERT_EQ(sheet.fieldCount, 4);

  const SheetField& ab = sheet.fields[0];
  EXPECT_EQ(ab.code, kAb);
  EXPECT_EQ(ab.rect.top, 1);
  EXPECT_EQ(ab.rect.left, 1);
  EXPECT_EQ(ab.rect.height, 2);
  EXPECT_EQ(ab.rect.width, 2);
  EXPECT_EQ(ab.back, kCyan);  // the average of the field in the bitmap
  EXPECT_EQ(ab.fore, kBlack);  // cyan is light
  EXPECT_EQ(ab.xinfo, 0);

  const SheetField& mm = sheet.fields[1];
  EXPECT_EQ(mm.code, kMm);
  EXPECT_EQ(mm.rect.top, 2);
  EXPECT_EQ(mm.rect.left, 4);
  EXPECT_EQ(mm.fore, kRed);
  EXPECT_EQ(mm.back, TextureColour(3));
  EXPECT_EQ(mm.xinfo, 42);

  const SheetField& vu = sheet.fields[2];
  EXPECT_EQ(vu.code, MakeCode("l_vu"));
  EXPECT_EQ(vu.rect.top, 20);
  EXPECT_EQ(vu.rect.left, 10);
  EXPECT_EQ(vu.rect.height, 40);
  EXPECT_EQ(vu.rect.width, 30);
  EXPECT_EQ(vu.xinfo, 0);
  EXPECT_EQ(vu.back, kBlack);  // outside the bitmap: nothing to average
  EXPECT_EQ(vu.fore, kWhite);

  EXPECT_EQ(sheet.fields[3].code, 0x7A7Au);
  EXPECT_EQ(sheet.fields[3].xinfo, 7);  // the unknown item is passed over
}

TEST_F(Sheets, LookupsByCodeAndByIndex) {
  Load({"field'ab':rect=1,1,2,2;", "field'mm':rect=4,2,2,2;"});
  EXPECT_EQ(SheetFieldIndex(sheet, kMm), 1);
  EXPECT_EQ(SheetFieldIndex(sheet, MakeCode("none")), -1);
  EXPECT_EQ(SheetFieldIndex(sheet, 5), 5);  // whatever the sheet holds
  EXPECT_EQ(FindSheetField(sheet, 1), &sheet.fields[1]);
  EXPECT_EQ(FindSheetField(sheet, 5), nullptr);  // no field 5 was read

  Target(4, 6);
  SetSheetFieldColours(sheet, kAb);
  EXPECT_EQ(CurrentCanvas()->pen.fore, kBlack);
  EXPECT_EQ(CurrentCanvas()->pen.back, kCyan);
  SetSheetFieldColours(sheet, 9);  // names no field: nothing changes
  EXPECT_EQ(CurrentCanvas()->pen.back, kCyan);
}

TEST_F(Sheets, TooManyFieldsAreReportedAndTheRestIgnored) {
  std::vector<std::string> lines;
  for (int i = 0; i < 70; ++i) lines.push_back("field'xf" + std::to_string(100 + i) + "':rect=0,0,1,1;");
  const std::int32_t reports = KernelSeam::ErrorCount();
  Load(lines);
  EXPECT_EQ(sheet.fieldCount, kSheetFieldCapacity);
  EXPECT_EQ(KernelSeam::ErrorCount(), reports + 1);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 2849);
  EXPECT_EQ(KernelSeam::LastErrorLevel(), 1);
  // Of a name longer than four characters the last four stay.
  EXPECT_EQ(sheet.fields[0].code, MakeCode("f100"));
  EXPECT_EQ(sheet.fields[63].code, MakeCode("f163"));
}

class SheetDrawing : public Sheets, public ::testing::WithParamInterface<PixelType> {
 protected:
  void SetUp() override {
    Sheets::SetUp();
    UseDepth(GetParam());
    Load({"field'ab':rect=1,1,2,2;", "field'mm':rect=4,2,2,2;"});
  }
};

TEST_P(SheetDrawing, FramesAroundTheListedFields) {
  const struct {
    std::int32_t frame;
    std::vector<std::uint32_t> codes;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {}, {"WRRRRRRW", "WRCCRRRW", "WRCCRMMW", "WRRRRMMW", "WWWWWWWW"}},
      {1, {kAb}, {"WYYYYYYW", "WYWWYYYW", "WYWWYssW", "WYYYYssW", "WWWWWWWW"}},
      {0, {kAb, 0, kMm}, {"WRRRRRRW", "WRWWRRRW", "WRWWRMMW", "WRRRRMMW", "WWWWWWWW"}},  // 0 ends the list
      {1, {MakeCode("none"), 1}, {"WYYYYYYW", "WYddYYYW", "WYddYWWW", "WYYYYWWW", "WWWWWWWW"}},
  };
  for (const auto& c : cases) {
    Canvas& canvas = Target(5, 8, kWhite);
    DrawSheetFields(sheet, c.frame, 0, 1, std::span<const std::uint32_t>(c.codes));
    EXPECT_EQ(test::PictureRows(canvas), c.expected) << test::DepthName(GetParam()) << " frame " << c.frame;
  }

  Canvas& canvas = Target(5, 8, kWhite);
  DrawSheetBackground(sheet, 0, 1, 0);
  EXPECT_EQ(test::PictureRows(canvas), (std::vector<std::string>{"WWWWWWWW", "RRRRRRWW", "RWWRRRWW",
                                                              "RWWRWWWW", "RRRRWWWW"}));
  DrawSheetField(sheet, kAb, 1, 2, 1);
  DrawSheetField(sheet, kMm, 0, 0, 6);
  EXPECT_EQ(test::PictureRows(canvas), (std::vector<std::string>{"WWWWWWMM", "RRRRRRMM", "RddRRRWW",
                                                              "RddRWWWW", "RRRRWWWW"}));
  DrawSheetPart(sheet, 5, 1, 1, 2, 4, 0, kMaskNone, 0);
  EXPECT_EQ(test::PictureRows(canvas)[4], "ddRRWWWW");
}

// An enlarged copy (the mixing desk's strips in an enlarged Sound Frame):
// every pixel a square of the factor, every field its rectangle times it.
TEST_P(SheetDrawing, AScaledCopyDrawsEachPixelAsASquare) {
  PictureSheet scaled;
  ASSERT_TRUE(ScalePictureSheet(sheet, 2, scaled));
  EXPECT_EQ(scaled.picture.frameHeight, 8);
  EXPECT_EQ(scaled.picture.frameWidth, 12);
  ASSERT_EQ(scaled.fieldCount, 2);
  const SheetField* mm = FindSheetField(scaled, kMm);
  ASSERT_NE(mm, nullptr);
  EXPECT_EQ(mm->rect.top, 4);
  EXPECT_EQ(mm->rect.left, 8);
  EXPECT_EQ(mm->rect.height, 4);
  EXPECT_EQ(mm->rect.width, 4);
  EXPECT_EQ(mm->back, FindSheetField(sheet, kMm)->back);
  Canvas& canvas = Target(4, 4, kWhite);
  DrawSheetField(scaled, kAb, 1, 0, 0);  // the second frame's "dd" field
  EXPECT_EQ(test::PictureRows(canvas), (std::vector<std::string>{"dddd", "dddd", "dddd", "dddd"}));
  EXPECT_FALSE(ScalePictureSheet(sheet, 0, scaled));
  EXPECT_EQ(scaled.fieldCount, 0) << "a refused copy is left empty";
  FreeSheet(scaled);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, SheetDrawing, ::testing::ValuesIn(test::AllDepths()),
                         [](const auto& info) { return std::to_string(test::BitsOf(info.param)) + "bit"; });

TEST_F(Sheets, AMaskedSheetKeepsItsFramesBelowTheMaskRow) {
  // Field rectangles are bitmap coordinates of the first frame, which lies
  // below the mask row: the frame around them is taken from there too.
  WriteBmp("Masked.Bmp", {"....", "....", "RRRR", "RCRR", "YYYY", "YdYY"});
  WriteText("Masked.Set", {"field'ab':rect=1,3,1,1;"});
  EXPECT_EQ(LoadSheet(sheet, "@AF\\Masked.Bmp", true, 2), 0);
  ASSERT_EQ(sheet.fieldCount, 1);
  EXPECT_EQ(sheet.fields[0].back, kCyan);
  Canvas& canvas = Target(2, 4, kWhite);
  DrawSheetFields(sheet, 1, 0, 0, {kAb});
  EXPECT_EQ(test::PictureRows(canvas), (std::vector<std::string>{"YYYY", "YWYY"}));
  DrawSheetField(sheet, kAb, 1, 1, 1);
  EXPECT_EQ(test::PictureRows(canvas), (std::vector<std::string>{"YYYY", "YdYY"}));
}

TEST_F(Sheets, ClicksOnFields) {
  Load({"field'sl_0':rect=0,0,2,1;", "field'sl_1':rect=2,0,2,1;", "field'sl_2':rect=4,0,2,1;"});
  const struct {
    FourCC subKind;
    std::int16_t y, x;
    std::int32_t clicked;
  } cases[] = {{kLeftClick, 0, 3, 1}, {kRightClick, 0, 5, 2}, {kLeftClick, 0, 0, 0},
               {kLeftClick, 1, 3, -1}, {kMove, 0, 3, -1}, {kLeftClick, 0, 6, -1}};
  for (const auto& c : cases) {
    CurrentEvent = InputEvent{};
    CurrentEvent.kind = kMouse;
    CurrentEvent.subKind = c.subKind;
    CurrentEvent.mouse.marker = kLocalMarker;
    CurrentEvent.mouse.localY = c.y;
    CurrentEvent.mouse.localX = c.x;
    CurrentEvent.mouse.globalY = 100;  // only the local position counts
    CurrentEvent.mouse.globalX = 100;
    EXPECT_EQ(ClickedSheetField(sheet, MakeCode("sl_0"), 3), c.clicked) << c.y << "," << c.x;
  }
  EXPECT_EQ(IsClickOnSheetField(sheet, MakeCode("none")), 0);
  CurrentEvent = InputEvent{};
}

TEST_F(Sheets, MissingFilesLeaveTheSheetEmpty) {
  Load({"field'ab':rect=1,1,2,2;"});
  ASSERT_EQ(sheet.fieldCount, 1);
  // Loading again frees what the sheet held; without its text file the
  // sheet has a bitmap but no fields.
  WriteBmp("Bare.Bmp", kSheetRows);
  EXPECT_EQ(LoadSheet(sheet, "@AF\\Bare.Bmp", false, 2), 0);
  EXPECT_TRUE(sheet.picture.bitmap);
  EXPECT_EQ(sheet.fieldCount, 0);

  const std::string message =
      test::LastBoxShownBy([&] { EXPECT_EQ(LoadSheet(sheet, "@AF\\Gone.Bmp", false, 2), 0); });
  EXPECT_EQ(message, "Couldn't open bitmap 'Gone'");
  EXPECT_FALSE(sheet.picture.bitmap);
  EXPECT_EQ(sheet.fieldCount, 0);

  Target(2, 2, kWhite);
  DrawSheetBackground(sheet, 0, 0, 0);
  DrawSheetField(sheet, 0, 0, 0, 0);
  EXPECT_EQ(test::PictureRows(*target_), (std::vector<std::string>{"WW", "WW"}));
}

}  // namespace
}  // namespace velto
