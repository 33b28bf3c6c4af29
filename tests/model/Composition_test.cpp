/*
 * Checks how compositions are created, ordered by name, queried by track, deleted and cleared.
 * Parts join a composition to a sequence and stand in the lists of both, so the tests look at each
 * side after a removal. Several also follow pointers kept elsewhere, such as the current
 * composition and the current part, which must not outlive their objects. The fixture supplies the
 * project and the helpers that make objects.
 */
#include "ModelFixture.h"

namespace velto::test {
namespace {

using CompositionTest = ModelTest;

TEST_F(CompositionTest, NewCompositionsTakeTheirTypesLocators) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  EXPECT_EQ(song->leftLocator, 0);
  EXPECT_EQ(song->rightLocator, 3840);
  // A loop has no right limit by default, while a song's right locator starts at 3840.
  EXPECT_EQ(loop->rightLocator, kEndless);
  EXPECT_EQ(song->beatsPerBar, 4);
  EXPECT_EQ(song->trackPlayers[127], NoPlayerId);
  EXPECT_STREQ(song->initialEvents.name, "Initial Events");
  EXPECT_EQ(song->initialEvents.length, kEndless);
  EXPECT_EQ(song->initialPart.end, kEndless);
  EXPECT_EQ(PartPlayer(&song->initialPart), OwnPlayerId);
  Event* initial = NewEventWith(kProgramChangeEvent, 0, 0, MidiWord(0xC0, 5, 0), 0);
  InsertEvent(&song->initialEvents, initial, nullptr);
}

TEST_F(CompositionTest, TrackQueries) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* s = MakeSequence("S", 1920);
  EXPECT_EQ(HighestTrack(c), -1);
  AddPart(c, s, 126, 0, 960);
  AddPart(c, s, 127, 0, 960);
  AddPart(c, s, 0, 0, 960);
  // The search runs upwards from the given track and does not wrap round: 126 and 127 are taken,
  // so the answer is -1 although track 1 is free.
  EXPECT_EQ(FirstFreeTrack(c, 126), -1);
  EXPECT_EQ(FirstFreeTrack(c, 0), 1);
  EXPECT_EQ(HighestTrack(c), 127);
  EXPECT_FALSE(HasSelectedParts(c));
  SelectAllParts(c, -1);
  EXPECT_TRUE(HasSeveralSelectedParts(c));
  // After -1 has selected the parts, 1 leaves none of them selected.
  SelectAllParts(c, 1);
  EXPECT_FALSE(HasSelectedParts(c));
  c->parts->Next()->flags |= kSelected;
  MakeFirstSelectedPartCurrent(c);
  EXPECT_EQ(CurrentPart(), c->parts->Next());
}

TEST_F(CompositionTest, DeletingTheCurrentCompositionMakesAnotherCurrent) {
  Composition* first = MakeComposition(kSongComposition, "A first");
  Composition* second = MakeComposition(kSongComposition, "B second");
  SetCurrentComposition(first);
  DeleteComposition(first);
  // The remaining composition takes over, and deleting that one leaves null rather than a stale
  // pointer.
  EXPECT_EQ(CurrentComposition(), second);
  DeleteComposition(second);
  EXPECT_EQ(CurrentComposition(), nullptr);
  EXPECT_EQ(NthComposition(0), nullptr);
}

TEST_F(CompositionTest, RenamingResortsAndCopiesAreNotCounted) {
  Composition* a = MakeComposition(kSongComposition, "Alpha");
  Composition* b = MakeComposition(kLoopComposition, "Beta");
  EXPECT_EQ(NthComposition(0), a);
  // The list is sorted by name, so the composition is taken out before the name changes and linked
  // again at its new place.
  UnlinkComposition(a);
  std::snprintf(a->name, sizeof a->name, "Zeta");
  LinkComposition(project(), a);
  EXPECT_EQ(NthComposition(0), b);
  EXPECT_EQ(NthComposition(1), a);
  b->copiedFrom = a;
  // A composition with copiedFrom set is passed over when counting, so index 0 moves on from
  // "Beta" to "Zeta".
  EXPECT_EQ(NthComposition(0), a);
  b->copiedFrom = nullptr;
}

TEST_F(CompositionTest, ClearingFreesPartsAndInitialEventsAndForgetsTheFirstPart) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* s = MakeSequence("S", 1920);
  Part* part = AddPart(c, s, 3, 0, 1920);
  SetCurrentPart(part, true);
  InsertEvent(&c->initialEvents, NewEventWith(kTempoEvent, 0, 0, 120000, 0), nullptr);
  ASSERT_EQ(c->firstPartAfterLeft, part);
  ClearComposition(c);
  EXPECT_EQ(c->parts, nullptr);
  // This shortcut pointed at the part just freed, so clearing the list alone would leave it
  // dangling.
  EXPECT_EQ(c->firstPartAfterLeft, nullptr);
  EXPECT_EQ(c->initialEvents.events, nullptr);
  EXPECT_EQ(CurrentPart(), nullptr);
  // The sequence survives the clearing and only loses the part that played it.
  EXPECT_EQ(s->parts, nullptr);
  EXPECT_EQ(TheObjectMemory().LiveCount(kPartCode), 0u);
}

}  // namespace
}  // namespace velto::test
