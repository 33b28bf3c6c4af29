// The editor's areas and lane view, the scroll ranges, and zooming and
// scrolling by commands, keys and scroll bars.
#include "EditingFixture.h"
#include "controls/widgets/Button.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/ZoomScroll.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputEvent.h"
#include "model/objects/Grids.h"

namespace velto::test {
namespace {

// Checks the editor's geometry, scroll ranges and zooming against numbers worked out by hand. The
// tests share one edit session: LayoutEditorAreas gives it its areas, SetLaneView divides the
// lanes area into lanes, SetTimeWindow sets the start and the width in beats, and the scroll bars
// are then updated from that state. Commands such as ZoomSelected change the session directly,
// while keys and wheel turns are put into the global CurrentEvent before HandleScrollAndZoom reads
// it. A beat is 960 ticks, so this bar is 4 beats long.
constexpr Ticks kBar = 3840;

TEST_F(EditingTest, TheAreasSurroundTheLanes) {
  // The arguments are top, left, height and width, so the window ends at 410 below and at 620 on
  // the right.
  LayoutEditorAreas(AreasKind::kSequenceEditor, 10, 20, 400, 600);
  const EditSession& s = TheEditSession();
  const std::int32_t t = FontHeight(kMediumFont) + 4;
  const std::int32_t info = FontHeight(kSmallFont) + FontHeight(kMediumFont);
  const std::int32_t h = LaneHeaderWidth(AreasKind::kSequenceEditor);
  // What the fixed strips leave over: time bar, lanes, the 16 pixel scroll bar and the info line
  // add up to the height of 400, just as headers, lanes and scroll bar add up to the width of 600.
  const std::int32_t lh = 400 - t - info - 16;
  const std::int32_t lw = 600 - h - 16;
  struct Expected {
    const char* name;
    // A reference into the session, so the table reads the areas in place and a failure names the
    // one that is wrong.
    const Rect& area;
    std::int32_t top, left, height, width;
  };
  // The outer columns are cut differently from the middle one. The footer and the zoom corner
  // reach down past both the scroll bar and the info line, hence 16 + info, and the vertical
  // scroll bar begins beside the time bar, hence t + lh.
  const Expected areas[] = {
      {"corner", s.corner, 10, 20, t, h},
      {"time bar", s.timeBar, 10, 20 + h, t, lw},
      {"lane headers", s.laneHeaders, 10 + t, 20, lh, h},
      {"lanes", s.lanes, 10 + t, 20 + h, lh, lw},
      {"footer", s.footer, 10 + t + lh, 20, 16 + info, h},
      {"horizontal scroll bar", s.hScrollArea, 10 + t + lh, 20 + h, 16, lw},
      {"vertical scroll bar", s.vScrollArea, 10, 20 + h + lw, t + lh, 16},
      {"info line", s.infoLine, 410 - info, 20 + h, info, lw},
      {"zoom corner", s.zoomCorner, 10 + t + lh, 20 + h + lw, 16 + info, 16},
  };
  for (const Expected& e : areas) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.area.top, e.top);
    EXPECT_EQ(e.area.left, e.left);
    EXPECT_EQ(e.area.height, e.height);
    EXPECT_EQ(e.area.width, e.width);
  }
}

TEST_F(EditingTest, KindZeroAndTinyWindowsLeaveEveryAreaWithoutRoom) {
  LayoutEditorAreas(AreasKind::kNone, 0, 0, 300, 500);
  const EditSession& s = TheEditSession();
  for (const Rect* area : {&s.corner, &s.timeBar, &s.laneHeaders, &s.lanes, &s.hScrollArea, &s.infoLine}) {
    EXPECT_EQ(area->height, 0);
  }
  // The width is still worked out for this kind, but without the 16 pixels for a vertical scroll
  // bar.
  EXPECT_EQ(s.lanes.width, 500 - LaneHeaderWidth(AreasKind::kNone));
  LayoutEditorAreas(AreasKind::kSequenceEditor, 0, 0, 3, 3);  // smaller than the fixed sizes
  // The leftover height is not cut off at 0, so code that divides by it or loops over it has to
  // cope with a negative value. The checks below show that lanes and coordinates do.
  EXPECT_LT(s.lanes.height, 0);
  std::int32_t first = 0;
  std::int32_t end = 128;
  SetLaneView(TheEditSession(), &first, &end, 128, 4, nullptr, nullptr);
  EXPECT_EQ(TheEditSession().shownLanes, 0) << "no room for a lane";
  EXPECT_EQ(YToLane(100), 0);
  EXPECT_EQ(TimeToX(5000), s.lanes.left);
}

