/*
 * Checks what overlapping objects in one frame may paint, and which parts need painting again
 * after a show, hide, move or raise. Each test starts from the same tree: a red and a green square
 * that overlap on a black frame, with visible regions already computed. Drawing goes through each
 * object's visible region into the frame's bitmap, and the frame records the rectangles sent on to
 * the window. The tests then read regions, pixels, flags and those rectangles. Regions are in
 * frame coordinates, while Bounds() and hit tests use window coordinates, which here lie 100 down
 * and 200 to the right.
 */
#include <gtest/gtest.h>

#include <vector>

#include "IactorTestSupport.h"
#include "LayoutTestSupport.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectInputTests.h"

namespace velto {
namespace {

using test::TestFrame;

struct Span {
  std::int32_t y1, x1, y2, x2;
  bool operator==(const Span&) const = default;
};

// Lists the region's rectangles in node order, so comparisons depend on that order too. The ends
// are exclusive: a 6 x 6 object at (4, 4) gives {4, 4, 10, 10}.
std::vector<Span> Spans(const Region& region) {
  std::vector<Span> spans;
  region.ForEachNode([&](const RegionNode& n) { spans.push_back({n.y1, n.x1, n.y2, n.x2}); });
  return spans;
}

// Draws itself as one filled rectangle and remembers how it was asked.
class Painter : public Iactor {
 public:
  explicit Painter(ColourWord colour) : colour(colour) {}
  std::int32_t Draw(FourCC code) override {
    codes.push_back(code);
    // Copied by value, because the pointer is put back once a partial redraw ends. Full draws add
    // nothing here, so entries of partials need not line up with those of codes.
    if (partialRedraw != nullptr) partials.push_back(*partialRedraw);
    // Taken on entry, so it shows the region the caller set up for this draw.
    visibleWhileDrawing.push_back(visible.Bounds());
    BeginIactorDraw(*this, true);
    FillRect(0, 0, Bounds().height, Bounds().width, colour);
    EndIactorDraw(*this);
    return 0;
  }
  ColourWord colour;
  std::vector<FourCC> codes;
  std::vector<Rect> partials;
  std::vector<Rect> visibleWhileDrawing;
};

// A 20 x 20 frame at (100, 200) with a bitmap; child a at (2, 2) and child
// b at (4, 4), both 6 x 6, b opened later and so in front.
class IactorDrawTest : public test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    frame.bitmap = test::MakeCanvas(PixelType::Rgb32, 20, 20, kBlack);
    SetIactorSize(frame, 20, 20);  // the region pool exists only from SetUp on
    OpenIactor(frame, nullptr, 100, 200);
    Place(a, 2, 2);
    Place(b, 4, 4);
    ShowIactor(frame, true, true);
    ComputeVisibleRegions(frame);
  }
  void Place(Iactor& object, std::int32_t y, std::int32_t x) {
    SetIactorSize(object, 6, 6);
    OpenIactor(object, &frame, y, x);
  }
  TestFrame frame{20, 20};
  Painter a{kRed};
  Painter b{kGreen};
};

// The green square hides rows 4 to 7, columns 4 to 7 of the red one, which leaves a full-width
// strip and a narrow one below it. The frame's count of 8 comes from its bands: one each for rows
// 0-1 and 10-19, and a left and a right piece for rows 2-3, 4-7 and 8-9.
TEST_F(IactorDrawTest, ObjectsSeeOnlyWhatNothingInFrontCovers) {
  EXPECT_EQ(Spans(b.visible), (std::vector<Span>{{4, 4, 10, 10}}));
  EXPECT_EQ(Spans(a.visible), (std::vector<Span>{{2, 2, 4, 8}, {4, 2, 8, 4}}));
  EXPECT_EQ(frame.visible.Count(), 8);  // bands around the two squares
  EXPECT_FALSE(frame.visible.PointInRegion(5, 5));
  EXPECT_TRUE(frame.visible.PointInRegion(0, 0));
  // Everything newly visible is dirty.
  EXPECT_EQ(Spans(a.dirty), Spans(a.visible));
  EXPECT_TRUE(ScreenUpdatePending);
}

// Clearing both regions first is needed because everything is dirty after the first show. The 36
// pixels uncovered are then split without overlap: 16 go to the red square, and 8 + 12 to the
// frame.
TEST_F(IactorDrawTest, HidingExposesOnlyWhatWasCovered) {
  a.dirty.ClearRegion();
  frame.dirty.ClearRegion();
  HideIactor(b, false, true);
  EXPECT_EQ(Spans(a.dirty), (std::vector<Span>{{4, 4, 8, 8}}));
  EXPECT_EQ(Spans(frame.dirty), (std::vector<Span>{{4, 8, 8, 10}, {8, 4, 10, 10}}));
  EXPECT_TRUE(b.visible.IsEmpty());
  EXPECT_TRUE(b.dirty.IsEmpty());
}

