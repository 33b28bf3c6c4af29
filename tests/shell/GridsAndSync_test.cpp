/*
 * Checks how swing moves the points of the built-in grids, how the clock table is matched to them,
 * which choice each window preference code gives, and what the start-up texts do when their files
 * lack something. The grid tests all work on the shared project: they set swing, select a grid,
 * then read its points or the pulses. Points and Pulses copy the event list and the clock table
 * into vectors, so one expectation compares a whole pattern. The start-up tests write their own
 * help text below the folder named by VELTO_HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ShellFixture.h"
#include "controls/text/Help.h"
#include "model/objects/Grids.h"
#include "shell/panel/GridCommands.h"
#include "shell/setup/MetronomeSync.h"
#include "shell/setup/Preferences.h"
#include "shell/StartUpTexts.h"

namespace velto::test {
namespace {

class GridsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    BuildGrids();
  }
  void TearDown() override {
    // SelectGrid places the points by the swing in force at that moment, so swing must be zero
    // before the loop selects each swing grid again.
    project()->swing = 0;
    for (int g = kFirstSwingGrid; g < kBuiltInGridCount; ++g) SelectGrid(project(), g);  // unswung again
    ShellTest::TearDown();
  }
  static std::vector<Ticks> Points(const Sequence* grid) {
    std::vector<Ticks> points;
    for (const Event* e = grid->events; e != nullptr; e = e->Next()) points.push_back(e->position);
    return points;
  }
  static std::vector<Ticks> Pulses(const Project& project) {
    return std::vector<Ticks>(std::begin(project.clockTable), std::end(project.clockTable));
  }
};

TEST_F(GridsTest, SwingMovesTheSwingGridsPoints) {
  // Grid 12 fits 240 + 240 * swing / 100 for its second point: 360 at a swing of 50 and 456 at 90.
  const struct {
    std::int32_t swing;
    int grid;
    std::vector<Ticks> points;
  } cases[] = {{50, 12, {0, 360}},          {50, 13, {0, 240, 400}},
               {50, 14, {0, 180, 360, 420}}, {90, 12, {0, 456}},
               {0, 16, {0, 60, 120, 180, 240, 300, 360, 420}}};
  for (const auto& c : cases) {
    project()->swing = c.swing;
    SelectGrid(project(), c.grid);
    EXPECT_EQ(project()->grid, BuiltInGrid(c.grid));
    EXPECT_EQ(Points(BuiltInGrid(c.grid)), c.points) << c.swing << " " << c.grid;
  }
}

TEST_F(GridsTest, OnlyBuiltInGridsCanBeSelected) {
  SelectGrid(project(), 5);
  // Grid 16 can be selected, so 17 is the first number past the end. Both bad numbers are ignored
  // and grid 5 stays.
  SelectGrid(project(), 17);
  SelectGrid(project(), -1);
  EXPECT_EQ(project()->grid, BuiltInGrid(5));
  EXPECT_EQ(GridListEntry(*project()), 5);
  Sequence* own = MakeSequence("Groove", 960);
  project()->grid = own;
  EXPECT_EQ(GridListEntry(*project()), kMyGridEntry);
}

TEST_F(GridsTest, PulsesFollowTheGridInsideTheBeat) {
  project()->swing = 50;
  SelectGrid(project(), 12);  // "S-16 " swung to 0 and 360
  ASSERT_TRUE(MatchPulsesToGrid(*project()));
  // The beat of 960 ticks holds points at 0, 360, 480 and 840, so each gap gets 24 / 4 = 6 pulses:
  // 60 ticks apart in the long gaps, 20 in the short ones.
  EXPECT_EQ(Pulses(*project()), (std::vector<Ticks>{0,   60,  120, 180, 240, 300, 360, 380, 400, 420, 440, 460,
                                                    480, 540, 600, 660, 720, 780, 840, 860, 880, 900, 920, 940}));
  SelectGrid(project(), 2);  // " 1/12": three points a beat, eight pulses each
  ASSERT_TRUE(MatchPulsesToGrid(*project()));
  // Eight pulses share 320 ticks, which gives 40. Swing is still 50 here and leaves this grid
  // even.
  for (int i = 0; i < kClockTableSize; ++i) EXPECT_EQ(project()->clockTable[i], i * 40);
}

TEST_F(GridsTest, GridsThatCannotBeMatchedChangeNothing) {
  InitializeSyncPulses(*project());
  SelectGrid(project(), 11);  // " OFF ": 960 points a beat
  MatchSyncToGrid();
  EXPECT_TRUE(Showed("Unable to match sync with the Current Grid"));
  Sequence* empty = MakeSequence("Nothing", 0);
  project()->grid = empty;  // no length, no points: no division by zero
  EXPECT_FALSE(MatchPulsesToGrid(*project()));
  // The last pulse of the even table set at the start shows that neither failed match wrote to it.
  EXPECT_EQ(project()->clockTable[23], 920);
}

TEST_F(GridsTest, InitializingAndShiftingThePulses) {
  InitializeSyncPulses(*project());
  EXPECT_EQ(project()->clockTable[1], 40);
  EXPECT_EQ(project()->clockTable[23], 920);
  // Pulses 0 and 40 fall below zero and wrap to 910 and 950. They move to the end, so the table
  // stays in ascending order and starts with 80 - 50 = 30.
  ShiftSyncPulses(*project(), -50);
  std::vector<Ticks> expected;
  for (int i = 2; i < 24; ++i) expected.push_back(i * 40 - 50);
  expected.push_back(910);
  expected.push_back(950);
  EXPECT_EQ(Pulses(*project()), expected);
  ShiftSyncPulses(*project(), 959);
  for (Ticks pulse : project()->clockTable) EXPECT_TRUE(pulse >= 0 && pulse < 960) << pulse;
}

TEST(PreferenceChoices, WindowSetupAndSize) {
  const struct {
    const char* code;
    std::int32_t choice;
  } setups[] = {{"CUO", 0}, {"COU", 1}, {"OUC", 2}, {"OCU", 3}, {"UOC", 4}, {"UCO", 5}};
  for (const auto& s : setups) {
    const auto code = static_cast<std::int32_t>(static_cast<unsigned char>(s.code[0]) << 16 |
                                                static_cast<unsigned char>(s.code[1]) << 8 |
                                                static_cast<unsigned char>(s.code[2]));
    EXPECT_EQ(WindowSetupChoice(code), s.choice) << s.code;
    EXPECT_EQ(WindowSetupCode(s.choice), code) << s.code;
  }
  EXPECT_EQ(WindowSetupChoice(12345), 5) << "a hand-edited code shows the default order";
  const struct {
    std::int32_t y;
    std::int32_t choice;
  } sizes[] = {{-1, 0}, {-2, 1}, {-5, 4}, {120, 5}, {0, 5}, {-6, 5}};
  // Sizes -1 to -5 map to -1 - y, so -5 gives 4. Every other value here gives 5.
  for (const auto& s : sizes) EXPECT_EQ(WindowSizeChoice(s.y), s.choice) << s.y;
}

class StartUpTextsTest : public ShellTest {
 protected:
  static std::filesystem::path ProgramFolder() { return std::getenv("VELTO_HOME"); }
  static void WriteFile(const std::filesystem::path& relative, const std::string& text) {
    std::filesystem::create_directories((ProgramFolder() / relative).parent_path());
    // Binary mode keeps the line ends as written, and the temporary stream closes the file before
    // the next statement loads it.
    std::ofstream(ProgramFolder() / relative, std::ios::binary) << text;
  }
  void TearDown() override {
    FreeHelp();
    ShellTest::TearDown();
  }
};

TEST_F(StartUpTextsTest, TipsWrapToTheFirstWhenTheNumbersRunOut) {
  WriteFile("Help.Txt", "#Tip Of The Day 1\r\none\r\n#Tip Of The Day 2\r\ntwo\r\n#Tip Of The Day 3\r\nthree\r\n");
  ASSERT_EQ(LoadHelpFile(TheHelpWindow(), "@AF\\Help.Txt"), Outcome::Done);
  NextTipOfTheDay = 3;
  EXPECT_EQ(TakeNextTip(), 3);
  // Tip 4 does not exist, so the search starts over at 1 and leaves 2 as the next number.
  EXPECT_EQ(TakeNextTip(), 1);
  EXPECT_EQ(NextTipOfTheDay, 2);
}

TEST_F(StartUpTextsTest, NoTipsNoWindow) {
  WriteFile("Help.Txt", "#Something\r\nelse\r\n");
  ASSERT_EQ(LoadHelpFile(TheHelpWindow(), "@AF\\Help.Txt"), Outcome::Done);
  NextTipOfTheDay = 5;
  EXPECT_EQ(TakeNextTip(), -1);
  EXPECT_EQ(NextTipOfTheDay, 1);
  ShowTipOfTheDay();  // opens nothing, returns
}

TEST_F(StartUpTextsTest, AMissingLegalTextEndsTheStartWithAMessage) {
  EXPECT_EQ(ShowLegalText(), 0);
  EXPECT_TRUE(Showed("The license text \"@AF\\Data\\Legal.Txt\" is missing."));
  EXPECT_EQ(ShowLegal, -1);
  Boxes().clear();
  // With ShowLegal at 0 the missing file brings no message; the return value is 0 in both cases
  // and cannot tell them apart.
  ShowLegal = 0;
  EXPECT_EQ(ShowLegalText(), 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace velto::test