// The first three numbers and minHeight are the request, with end one past the last lane; the want
// values are what SetLaneView writes back. bottomGap is the strip below the last whole lane.
struct LaneViewCase {
  const char* name;
  std::int32_t first, end, count, minHeight, areaHeight;
  std::int32_t wantFirst, wantEnd, wantHeight, bottomGap;
};

// The lane height is the area divided by the lanes asked for, rounded down, but at least
// minHeight; then as many lanes are shown as fit. For 10 to 50 that is 300 / 40 = 7 and 300 / 7 =
// 42 lanes, so the end moves to 52 and 300 - 294 = 6 pixels stay empty. With 128 lanes, 300 / 128
// = 2 is raised to 4 and just 75 lanes fit.
TEST_F(EditingTest, TheLaneViewFillsTheLanesArea) {
  const LaneViewCase cases[] = {
      {"40 lanes in 300 pixels show 42", 10, 50, 128, 4, 300, 10, 52, 7, 6},
      {"at the last lane the first moves back", 88, 128, 128, 4, 300, 86, 128, 7, 6},
      {"never before lane 0", 0, 40, 41, 4, 300, 0, 41, 7, 13},
      {"too many lanes for the minimum height", 0, 128, 128, 4, 300, 0, 75, 4, 0},
  };
  for (const LaneViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    TheEditSession().lanes = MakeRect(50, 0, c.areaHeight, 400);
    std::int32_t first = c.first;
    std::int32_t end = c.end;
    SetLaneView(TheEditSession(), &first, &end, c.count, c.minHeight, nullptr, nullptr);
    const EditSession& s = TheEditSession();
    EXPECT_EQ(first, c.wantFirst);
    EXPECT_EQ(end, c.wantEnd);
    EXPECT_EQ(s.shownLanes, end - first);
    EXPECT_EQ(s.laneHeight, c.wantHeight);
    // The area starts at 50, so in the first case lanesBottom is 50 + 42 * 7 = 344, not the area's
    // own bottom at 350.
    EXPECT_EQ(50 + c.areaHeight - s.lanesBottom, c.bottomGap);
  }
}

TEST_F(EditingTest, CornerButtonsShareTheCornersWidth) {
  Iactor editor;
  SetIactorSize(editor, 300, 300);
  OpenIactor(editor, nullptr, 0, 0);
  TheEditSession().corner = MakeRect(0, 0, 20, 100);
  // Two entries for a corner 100 wide give 50 pixels to a button; the third button of the session
  // stays closed.
  LayoutCornerButtons(editor, {{"Options", MakeCode("XTRA")}, {"Two", MakeCode("TWO!")}});
  EXPECT_EQ(TheEditSession().cornerButtons[0].Bounds().width, 50);
  EXPECT_EQ(TheEditSession().cornerButtons[1].Bounds().width, 50);
  EXPECT_EQ(TheEditSession().cornerButtons[1].Bounds().left, 50);
  EXPECT_FALSE(TheEditSession().cornerButtons[2].IsOpen());
  TheEditSession().hScrollArea = MakeRect(280, 0, 0, 300);
  LayoutHorizontalScrollBar(TheEditSession(), editor);
  EXPECT_FALSE(TheEditSession().hScrollBar.IsOpen()) << "a zero-high area leaves it closed";
  // The session outlives this local editor and its buttons were opened inside it, so it is reset
  // while the editor is still open.
  ResetEditSession();
  CloseIactor(editor);
}

