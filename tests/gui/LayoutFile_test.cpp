// Layout files, their check against the bitmap, the built-in layouts, the
// lookup by id, text in layout boxes and the hooks of the object tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/FontTestSupport.h"
#include "gui/objects/IactorLayout.h"
#include "gui/KernelSeam.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/LayoutTestSupport.h"
#include "kernel/messages/Errors.h"

namespace velto {
namespace {

// A 1-state layout with borders 1 around a 2 x 2 centre, no mask.
const std::vector<std::string> kPlainRows{"RGBY", "CWMd", "gDrs", "tBhR"};

// Fixture for tests that write layout files into the temporary skin folder and read the result
// back from the layout table. A test writes first and loads second, because the table shows only
// what the last load found.
class LayoutFiles : public test::SkinDrawingTest {
 protected:
  void TearDown() override {
    // The table outlives a test, so it is emptied here before the base class restores the screen
    // depth and the rest of its state.
    FreeLayouts();
    SkinDrawingTest::TearDown();
  }

  void WriteLayout(std::int32_t id, const std::vector<std::string>& text,
                   const std::vector<std::string>& rows) const {
    // With empty rows only the settings file is written, and a bitmap already in the folder under
    // this id stays there.
    test::WriteLayoutFiles(skin_, id, text, rows);
  }

