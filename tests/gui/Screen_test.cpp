// Composing frames onto the window: ownership of overlapping frames, the
// changed rectangles sent, exposed background, greying and shadows.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "gui/skin/Bitmap.h"
#include "gui/KernelSeam.h"
#include "gui/screen/ScreenPicture.h"
#include "kernel/files/FileObject.h"
#include "kernel/OsTestSupport.h"
#include "support/FileSizeLimit.h"

namespace velto {
namespace {

using test::FrameTest;
using test::PaintedFrame;
using test::PictureRows;
using test::TestWindow;

std::vector<std::string> RowsOf(std::initializer_list<const char*> rows) { return {rows.begin(), rows.end()}; }

class ScreenTest : public FrameTest {
 protected:
  void OpenBoth() {
    back.OpenAt(0, 0, 6, 8);
    front.OpenAt(3, 4, 6, 8);
    ShowIactor(back, true, true);
    ShowIactor(front, true, true);
    UpdateScreen();
  }
  // A white frame with a red one in front of it, shadows of width 2.
  void ShowShadowedPair() {
    MakeScreen(true);
    ShadowOutSize = 2;
    ShadowInSize = 2;
    behind.OpenAt(0, 0, 10, 12);
    inFront.OpenAt(1, 1, 4, 6);
    ShowIactor(behind, true, true);
    ShowIactor(inFront, true, true);
    UpdateScreen();
  }
  PaintedFrame back{"back", kRed};
  PaintedFrame front{"front", kBlue};
  PaintedFrame behind{"behind", kWhite};
  PaintedFrame inFront{"front", kRed};
};

TEST_F(ScreenTest, TheFrontFrameOwnsTheSharedPixelsAndEachFrameSendsOnlyWhatIsItsOwn) {
  OpenBoth();
  EXPECT_EQ(PictureRows(*TestWindow::pixels), RowsOf({"RRRRRRRR........",
                                                "RRRRRRRR........",
                                                "RRRRRRRR........",
                                                "RRRRBBBBBBBB....",
                                                "RRRRBBBBBBBB....",
                                                "RRRRBBBBBBBB....",
                                                "....BBBBBBBB....",
                                                "....BBBBBBBB....",
                                                "....BBBBBBBB....",
                                                "................",
                                                "................",
                                                "................"}));
  // The first pass drew both frames whole; each sent its own part once,
  // the frame behind first.
  const std::vector<Rect> sent = TestWindow::sent;
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].top, 0);
  EXPECT_EQ(sent[0].height, 3);
  EXPECT_EQ(sent[0].width, 8);
  EXPECT_EQ(sent[1].top, 3);
  EXPECT_EQ(sent[1].width, 4);
  EXPECT_EQ(sent[2].top, 3);
  EXPECT_EQ(sent[2].left, 4);
  EXPECT_EQ(sent[2].height, 6);
  EXPECT_EQ(sent[2].width, 8);
}

TEST_F(ScreenTest, ARedrawSendsOnlyTheDirtyRectangle) {
  OpenBoth();
  TestWindow::sent.clear();
  back.colour = kGreen;
  back.dirty.SetRegionRect(1, 1, 2, 2);
  ScreenUpdatePending = true;
  UpdateScreen();
  ASSERT_EQ(TestWindow::sent.size(), 1u);
  EXPECT_EQ(TestWindow::sent[0].top, 1);
  EXPECT_EQ(TestWindow::sent[0].left, 1);
  EXPECT_EQ(TestWindow::sent[0].height, 2);
  EXPECT_EQ(TestWindow::sent[0].width, 2);
  EXPECT_EQ(PictureRows(*TestWindow::pixels)[1], "RGGRRRRR........");
  // Nothing pending: the next pass sends nothing.
  TestWindow::sent.clear();
  UpdateScreen();
  EXPECT_TRUE(TestWindow::sent.empty());
}

TEST_F(ScreenTest, HidingTheFrontFrameRecopiesTheFrameBehindAndPaintsTheTexture) {
  const auto texture = test::CanvasFrom(PixelType::Rgb32, {"GY", "YG"});
  SetBackgroundTexture(texture.get());
  OpenBoth();
  HideIactor(front, true, true);
  UpdateScreen();
  EXPECT_EQ(PictureRows(*TestWindow::pixels), RowsOf({"RRRRRRRR........",
                                                "RRRRRRRR........",
                                                "RRRRRRRR........",
                                                "RRRRRRRRYGYG....",
                                                "RRRRRRRRGYGY....",
                                                "RRRRRRRRYGYG....",
                                                "....GYGYGYGY....",
                                                "....YGYGYGYG....",
                                                "....GYGYGYGY....",
                                                "................",
                                                "................",
                                                "................"}));
  EXPECT_EQ(front.bitmap, nullptr);  // a hidden frame gives its bitmap back
}