TEST_F(EditingTest, TheHorizontalScrollRangeCoversTwiceTheMaterial) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 2 * kBar);
  Part* part = AddPart(song, sequence, 0, kBar, 3 * kBar);
  EditSession& s = TheEditSession();
  SetTimeWindow(kBar, 16);
  Host(kArrangeEditorCode);
  UpdateHorizontalScrollBar(s);
  // The part ends at bar 3, which is beat 12, so the range reaches to beat 24. The view is the
  // time window in beats: it starts at 4 and ends at 4 + 16 = 20.
  EXPECT_EQ(s.hScrollBar.rangeMax, 2 * 3 * kBar / 960);
  EXPECT_EQ(s.hScrollBar.viewStart, 4);
  EXPECT_EQ(s.hScrollBar.viewEnd, 20);
  AddPart(song, sequence, 1, 0, kEndless);
  // An endless part: the farthest beat, whatever the metre, unless the
  // arrangement window has a rule of its own.
  for (const int beatsPerBar : {4, 3, 32}) {
    song->beatsPerBar = static_cast<std::uint8_t>(beatsPerBar);
    UpdateHorizontalScrollBar(s);
    EXPECT_EQ(s.hScrollBar.rangeMax, kHorizontalScrollRange) << beatsPerBar;
  }
  // A rule set here replaces kHorizontalScrollRange for an arrangement with an endless part.
  SetEndlessArrangementScrollEnd([] { return 1234; });
  UpdateHorizontalScrollBar(s);
  EXPECT_EQ(s.hScrollBar.rangeMax, 1234);
  // The rule is kept outside the session's fields set here, so it is taken away again before the
  // key editor is checked.
  SetEndlessArrangementScrollEnd(nullptr);
  song->beatsPerBar = 4;
  Host(kKeyEditorCode);
  TheEditModule().editedPart = part;
  UpdateHorizontalScrollBar(s);
  // An editor of one part counts from that part's start, beat 4, and reaches twice the sequence's
  // two bars beyond it: 4 + 16 = 20.
  EXPECT_EQ(s.hScrollBar.rangeMin, 4);
  EXPECT_EQ(s.hScrollBar.rangeMax, (kBar + 4 * kBar) / 960);
  TheEditModule().editedPart = nullptr;
  UpdateHorizontalScrollBar(s);
  EXPECT_EQ(s.hScrollBar.rangeMax, 0);
}

// ---- zooming and scrolling

class ZoomTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    song_ = MakeComposition(kSongComposition, "Song");
    sequence_ = MakeSequence("S", 4 * kBar);
    part_ = AddPart(song_, sequence_, 0, kBar, 5 * kBar);
    TheEditModule().editedPart = part_;
    LayoutEditorAreas(AreasKind::kSequenceEditor, 0, 0, 400, 800);
    // The session keeps the addresses of first_ and end_: later scrolling writes to them although
    // the tests pass no pointers then. They are therefore members, which live as long as the test
    // does.
    SetLaneView(TheEditSession(), &first_, &end_, 128, 4, nullptr, nullptr);
  }
  // Puts the key into CurrentEvent, where HandleScrollAndZoom looks for it. A held modifier is -1,
  // not 1.
  static void Key(std::int32_t key, bool shift, bool control) {
    MakeEvent(CurrentEvent, kKeyDown, key);
    CurrentEvent.shift = shift ? -1 : 0;
    CurrentEvent.control = control ? -1 : 0;
  }
  static std::int32_t Beats() { return TheEditSession().windowBeats; }
  static Ticks Start() { return TheEditSession().windowStart; }

  Composition* song_ = nullptr;
  Sequence* sequence_ = nullptr;
  Part* part_ = nullptr;
  std::int32_t first_ = 40;
  std::int32_t end_ = 80;
};