  // Loads the layouts with messages shown; returns the last box's text.
  std::string Load() {
    // A low threshold lets the loader's messages reach the message box, where their text can be
    // read; 1000 afterwards keeps later messages quiet.
    ErrorTreshold = 1;
    // Loading has to report Done even when a layout file is bad. One faulty layout costs only
    // itself and a message.
    std::string text = test::LastBoxShownBy([] { EXPECT_EQ(LoadLayouts(), Outcome::Done); });
    ErrorTreshold = 1000;
    return text;
  }
};

// The odd spellings are part of the test: "TopHeight" and " leftwidth =1" must both be read as 1,
// or the middle sizes below would not come out as 4 - 1 - 1 = 2.
TEST_F(LayoutFiles, ReadsEveryNameAndDefaultsTheRest) {
  WriteLayout(4,
              {"TopHeight=1", " leftwidth =1", "bottomheight=1", "rightwidth=1", "statecount=1",
               "leftmargin=6", "bottommargin=0", "backcolor=1,2,3", "forecolor1=4,5,6",
               "backcolor9=7,8,9", "forecolor8=10,11,12", "maskcounted=0", "unknown=5"},
              kPlainRows);
  EXPECT_EQ(Load(), "");
  const Layout& layout = LayoutTableEntry(4);
  ASSERT_TRUE(layout.bitmap);
  EXPECT_EQ(layout.bitmap->header.tag, kLayoutTag);
  // The header id is one above the layout's number: layout 4 carries 5.
  EXPECT_EQ(layout.bitmap->header.id, 5);
  // 4 bitmap rows divided by 1 state and no mask row.
  EXPECT_EQ(layout.stateHeight, 4);
  EXPECT_EQ(layout.middleHeight, 2);
  EXPECT_EQ(layout.middleWidth, 2);
  EXPECT_EQ(layout.topMargin, 1);  // not given: its border
  EXPECT_EQ(layout.leftMargin, 6);
  // A margin given as 0 stays 0 and is not taken for a missing one, which would give the border's
  // 1.
  EXPECT_EQ(layout.bottomMargin, 0);
  EXPECT_EQ(layout.rightMargin, 1);
  // "backcolor" alone and followed by 9 both set state 0; the later line wins.
  EXPECT_EQ(layout.backColours[0], MakeColour(7, 8, 9));
  // Colour numbers in the file count from 1 and the array from 0, so forecolor1 is state 0 and
  // forecolor8 is state 7. State 7 keeps its colour although the layout has a single state.
  EXPECT_EQ(layout.foreColours[0], MakeColour(4, 5, 6));
  EXPECT_EQ(layout.foreColours[7], MakeColour(10, 11, 12));
  EXPECT_EQ(layout.partMasks, (std::array<FourCC, kLayoutPartCount>{}));
  // The lookup takes a pointer to the id. The temporary array lives until the end of the full
  // expression, long enough for the call.
  EXPECT_EQ(&GetLayout(std::array<std::int32_t, 1>{4}.data()), &layout);
}

TEST_F(LayoutFiles, MissingColoursComeFromTheCentreOfEachState) {
  // State 0 averages to 200, state 1 to 100: black text, then white text.
  const std::vector<std::string> rows{"...", ".t.", "...", "...", ".s.", "..."};
  // Six rows for 2 states make each state 3 high, and borders of 1 leave one centre pixel: row 1
  // ('t') for state 0 and row 4 ('s') for state 1. The '.' pixels around them are border and must
  // not enter the average.
  WriteLayout(2, {"topheight=1", "bottomheight=1", "leftwidth=1", "rightwidth=1", "statecount=2"},
              rows);
  EXPECT_EQ(Load(), "");
  const Layout& layout = LayoutTableEntry(2);
  EXPECT_EQ(layout.backColours[0], MakeColour(198, 198, 198));
  EXPECT_EQ(layout.foreColours[0], kBlack);
  EXPECT_EQ(layout.backColours[1], MakeColour(66, 66, 66));
  EXPECT_EQ(layout.foreColours[1], kWhite);
  EXPECT_EQ(layout.backColours[2], kColourNotGiven);  // beyond the states
}

TEST_F(LayoutFiles, BadFilesFallBackWithTheirMessage) {
  const std::vector<std::string> borders{"topheight=1", "bottomheight=1", "leftwidth=1",
                                         "rightwidth=1"};
  // Adds lines to valid borders, so that only the added settings can be at fault.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> text = borders;
    text.insert(text.end(), more.begin(), more.end());
    return text;
  };
  // The height cases by number: 4 rows do not divide by 3 states, 3 rows do not divide by 1 state
  // plus 1 mask, and a top border of 9 exceeds 2 rows. The value 99999999999 does not fit 32 bits
  // and must be refused, not wrapped into a small border.
  const struct {
    std::vector<std::string> text;
    std::vector<std::string> rows;
    // Width faults share the message about heights: left 3 + right 3 = 6 does not fit 4 columns.
    const char* message;
  } cases[] = {
      {with({"statecount=1", "maskcount=2"}), kPlainRows, "Error : Layout7 : maskcount not ok"},
      {with({"statecount=1", "maskcount=-1"}), kPlainRows, "Error : Layout7 : maskcount not ok"},
      {with({"statecount=1", "maskcount=300"}), kPlainRows, "Error : Layout7 : maskcount not ok"},
      {with({}), kPlainRows, "Error : Layout7 has no states"},
      {with({"statecount=-3"}), kPlainRows, "Error : Layout7 has no states"},
      {with({"statecount=3"}), kPlainRows, "Error : Layout7' heights are not correct"},
      {with({"statecount=1", "maskcount=1"}), {"RGB", "CWM", "gDr"}, "Error : Layout7' heights are not correct"},
      // Borders that do not fit the bitmap, or negative ones, would draw
      // parts from the neighbouring states.
      {{"topheight=9", "statecount=1"}, {"RGBY", "CWMd"}, "Error : Layout7' heights are not correct"},
      {{"topheight=-2", "bottomheight=0", "statecount=1"}, kPlainRows,
       "Error : Layout7' heights are not correct"},
      {{"leftwidth=3", "rightwidth=3", "statecount=1"}, kPlainRows,
       "Error : Layout7' heights are not correct"},
      {{"topheight=99999999999", "statecount=1"}, kPlainRows, "Error : Layout7' heights are not correct"},
      {with({"statecount=1"}), {}, "Couldn't open bitmap 'Layout7'"},
  };
  for (const auto& c : cases) {
    // The last case writes no bitmap and expects a failed open, so the one left by the case before
    // has to go. The table is loaded again for each case without being freed in between.
    std::filesystem::remove(skin_.path() / "Layout7.Bmp");
    WriteLayout(7, c.text, c.rows);
    EXPECT_EQ(Load(), c.message) << c.text.back();
    EXPECT_FALSE(LayoutTableEntry(7).bitmap);
    const std::int32_t id = 7;
    // A refused layout leaves its entry empty, and the lookup then gives built-in layout 1, so a
    // caller still gets a layout to draw.
    EXPECT_EQ(&GetLayout(&id), &BuiltInLayout(1));
  }
}

// A skin leaves out the layouts it keeps as they are: a bitmap without its
// settings file is no layout, and its absence is no fault worth a word.
TEST_F(LayoutFiles, ABitmapWithoutItsSettingsFileIsNoLayout) {
  WriteLayout(3, {"statecount=1"}, {"R"});
  // Both files are written first and the settings removed, which leaves only the bitmap.
  std::filesystem::remove(skin_.path() / "Layout3.Set");
  EXPECT_EQ(Load(), "");
  EXPECT_FALSE(LayoutTableEntry(3).bitmap);
}

TEST_F(LayoutFiles, LookupFallsBackToTheBuiltInLayouts) {
  // No borders are given, so they are 0 and the single pixel is all centre.
  WriteLayout(0, {"statecount=1"}, {"R"});
  EXPECT_EQ(Load(), "");
  const struct {
    std::int32_t id;
    const Layout* expected;
  } cases[] = {{0, &LayoutTableEntry(0)}, {-1, &BuiltInLayout(0)}, {-2, &BuiltInLayout(1)},
               {1, &BuiltInLayout(1)},     {99, &BuiltInLayout(1)}, {100, &BuiltInLayout(1)},
               {-3, &BuiltInLayout(1)}};
  // Addresses are compared, not contents: -1 and -2 name the built-in layouts 0 and 1, and an id
  // without a loaded layout ends at built-in 1.
  for (const auto& c : cases) EXPECT_EQ(&GetLayout(&c.id), c.expected) << c.id;
  EXPECT_EQ(&GetLayout(nullptr), &BuiltInLayout(1));

  // The variable is read at every call.
  std::int32_t setting = 0;
  // A holder of this pointer changes its layout by writing to the variable, with no further call
  // to announce it.
  const std::int32_t* reference = &setting;
  EXPECT_EQ(&GetLayout(reference), &LayoutTableEntry(0));
  setting = -1;
  EXPECT_EQ(&GetLayout(reference), &BuiltInLayout(0));

  // Freeing empties the entries, but the objects stay, so the lookup below still returns a valid
  // reference to a layout without a bitmap. TearDown frees a second time, which has to be
  // harmless.
  FreeLayouts();
  EXPECT_FALSE(LayoutTableEntry(0).bitmap);
  EXPECT_FALSE(BuiltInLayout(0).bitmap);
  EXPECT_TRUE(BuiltInLayout(1).corners[kCornerTopLeft].IsEmpty());
  setting = 0;
  EXPECT_EQ(&GetLayout(reference), &BuiltInLayout(1));
}

TEST_F(LayoutFiles, BuiltInLayouts) {
  // The test writes no files; loading makes these two layouts by itself.
  ASSERT_EQ(Load(), "");
  const Layout& grey = BuiltInLayout(0);
  ASSERT_TRUE(grey.bitmap);
  EXPECT_EQ(grey.bitmap->canvas->Height(), 16);
  EXPECT_EQ(grey.bitmap->canvas->Width(), 16);
  EXPECT_EQ(grey.bitmap->header.tag, kLayoutTag);
  EXPECT_EQ(grey.stateCount, 1);
  EXPECT_EQ(grey.backColours[0], kGrey);
  EXPECT_EQ(grey.foreColours[0], kBlack);
  EXPECT_EQ(grey.bitmap->canvas->ColourAt(8, 8), kGrey);

  const Layout& box = BuiltInLayout(1);
  ASSERT_TRUE(box.bitmap);
  // 12 rows for each of 4 states and 1 mask row: 5 x 12 = 60.
  EXPECT_EQ(box.bitmap->canvas->Height(), 60);
  EXPECT_EQ(box.bitmap->canvas->Width(), 12);
  EXPECT_EQ(box.stateHeight, 12);
  EXPECT_EQ(box.middleHeight, 8);
  EXPECT_EQ(box.middleWidth, 8);
  EXPECT_EQ(box.stateCount, 4);
  EXPECT_EQ(box.maskCount, 1);
  EXPECT_EQ(box.topMargin, 2);
  EXPECT_EQ(box.rightMargin, 2);
  // A corner mask holds white and black pixels, hence binary. The other parts are black
  // throughout, so they are drawn opaque.
  for (const LayoutPart corner : {kPartTopLeft, kPartTopRight, kPartBottomLeft, kPartBottomRight}) {
    EXPECT_EQ(box.partMasks[corner], kMaskBinary);
  }
  for (const LayoutPart part : {kPartTop, kPartBottom, kPartLeft, kPartRight, kPartCentre}) {
    EXPECT_EQ(box.partMasks[part], kMaskBlack);
  }
  // Corner pixels of the 12 x 12 mask, in the order top left, top right, bottom left, bottom
  // right.
  const std::int32_t cornerY[] = {0, 0, 11, 11}, cornerX[] = {0, 11, 0, 11};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(box.corners[i].Count(), 1);
    EXPECT_EQ(box.corners[i].Bounds().height, 1);
    EXPECT_EQ(box.corners[i].Bounds().width, 1);
    EXPECT_TRUE(box.corners[i].PointInRegion(cornerY[i], cornerX[i])) << i;
  }
  EXPECT_EQ(box.backColours[0], kLightGrey);
  EXPECT_EQ(box.backColours[1], kLightGrey);
  EXPECT_EQ(box.backColours[2], kGrey);
  EXPECT_EQ(box.backColours[3], kGrey);
  // State 0 raised (light top-left), state 1 pressed (dark top-left).
  const Canvas& bitmap = *box.bitmap->canvas;
  // The mask takes rows 0 to 11, so state 0 starts at row 12 and state 1 at row 24. Row 13 and row
  // 25 are each state's second row, and (18, 6) lies in the centre of state 0.
  EXPECT_EQ(bitmap.ColourAt(13, 1), MakeColour(204, 204, 204));
  EXPECT_EQ(bitmap.ColourAt(25, 1), MakeColour(128, 128, 128));
  EXPECT_EQ(bitmap.ColourAt(18, 6), kLightGrey);

