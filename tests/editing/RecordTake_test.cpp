// A MIDI take: where the recorded notes go (a new part, or merged into or
// overwriting the current part's sequence), their lengths from the
// note-offs, quantising, the rotation into the cycle, a take longer than
// its sequence, and one undo step for the whole take.
#include <array>
#include <tuple>
#include <vector>

#include "RecordTakeFixture.h"
#include "kernel/messages/MessageText.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Undo.h"

namespace velto::test {
namespace {

TEST_F(RecordTakeTest, ATakeFindsNoteLengthsFromItsNoteOffsAndGivesHeldNotes239) {
  MakeComposition(kSongComposition, "Song");
  AnswerNextDialog(true);  // "New Sequence"
  RecordNotes({{0, 60, 100}, {100, 62, 90}, {480, 60, 0}, {500, 64, 80}, {600, 62, 0}});
  Composition* song = CurrentComposition();
  ASSERT_NE(song->parts, nullptr);
  const Sequence* sequence = song->parts->sequence;
  EXPECT_EQ(Notes(sequence), (std::vector<NoteRow>{{0, 60, 480}, {100, 62, 500}, {500, 64, 239}}));
  EXPECT_EQ(sequence->length, 720);  // the last time + 1 snapped up on the 1/16 grid
  EXPECT_EQ(PartStart(song->parts), 0);
}

TEST_F(RecordTakeTest, ACancelledNewSequenceUndoesTheTake) {
  MakeComposition(kSongComposition, "Song");
  AnswerNextDialog(false);
  RecordNotes({{0, 60, 100}});
  EXPECT_EQ(CurrentComposition()->parts, nullptr);
  EXPECT_TRUE(Showed("Recording undone"));
  EXPECT_EQ(RecordedEvents(), nullptr);
}

TEST_F(RecordTakeTest, QuantisedNotesKeepTheirDifferenceInTheShiftField) {
  MakeComposition(kSongComposition, "Song");
  SetRecordQuantise(true);
  AnswerNextDialog(true);
  RecordNotes({{250, 60, 100}, {470, 60, 0}});
  const Event* note = CurrentComposition()->parts->sequence->events;
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->position, 240);
  EXPECT_EQ(note->quantizeShift, 10);
  EXPECT_EQ(note->length, 220u);
}

// A note-off rotated before its note-on gets the cycle added to its length.
TEST_F(RecordTakeTest, ARecordingRotatesIntoTheCycle) {
  const struct {
    Ticks left, right, on, off;
    NoteRow note;
  } cases[] = {
      {1920, 5760, 6000, 6100, {240, 60, 100}},
      {0, 3840, 3800, 3900, {3800, 60, 100}},
  };
  for (const auto& c : cases) {
    Composition* song = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song);
    song->cycle = -1;
    song->leftLocator = c.left;
    song->rightLocator = c.right;
    Answers().push_back(0);  // Yes
    AnswerNextDialog(true);
    RecordNotes({{c.on, 60, 100}, {c.off, 60, 0}});
    ASSERT_NE(song->parts, nullptr);
    EXPECT_TRUE(Showed("Rotate recording into cycle ?"));
    EXPECT_EQ(PartStart(song->parts), c.left);
    EXPECT_EQ(Notes(song->parts->sequence), (std::vector<NoteRow>{c.note}));
    Boxes().clear();
  }
}

TEST_F(RecordTakeTest, ACycleOfNoLengthIsNeverRotatedInto) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  song->cycle = -1;
  song->leftLocator = 1920;
  song->rightLocator = 1920;
  AnswerNextDialog(true);
  RecordNotes({{6000, 60, 100}});
  EXPECT_FALSE(Showed("Rotate recording into cycle ?"));
  ASSERT_NE(song->parts, nullptr);
  EXPECT_EQ(Notes(song->parts->sequence), (std::vector<NoteRow>{{6000, 60, 239}}));
}

TEST_F(RecordTakeTest, WithACurrentPartTheUserChoosesWhereTheTakeGoes) {
  const struct {
    int answer;
    std::vector<NoteRow> inPart;
    int parts;
    bool undone;
  } cases[] = {
      {0, {{0, 50, 239}, {100, 60, 239}}, 1, false},  // Merge
      {1, {{100, 60, 239}}, 1, false},                 // Overwrite
      {2, {{0, 50, 239}}, 2, false},                   // New Part
      {-1, {{0, 50, 239}}, 1, true},                   // Cancel
  };
  for (const auto& c : cases) {
    Sequence* sequence = SongWithCurrentPart("Old", 3840, 239);
    const Composition* song = CurrentComposition();
    Answers().push_back(c.answer);
    if (c.answer == 2) AnswerNextDialog(true);
    RecordNotes({{100, 60, 100}});
    EXPECT_TRUE(Showed(MessageText("Put recording into %s ?", SequenceDisplayName(sequence)).c_str()));
    EXPECT_EQ(Notes(sequence), c.inPart) << c.answer;
    int parts = 0;
    for (const Part* p = song->parts; p != nullptr; p = p->Next()) ++parts;
    EXPECT_EQ(parts, c.parts) << c.answer;
    EXPECT_EQ(Showed("Recording undone"), c.undone) << c.answer;
    Boxes().clear();
    EXPECT_EQ(RecordedEvents(), nullptr);
  }
}