// Event positions count from the part's start, so the note at 100 sounds at 3840 + 100 = 3940.
// With length 1000 it ends at 4940; the window starts at 3840, and the 1100 ticks from there are
// rounded up to 2 beats.
TEST_F(ZoomTest, ZoomSelectedsFitsTheSelectedEventsWhenTheySpanABeat) {
  Host(kKeyEditorCode);
  Event* note = AddNote(sequence_, 100, 60);
  note->length = 50;
  note->flags |= kSelected;
  SetTimeWindow(0, 32);
  ZoomSelected();
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Beats(), 32) << "3940..3990 is shorter than a beat";
  note->length = 1000;
  ZoomSelected();
  EXPECT_EQ(Start(), kBar);
  EXPECT_EQ(Beats(), 2);
  // It is enough that one of these two redraw bits is set.
  EXPECT_NE(TheEditModule().redrawWord & 0x5000u, 0u);
  note->flags &= ~kSelected;
  // Sets the window back to a width that the zoom above did not give, so that an unwanted change
  // would show.
  SetTimeWindow(0, 32);
  ZoomSelected();
  EXPECT_EQ(Beats(), 32) << "nothing selected";
}

// The part runs from bar 1 to bar 5, thus 16 beats. In the arrangement the result is also stored
// in the edit module, apart from the session's own window.
TEST_F(ZoomTest, ZoomSelectedsInTheArrangementFitsTheSelectedPartsAndIsRemembered) {
  Host(kArrangeEditorCode);
  part_->flags |= kSelected;
  ZoomSelected();
  EXPECT_EQ(Start(), kBar);
  EXPECT_EQ(Beats(), 16);
  EXPECT_EQ(TheEditModule().arrangeWindowStart, kBar);
  EXPECT_EQ(TheEditModule().arrangeWindowBeats, 16);
}

TEST_F(ZoomTest, ZoomOutChangesNothingInTheListEditorOrALoop) {
  SetTimeWindow(960, 3);
  Host(kListEditorCode);
  ZoomOut();
  EXPECT_EQ(Beats(), 3);
  Host(kArrangeEditorCode);
  song_->type = kLoopComposition;
  ZoomOut();
  EXPECT_EQ(Beats(), 3);
  // The song is still a loop here. That holds ZoomOut back in the arrangement only; the key editor
  // fits the edited part, 16 beats from bar 1.
  Host(kKeyEditorCode);
  ZoomOut();
  EXPECT_EQ(Start(), kBar);
  EXPECT_EQ(Beats(), 16);
  EXPECT_EQ(TheEditModule().redrawWord, 0xFFFFu);
}

// The left locator, 7780, goes down to 7680. From there to the right locator, 15370, are 7690
// ticks, a little over 8 beats, which rounds up to 9.
TEST_F(ZoomTest, ZoomCycleFitsTheLocators) {
  Host(kGrafixEditorCode);
  song_->leftLocator = 2 * kBar + 100;
  song_->rightLocator = 4 * kBar + 10;
  ZoomCycle();
  EXPECT_EQ(Start(), 2 * kBar);
  EXPECT_EQ(Beats(), 9);
}

// The window starts at beat 8 in these cases, so startAfter tells a scroll from a zoom, which
// leaves the start alone.
struct KeyCase {
  const char* name;
  std::int32_t key;
  bool shift;
  bool control;
  std::int32_t beatsBefore;
  std::int32_t beatsAfter;
  Ticks startAfter;
};