  // The 3D box drawn larger: the corner pixels keep the background.
  Canvas& canvas = Target(20, 30, kRed);
  DrawLayout(box, 0, 0, 0, 20, 30);
  EXPECT_EQ(canvas.ColourAt(0, 0), kRed);
  EXPECT_EQ(canvas.ColourAt(19, 29), kRed);
  EXPECT_EQ(canvas.ColourAt(10, 15), kLightGrey);
}

TEST_F(LayoutFiles, WithoutRoomForTheBuiltInLayoutsLoadingFails) {
  // The base class puts the saved depth back in TearDown.
  ScreenMetrics.bitsPerPixel = 24;  // a depth no bitmap can have
  ErrorTreshold = 1;
  // Load() cannot be used here because it expects Done. Unlike a bad layout file, a missing
  // built-in layout fails the whole load.
  const std::string text = test::LastBoxShownBy([] { EXPECT_EQ(LoadLayouts(), Outcome::Failed); });
  EXPECT_EQ(text, "Error : Couldn't make a default layout");
}

TEST_F(LayoutFiles, MaskRegionsCollectEachColourClassInBands) {
  auto bitmap = test::CanvasFrom(PixelType::Rgb32, {"WW.g", "WW.g", "W..W", "gggg"});
  Region black, grey, white;
  BuildMaskRegions(*bitmap, 0, 0, 4, 4, &black, &grey, &white);
  // White: a 2 x 2 block over two rows merged into one band, then two pixels.
  EXPECT_EQ(white.Count(), 3);
  EXPECT_TRUE(white.PointInRegion(1, 1));
  EXPECT_TRUE(white.PointInRegion(2, 3));
  EXPECT_FALSE(white.PointInRegion(2, 1));
  // The 'g' of rows 0 and 1 merge into one rectangle and row 3 is the second, so the bounds span
  // all 4 rows.
  EXPECT_EQ(grey.Count(), 2);
  EXPECT_EQ(grey.Bounds().height, 4);
  // One rectangle from column 2 of rows 0 and 1, one from columns 1 and 2 of row 2.
  EXPECT_EQ(black.Count(), 2);
  EXPECT_TRUE(black.PointInRegion(2, 2));

  // Only the regions asked for are filled, and only inside the bitmap.
  Region whiteOnly;
  // The area asked for covers rows -5 to 14 and columns 2 to 21; inside the bitmap that leaves
  // rows 0 to 3 and columns 2 and 3. Null regions are skipped. The result keeps the bitmap's
  // coordinates, not ones relative to the area.
  BuildMaskRegions(*bitmap, -5, 2, 20, 20, nullptr, nullptr, &whiteOnly);
  EXPECT_EQ(whiteOnly.Count(), 1);
  EXPECT_TRUE(whiteOnly.PointInRegion(2, 3));
}