TEST_F(ScreenTest, MovingAFrameUncoversWhatItLeftAndCoversItsNewPlace) {
  OpenBoth();
  MoveIactor(front, '+', 2, '+', 4, 0, 0, 0, 0);
  UpdateScreen();
  EXPECT_EQ(PictureRows(*TestWindow::pixels), RowsOf({"RRRRRRRR........",
                                                "RRRRRRRR........",
                                                "RRRRRRRR........",
                                                "RRRRRRRR........",
                                                "RRRRRRRR........",
                                                "RRRRRRRRBBBBBBBB",
                                                "........BBBBBBBB",
                                                "........BBBBBBBB",
                                                "........BBBBBBBB",
                                                "........BBBBBBBB",
                                                "........BBBBBBBB",
                                                "................"}));
}

TEST_F(ScreenTest, AGreyedFrameIsCopiedDimmed) {
  PaintedFrame frame("grey", kWhite);
  frame.OpenAt(0, 0, 2, 4);
  ShowAndUpdate(frame);
  frame.greyCount = 1;
  frame.pendingScreen.UnionRegion(frame.onScreenVisible);
  ScreenUpdatePending = true;
  UpdateScreen();
  EXPECT_EQ(PictureRows(*TestWindow::pixels)[0], "DDDD............");
  EXPECT_EQ(PictureRows(*TestWindow::pixels)[1], "DDDD............");
}

TEST_F(ScreenTest, TheFadeTableOfTwoStepsRisesFromTheDarkest) {
  ShadowOutSize = 2;
  EXPECT_EQ(ShadowFadeTable()[0], 1536);
  EXPECT_EQ(ShadowFadeTable()[1], 3456);
  ShadowOutSize = 8;
  EXPECT_EQ(ShadowFadeTable()[0], 1536);
  EXPECT_LT(ShadowFadeTable()[6], ShadowFadeTable()[7]);
}

TEST_F(ScreenTest, AFrontFrameDarkensABandOfTheFrameBehindButNotTheBackground) {
  ShowShadowedPair();
  const Canvas& window = *TestWindow::pixels;
  // The row below the front frame, from its left + 2, and the column right
  // of it, from its top + 2.
  EXPECT_EQ(window.ColourAt(5, 5), MakeColour(94, 94, 94));  // F[0] on white
  EXPECT_EQ(window.ColourAt(5, 7), MakeColour(214, 214, 214));  // its last cell F[1]
  EXPECT_EQ(window.ColourAt(3, 7), MakeColour(214, 214, 214));  // first cells of the column
  EXPECT_EQ(window.ColourAt(6, 6), MakeColour(214, 214, 214));  // F[1] one further out
  EXPECT_EQ(window.ColourAt(5, 2), kWhite);                     // left of the band
  EXPECT_EQ(window.ColourAt(2, 7), kWhite);                     // above the band
  EXPECT_EQ(window.ColourAt(8, 8), kWhite);
  // The frame behind casts its shadow on the background only: none shows.
  EXPECT_EQ(window.ColourAt(10, 4), kBlack);
  EXPECT_EQ(window.ColourAt(4, 12), kBlack);
  EXPECT_TRUE(ShadowRegion().PointInRegion(5, 5));
  EXPECT_FALSE(ShadowRegion().PointInRegion(10, 4));
}

TEST_F(ScreenTest, MovingAShadowedFrameRestoresTheFrameBehind) {
  ShowShadowedPair();
  MoveIactor(inFront, 0, 0, '+', 8, 0, 0, 0, 0);
  UpdateScreen();
  EXPECT_EQ(TestWindow::pixels->ColourAt(5, 5), kWhite);
  EXPECT_EQ(TestWindow::pixels->ColourAt(3, 7), kWhite);
}

// A shadow moved a step, so that it falls partly where it was, darkens
// every pixel as one drawn there from the start does: none is left of the
// old one, none is darkened twice.
TEST_F(ScreenTest, AShadowMovedOverItsOldPlaceLooksAsOneDrawnThereAnew) {
  const auto pixels = [] {
    std::vector<std::uint32_t> all;
    const Canvas& window = *TestWindow::pixels;
    for (std::int32_t y = 0; y < window.Height(); ++y) {
      for (std::int32_t x = 0; x < window.Width(); ++x) all.push_back(window.RawPixel(y, x));
    }
    return all;
  };
  for (const auto& [dy, dx] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}}) {
    ShowShadowedPair();
    MoveIactor(inFront, '+', dy, '+', dx, 0, 0, 0, 0);
    UpdateScreen();
    const std::vector<std::uint32_t> moved = pixels();
    CloseAllTopLevel();
    MakeScreen(true);
    behind.OpenAt(0, 0, 10, 12);
    inFront.OpenAt(1 + dy, 1 + dx, 4, 6);
    ShowIactor(behind, true, true);
    ShowIactor(inFront, true, true);
    UpdateScreen();
    EXPECT_EQ(moved, pixels()) << dy << " " << dx;
    CloseAllTopLevel();
  }
}