// The step is a sixteenth of the width: 32 / 16 = 2 beats, and Shift doubles it for a zoom. When
// scrolling, Shift moves by the full 32 beats to the right, 8 + 32 = 40. To the left the window
// ends at beat 4, the edited part's start and the low end of the key editor's scroll range.
TEST_F(ZoomTest, ArrowKeysScrollAndZoomTheWindow) {
  const KeyCase cases[] = {
      {"Control+Left zooms in by a sixteenth", kKeyArrowLeft, false, true, 32, 30, 8 * 960},
      {"with Shift by twice that", kKeyArrowLeft, true, true, 32, 28, 8 * 960},
      {"one beat stays one beat", kKeyArrowLeft, false, true, 1, 1, 8 * 960},
      {"Control+Right zooms out", kKeyArrowRight, false, true, 32, 34, 8 * 960},
      {"never beyond 4096", kKeyArrowRight, true, true, 4096, 4096, 8 * 960},
      {"Right with Shift scrolls 32 beats", kKeyArrowRight, true, false, 32, 32, 40 * 960},
      {"Left with Shift scrolls 4 beats", kKeyArrowLeft, true, false, 32, 32, 4 * 960},
      {"Right scrolls a sixteenth", kKeyArrowRight, false, false, 32, 32, 10 * 960},
  };
  Host(kKeyEditorCode);
  sequence_->length = kEndless;  // room to scroll far
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTimeWindow(8 * 960, c.beatsBefore);
    // Brings the scroll bar in line with the window just set, before the key is handled.
    UpdateHorizontalScrollBar(TheEditSession());
    // Turns following on for each case, since the key before it has turned it off. The keys at the
    // limits of 1 and 4096 beats turn it off too.
    TheEditSession().followPosition = -1;
    Key(c.key, c.shift, c.control);
    EXPECT_EQ(HandleScrollAndZoom(nullptr, nullptr), -1);
    EXPECT_EQ(Beats(), c.beatsAfter);
    EXPECT_EQ(Start(), c.startAfter);
    EXPECT_EQ(TheEditSession().windowEnd, Start() + Beats() * 960);
    EXPECT_EQ(TheEditSession().followPosition, 0) << "scrolling and zooming stop following";
  }
}

// Zooming changes minLaneHeight by one pixel, and the number of lanes follows from it. 128 lanes
// of 4 pixels need 512, more than the whole window's 400, so the view starts out at the least
// height with fewer lanes than exist.
TEST_F(ZoomTest, VerticalZoomStopsAtTheSmallestHeightOrWhenEveryLaneIsShown) {
  Host(kKeyEditorCode);
  EditSession& s = TheEditSession();
  first_ = 0;
  end_ = 128;
  SetLaneView(s, &first_, &end_, 128, 4, nullptr, nullptr);  // as many lanes as fit at the least height
  const std::int32_t shown = s.shownLanes;
  Key(kKeyArrowDown, false, true);  // vertical zoom in
  EXPECT_EQ(HandleScrollAndZoom(nullptr, nullptr), -1);
  EXPECT_EQ(s.minLaneHeight, 5);
  EXPECT_LT(s.shownLanes, shown);
  Key(kKeyArrowUp, false, true);  // zoom out again
  HandleScrollAndZoom(nullptr, nullptr);
  EXPECT_EQ(s.minLaneHeight, 4);
  const std::int32_t least = s.shownLanes;
  Key(kKeyArrowUp, false, true);
  EXPECT_EQ(HandleScrollAndZoom(nullptr, nullptr), -1) << "handled even without effect";
  EXPECT_EQ(s.minLaneHeight, 4) << "below 5 it stops";
  EXPECT_EQ(s.shownLanes, least);
}

TEST_F(ZoomTest, UpAndDownScrollTheLanes) {
  Host(kKeyEditorCode);
  UpdateVerticalScrollBar(TheEditSession());
  const std::int32_t shown = TheEditSession().shownLanes;
  // Down with Shift moves by 8 lanes, from 40 to 48. The number of lanes stays the same and the
  // scroll bar follows without another update call.
  Key(kKeyArrowDown, true, false);
  HandleScrollAndZoom(nullptr, nullptr);
  EXPECT_EQ(first_, 48);
  EXPECT_EQ(end_, 48 + shown);
  EXPECT_EQ(TheEditSession().vScrollBar.viewStart, 48);
}

TEST_F(ZoomTest, TheWheelScrollsTheLanesAndWithControlZoomsTheWindow) {
  Host(kKeyEditorCode);
  UpdateVerticalScrollBar(TheEditSession());
  MakeEvent(CurrentEvent, kMouse, kWheel, 100, 100, 1);  // one notch up
  EXPECT_EQ(HandleScrollAndZoom(nullptr, nullptr), -1);
  // A notch moves one lane, and up means towards lane 0.
  EXPECT_EQ(first_, 39);
  SetTimeWindow(0, 32);
  MakeEvent(CurrentEvent, kMouse, kWheel, 100, 100, -1);
  // Set after MakeEvent, as in Key(), so that the modifier belongs to the event just made.
  CurrentEvent.control = -1;  // down with Control: a vertical zoom in
  const std::int32_t height = TheEditSession().minLaneHeight;
  HandleScrollAndZoom(nullptr, nullptr);
  EXPECT_EQ(TheEditSession().minLaneHeight, height + 1);
}