TEST_F(LayoutFiles, CornerRegionsAreTheWhitePixelsOfTheMaskCorners) {
  // The first 5 rows are the mask and the last 5 the state. The borders put the top corners in
  // rows 0 and 1, the bottom ones in row 4, and the centre in rows 2 and 3, columns 2 and 3.
  WriteLayout(9, {"topheight=2", "bottomheight=1", "leftwidth=2", "rightwidth=1", "statecount=1",
                  "maskcount=1"},
              {"W...W", "....W", ".W...", ".....", "WW..W", "RGBYC", "MdWrs", "gDtBh", "YCRGM",
               "WsrdB"});
  ASSERT_EQ(Load(), "");
  const Layout& layout = LayoutTableEntry(9);
  ASSERT_TRUE(layout.bitmap);
  EXPECT_EQ(layout.corners[kCornerTopLeft].Count(), 1);
  EXPECT_TRUE(layout.corners[kCornerTopLeft].PointInRegion(0, 0));
  EXPECT_EQ(layout.corners[kCornerTopRight].Count(), 1);  // (0, 4) and (1, 4) merged
  EXPECT_EQ(layout.corners[kCornerTopRight].Bounds().height, 2);
  EXPECT_TRUE(layout.corners[kCornerBottomLeft].PointInRegion(4, 1));
  EXPECT_TRUE(layout.corners[kCornerBottomRight].PointInRegion(4, 4));
  EXPECT_EQ(layout.partMasks[kPartLeft], kMaskBinary);  // (2, 1) white
  EXPECT_EQ(layout.partMasks[kPartTop], kMaskBlack);
  EXPECT_EQ(layout.partMasks[kPartCentre], kMaskBlack);

  const LayoutCentre centre = LayoutCentreRect(layout, 0);
  EXPECT_EQ(centre.bitmap, layout.bitmap->canvas.get());
  // 5 mask rows + top border 2 = 7. The height is 5 - 2 - 1 = 2.
  EXPECT_EQ(centre.y, 7);
  EXPECT_EQ(centre.x, 2);
  EXPECT_EQ(centre.height, 2);
  EXPECT_EQ(centre.width, 2);
  EXPECT_EQ(LayoutCentreRect(layout, 3).y, 7);  // states wrap
}

