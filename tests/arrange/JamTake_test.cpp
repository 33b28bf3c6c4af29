// A jam take: the composition switches played live become one new song
// composition ("New Composition" names it) holding the parts each switch
// played, cut at the next switch; while recording runs nothing is taken.
#include <array>
#include <vector>

#include "arrange/playroom/JamTake.h"
#include "editing/RecordTakeFixture.h"
#include "model/objects/CurrentObjects.h"

namespace velto::test {
namespace {

using JamTakeTest = RecordTakeTest;

TEST_F(JamTakeTest, ATakeWhileStillRecordingTakesNothing) {
  MakeComposition(kSongComposition, "Song");
  RecordMode.store(kRecordMidi);
  Recorded(kNoteEvent, 0, 0, MidiWord(0x90, 60, 100), 0xFFFFFFFFu);
  TakeRecording();
  TakeJamRecording();
  EXPECT_EQ(CurrentComposition()->parts, nullptr);
  EXPECT_NE(RecordedEvents(), nullptr);
}

TEST_F(JamTakeTest, AJamTakeCopiesEachSwitchedCompositionsPartsCutAtTheNextSwitch) {
  Composition* first = MakeComposition(kLoopComposition, "First");
  Sequence* a = MakeSequence("A", 960);
  AddNoteWith(a, 0, 60, 100);
  ModelTest::AddPart(first, a, 2, 0, kEndless);
  Composition* second = MakeComposition(kLoopComposition, "Second");
  Sequence* b = MakeSequence("B", 960);
  ModelTest::AddPart(second, b, 5, 0, 1920);
  SetCurrentComposition(first);
  Recorded(kCompositionSwitchEvent, MidiInputPlayerId, 0, EngineCompositionSwitchNumber(first), 0);
  Recorded(kCompositionSwitchEvent, MidiInputPlayerId, 3840, EngineCompositionSwitchNumber(second), 0);
  AnswerNextDialog(true);  // "New Song-Composition"
  TakeJamRecording();
  EXPECT_TRUE(Idle().empty());
  Composition* jam = nullptr;
  for (Composition* c = project_->compositions; c != nullptr; c = c->Next()) {
    if (c->type == kSongComposition) jam = c;
  }
  ASSERT_NE(jam, nullptr);
  std::vector<std::array<Ticks, 3>> parts;  // track, start, end
  for (const Part* p = jam->parts; p != nullptr; p = p->Next()) parts.push_back({p->track, p->start, p->end});
  EXPECT_EQ(parts, (std::vector<std::array<Ticks, 3>>{{2, 0, 3840}, {5, 3840, 5760}}));
  EXPECT_EQ(jam->trackPlayers[2], OwnPlayerId);
  EXPECT_EQ(jam->trackPlayers[5], OwnPlayerId);
  EXPECT_EQ(RecordedEvents(), nullptr);
}

// A jam stops as its recording stops; with nobody to ask it is let go.
TEST_F(JamTakeTest, AStoppedJamRecordingIsTakenOrWithNobodyToAskLetGo) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  InstallRecordingNotices({.takeStart = TakeStartAt, .stopped = [](std::int32_t mode, bool asking) {
                             TakeStoppedRecording(static_cast<EngineRecordMode>(mode), asking);
                           }});
  RecordMode.store(kRecordJam);
  Recorded(kCompositionSwitchEvent, MidiInputPlayerId, 0, EngineCompositionSwitchNumber(song), 0);
  KeepRecordingUnasked();
  EXPECT_EQ(RecordedEvents(), nullptr);
  EXPECT_EQ(project_->compositions->Next(), nullptr);
  RecordMode.store(kRecordJam);
  Recorded(kCompositionSwitchEvent, MidiInputPlayerId, 0, EngineCompositionSwitchNumber(song), 0);
  AnswerNextDialog(true);
  ASSERT_EQ(SetRecord(kRecordOff), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  ASSERT_NE(project_->compositions->Next(), nullptr);
  EXPECT_EQ(RecordedEvents(), nullptr);
}

}  // namespace
}  // namespace velto::test