TEST_F(ZoomTest, AVerticalRectangleWithinOneLaneShowsThatLaneAndFillsTheArea) {
  Host(kKeyEditorCode);
  EditSession& s = TheEditSession();
  // Lane 60 lies in the view of 40 to 80, and one pixel below its top edge the two-pixel rectangle
  // stays inside it. At one pixel wide it is taller than broad, and the lanes are zoomed.
  const std::int32_t y = LaneToY(60) + 1;
  ZoomToRectangle(y, 100, y + 2, 101);
  EXPECT_EQ(first_, 60);
  EXPECT_GE(end_, 61);
  EXPECT_EQ(s.laneHeight, s.lanes.height / 1);
}

TEST_F(ZoomTest, AHorizontalRectangleFitsTheSnappedSpan) {
  Host(kKeyEditorCode);
  BuildGrids();
  // TimeToX gives whole pixels, so turning them back into ticks need not hit the beat exactly.
  // Snapping to beats makes the result 4 to 12, a span of 8.
  project()->grid = BuiltInGrid(0);  // snaps to beats
  SetTimeWindow(0, 32);
  const std::int32_t x1 = TimeToX(4 * 960);
  const std::int32_t x2 = TimeToX(12 * 960);
  ZoomToRectangle(100, x1, 102, x2);
  EXPECT_EQ(Start(), 4 * 960);
  EXPECT_EQ(Beats(), 8);
}

// A result of 0 means that the event was not used here, while -1 in the tests above means that it
// was.
TEST_F(ZoomTest, OtherEventsAreLeftToTheEditor) {
  MakeEvent(CurrentEvent, kKeyDown, 'a');
  EXPECT_EQ(HandleScrollAndZoom(nullptr, nullptr), 0);
  MakeEvent(CurrentEvent, kMouse, kLeftClick, 10, 10, 0);
  EXPECT_EQ(HandleScrollAndZoom(nullptr, nullptr), 0);
}

TEST_F(ZoomTest, ViewSelectedsHidesTheOthersUntilViewAll) {
  Host(kKeyEditorCode);
  SetShownEventTypes(TheEditSession(), {kNoteEvent});
  Event* kept = AddNote(sequence_, 0, 60);
  Event* hidden = AddNote(sequence_, 960, 62);
  // Asks for the flags to be worked out afresh, so both notes start out visible before one is
  // selected.
  TheEditModule().visibilityReset = true;
  UpdateEventVisibility(TheEditSession());
  kept->flags |= kSelected;
  ViewSelecteds();
  // The kept note loses its selection but stays visible; the other one loses both visibility flags
  // and stays in the sequence, as the total of 2 below shows.
  EXPECT_EQ(kept->flags & (kSelected | kInRange | kShown), kInRange | kShown);
  EXPECT_EQ(hidden->flags & (kInRange | kShown), 0);
  EXPECT_TRUE(TheEditModule().viewSelecteds);
  const EditSessionCounts counts = CountEditSession();
  EXPECT_EQ(counts.total, 2);
  EXPECT_EQ(counts.edited, 1);
  EXPECT_EQ(counts.viewed, 1);
  EXPECT_EQ(counts.selected, 0);
  // The button shows the state of viewSelecteds once this has run, so it is called after either
  // command.
  UpdateFilterButtons();
  EXPECT_TRUE(TheEditSession().footerButtons[1].IsOn());
  ViewAll();
  EXPECT_EQ(hidden->flags & (kInRange | kShown), kInRange | kShown);
  EXPECT_FALSE(TheEditModule().viewSelecteds);
  UpdateFilterButtons();
  EXPECT_FALSE(TheEditSession().footerButtons[1].IsOn());
}

}  // namespace
}  // namespace velto::test