TEST_F(LayoutFiles, CentreOfALayoutWithoutMaskRowIsInItsOwnState) {
  WriteLayout(1, {"topheight=1", "bottomheight=1", "leftwidth=1", "rightwidth=1", "statecount=2"},
              {"RGBY", "CWMd", "gDrs", "tBhR", "RGBY", "CWMd", "gDrs", "tBhR"});
  ASSERT_EQ(Load(), "");
  EXPECT_EQ(LayoutCentreRect(LayoutTableEntry(1), 0).y, 1);
  // State 1 starts at row 4, and the top border adds 1.
  EXPECT_EQ(LayoutCentreRect(LayoutTableEntry(1), 1).y, 5);
}

TEST_F(LayoutFiles, BoxTextTakesTheForeColourOfItsState) {
  // The fonts are 2, 3 and 4 rows high, so the number of coloured rows in the picture tells which
  // one was used.
  SetFont(kSmallFont, test::ReadFontBytes(test::FontFileBytes(test::UniformFont(65, 91, 2, 1))));
  SetFont(kMediumFont, test::ReadFontBytes(test::FontFileBytes(test::UniformFont(65, 91, 3, 1))));
  SetFont(kLargeFont, test::ReadFontBytes(test::FontFileBytes(test::UniformFont(65, 91, 4, 1))));
  WriteLayout(3, {"statecount=2", "forecolor1=255,0,0", "forecolor2=0,0,255"},
              {"g", "s"});
  ASSERT_EQ(Load(), "");
  const Layout& layout = LayoutTableEntry(3);

  Canvas& canvas = Target(7, 8);
  // The last argument picks the state: false draws state 0 ('g' with red text), true state 1 ('s'
  // with blue). "AB" is 2 x 2 in a 5 x 6 box, which leaves one free row above and two below, and
  // two columns on each side.
  DrawLayoutBoxText(MakeRect(1, 1, 5, 6), kSmallFont, "AB", layout, false);
  EXPECT_EQ(test::PictureRows(canvas), (std::vector<std::string>{"........", ".gggggg.", ".ggRRgg.", ".ggRRgg.",
                                                              ".gggggg.", ".gggggg.", "........"}));
  // Drawing text must leave the pen's copy mode at 0, or later drawing on this canvas would
  // inherit the change.
  EXPECT_EQ(canvas.pen.copyMode, 0);

  // Font -1 chooses by the height: 5 rows hold the medium font (3 + 2).
  DrawLayoutBoxText(MakeRect(1, 1, 5, 6), -1, "A", layout, true);
  EXPECT_EQ(test::PictureRows(canvas), (std::vector<std::string>{"........", ".ssssss.", ".sssBss.", ".sssBss.",
                                                              ".sssBss.", ".ssssss.", "........"}));
  // Null text still draws the box, which covers the blue letter from the call before.
  DrawLayoutBoxText(MakeRect(1, 1, 5, 6), kSmallFont, nullptr, layout, false);
  EXPECT_EQ(test::PictureRows(canvas)[2], ".gggggg.");
  // The fixture's TearDown frees layouts but not fonts.
  FreeFonts();
}

TEST_F(LayoutFiles, TheObjectTreeMeasuresAndDrawsThroughTheTable) {
  ASSERT_EQ(Load(), "");
  const std::int32_t id = -2;
  const LayoutBorders borders = LayoutBordersOf(&id);
  EXPECT_EQ(borders.top, 2);
  EXPECT_EQ(borders.bottom, 2);
  EXPECT_EQ(borders.left, 2);
  EXPECT_EQ(borders.right, 2);
  // 0x145 has bits 0, 2, 6 and 8 set, the corners of a 3 x 3 grid of parts counted row by row.
  EXPECT_EQ(borders.transparentParts, 0x145u);  // the four corners
  Canvas& canvas = Target(4, 4, kRed);
  const std::int32_t grey = -1;
  DrawLayoutOf(&grey, 0, 0, 0, 4, 4);
  // Layout -1 is plain grey without transparent corners, so even the corner pixel loses the red
  // background.
  EXPECT_EQ(canvas.ColourAt(0, 0), kGrey);
}

}  // namespace
}  // namespace velto
