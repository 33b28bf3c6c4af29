// The Synth Rack's rules that need no window: the default routing of an
// instrument's outputs, the routing dialog's row height, the fitting of a
// row to the Sound Frame's width and the states its rows are drawn in.
#include <gtest/gtest.h>

#include <vector>

#include "plugins/synthrack/SynthOutputRouting.h"
#include "plugins/synthrack/SynthRack.h"

namespace velto::test {
namespace {

// Checks the rack's routing, row layout and row states as plain calculations, with no engine,
// window or plug-in. Routed prepares a routing with known values and applies the defaults to it,
// and Routes turns the result into a list that can be compared in one step. The layout tests feed
// LayOutSynthRow the fixed sizes from Metrics, so each expected position can be worked out by
// hand.
struct Route {
  std::int32_t channel;
  std::int32_t pan;
  bool operator==(const Route&) const = default;
};

std::vector<Route> Routes(const SynthOutputRouting& routing, int outputs) {
  std::vector<Route> routes;
  for (int j = 0; j < outputs; ++j) routes.push_back({RoutedChannel(routing, j), RoutedPan(routing, j)});
  return routes;
}

std::vector<bool> Outputs(int count, bool stereo) { return std::vector<bool>(static_cast<std::size_t>(count), stereo); }

// Every entry starts as channel 5, pan 33, which are not the defaults expected of it, so an entry
// the default routing leaves alone can be told from one it has set.
SynthOutputRouting Routed(const std::vector<bool>& stereo) {
  SynthOutputRouting routing{};
  for (int j = 0; j < kSynthRouteCount; ++j) {
    SetRoutedChannel(routing, j, 5);
    SetRoutedPan(routing, j, 33);
  }
  bool buffer[kSynthRouteCount] = {};
  // std::vector<bool> packs its values and cannot be viewed as a span of bool, hence the copy into
  // a plain array, cut off at kSynthRouteCount.
  for (std::size_t j = 0; j < stereo.size() && j < kSynthRouteCount; ++j) buffer[j] = stereo[j];
  RouteOutputsByDefault(routing, std::span<const bool>(buffer, std::min<std::size_t>(stereo.size(), kSynthRouteCount)));
  return routing;
}

TEST(SynthOutputRouting, DefaultsPairStereoOutputsAndGiveMonoOutputsAChannelEach) {
  struct Case {
    const char* what;
    std::vector<bool> stereo;
    std::vector<Route> expected;
  };
  // In the last case the pairing goes by the output's number, not by where the stereo outputs
  // begin: output 1 is odd, so it takes pan 127 and ends channel 1, and output 2 starts channel 2
  // at pan 0.
  const std::vector<Case> cases = {
      {"one stereo pair", Outputs(2, true), {{0, 0}, {0, 127}}},
      {"four mono outputs", Outputs(4, false), {{0, 64}, {1, 64}, {2, 64}, {3, 64}}},
      {"two stereo pairs", Outputs(4, true), {{0, 0}, {0, 127}, {1, 0}, {1, 127}}},
      {"a plug-in that says nothing counts as mono", Outputs(2, false), {{0, 64}, {1, 64}}},
      {"mono then a stereo pair", {false, true, true}, {{0, 64}, {1, 127}, {2, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Routes(Routed(c.stereo), static_cast<int>(c.stereo.size())), c.expected) << c.what;
  }
}

TEST(SynthOutputRouting, SurplusOutputsShareTheLastChannelAndLaterEntriesKeepTheirValues) {
  const SynthOutputRouting twenty = Routed(Outputs(20, false));
  // Mono outputs 0 to 6 take channels 0 to 6; output 7 gets the last channel, 7, and all after it
  // stay there.
  for (int j = 7; j < 20; ++j) EXPECT_EQ(RoutedChannel(twenty, j), 7) << j;
  EXPECT_EQ(RoutedChannel(twenty, 6), 6);
  EXPECT_EQ(RoutedChannel(twenty, 20), 5) << "past the outputs: untouched";
  EXPECT_EQ(RoutedPan(twenty, 20), 33);
  const SynthOutputRouting stereo = Routed(Outputs(32, true));
  // In pairs, output 15 reaches channel 15 / 2 = 7 by itself, while output 31 would reach 15 and
  // is held at 7.
  EXPECT_EQ(RoutedChannel(stereo, 15), 7);
  EXPECT_EQ(RoutedChannel(stereo, 31), 7);
}

TEST(SynthOutputRouting, ANewProjectRoutesEveryOutputInStereoPairs) {
  SynthOutputRouting routing{};
  for (int j = 0; j < kSynthRouteCount; ++j) {
    SetRoutedChannel(routing, j, std::min(j / 2, 7));
    SetRoutedPan(routing, j, j % 2 == 0 ? 0 : 127);
  }
  EXPECT_EQ(Routes(routing, 32), Routes(Routed(Outputs(32, true)), 32));
}

TEST(SynthOutputRouting, NoOutputAndOutOfRangeValuesAreKeptInRange) {
  SynthOutputRouting routing{};
  SetRoutedChannel(routing, 3, kNoSynthOutput);
  EXPECT_EQ(RoutedChannel(routing, 3), kNoSynthOutput);
  EXPECT_EQ(routing.strips[1][1], 255) << "the byte the project file keeps";
  // A channel past the last, 7, becomes no output instead of being pulled back to 7, whereas a pan
  // too large is limited to 127.
  SetRoutedChannel(routing, 4, 9);
  EXPECT_EQ(RoutedChannel(routing, 4), kNoSynthOutput);
  SetRoutedPan(routing, 4, 300);
  EXPECT_EQ(RoutedPan(routing, 4), 127);
  // Entry 32 is one past the end, and reading it answers no output.
  EXPECT_EQ(RoutedChannel(routing, 32), kNoSynthOutput);
  SetRoutedChannel(routing, -1, 2);  // ignored
}

TEST(SynthOutputRouting, TheDialogRowsShareThreeQuartersOfTheWindow) {
  struct Case {
    std::int32_t clientHeight, outputs, rowHeight;
  };
  // Three quarters of the height is divided by the outputs and held between 12 and 16: 600 gives
  // 450 / 32 = 14, 300 gives 225 / 32 = 7, raised to 12, and 768 gives 576 / 32 = 18, lowered to
  // 16. No outputs at all gives 16.
  for (const Case& c : {Case{600, 32, 14}, Case{600, 2, 16}, Case{300, 32, 12}, Case{600, 0, 16}, Case{768, 32, 16}}) {
    EXPECT_EQ(OutputRoutingRowHeight(c.clientHeight, c.outputs), c.rowHeight) << c.clientHeight << " " << c.outputs;
  }
}

// A skin of plain numbers: letters 6 wide, text 10 high.
SynthRowMetrics Metrics() {
  SynthRowMetrics m;
  m.smallLetter = 6;
  m.smallHeight = 10;
  m.indexWidth = 14;
  m.indexHeight = 12;
  m.meterHeight = 8;
  m.meterWidth = 40;
  m.iconSize = 12;
  m.synthLabelWidth = 30;
  m.programLabelWidth = 42;
  m.editWidth = 20;
  m.loadSaveWidth = 24;
  m.optionsWidth = 40;
  m.slot = {3, 4, 3, 4};
  // The first and third numbers add to the height, the second and fourth to the width: text 10
  // high makes a name box of 4 + 10 + 4 = 18.
  m.display = {4, 2, 4, 2};
  m.button = {3, 5, 3, 5};
  return m;
}

TEST(SynthRackLayout, TheRowShrinksItsGapsAndBoxesUntilItFits) {
  struct Case {
    std::int32_t width;
    std::int32_t gap;
    std::int32_t letters;
  };
  // 24-letter boxes and 48-pixel gaps need 770 pixels; each step saves
  // 3 gaps of 3 and 3 boxes of a letter: 27 pixels.
  for (const Case& c : {Case{2000, 48, 24}, Case{770, 48, 24}, Case{769, 45, 23}, Case{743, 45, 23},
                        Case{742, 42, 22}, Case{100, 0, 8}}) {
    const SynthRowLayout row = LayOutSynthRow(Metrics(), c.width);
    EXPECT_EQ(row.gap, c.gap) << c.width;
    EXPECT_EQ(row.boxLetters, c.letters) << c.width;
    const Rect slot = row.fields[kSlotField];
    // At width 100 both limits are reached after 16 steps, 48 - 16 * 3 = 0 and 24 - 16 = 8. The
    // row still needs 770 - 16 * 27 = 338 pixels, so it cannot fit and its place is not checked.
    if (row.gap > 0) {
      EXPECT_LE(slot.Right(), c.width);
      EXPECT_EQ(slot.left, (c.width - slot.width) / 2) << "centred";
    }
    EXPECT_EQ(row.fields[kSynthName].width, c.letters * 6 + 4);
  }
}

TEST(SynthRackLayout, TheSecondLineSitsUnderTheBoxesItBelongsTo) {
  const SynthRowLayout row = LayOutSynthRow(Metrics(), 1000);
  const auto& f = row.fields;
  // Name box 18 high over a button 16 high, 2 apart, with the row's borders.
  EXPECT_EQ(row.height, 3 + 18 + 2 + 16 + 3);
  EXPECT_EQ(f[kEditButton].top, f[kSynthName].Bottom() + 2);
  EXPECT_EQ(f[kEditButton].left + f[kEditButton].width / 2, f[kSynthName].left + f[kSynthName].width / 2);
  EXPECT_EQ(f[kOptionsButton].left + f[kOptionsButton].width / 2,
            f[kRoutingButton].left + f[kRoutingButton].width / 2);
  // 34 is a button's 24 plus its side borders of 5 each. The name box is 24 * 6 + 4 = 148 wide, so
  // 80 pixels are left over and a third is 26.
  const std::int32_t third = (f[kProgramName].width - 2 * 34) / 3;
  EXPECT_EQ(f[kLoadButton].left, f[kProgramName].left + third);
  EXPECT_EQ(f[kSaveButton].Right(), f[kProgramName].Right() - third);
  EXPECT_EQ(f[kPreviousArrow].left, f[kProgramName].Right());
  EXPECT_EQ(f[kNextArrow].left, f[kPreviousArrow].Right());
  EXPECT_EQ(f[kMeterField].left, f[kIndexField].Right() + 16);
  EXPECT_EQ(f[kSynthName].left, f[kSynthLabel].Right() + 4);
  EXPECT_EQ(f[kRoutingButton].width, f[kSynthName].width) << "as wide as a name box";
  for (int i = kIndexField; i < kSynthRowFieldCount; ++i) {
    EXPECT_TRUE(f[kSlotField].RectInsideRect(f[static_cast<std::size_t>(i)])) << i;
  }
}

TEST(SynthRackLayout, TheTallestStackSetsTheRowHeightAndTheButtonsSitAtItsBottom) {
  SynthRowMetrics m = Metrics();
  m.meterHeight = 60;
  const SynthRowLayout tall = LayOutSynthRow(m, 1000);
  // The meter's 60 exceeds the 18 + 2 + 16 = 36 of a name box over a button, so it sets the
  // height.
  EXPECT_EQ(tall.height, 3 + 60 + 3);
  EXPECT_EQ(tall.fields[kEditButton].Bottom(), tall.height - 3);
  m = Metrics();
  m.display = {2, 2, 2, 2};  // boxes lower than buttons: two buttons stacked are the tallest
  // A box is now 2 + 10 + 2 = 14 high, so box over button comes to 32 and two buttons to 34.
  EXPECT_EQ(LayOutSynthRow(m, 1000).height, 3 + 16 + 2 + 16 + 3);
}

TEST(SynthRackDrawing, RowsAlternateAndTheSelectedRowTakesTheLastState) {
  struct Case {
    int slot, selected;
    std::int32_t states, expected;
  };
  // An unselected row takes its slot's parity, and the selected one takes states - 1, here 2. With
  // one state or none the answer is 0, so it does not go below zero.
  for (const Case& c : {Case{0, 2, 3, 0}, Case{1, 2, 3, 1}, Case{3, 2, 3, 1}, Case{2, 2, 3, 2}, Case{4, 0, 3, 0},
                        Case{2, 2, 1, 0}, Case{3, 0, 0, 0}}) {
    EXPECT_EQ(SynthRowState(c.slot, c.selected, c.states), c.expected) << c.slot << " " << c.selected;
  }
}

}  // namespace
}  // namespace velto::test
