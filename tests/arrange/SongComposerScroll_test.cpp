// Scrolling the Song Composer moves the pixels that stay and draws only what
// came into view; after every step, in every direction and of every size,
// the window must look exactly as when it is drawn anew.
#include <cstdint>
#include <limits>
#include <vector>

#include "SongComposerWindowFixture.h"
#include "controls/widgets/ScrollBar.h"
#include "editing/session/LaneViewShift.h"
#include "editing/session/ZoomScroll.h"
#include "shell/fields/PositionText.h"

namespace velto::test {
namespace {

class SongComposerScrollTest : public SongComposerWindowTest {
 protected:
  void SetUp() override {
    SongComposerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    FillSong();
  }

  // Parts of every kind on every track: one-bar parts with loop marks,
  // parts a few ticks long, parts that overlap, selected ones and one that
  // spans the whole song.
  void FillSong() {
    Sequence* beat = NewLoop("Beat", 960);
    Sequence* bar = NewLoop("A rather long name", kBarTicks);
    Sequence* blip = NewLoop("Blip", 30);
    for (int track = 0; track < kTrackCount; ++track) {
      for (int b = track % 3; b < 60; b += 2 + track % 3) {
        Part* p = AddPartTo(song_, track, b * kBarTicks, (b + 1 + track % 2) * kBarTicks, track % 2 == 0 ? beat : bar);
        if ((track + b) % 7 == 0) SelectObject(p, kSelect);
      }
      if (track % 5 == 0) AddPartTo(song_, track, 7 * kBarTicks + 480, 7 * kBarTicks + 490, blip);
      if (track % 4 == 1) AddPartTo(song_, track, 3 * kBarTicks + 960, 5 * kBarTicks, beat);  // over its neighbours
    }
    AddPartTo(song_, 9, 0, 80 * kBarTicks, bar);
  }

  // Beats of a window in which every beat is a whole number of pixels.
  static std::int32_t WholePixelBeats() {
    const std::int32_t width = TheEditSession().lanes.width;
    for (std::int32_t perBeat : {8, 4, 2}) {
      if (width % perBeat == 0) return width / perBeat;
    }
    return width;
  }
};

struct Step {
  const char* name;
  bool horizontal;
  std::int32_t by;  // beats or tracks
};

void Take(const Step& step) {
  EditSession& s = TheEditSession();
  ScrollBy(step.horizontal ? s.hScrollBar : s.vScrollBar, step.by);
}

TEST_F(SongComposerScrollTest, EveryScrollStepLooksAsTheWindowDrawnAnew) {
  Open(32, 40);
  Open(WholePixelBeats(), 40);
  const std::int32_t beats = TheEditSession().windowBeats;
  const std::int32_t shown = TheEditSession().shownLanes;
  ASSERT_GT(shown, 3);
  const Step steps[] = {
      {"a beat right", true, 1},
      {"a beat left", true, -1},
      {"a bar right", true, 4},
      {"a third of the view right", true, beats / 3},
      {"half the view left", true, -beats / 2},
      {"all but a beat left", true, 1 - beats},
      {"more than the view right", true, beats + 3},
      {"more than the view left", true, -beats - 5},
      {"a track down", false, 1},
      {"a track up", false, -1},
      {"three tracks down", false, 3},
      {"all but one track up", false, 1 - shown},
      {"more tracks than shown down", false, shown + 2},
      {"more tracks than shown up", false, -shown - 1},
  };
  ASSERT_FALSE(WindowPixels().empty());
  ASSERT_EQ(RedrawnAnew(), WindowPixels());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const LaneView before = CurrentLaneView(TheEditSession());
    Take(step);
    ASSERT_FALSE(SameLaneView(before, CurrentLaneView(TheEditSession()))) << "the step moved nothing";
    const std::vector<std::uint32_t> moved = WindowPixels();
    EXPECT_EQ(FirstDifference(moved, RedrawnAnew()), "");
  }
}

// Opened on a view beyond the song, the horizontal bar brings the view back
// while the window is being hosted; the window drawn by the next screen
// update shows that view and looks as drawn anew.
TEST_F(SongComposerScrollTest, OpeningBeyondTheSongShowsTheViewTheBarBroughtBack) {
  Open(32, 40);
  TheEditModule().arrangeWindowStart = 500 * kBarTicks;
  OpenSongComposer(false);
  UpdateScreen();
  const EditSession& s = TheEditSession();
  EXPECT_LT(s.windowStart, 500 * kBarTicks);
  EXPECT_EQ(s.hScrollBar.viewStart, static_cast<std::int32_t>(s.windowStart / kTicksPerBeat));
  EXPECT_EQ(FirstDifference(WindowPixels(), RedrawnAnew()), "");
}

TEST_F(SongComposerScrollTest, PastAnEndlessPartTheSongScrolls8001BarsOfItsMetre) {
  AddPartTo(song_, 10, 0, kEndless, NewLoop("Drone", 960));
  const struct {
    std::uint8_t beatsPerBar;
    std::int32_t scrollEnd;
  } metres[] = {{3, 24003}, {32, 139810}, {4, 32004}};  // 4/4 last: the metre the other tests count in
  for (const auto& metre : metres) {
    song_->beatsPerBar = metre.beatsPerBar;
    FetchBeatsPerBar();
    Open(16, 0);
    EXPECT_EQ(TheEditSession().hScrollBar.rangeMax, metre.scrollEnd) << int{metre.beatsPerBar};
    ZoomOut();  // the commands that move the window keep the song's rule
    EXPECT_EQ(TheEditSession().hScrollBar.rangeMax, metre.scrollEnd) << int{metre.beatsPerBar};
  }
  EXPECT_EQ(SongComposerEndlessScrollEnd(0), 32004) << "4/4 without a composition";
}

TEST_F(SongComposerScrollTest, StepsBetweenPixelsAndWindowsOfOtherSizesAreDrawnAnewAlike) {
  for (const std::int32_t extra : {1, 7}) {
    Open(WholePixelBeats() + extra, 20);
    SCOPED_TRACE(extra);
    const Step steps[] = {{"a beat right", true, 1}, {"three beats left", true, -3}, {"two tracks down", false, 2}};
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      Take(step);
      const std::vector<std::uint32_t> moved = WindowPixels();
      EXPECT_EQ(FirstDifference(moved, RedrawnAnew()), "");
    }
  }
}

