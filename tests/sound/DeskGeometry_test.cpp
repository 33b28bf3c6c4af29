// The desk's arithmetic: titles, the "Pre"/"Post" labels, the strips'
// widths, where pad markers sit and which one a click grabs.
#include <gtest/gtest.h>

#include <string>

#include "sound/mixer/DeskGeometry.h"

namespace velto {
namespace {

TEST(DeskGeometry, TitlesNameTheShownSection) {
  const struct {
    int section;
    const char* title;
  } cases[] = {{0, "Audio Mixing Desk : Channels Section"},
               {1, "Audio Mixing Desk : Aux-Groups Section"},
               {2, "Audio Mixing Desk : Outputs Section"},
               {3, "Audio Mixing Desk"},
               {-1, "Audio Mixing Desk"}};
  for (const auto& c : cases) EXPECT_STREQ(MixingDeskTitle(c.section), c.title) << c.section;
}

TEST(DeskGeometry, LabelsSayWhereTheFaderStageRuns) {
  // Rows: fader position 0 to 8; columns: slots 0 to 7.
  const char* const expected[9][8] = {
      {"Post", "", "", "", "", "", "", ""},     {"Pre", "Post", "", "", "", "", "", ""},
      {"Pre", "", "Post", "", "", "", "", ""},  {"Pre", "", "", "Post", "", "", "", ""},
      {"Pre", "", "", "", "Post", "", "", ""},  {"Pre", "", "", "", "", "Post", "", ""},
      {"Pre", "", "", "", "", "", "Post", ""},  {"Pre", "", "", "", "", "", "", "Post"},
      {"Pre", "", "", "", "", "", "", ""}};
  for (int fader = 0; fader <= 8; ++fader) {
    for (int slot = 0; slot < 8; ++slot) {
      EXPECT_STREQ(SlotLabelText(fader, slot), expected[fader][slot]) << fader << " " << slot;
    }
  }
}

TEST(DeskGeometry, NarrowStripsShareTheRestButNeverExceedThreeSheets) {
  const StripSizes sizes{120, 40, 2, 2};  // hot 120, small 40, margins 2 and 2
  const struct {
    std::int32_t width;
    int selected;
    std::int32_t hot;
    std::int32_t narrow[7];
  } cases[] = {
      // 124 + 7 x 60: the rest dealt out exactly.
      {544, 0, 124, {60, 60, 60, 60, 60, 60, 60}},
      // Remainders go to the last narrow strips.
      {550, 3, 124, {60, 61, 61, 61, 61, 61, 61}},
      // A wide area: the narrow strips keep about three sheets, the hot takes the rest.
      {2000, 7, 1160, {120, 120, 120, 120, 120, 120, 120}},
      // Narrower than the hot strip: the hot keeps its width, the others get nothing.
      {100, 1, 124, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto places = PlaceStrips(200, c.width, c.selected, sizes);
    std::int32_t x = 0;
    int n = 0;
    for (int strip = 0; strip < 8; ++strip) {
      const Rect& r = places[static_cast<std::size_t>(strip)].strip;
      EXPECT_EQ(r.left, x) << c.width << " strip " << strip;
      EXPECT_EQ(r.height, 200);
      if (strip == c.selected) {
        EXPECT_EQ(r.width, c.hot) << c.width;
        EXPECT_EQ(places[static_cast<std::size_t>(strip)].sheet.width, 120);
        EXPECT_EQ(places[static_cast<std::size_t>(strip)].sheet.left, x + (c.hot - 120) / 2);
      } else {
        EXPECT_EQ(r.width, c.narrow[n++]) << c.width << " strip " << strip;
        EXPECT_LE(r.width, 3 * sizes.small);
      }
      x += r.width;
    }
  }
}

TEST(DeskGeometry, StripsGrowByWholeStepsAsFarAsTheRoomLets) {
  const StripSizes sizes{120, 40, 2, 2};  // the hot and seven narrow sheets: 400 wide
  const struct {
    std::int32_t height, width, scale;
  } cases[] = {
      {192, 1500, 1},  // the equal split: the sheets' own size
      {100, 1500, 1},  // lower than a sheet: never below it
      {820, 1470, 3},  // enlarged on 1600 x 1000: the width holds it to 3
      {820, 2500, 4},  // a wider screen: the height holds it to 4
      {600, 300, 1},   // too narrow for whole sheets
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripScale(c.height, c.width, 192, sizes), c.scale) << c.height << " x " << c.width;
  }
  EXPECT_EQ(StripScale(820, 1470, 0, sizes), 1) << "a skin without the sheet";
}

TEST(DeskGeometry, TheSectionBarTakesWhatTheNarrowStripsWouldGetBeyondThreeSheets) {
  const StripSizes sizes{120, 40, 2, 2};
  EXPECT_EQ(SectionBarExtra(700, 4, 80, sizes), 0);     // room 70 < 120
  EXPECT_EQ(SectionBarExtra(1200, 4, 80, sizes), 73);   // room 141: (987 - 840) / 2
  EXPECT_EQ(SectionBarExtra(1300, 4, 80, sizes), 80);   // held to the widest button
  EXPECT_EQ(SectionBarExtra(1400, 4, 200, sizes), 115);  // room 153: (1071 - 840) / 2
}

TEST(DeskGeometry, MarkersSitWhereTheyAreGrabbed) {
  const Rect pad = MakeRect(128, 22, 48, 56);
  const struct {
    float volume, pan;
    std::int32_t y, x;
  } cases[] = {{0.0f, 0.0f, 175, 22},   {1.0f, 1.0f, 128, 77},  {100.0f / 127.0f, 0.5f, 138, 50},
               {0.5f, 0.25f, 151, 36},  {0.01f, 0.99f, 175, 76}};
  for (const auto& c : cases) {
    const PadPoint centre = PadMarkerCentre(pad, c.volume, c.pan);
    EXPECT_EQ(centre.y, c.y) << c.volume;
    EXPECT_EQ(centre.x, c.x) << c.pan;
    // A click on the centre grabs that marker, whichever it is.
    MixerStripPad values{0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f};
    values.mainVolume = c.volume;
    values.mainPan = c.pan;
    if (c.volume != 0.0f && c.volume != 1.0f) {
      EXPECT_EQ(NearestPadMarker(pad, values, centre.y, centre.x), kMainMarker) << c.volume;
    }
  }
}

TEST(DeskGeometry, EqualDistancesGrabLeftBeforeMainBeforeRight) {
  const Rect pad = MakeRect(0, 0, 101, 101);
  // Left at (50, 0), main at (50, 100), right at (100, 100).
  const MixerStripPad sameLeftMain{0.5f, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f};
  EXPECT_EQ(NearestPadMarker(pad, sameLeftMain, 50, 50), kLeftMarker);
  // Left at (0, 0), main at (50, 0), right at (50, 100).
  const MixerStripPad sameMainRight{1.0f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f};
  EXPECT_EQ(NearestPadMarker(pad, sameMainRight, 50, 50), kMainMarker);
  EXPECT_EQ(NearestPadMarker(pad, sameMainRight, 50, 60), kRightMarker);
}

TEST(DeskGeometry, MarkersKnowTheirControllersAndNames) {
  EXPECT_EQ(MarkerVolumeController(kLeftMarker), 20);
  EXPECT_EQ(MarkerPanController(kLeftMarker), 21);
  EXPECT_EQ(MarkerVolumeController(kMainMarker), 7);
  EXPECT_EQ(MarkerPanController(kMainMarker), 10);
  EXPECT_EQ(MarkerVolumeController(kRightMarker), 22);
  EXPECT_EQ(MarkerPanController(kRightMarker), 23);
  EXPECT_STREQ(MarkerName(kRightMarker), "Right");
}

}  // namespace
}  // namespace velto
