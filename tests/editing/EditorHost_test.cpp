// A small editor of the tests hosted as the Structure Frame's Key Editor:
// it opens an edit session on a sequence, lays out the areas, buttons and
// scroll bars, draws the time bar, key column and lanes through the
// session's services, and the song-position line goes straight onto the
// screen. The window is kept as build/pictures/editing-edit-session.bmp and
// compared with its reference.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/BigScreenTestSupport.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/EditingModule.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "editing/session/ZoomScroll.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/screen/Screen.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Grids.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/player/Player.h"
#include "shell/frames/MainPictures.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellSettings.h"
#include "support/RecordedBoxes.h"

namespace velto::test {
namespace {

constexpr Ticks kHostBar = 3840;
constexpr ColourWord kLaneColour = MakeColour(206, 212, 226);
constexpr ColourWord kNoteColour = MakeColour(70, 120, 200);
constexpr std::int32_t kFirstKey = 48;

// Draws what a Key Editor draws with the session's services, nothing more.
class SessionEditor : public Iactor {
 public:
  std::int32_t Draw(FourCC) override {
    EditSession& s = TheEditSession();
    BeginIactorDraw(*this, false);
    FillRect(0, 0, Bounds().height, Bounds().width, MakeColour(90, 96, 110));
    EndIactorDraw(*this);
    DrawTimeBar(s);
    DrawKeyboard(*this, 'V', s.laneHeaders.top, s.laneHeaders.left, s.lanesBottom - s.lanes.top,
                 s.laneHeaders.width, *s.firstLane, *s.endLane);
    BeginIactorDraw(*this, false);
    DrawLaneBackgroundStrip(kLaneColour);
    for (std::int32_t lane = *s.firstLane; lane < *s.endLane; ++lane) {
      StampLaneBackground(LaneToY(lane), s.lanes.left, s.laneHeight - 1, s.lanes.width);
    }
    DrawNotes(s);
    DrawLaneFiller(FillerColumn::kLanes);
    EndIactorDraw(*this);
    ClearRedrawFlags();
    DrawSongPosition(s, SongPositionLine::kForget);  // the whole window was drawn: the line comes anew
    return 0;
  }
  // What the Key Editor leaves to the session: time-bar clicks, arrow
  // keys, the wheel, Home and the scroll bars.
  std::int32_t HandleEvent() override {
    if (HandleTimeBarClick() != 0) return -1;
    return HandleScrollAndZoom(nullptr, nullptr);
  }
  std::int32_t firstKey = kFirstKey;
  std::int32_t endKey = kFirstKey + 24;

 private:
  // Keys stack upwards: the highest shown key is the top lane.
  static void DrawNotes(const EditSession& s) {
    const Part* part = TheEditModule().editedPart;
    for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
      if ((e->flags & kShown) == 0) continue;
      const std::int32_t key = MidiWordByte(e->data, 1);
      const std::int32_t lane = *s.endLane - 1 - (key - *s.firstLane);
      if (lane < *s.firstLane || lane >= *s.endLane) continue;
      const std::int32_t top = LaneToY(lane);
      DrawBevelBox(top, PartTimeToX(e->position), top + s.laneHeight - 2,
                   PartTimeToX(e->position + static_cast<Ticks>(e->length)), kNoteColour, true);
    }
  }
};

class EditorHostTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    ASSERT_TRUE(RegisterObjectTypes());
    project_ = NewProjectObject();
    ASSERT_NE(project_, nullptr);
    SetCurrentProjectPointer(project_);
    BuildGrids();
    project_->grid = BuiltInGrid(1);  // eighths
    song_ = NewComposition(project_, kSongComposition, "Song");
    SetCurrentComposition(song_);
    song_->leftLocator = 2 * kHostBar;
    song_->rightLocator = 4 * kHostBar;
    sequence_ = NewSequence(project_, "Riff");
    sequence_->length = 3 * kHostBar;
    const std::int32_t keys[] = {60, 64, 67, 72, 62, 65, 69, 57};
    for (int i = 0; i < 8; ++i) {
      InsertEvent(sequence_, NewEventWith(kNoteEvent, 0, i * 1440, MidiWord(0x90, keys[i], 100), 900), nullptr);
    }
    part_ = NewPart();
    part_->sequence = sequence_;
    part_->start = kHostBar;
    part_->end = 5 * kHostBar;
    InsertPart(song_, part_, nullptr);
    SetCurrentPart(part_, true);
    // The line picture: the five widths side by side, in red.
    skin_.Write("Vlt_PosLine.Bmp", BmpBytes(std::vector<std::string>(16, std::string(25, 'R'))));
    {
      RecordedBoxes quiet(-1);  // the other main pictures are missing here
      LoadMainPictures();
    }
    ASSERT_EQ(InitEditSessionModule(MakeCode("COLD")), Outcome::Done);
  }

  void TearDown() override {
    CloseIactor(editor_);
    ResetEditSession();
    TheEditModule().laneStrip.reset();
    StructureFrameHost() = MainFrameHost{};
    PublishPositions(0, 0, 0);
    FreeMainPictures();
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    BigScreenTest::TearDown();
  }

  // Opens the editor into the host frame as the Structure Frame's Key
  // Editor would: session first, then the areas, widgets and lane view.
  void OpenEditor(std::int32_t height, std::int32_t width) {
    TheEditModule().editedPart = part_;
    StructureFrameHost().editorCode = kArrangeEditorCode;
    BeginEditSession();
    StructureFrameHost() = {kKeyEditorCode, &editor_};
    SetIactorSize(editor_, height, width);
    OpenIactor(editor_, &host_, 20, 20);
    EditSession& s = TheEditSession();
    LayoutEditorAreas(AreasKind::kSequenceEditor, 0, 0, height, width);
    SetShownEventTypes(s, {kNoteEvent});
    UpdateEventVisibility(s);  // fits the window before the scroll bars show it
    LayoutCornerButtons(editor_, {{"Options", MakeCode("XTRA")}});
    LayoutFooterButtons(editor_, {{SkinIconPicture(kIconCheck), MakeCode("SLXN")},
                                  {SkinIconPicture(kIconSelect), MakeCode("VIEW")}});
    LayoutHorizontalScrollBar(s, editor_);
    SetLaneView(s, &editor_.firstKey, &editor_.endKey, 128, 4, nullptr, nullptr);
    LayoutVerticalScrollBar(s, editor_);
    LayoutZoomButton(s, editor_);
  }

  void SaveAndCompare(const std::string& name, const Rect& area) {
    ExpectPixelsMatchReference("editing", name, area, WindowPixels(area));
  }

  Project* project_ = nullptr;
  Composition* song_ = nullptr;
  Sequence* sequence_ = nullptr;
  Part* part_ = nullptr;
  SessionEditor editor_;
};