// A redraw copies a box from the first one that looks the same; drawing
// every lane and then every part one by one must give the same pixels.
TEST_F(SongComposerScrollTest, BoxesCopiedFromTheirLookAlikesLookAsDrawnOneByOne) {
  for (const std::int32_t track : {0, 37, 116}) {
    SCOPED_TRACE(track);
    Open(WholePixelBeats() + 3, track);
    const std::vector<std::uint32_t> redrawn = RedrawnAnew();
    SongComposer& w = TheSongComposer();
    for (int t = w.firstTrack; t < w.endTrack; ++t) DrawSongComposerLane(t);
    for (Part* p = song_->parts; p != nullptr; p = p->Next()) DrawSongComposerPart(p);
    EXPECT_EQ(FirstDifference(redrawn, WindowPixels()), "");
  }
}

// The lanes' walk ends after the view, by where parts play; a box is drawn
// where the part begins before its shift. Parts shifted as far as a shift
// goes sort well after the parts beyond the view, and must still show: on a
// redraw, and when a step brings one into view.
TEST_F(SongComposerScrollTest, PartsShiftedFarBeyondTheViewStillShowWhereTheyBegin) {
  Open(16, 0);
  const EditSession& s = TheEditSession();
  Sequence* loop = NewLoop("Shifted", 960);
  const auto addShifted = [&](int track, Ticks start) {
    Part* part = AddPartTo(song_, track, start, start + kBarTicks, loop);
    RemovePart(part);
    part->shift = std::numeric_limits<std::int16_t>::max();
    InsertPart(song_, part, nullptr);
    return part;
  };
  const Part* shown = addShifted(1, 9 * kBarTicks);
  const Part* coming = addShifted(2, s.windowEnd);
  ASSERT_GE(PartStart(shown), s.windowEnd);
  ASSERT_GT(SongComposerPartBox(shown).width, 0);
  const auto drawnOneByOne = [] {
    SongComposer& w = TheSongComposer();
    for (int t = w.firstTrack; t < w.endTrack; ++t) DrawSongComposerLane(t);
    for (Part* p = w.composition->parts; p != nullptr; p = p->Next()) DrawSongComposerPart(p);
    return WindowPixels();
  };
  RedrawnAnew();  // the pass after the new parts visits every part
  const std::vector<std::uint32_t> redrawn = RedrawnAnew();
  EXPECT_EQ(FirstDifference(redrawn, drawnOneByOne()), "");
  RedrawnAnew();
  Take({"a beat right", true, 1});
  ASSERT_GT(SongComposerPartBox(coming).width, 0);
  const std::vector<std::uint32_t> moved = WindowPixels();
  EXPECT_EQ(FirstDifference(moved, drawnOneByOne()), "");
}

