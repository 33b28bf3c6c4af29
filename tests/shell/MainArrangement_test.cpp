// The arithmetic of the main screen: how the panel and the two frames share
// the screen height for every order and mode, the order read back from the
// tops after a drag, the room and the centring of a hosted window, the
// title-bar drag threshold, and the control panel's readouts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shell/frames/MainArrangement.h"
#include "shell/frames/MainFrames.h"
#include "shell/panel/PanelReadouts.h"

namespace velto {
namespace {

// A 768-pixel screen, a 44-pixel panel, an equal Sound Frame of 260 and
// reduced frames of 60 (Sound) and 64 (Structure) pixels.
ArrangementInput Screen(FourCC mode, std::int32_t setup, FourCC soundState, bool expandFully = false) {
  ArrangementInput in;
  in.mode = mode;
  in.setup = setup;
  in.expandFully = expandFully;
  in.screenHeight = 768;
  in.panelHeight = 44;
  in.equalSoundHeight = 260;
  in.reducedSoundHeight = 60;
  in.reducedStructureHeight = 64;
  in.soundState = soundState;
  return in;
}

TEST(MainArrangement, EveryOrderStacksThePartsToFillTheScreen) {
  // A = 768 - (16 + 44) = 708; S = 260, U = 448.
  const struct {
    std::int32_t setup;
    std::int32_t panel, sound, structure;
  } cases[] = {
      {kSetupCOU, 8, 60, 320},   {kSetupOCU, 268, 0, 320}, {kSetupOUC, 716, 0, 260},
      {kSetupCUO, 8, 508, 60},   {kSetupUCO, 456, 508, 0}, {kSetupUOC, 716, 448, 0},
      {static_cast<std::int32_t>(MakeCode("XYZ")), 716, 448, 0},  // unknown: like UOC
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    const Arrangement a = ComputeArrangement(Screen(kArrangeInit, c.setup, kFrameMaximised));
    ASSERT_TRUE(a.done);
    EXPECT_EQ(a.soundHeight, 260);
    EXPECT_EQ(a.structureHeight, 448);
    EXPECT_EQ(a.panelTop, c.panel);
    EXPECT_EQ(a.soundTop, c.sound);
    EXPECT_EQ(a.structureTop, c.structure);
    EXPECT_EQ(a.soundState, kFrameEqual);
    EXPECT_EQ(a.structureState, kFrameEqual);
  }
  // The default: Structure Frame at the top, panel 8 below it, Sound Frame 8
  // below the panel, ending at the bottom of the screen.
  const Arrangement a = ComputeArrangement(Screen(kArrangeInit, kSetupUCO, kFrameEqual));
  EXPECT_EQ(a.structureTop + a.structureHeight + 8, a.panelTop);
  EXPECT_EQ(a.panelTop + 44 + 8, a.soundTop);
  EXPECT_EQ(a.soundTop + a.soundHeight, 768);
}

TEST(MainArrangement, ModesEnlargeReduceAndToggleBack) {
  const struct {
    FourCC mode, soundState;
    bool expandFully;
    std::int32_t sound, structure;
    FourCC newSound, newStructure;
  } cases[] = {
      {kArrangeSound, kFrameEqual, false, 708 - 64, 64, kFrameMaximised, kFrameMinimised},
      {kArrangeSound, kFrameMaximised, false, 260, 448, kFrameEqual, kFrameEqual},
      {kArrangeSound, kFrameMinimised, false, 260, 448, kFrameEqual, kFrameEqual},  // not to enlarged Sound
      {kArrangeStructure, kFrameEqual, false, 60, 648, kFrameMinimised, kFrameMaximised},
      {kArrangeStructure, kFrameMinimised, false, 260, 448, kFrameEqual, kFrameEqual},
      {kArrangeReset, kFrameEqual, false, 260, 448, kFrameEqual, kFrameEqual},
      {kArrangeReset, kFrameMinimised, false, 60, 648, kFrameMinimised, kFrameMaximised},
      {kArrangeReset, kFrameMaximised, false, 644, 64, kFrameMaximised, kFrameMinimised},
      // Expanding fully: no gaps, and the reduced frame disappears.
      {kArrangeSound, kFrameEqual, true, 768 - 44, 0, kFrameMaximised, kFrameMinimised},
      {kArrangeStructure, kFrameEqual, true, 0, 724, kFrameMinimised, kFrameMaximised},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.soundState));
    const Arrangement a = ComputeArrangement(Screen(c.mode, kSetupUCO, c.soundState, c.expandFully));
    ASSERT_TRUE(a.done);
    EXPECT_EQ(a.soundHeight, c.sound);
    EXPECT_EQ(a.structureHeight, c.structure);
    EXPECT_EQ(a.soundState, c.newSound);
    EXPECT_EQ(a.structureState, c.newStructure);
  }
  EXPECT_FALSE(ComputeArrangement(Screen(MakeCode("WHAT"), kSetupUCO, kFrameEqual)).done);
}

TEST(MainArrangement, ResetFollowsANewPanelHeight) {
  ArrangementInput in = Screen(kArrangeReset, kSetupUCO, kFrameMaximised);
  in.panelHeight = 80;
  const Arrangement a = ComputeArrangement(in);
  EXPECT_EQ(a.soundHeight, 768 - 16 - 80 - 64);
  EXPECT_EQ(a.soundState, kFrameMaximised);
}