TEST_F(EditorHostTest, AKeyEditorOnTheSessionShowsItsAreasTimeBarLanesAndPositionLine) {
  OpenEditor(200, 400);
  const EditSession& s = TheEditSession();
  EXPECT_EQ(s.windowStart, kHostBar) << "fitted to the part";
  EXPECT_EQ(s.windowBeats, 12) << "and its three-bar sequence";
  EXPECT_EQ(CountShownEvents(), 8);
  EXPECT_TRUE(s.hScrollBar.IsOpen());
  EXPECT_TRUE(s.vScrollBar.IsOpen());
  EXPECT_EQ(s.vScrollBar.viewStart, editor_.firstKey);
  Show();
  PublishPositions(2 * kHostBar + 480, 2 * kHostBar + 480, 0);
  DrawSongPosition(TheEditSession(), SongPositionLine::kDraw);
  const std::int32_t lineX = 20 + TimeToX(2 * kHostBar + 480);
  EXPECT_EQ(ThePositionLine().x, TimeToX(2 * kHostBar + 480));
  EXPECT_EQ(TestWindow::pixels->ColourAt(20 + s.lanes.top + 10, lineX), kRed) << "the line is on the screen";
  SaveAndCompare("edit-session", MakeRect(20, 20, 200, 400));  // the editor

  // Long past the refresh time, a still line on an untouched screen sends nothing.
  const std::uint32_t sent = ScreenTransferCount();
  ThePositionLine().time -= 1000;
  DrawSongPosition(TheEditSession(), SongPositionLine::kDraw);
  EXPECT_EQ(ScreenTransferCount(), sent);
  // The screen recomposed over it: the next refresh brings it back.
  RedrawScreenArea(20, 20, 200, 400);
  EXPECT_NE(TestWindow::pixels->ColourAt(20 + s.lanes.top + 10, lineX), kRed) << "drawn over";
  ThePositionLine().time -= 1000;
  DrawSongPosition(TheEditSession(), SongPositionLine::kDraw);
  EXPECT_EQ(TestWindow::pixels->ColourAt(20 + s.lanes.top + 10, lineX), kRed) << "drawn again";

  PublishPositions(6 * kHostBar, 6 * kHostBar, 0);  // past the part: no line
  DrawSongPosition(TheEditSession(), SongPositionLine::kDraw);
  EXPECT_EQ(ThePositionLine().x, -1);
  EXPECT_NE(TestWindow::pixels->ColourAt(20 + s.lanes.top + 10, lineX), kRed) << "erased by recomposing";
}

TEST_F(EditorHostTest, ClicksAndKeysInTheHostedEditorReachTheSession) {
  OpenEditor(200, 400);
  Show();
  const EditSession& s = TheEditSession();
  TheMainWindowInput().shift = -1;  // Shift+left click in the time bar: the cycle starts there
  Click(editor_, 20 + s.timeBar.top + 5, 20 + TimeToX(3 * kHostBar));
  HoldModifiers({});
  EXPECT_EQ(song_->leftLocator, 3 * kHostBar);
  EXPECT_EQ(song_->rightLocator, 4 * kHostBar);
  EXPECT_EQ(Key(editor_, kKeyArrowRight), -1);  // through the open scroll bar and back
  EXPECT_EQ(s.windowStart, kHostBar + 960);
  EXPECT_EQ(s.hScrollBar.viewStart, 5);
  EXPECT_EQ(Key(editor_, kKeyHome), -1);  // Zoom Out: fitted to the part again
  EXPECT_EQ(s.windowStart, kHostBar);
  EXPECT_EQ(s.windowBeats, 12);
}

}  // namespace
}  // namespace velto::test
