// Grid events stretched piecewise onto a target's own events.
#include "model/edits/MatchToGrid.h"

#include <vector>

#include "ModelFixture.h"

namespace velto::test {
namespace {

using MatchToGridTest = ModelTest;

std::vector<Ticks> Positions(const Sequence* sequence) {
  std::vector<Ticks> positions;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) positions.push_back(e->position);
  return positions;
}

TEST_F(MatchToGridTest, EachStretchOfTheGridGoesBetweenTwoOwnEvents) {
  Sequence* grid = MakeSequence("Grid", 960);
  AddNote(grid, 0, 36);
  AddNote(grid, 480, 38);
  Sequence* target = MakeSequence("Take", 1920);
  AddNote(target, 1000, 60);
  MatchToGrid(target, grid, -1);
  // Up to the own event at 1000 (snapped 960) the grid's 0 and 480; then up
  // to the end (1920) the repeat's 1440 half way between 1000 and 1920.
  EXPECT_EQ(Positions(target), (std::vector<Ticks>{0, 500, 1000, 1460}));
  EXPECT_EQ(MidiWordByte(target->events->Next()->data, 1), 38);
}

TEST_F(MatchToGridTest, OwnEventsSnappingToOnePointGetNothingBetweenThemAndKeysCanBeSet) {
  Sequence* grid = MakeSequence("Grid", 960);
  AddNote(grid, 0, 36);
  AddNote(grid, 480, 38);
  Sequence* target = MakeSequence("Take", 960);
  AddNote(target, 100, 60);
  AddNote(target, 110, 61);
  MatchToGrid(target, grid, 42);
  EXPECT_EQ(Positions(target), (std::vector<Ticks>{100, 110, 535}));
  EXPECT_EQ(MidiWordByte(target->events->Next()->Next()->data, 1), 42);
}

TEST_F(MatchToGridTest, AnEndlessTargetStopsAtItsLastOwnEvent) {
  Sequence* grid = MakeSequence("Grid", 480);
  AddNote(grid, 0, 36);
  Sequence* target = MakeSequence("Endless", kEndless);
  AddNote(target, 960, 60);
  MatchToGrid(target, grid, -1);
  EXPECT_EQ(Positions(target), (std::vector<Ticks>{0, 480, 960}));
}

}  // namespace
}  // namespace velto::test