// Window point (105, 205) is (5, 5) in the frame, which lies in both squares; (103, 203) is (3,
// 3), in the red one alone. A hit answers -1, a miss 0.
TEST_F(IactorDrawTest, TheFrontObjectIsHitFirst) {
  EXPECT_EQ(HitTest(b, 105, 205), -1);
  EXPECT_EQ(HitTest(a, 105, 205), 0);
  EXPECT_EQ(HitTest(a, 103, 203), -1);
  MakeEvent(CurrentEvent, kMouse, kLeftClick, 103, 203, 0);
  EXPECT_EQ(IsClickOnIactor(a), -1);
  EXPECT_EQ(IsClickOnIactor(b), 0);
}

TEST_F(IactorDrawTest, DrawingIsClippedToTheVisibleRegionAndSentToTheWindow) {
  a.Draw(0);
  const auto rows = test::PictureRows(*frame.bitmap);
  EXPECT_EQ(rows[2].substr(0, 10), "..RRRRRR..");
  EXPECT_EQ(rows[5].substr(0, 10), "..RR......");  // b's part stays
  b.Draw(0);
  EXPECT_EQ(test::PictureRows(*frame.bitmap)[5].substr(0, 11), "..RRGGGGGG.");
  ASSERT_EQ(frame.copied.size(), 2u);
  EXPECT_EQ(frame.copied[0].top, 2);
  EXPECT_EQ(frame.copied[0].left, 2);
  EXPECT_EQ(frame.copied[1].top, 4);
  EXPECT_EQ(DrawingDepth(), 0);
}

// The rectangle is relative to the object: (1, 1) inside a square at (4, 4) is (5, 5) in the
// frame, so just rows and columns 5 and 6 turn green.
TEST_F(IactorDrawTest, APartialRedrawStaysInsideItsRectangle) {
  const Rect part = MakeRect(1, 1, 2, 2);
  b.partialRedraw = &part;
  b.Draw(0);
  b.partialRedraw = nullptr;
  const auto rows = test::PictureRows(*frame.bitmap);
  EXPECT_EQ(rows[4].substr(0, 10), "..........");
  EXPECT_EQ(rows[5].substr(0, 10), ".....GG...");
  EXPECT_EQ(rows[6].substr(0, 10), ".....GG...");
  EXPECT_EQ(rows[7].substr(0, 10), "..........");
}

// Draw still runs in full, but the visible region is empty, so no pixel changes and no rectangle
// is sent. The begin and end calls must balance here as well.
TEST_F(IactorDrawTest, DrawingAHiddenObjectGoesNowhere) {
  HideIactor(b, false, true);
  b.Draw(0);
  EXPECT_EQ(test::PictureRows(*frame.bitmap)[5].substr(0, 10), "..........");
  EXPECT_TRUE(frame.copied.empty());
  EXPECT_EQ(DrawingDepth(), 0);
}

TEST_F(IactorDrawTest, TransparentLayoutPartsLetTheParentDrawItsBackground) {
  Painter child(kBlue);
  SetIactorSize(child, 4, 4);
  OpenIactor(child, &b, 1, 1);
  ShowIactor(child, false, true);
  // A skin layout of borders 1 all round whose mask lets only the centre
  // through (white), over one red state.
  const test::SkinFolder skin;
  test::WriteLayoutFiles(skin, 7,
                         {"topheight=1", "bottomheight=1", "leftwidth=1", "rightwidth=1", "statecount=1",
                          "maskcount=1"},
                         {"....", ".WW.", ".WW.", "....", "RRRR", "RRRR", "RRRR", "RRRR"});
  // A guard object, so that the layouts are freed even when the ASSERT below leaves the test
  // early.
  struct LoadedLayouts {
    LoadedLayouts() { EXPECT_EQ(LoadLayouts(), Outcome::Done); }
    ~LoadedLayouts() { FreeLayouts(); }
  } const loaded;
  const std::int32_t layout = 7;
  child.layoutReference = &layout;
  ASSERT_EQ(LayoutBordersOf(&layout).transparentParts, 1u << 4) << "the skin's layout as the test means it";
  BeginIactorDraw(child, true);
  // The child lies at (5, 5) in the frame and its 2 x 2 centre at (6, 6), which is (2, 2) in its
  // parent. The parent's visible region normally leaves the child out, so it has to be swapped for
  // the centre during this nested draw, or nothing would be painted there.
  DrawParentBehindLayout(child, nullptr, 0, 0, -1, -1);
  EndIactorDraw(child);
  ASSERT_EQ(b.codes.size(), 1u);
  EXPECT_EQ(b.codes[0], kDrawBackground);
  ASSERT_EQ(b.partials.size(), 1u);
  EXPECT_EQ(b.partials[0].top, 2);  // child's centre relative to b
  EXPECT_EQ(b.partials[0].left, 2);
  EXPECT_EQ(b.partials[0].height, 2);
  EXPECT_EQ(b.visibleWhileDrawing[0].top, 6);  // the centre in frame coordinates
  EXPECT_EQ(b.visibleWhileDrawing[0].height, 2);
  EXPECT_EQ(b.partialRedraw, nullptr);  // both restored
  EXPECT_EQ(Spans(b.visible).size(), 4u);
  // b paints only the centre it was given.
  const auto rows = test::PictureRows(*frame.bitmap);
  EXPECT_EQ(rows[5].substr(4, 6), "......");
  EXPECT_EQ(rows[6].substr(4, 6), "..GG..");
}