// Adapting the length asks for it ("New Length ...", the proposal taken
// with OK) and then how the events follow (Increase Only).
TEST_F(RecordTakeTest, ATakeTooLongForItsSequenceAdaptsTheLengthOrFoldsTheEvents) {
  const struct {
    int answer;  // 0 Adapt length, 1 Rotate events
    Ticks length;
    Ticks position;
  } cases[] = {{0, 4080, 4000}, {1, 960, 160}};  // 4000 + 1 snapped up on the 1/16 grid
  for (const auto& c : cases) {
    Sequence* sequence = SongWithCurrentPart("Short", 960, 10);
    Answers() = {0, c.answer, 2};  // Merge, the length question, Increase Only
    if (c.answer == 0) AnswerNextDialog(true);
    RecordNotes({{4000, 60, 100}});
    EXPECT_TRUE(Showed("Recording exceeds sequence-length"));
    EXPECT_EQ(sequence->length, c.length) << c.answer;
    ASSERT_NE(sequence->events->Next(), nullptr);
    EXPECT_EQ(sequence->events->Next()->position, c.position) << c.answer;
    EXPECT_TRUE(Idle().empty());
  }
}

TEST_F(RecordTakeTest, ACancelledLengthDialogFoldsInsteadOfAskingAgain) {
  Sequence* sequence = SongWithCurrentPart("Short", 960, 10);
  Answers() = {0, 0};
  AnswerNextDialog(false);
  RecordNotes({{4000, 60, 100}});
  EXPECT_EQ(sequence->length, 960);
  EXPECT_EQ(sequence->events->Next()->position, 160);
}

// One Undo takes the whole take back, whatever it changed: the events, the
// sequence's length, the overwritten events or the new part; a second Undo
// brings the take back. Parts undo while the arrangement is shown.
TEST_F(RecordTakeTest, UndoTakesTheWholeTakeBackAndASecondUndoBringsItBack) {
  TheModelSeams().gui.structureFrameClient = [] { return kArrangeEditorCode; };
  const struct {
    const char* name;
    std::vector<int> answers;  // where the take goes, then "Adapt length", then how
    bool dialog;               // "New Sequence" or "New Length ..." is asked
    Ticks playedAt;
    std::vector<NoteRow> taken;
    Ticks lengthTaken;
    int partsTaken;
  } cases[] = {
      {"Merge", {0}, false, 100, {{0, 50, 239}, {100, 60, 239}}, 960, 1},
      {"Overwrite", {1}, false, 100, {{100, 60, 239}}, 240, 1},  // emptied, so it takes the take's length
      {"Merge, Adapt length", {0, 0, 2}, true, 4000, {{0, 50, 239}, {4000, 60, 239}}, 4080, 1},
      {"New Part", {2}, true, 100, {{0, 50, 239}}, 960, 2},
  };
  for (const auto& c : cases) {
    Sequence* sequence = SongWithCurrentPart("Old", 960, 239);
    const Composition* song = CurrentComposition();
    const auto parts = [song] {
      int count = 0;
      for (const Part* p = song->parts; p != nullptr; p = p->Next()) ++count;
      return count;
    };
    Answers().assign(c.answers.begin(), c.answers.end());
    if (c.dialog) AnswerNextDialog(true);
    RecordNotes({{c.playedAt, 60, 100}});
    EXPECT_STREQ(project_->undo.text, "New Recording") << c.name;
    const auto taken = std::make_tuple(Notes(sequence), sequence->length, parts());
    EXPECT_EQ(taken, std::make_tuple(c.taken, c.lengthTaken, c.partsTaken)) << c.name;
    Undo(project_);
    EXPECT_EQ(std::make_tuple(Notes(sequence), sequence->length, parts()),
              std::make_tuple(std::vector<NoteRow>{{0, 50, 239}}, 960, 1))
        << c.name;
    Undo(project_);
    EXPECT_EQ(std::make_tuple(Notes(sequence), sequence->length, parts()), taken) << c.name;
    ClearUndo(project_);
  }
  ResetModelSeams();
}

// With nobody to ask, a MIDI take goes whole into a new part of its own
// sequence "Recording"; a jam recording is let go.
TEST_F(RecordTakeTest, AStopWithNobodyToAskKeepsAMidiTakeInANewPart) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  RecordMode.store(kRecordMidi);
  Recorded(kNoteEvent, 0, 0, MidiWord(0x90, 60, 100), 0xFFFFFFFFu);
  KeepRecordingUnasked();
  EXPECT_FALSE(IsRecording());
  ASSERT_NE(song->parts, nullptr);
  EXPECT_STREQ(song->parts->sequence->name, "Recording");
  EXPECT_EQ(Notes(song->parts->sequence), (std::vector<NoteRow>{{0, 60, 239}}));
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace velto::test