// Far into the song the walks pass over the parts that end before the view;
// the part that spans the song from its start must still show, on a redraw
// and after every step.
TEST_F(SongComposerScrollTest, AViewFarIntoTheSongShowsThePartReachingItFromTheStart) {
  Open(WholePixelBeats(), 5);
  const Part* spanning = song_->parts;
  while (spanning != nullptr && !(spanning->track == 9 && spanning->end == 80 * kBarTicks)) spanning = spanning->Next();
  ASSERT_NE(spanning, nullptr);
  Take({"fifty bars right", true, 200});
  ASSERT_GT(TheEditSession().windowStart, 40 * kBarTicks);
  ASSERT_GT(SongComposerPartBox(spanning).width, 0);
  EXPECT_EQ(FirstDifference(WindowPixels(), RedrawnAnew()), "");
  const Step steps[] = {{"a beat right", true, 1}, {"a bar left", true, -4}, {"a track down", false, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Take(step);
    const std::vector<std::uint32_t> moved = WindowPixels();
    SongComposer& w = TheSongComposer();
    for (int t = w.firstTrack; t < w.endTrack; ++t) DrawSongComposerLane(t);
    for (Part* p = song_->parts; p != nullptr; p = p->Next()) DrawSongComposerPart(p);
    EXPECT_EQ(FirstDifference(moved, WindowPixels()), "");
  }
}

// A part selected far before the view is drawn and unmarked by the next
// pass, which visits the parts on record as marked, not the whole song; no
// part keeps a mark, and scrolled back to, the part shows as the window
// drawn anew shows it.
TEST_F(SongComposerScrollTest, APartSelectedOutsideTheViewIsUnmarkedByThePassAndShowsWhenScrolledTo) {
  Open(WholePixelBeats(), 5);
  Take({"fifty bars right", true, 200});
  const Ticks start = TheEditSession().windowStart;
  ASSERT_GT(start, 40 * kBarTicks);
  RedrawnAnew();  // the pass after the scroll may visit every part
  RedrawnAnew();
  Part* early = song_->parts;
  while (early != nullptr && (early->end > start || early->IsSelected())) early = early->Next();
  ASSERT_NE(early, nullptr);
  SelectObject(early, kSelect);
  RedrawSongComposerChanges();
  for (const Part* p = song_->parts; p != nullptr; p = p->Next()) {
    ASSERT_EQ(p->flags & kChanged, 0) << "a part of track " << int{p->track} << " from " << p->start;
  }
  Take({"back to the song's start", true, -400});
  ASSERT_LT(TheEditSession().windowStart, early->end);
  EXPECT_EQ(FirstDifference(WindowPixels(), RedrawnAnew()), "");
}

TEST_F(SongComposerScrollTest, ShiftsAreWholePixelsAlongOneAxisWithinTheView) {
  LaneView drawn;
  drawn.windowStart = 10 * 960;
  drawn.windowBeats = 100;
  drawn.firstLane = 10;
  drawn.endLane = 30;
  drawn.laneHeight = 12;
  drawn.lanes = MakeRect(20, 100, 240, 400);
  drawn.drawn = true;
  const struct {
    const char* change;
    Ticks start;
    std::int32_t first;
    std::int32_t beats;
    bool moved;
    std::int32_t dx, dy;
  } cases[] = {
      {"a beat later", 11 * 960, 10, 100, true, -4, 0},
      {"five beats earlier", 5 * 960, 10, 100, true, 20, 0},
      {"a tick later falls between pixels", 10 * 960 + 1, 10, 100, false, 0, 0},
      {"a track down", 10 * 960, 11, 100, true, 0, -12},
      {"two tracks up", 10 * 960, 8, 100, true, 0, 24},
      {"both axes", 11 * 960, 11, 100, false, 0, 0},
      {"as wide as the lanes", 110 * 960, 10, 100, false, 0, 0},
      {"as many tracks as shown", 10 * 960, 30, 100, false, 0, 0},
      {"another zoom", 10 * 960, 10, 50, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    LaneView now = drawn;
    now.windowStart = c.start;
    now.firstLane = c.first;
    now.endLane = c.first + 20;
    now.windowBeats = c.beats;
    const LaneShift shift = ShiftBetween(drawn, now);
    EXPECT_EQ(shift.moved, c.moved);
    if (c.moved) {
      EXPECT_EQ(shift.dx, c.dx);
      EXPECT_EQ(shift.dy, c.dy);
    }
  }
  LaneView undrawn = drawn;
  undrawn.drawn = false;
  EXPECT_FALSE(ShiftBetween(undrawn, drawn).moved);
}

}  // namespace
}  // namespace velto::test