TEST_F(IactorDrawTest, MovingAnObjectMovesItsSubtreeAndRecomputesTheRegions) {
  Iactor inner;
  SetIactorSize(inner, 2, 2);
  OpenIactor(inner, &a, 1, 1);
  ShowIactor(inner, false, true);
  a.flags &= ~kFullRedraw;
  // Each pair is an operator and a value: '+' adds, '=' sets and 0 leaves as it is. So top goes
  // from 102 to 112, left becomes 210 and width grows from 6 to 8.
  MoveIactor(a, '+', 10, '=', 210, 0, 0, '+', 2);
  EXPECT_EQ(a.Bounds().top, 112);
  EXPECT_EQ(a.Bounds().left, 210);
  EXPECT_EQ(a.Bounds().width, 8);
  EXPECT_EQ(inner.Bounds().top, 113);
  EXPECT_EQ(inner.Bounds().left, 211);
  EXPECT_NE(a.flags & kFullRedraw, 0u);
  EXPECT_TRUE(a.visible.PointInRegion(12, 10));
  EXPECT_FALSE(a.visible.PointInRegion(13, 11));  // inner covers it
  EXPECT_FALSE(a.visible.PointInRegion(5, 5));    // the old place
}

TEST_F(IactorDrawTest, KickingBringsAnObjectInFrontOfItsSiblings) {
  KickIactor(a);
  EXPECT_EQ(HitTest(a, 105, 205), -1);
  EXPECT_EQ(HitTest(b, 105, 205), 0);
}

TEST_F(IactorDrawTest, HidingTheHoveredObjectEndsTheHover) {
  HoverIactor = &a;
  HideIactor(a, false, false);
  EXPECT_EQ(HoverIactor, nullptr);
}

// The bitmap belongs to the whole tree, so it has to stay while any child is shown. The frame is
// shown again in between so that the second hide, which includes the children, starts from a shown
// frame.
TEST_F(IactorDrawTest, AFrameWithNothingShownGivesUpItsBitmap) {
  HideIactor(frame, false, true);
  EXPECT_EQ(frame.discards, 0);  // its children are still shown
  ShowIactor(frame, false, false);
  HideIactor(frame, true, true);
  EXPECT_EQ(frame.discards, 1);
  EXPECT_EQ(a.shown, 0);
}

// Offsets of 3 either way count as a click and just raise the object. Once one axis reaches 4,
// both offsets apply: top 102 + 4 = 106 and left 202 - 3 = 199.
TEST_F(IactorDrawTest, ASmallDragKicksALargeOneMoves) {
  static std::int32_t dragY = 0;
  static std::int32_t dragX = 0;
  TheIactorSeams().widgets.dragRectangle = [](Iactor&, std::int32_t& dy, std::int32_t& dx) {
    dy = dragY;
    dx = dragX;
  };
  dragY = 3;
  dragX = -3;
  DragIactor(a);
  EXPECT_EQ(OpenList, &a);
  EXPECT_EQ(a.Bounds().top, 102);
  dragY = 4;
  DragIactor(a);
  EXPECT_EQ(a.Bounds().top, 106);
  EXPECT_EQ(a.Bounds().left, 199);
}

TEST_F(IactorDrawTest, InvalidatingMarksShownObjectsForAFullRedraw) {
  HideIactor(b, false, false);
  // The flag is cleared everywhere first, so that one found set afterwards comes from the call
  // under test. The casts give the list a single element type.
  for (Iactor* o : {static_cast<Iactor*>(&frame), static_cast<Iactor*>(&a), static_cast<Iactor*>(&b)}) {
    o->flags &= ~kFullRedraw;
  }
  ScreenUpdatePending = false;
  InvalidateIactor(frame, true);
  EXPECT_NE(frame.flags & kFullRedraw, 0u);
  EXPECT_NE(a.flags & kFullRedraw, 0u);
  EXPECT_EQ(b.flags & kFullRedraw, 0u);
  EXPECT_TRUE(ScreenUpdatePending);
}

}  // namespace
}  // namespace velto