// A screen set up anew (a new window size) darkens nothing until a frame
// casts a shadow on it again, whatever the last screen's shadows were.
TEST_F(ScreenTest, AScreenSetUpAnewStartsWithoutShadows) {
  ShowShadowedPair();
  ASSERT_FALSE(ShadowRegion().IsEmpty());
  for (const std::int32_t width : {kWindowWidth, kWindowWidth + 3}) {
    MakeScreen(true, kWindowHeight, width);
    const Canvas& mask = *ShadowMask();
    ASSERT_EQ(mask.Width(), width);
    for (std::int32_t y = 0; y < mask.Height(); ++y) {
      for (std::int32_t x = 0; x < mask.Width(); ++x) {
        ASSERT_EQ(*mask.PixelAddress(y, x), kNoShadowShade) << y << "," << x;
      }
    }
    EXPECT_TRUE(ShadowRegion().IsEmpty());
  }
}

TEST_F(ScreenTest, MoreThan256FramesAreReportedAndTheRestLeftOut) {
  std::vector<std::unique_ptr<PaintedFrame>> frames;
  for (int i = 0; i < kMaxComposedFrames + 1; ++i) {
    frames.push_back(std::make_unique<PaintedFrame>("f", i % 2 == 0 ? kRed : kGreen));
    frames.back()->OpenAt(i % kWindowHeight, (i / kWindowHeight) % kWindowWidth, 1, 1);
    frames.back()->shown = kByteOn;
  }
  RecomposeScreen(true);
  const std::int32_t errors = KernelSeam::ErrorCount();
  UpdateScreen();
  // One report, and the drawing stack is left as it was: far more frames
  // than it holds are drawn in one pass.
  EXPECT_EQ(KernelSeam::ErrorCount(), errors + 1);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 10738);
  EXPECT_EQ(DrawingDepth(), 0);
  EXPECT_EQ(TestWindow::pixels->ColourAt(0, 0), frames[0]->colour);
  EXPECT_EQ(TestWindow::pixels->ColourAt(11, 0), frames[11]->colour);
  CloseAllTopLevel();
}

// ---- the composition as one picture

std::unique_ptr<Canvas> ComposedScreen() {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth, kGreen);
  DrawFramesOnto(*canvas);
  return canvas;
}

TEST_F(ScreenTest, TwoOverlappingFramesAndTheirShadowComposeOntoACanvasAsOnTheScreen) {
  ShowShadowedPair();
  const auto canvas = ComposedScreen();
  EXPECT_EQ(PictureRows(*canvas), PictureRows(*TestWindow::pixels));
  EXPECT_EQ(canvas->ColourAt(5, 5), MakeColour(94, 94, 94));  // the shadow on the frame behind
  EXPECT_EQ(canvas->ColourAt(10, 4), kBlack);                 // none on the background
}

TEST_F(ScreenTest, WithoutShadowsTheFramesAndBackgroundComposePlainly) {
  OpenBoth();
  EXPECT_EQ(PictureRows(*ComposedScreen()), PictureRows(*TestWindow::pixels));
}

TEST_F(ScreenTest, SavingTheScreenAsksForTheFileAndWritesTheComposition) {
  ShowShadowedPair();
  TheFrameServiceSeams().askSavePath = [](const char*, char(&path)[256]) {
    std::snprintf(path, sizeof path, "%s", "@AF\\Screen.Bmp");
    return true;
  };
  EXPECT_NE(SaveScreenAsBitmap(), 0);
  FileObject file;
  file.SetName("@AF\\Screen.Bmp");
  const BitmapHandle saved = LoadBitmapFile(file, 0, nullptr, 32);
  ASSERT_TRUE(saved);
  EXPECT_EQ(PictureRows(*saved->canvas), PictureRows(*TestWindow::pixels));

  TheFrameServiceSeams().askSavePath = [](const char*, char(&)[256]) { return false; };
  EXPECT_EQ(SaveScreenAsBitmap(), 0);
}

// A disk that fills while the picture is written: the user hears of it and
// the answer is "not saved", never the answer of a saved screen.
TEST_F(ScreenTest, AFailedWriteOfTheScreenIsToldAndAnswersNotSaved) {
  ShowShadowedPair();
  TheFrameServiceSeams().askSavePath = [](const char*, char(&path)[256]) {
    std::snprintf(path, sizeof path, "%s", "@AF\\Full.Bmp");
    return true;
  };
  std::int32_t answer = -1;
  const std::string told = test::BoxShownBy([&] {
    const test::FileSizeLimit diskFull(60);  // the headers, not the pixels
    answer = SaveScreenAsBitmap();
  });
  EXPECT_EQ(answer, 0);
  EXPECT_NE(told.find("Full.Bmp"), std::string::npos) << told;
  FileObject file;
  file.SetName("@AF\\Full.Bmp");
  EXPECT_FALSE(file.Exists()) << "no half picture is left";
}

}  // namespace
}  // namespace velto
