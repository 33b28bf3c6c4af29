#pragma once
// The Song Composer opened in the Structure Frame with the skin the program
// starts with, on an empty song, and its pixels read back from the frame.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ComposerWindowFixture.h"
#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/screen/Frame.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/Path.h"
#include "model/objects/ModelSeams.h"
#include "shell/frames/MainFrames.h"

namespace velto::test {

class SongComposerWindowTest : public ComposerWindowTest {
 protected:
  void SetUp() override {
    ComposerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    UseDefaultSkin();
    if (HasFatalFailure()) return;
    StructureFrameHost() = {};
    MainFramesForModel(TheModelSeams());
    PlaceMainFrame(StructureFrame(), 0, 0, kBigHeight, kBigWidth);
    ASSERT_TRUE(StructureFrame().IsOpen());
    song_ = NewComposition(project_, kSongComposition, "Song");
    song_->beatsPerBar = 4;
    SetCurrentComposition(song_);
  }
  void TearDown() override {
    CloseFrameClient(StructureFrame());
    CloseIactor(StructureFrame());
    TheSongComposer().composition = nullptr;
    StructureFrameHost() = {};
    ResetEditSession();
    ResetModelSeams();
    FreeGraphics();
    GrafXFolder[0] = '\0';
    ComposerWindowTest::TearDown();
  }

  // Opens the window showing `beats` beats from bar 9 and the tracks from
  // `track`, so few that the boxes have room for their names.
  void Open(std::int32_t beats, std::int32_t track) {
    EditModuleState& module = TheEditModule();
    module.arrangeWindowStart = 8 * kBarTicks;
    module.arrangeWindowBeats = beats;
    SongComposer& w = TheSongComposer();
    w.firstTrack = track;
    w.endTrack = track + 12;
    OpenSongComposer(false);
    ASSERT_EQ(StructureFrameHost().editor, &w);
    const EditSession& s = TheEditSession();
    ASSERT_TRUE(s.movesScrolledView);
    ASSERT_EQ(w.firstTrack, track);
    ASSERT_GE(s.laneHeight, FontHeight(kMediumFont));
    UpdateScreen();
  }

  // A pixel of the window, at window coordinates, as the frame's canvas holds it.
  static std::uint32_t WindowPixel(std::int32_t y, std::int32_t x) {
    const Canvas* canvas = StructureFrame().FrameCanvas();
    return canvas->RawPixel(IactorTopInFrame(TheSongComposer()) + y, IactorLeftInFrame(TheSongComposer()) + x);
  }
  static std::uint32_t PixelOf(ColourWord colour) { return StructureFrame().FrameCanvas()->PixelOf(colour); }

  static std::vector<std::uint32_t> WindowPixels() {
    std::vector<std::uint32_t> pixels;
    if (StructureFrame().FrameCanvas() == nullptr) return pixels;
    const Rect at = TheSongComposer().Bounds();
    for (std::int32_t y = 0; y < at.height; ++y) {
      for (std::int32_t x = 0; x < at.width; ++x) pixels.push_back(WindowPixel(y, x));
    }
    return pixels;
  }

  // Where the two differ first, in window coordinates, or "" when they do not.
  static std::string FirstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    const std::int32_t width = TheSongComposer().Bounds().width;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) {
        const auto at = static_cast<std::int32_t>(i);
        return "row " + std::to_string(at / width) + " column " + std::to_string(at % width);
      }
    }
    return "";
  }

  static std::vector<std::uint32_t> RedrawnAnew() {
    RedrawEditor(RedrawWhile::kArrangementHosted);
    TheSongComposer().Draw(0);
    return WindowPixels();
  }

  // Saves the window as the frame's canvas holds it, for people to look at.
  static void SaveWindowPicture(const std::string& name) {
    const Canvas* canvas = StructureFrame().FrameCanvas();
    const Rect window = TheSongComposer().Bounds();
    const Rect area = MakeRect(IactorTopInFrame(TheSongComposer()), IactorLeftInFrame(TheSongComposer()), window.height,
                               window.width);
    std::vector<ColourWord> pixels;
    for (std::int32_t y = area.top; y < area.Bottom(); ++y) {
      for (std::int32_t x = area.left; x < area.Right(); ++x) pixels.push_back(canvas->ColourAt(y, x));
    }
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/arrange-" + name + ".bmp", area, pixels);
  }

  static constexpr Ticks kBarTicks = 3840;
  Composition* song_ = nullptr;
};

}  // namespace velto::test
