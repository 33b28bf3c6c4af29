/*
 * Exercises the sequence calls of the model: naming and numbering, copying, deleting and the
 * queries about players and selection. A project keeps its sequences in one sorted list, and
 * making, renaming or deleting one can renumber its namesakes, so several tests read the whole
 * list back instead of a single object. The live counts of the object memory show that deletion
 * and failed copies leave no events or parts behind.
 */
#include "ModelFixture.h"
#include "model/objects/Grids.h"

#include <cstring>
#include <string>

namespace velto::test {
namespace {

using SequenceTest = ModelTest;

// Names come back in list order, so one comparison covers both the sorting and the numbering.
std::vector<std::string> ListedNames(const Project* project) {
  std::vector<std::string> names;
  for (const Sequence* s = project->sequences; s != nullptr; s = s->Next()) names.emplace_back(SequenceDisplayName(s));
  return names;
}

TEST_F(SequenceTest, NamesakesAreNumberedAndLoseTheNumberWhenAlone) {
  Sequence* a = MakeSequence("Bass", 1920);
  Sequence* b = MakeSequence("Bass", 1920);
  Sequence* c = MakeSequence("Bass", 1920);
  EXPECT_EQ(ListedNames(project()), (std::vector<std::string>{"Bass(1)", "Bass(2)", "Bass(3)"}));
  DeleteSequence(a);
  DeleteSequence(b);
  // With no namesake left the number is -1. Otherwise it counts from 0 and is shown one higher, so
  // 0 reads as (1).
  EXPECT_EQ(c->duplicate, -1);
  EXPECT_STREQ(SequenceDisplayName(c), "Bass");
}

TEST_F(SequenceTest, NamesSortByCharacterCodeAndBlankNamesBecomeUnnamed) {
  MakeSequence("drums", 1920);
  MakeSequence("Drums", 1920);
  MakeSequence("   ", 1920);
  // The two leading blanks count among the fifteen characters taken, which leaves thirteen after
  // trimming.
  Sequence* longName = MakeSequence("  A name much longer than fifteen", 1920);
  EXPECT_STREQ(longName->name, "A name much l");  // 15 characters taken, then trimmed
  // Capitals have lower codes than small letters, so "Unnamed" comes before "drums".
  EXPECT_EQ(ListedNames(project()), (std::vector<std::string>{"A name much l", "Drums", "Unnamed", "drums"}));
}

TEST_F(SequenceTest, DisplayNameAboveNineHundredNinetyEightIsStars) {
  Sequence* s = MakeSequence("Lead", 1920);
  // 999 would be shown as 1000, which has four digits.
  s->duplicate = 999;
  EXPECT_STREQ(SequenceDisplayName(s), "Lead(***)");
  s->duplicate = -1;
}

TEST_F(SequenceTest, CopySequenceMakesAnExactCopyInTheSourcesProject) {
  Sequence* source = MakeSequence("Riff", 1920);
  for (int i = 0; i < 5; ++i) AddNote(source, i * 240, 60 + i);
  source->flags |= kSelected;
  Sequence* copy = CopySequence(source, nullptr, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->owner, project());
  EXPECT_EQ(copy->length, 1920);
  EXPECT_EQ(copy->flags, source->flags);
  EXPECT_EQ(copy->duplicate, 1);
  const Event* e = source->events;
  const Event* f = copy->events;
  for (; e != nullptr && f != nullptr; e = e->Next(), f = f->Next()) {
    EXPECT_NE(e, f);
    EXPECT_EQ(e->position, f->position);
    EXPECT_EQ(e->data, f->data);
  }
  // The loop ends with the shorter list, so the two pointers are equal, both null, just when the
  // lengths match.
  EXPECT_EQ(e, f);

  // Given an existing sequence, the call fills and returns that one. Its new name leaves the
  // source without a namesake.
  Sequence* renamed = CopySequence(source, copy, "Other");
  EXPECT_EQ(renamed, copy);
  EXPECT_STREQ(copy->name, "Other");
  EXPECT_EQ(source->duplicate, -1);
}

TEST_F(SequenceTest, CopyIntoAFullMemoryLeavesNothingHalfMade) {
  Sequence* source = MakeSequence("Big", kEndless);
  // Fill the heap until one more copy of the source cannot fit.
  for (int i = 0; i < 2000; ++i) AddNote(source, i, 60);
  std::vector<Sequence*> copies;
  while (Sequence* copy = CopySequence(source, nullptr, "Copy")) copies.push_back(copy);
  EXPECT_FALSE(copies.empty());
  const std::uint32_t events = TheObjectMemory().LiveCount(kEventCode);
  // The source and its finished copies hold 2000 events apiece; leftovers of the failed last copy
  // would raise the count.
  EXPECT_EQ(events, 2000u * (copies.size() + 1));
  for (Sequence* copy : copies) DeleteSequence(copy);
  // Compaction gives the room back for the final round trip.
  EXPECT_TRUE(ReorganiseObjects());
}

TEST_F(SequenceTest, DeleteSequenceRemovesItsPartsAndResetsTheGrid) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* grid = MakeSequence("Grid", 960);
  project()->grid = grid;
  Sequence* s = MakeSequence("Played", 1920);
  AddNote(s, 0, 60);
  AddPart(c, s, 0, 0, 1920);
  AddPart(c, s, 1, 1920, 3840);
  EXPECT_EQ(SequenceUsage(s, false), 2);
  DeleteSequence(s);
  DeleteSequence(grid);
  EXPECT_EQ(c->parts, nullptr);
  // The project must not keep pointing at the deleted grid, so it falls back to the built-in one.
  EXPECT_EQ(project()->grid, BuiltInGrid(kNewProjectGrid));
  EXPECT_EQ(TheObjectMemory().LiveCount(kPartCode), 0u);
  EXPECT_EQ(TheObjectMemory().LiveCount(kEventCode), 0u);
}

TEST_F(SequenceTest, SelectionAndPlayerQueries) {
  Sequence* s = MakeSequence("S", 1920);
  // An empty sequence gives the same answer as one whose events have different players.
  EXPECT_EQ(CommonEventPlayer(s), NoPlayerId);
  Event* a = AddNote(s, 0, 60);
  Event* b = AddNote(s, 10, 60);
  EXPECT_EQ(CommonEventPlayer(s), 0u);
  b->player = 3;
  EXPECT_EQ(CommonEventPlayer(s), NoPlayerId);
  EXPECT_FALSE(SequenceHasSelection(s));
  a->flags |= kSelected;
  EXPECT_TRUE(SequenceHasSelection(s));
  EXPECT_FALSE(SequenceHasSeveralSelected(s));
  b->flags |= kSelected;
  EXPECT_TRUE(SequenceHasSeveralSelected(s));
}

}  // namespace
}  // namespace velto::test