TEST(MainArrangement, TheOrderComesBackFromTheTops) {
  const struct {
    std::int32_t sound, structure, panel, setup;
  } cases[] = {
      {100, 300, 50, kSetupCOU},  {100, 300, 100, kSetupCOU},  // a tie counts as above
      {100, 300, 200, kSetupOCU}, {100, 300, 400, kSetupOUC}, {300, 100, 50, kSetupCUO},
      {300, 100, 200, kSetupUCO}, {300, 100, 400, kSetupUOC},
      // The panel dragged below both frames of OCU.
      {0, 268, 700, kSetupOUC},
  };
  for (const auto& c : cases) EXPECT_EQ(SetupFromTops(c.sound, c.structure, c.panel), c.setup);
}

TEST(MainFrameGeometry, TheRoomUnderTheButtonRowAndItsCap) {
  const struct {
    std::int32_t row, height, width;
    bool cap;
    std::int32_t top, roomHeight;
  } cases[] = {
      {0, 400, 600, false, 0, 400}, {30, 400, 600, false, 30, 370}, {30, 180, 600, true, 30, 150},
      {30, 430, 600, true, 30, 192}, {0, 150, 600, true, 0, 150},
  };
  for (const auto& c : cases) {
    const Rect room = ClientRoom(c.row, c.height, c.width, c.cap);
    EXPECT_EQ(room.top, c.top);
    EXPECT_EQ(room.left, 0);
    EXPECT_EQ(room.height, c.roomHeight);
    EXPECT_EQ(room.width, c.width);
  }
}

TEST(MainFrameGeometry, AHostedWindowIsCentredAndALargerOneOverlapsEqually) {
  const Rect room = MakeRect(30, 0, 200, 400);
  const struct {
    std::int32_t height, width, top, left;
  } cases[] = {
      {100, 200, 80, 100}, {200, 400, 30, 0}, {101, 201, 79, 99},
      {203, 405, 28, -3},  // negative halves round towards minus infinity
  };
  for (const auto& c : cases) {
    const FramePlace place = CentredInRoom(room, c.height, c.width);
    EXPECT_EQ(place.top, c.top) << c.height;
    EXPECT_EQ(place.left, c.left) << c.width;
  }
}

TEST(MainFrameGeometry, ATitleDragMovesBeyondThreePixelsAndSnapsToTheEdge) {
  EXPECT_FALSE(IsTitleDrag(3, 3));
  EXPECT_FALSE(IsTitleDrag(-3, 0));
  EXPECT_TRUE(IsTitleDrag(4, 0));
  EXPECT_TRUE(IsTitleDrag(0, -4));
  EXPECT_EQ(SnappedLeft(7), 0);
  EXPECT_EQ(SnappedLeft(-8), 0);
  EXPECT_EQ(SnappedLeft(9), 9);
}

TEST(PanelReadouts, ActivityLampsByStatus) {
  const struct {
    int status, column;
  } cases[] = {{0x00, -1}, {0x7F, -1}, {0x80, 1}, {0x90, 2}, {0x9F, 2}, {0xB3, 4},
               {0xEF, 7},  {0xF0, 8},  {0xF8, 16}, {0xFF, 23}};
  for (const auto& c : cases) EXPECT_EQ(ActivityColumn(static_cast<std::uint8_t>(c.status)), c.column) << c.status;
}

TEST(PanelReadouts, TimeCodeTextsWithTheHoursInFull) {
  const struct {
    TimeCode time;
    const char* text;
  } cases[] = {
      {{0, 1, 5, 12}, "0: 1: 5: 3"},
      {{0, 0, 0, 0}, "0: 0: 0: 0"},
      {{12, 34, 56, 119}, "12:34:56:29"},  // not only the last digit of the hours
      {{23, 59, 59, 99}, "23:59:59:24"},
  };
  for (const auto& c : cases) {
    char text[24];
    TimeCodeText(c.time, text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(PanelReadouts, TheLatencyIsRoundedOnceAndBorrowsBackToZero) {
  // 4 x 25 x 2205 / 44100 = 5 quarter frames; 4 x 30 x 1000 / 48000 = 2.5 -> 3.
  EXPECT_EQ(LatencyQuarterFrames(25, 2205, 44100), 5);
  EXPECT_EQ(LatencyQuarterFrames(30, 1000, 48000), 3);
  EXPECT_EQ(LatencyQuarterFrames(30, 900, 48000), 2);  // 2.25
  EXPECT_EQ(LatencyQuarterFrames(25, 100, 0), 0);
  const struct {
    TimeCode time;
    std::int32_t latency;
    TimeCode heard;
  } cases[] = {
      {{0, 0, 10, 50}, 5, {0, 0, 10, 45}},
      {{0, 1, 0, 2}, 5, {0, 0, 59, 97}},    // borrows a second and a minute
      {{1, 0, 0, 0}, 1, {0, 59, 59, 99}},   // and an hour
      {{0, 0, 0, 2}, 5, {0, 0, 0, 0}},      // before zero: all zero
      {{0, 0, 3, 0}, 250, {0, 0, 0, 50}},   // a latency of more than a second
  };
  for (const auto& c : cases) {
    const TimeCode heard = HeardTimeCode(c.time, c.latency, 25);
    EXPECT_EQ(heard.hours, c.heard.hours);
    EXPECT_EQ(heard.minutes, c.heard.minutes);
    EXPECT_EQ(heard.seconds, c.heard.seconds);
    EXPECT_EQ(heard.quarterFrames, c.heard.quarterFrames);
  }
}

TEST(PanelReadouts, BarLevelsAreClamped) {
  EXPECT_FLOAT_EQ(BarLevel(1.5), 1.0f);
  EXPECT_FLOAT_EQ(BarLevel(-0.2), 0.0f);
  EXPECT_FLOAT_EQ(BarLevel(0.25), 0.25f);
  EXPECT_FLOAT_EQ(BarLevel(std::nan("")), 0.0f);
}

}  // namespace
}  // namespace velto
