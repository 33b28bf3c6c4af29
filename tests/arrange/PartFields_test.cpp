// The current part's fields edited from the Song Composer's info line: the
// pop-ups of the sequence length, transpose and velocity offset (typed
// into as a user would, left with Enter or Escape), the question that gives
// a value to every selected part, and the Extra dialog's start, end, shift
// and "Notes stop at Parts' end".
#include <string>
#include <vector>

#include "ComposerWindowFixture.h"
#include "arrange/songcomposer/SongComposer.h"
#include "support/RecordedBoxes.h"

namespace velto::test {
namespace {

// Drives the edit fields of the current part with queued input and checks the part, the message
// boxes and the undo text. EditCurrentPartField returns only when its pop-up or dialog has closed,
// so keys, box answers and the idle step that fills the dialog must all be in place before the
// call. Single-value columns are typed into, while the Extra dialog is filled through its labelled
// fields and closed with a click on OK.
constexpr const char* kUpdateAll = "Update all selecteds ?";

// Gives each test a song that is both the current composition and the one the Song Composer shows.
class PartFieldsTest : public ComposerWindowTest {
 protected:
  void SetUp() override {
    ComposerWindowTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the song
    // would be made on a half-built fixture.
    if (HasFatalFailure()) return;
    song_ = NewComposition(project_, kSongComposition, "Song");
    ASSERT_NE(song_, nullptr);
    SetCurrentComposition(song_);
    TheSongComposer().composition = song_;
  }
  void TearDown() override {
    // The Song Composer outlives the test, so it lets go of the song before the base class takes
    // the project down.
    TheSongComposer().composition = nullptr;
    ComposerWindowTest::TearDown();
  }
  Part* AddSongPart(int track, Ticks start, Ticks end) {
    return AddPartTo(song_, track, start, end, NewLoop("Seq", 3840));
  }
  static void Keys(std::initializer_list<std::int32_t> keys) {
    for (const std::int32_t key : keys) QueueKeyDown(key, 0, 0, 0, 0);
  }
  Composition* song_ = nullptr;
};

// The current part keeps its new value whatever the question is answered; the answer decides only
// about the other selected parts. Two '+' and Enter give 2 and 2 after OK, but 2 and 0 after
// Cancel. A part that is not selected stays at 0 in every case.
TEST_F(PartFieldsTest, TransposeAndVelocityGoToTheSelectedPartsOnlyAfterOkAndEscapeChangesNothing) {
  const struct {
    char column;
    std::vector<std::int32_t> keys;
    BoxAnswer answer;  // to "Update all selecteds ?": 0 OK, 1 Cancel
    int current, others;
    bool asked;
  } cases[] = {
      {'1', {'+', '+', kKeyEnter}, 0, 2, 2, true},
      {'1', {'+', '+', kKeyEnter}, 1, 2, 0, true},
      {'1', {'+', '+', kKeyEscape}, 0, 0, 0, false},  // left with Escape: no question, nothing changed
      {'2', {'-', kKeyEnter}, 0, -1, -1, true},
      {'2', {'-', kKeyEscape}, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.column) + " answer " + std::to_string(c.answer) + " keys " +
                 std::to_string(c.keys.size()));
    RemoveAllParts(song_);
    Part* current = AddSongPart(0, 0, 3840);
    Part* other = AddSongPart(1, 0, 3840);
    Part* unselected = AddSongPart(2, 0, 3840);
    current->flags |= kSelected;
    other->flags |= kSelected;
    SetCurrentPart(current, false);
    // Starts each case without an undo, so the text checked at the end was set by this edit.
    ClearUndo(project_);
    const RecordedBoxes boxes(c.answer);
    for (const std::int32_t key : c.keys) QueueKeyDown(key, 0, 0, 0, 0);
    EditCurrentPartField(c.column);
    const auto value = [&c](const Part* p) { return c.column == '1' ? PartTranspose(p) : PartVelocityOffset(p); };
    EXPECT_EQ(value(current), c.current);
    EXPECT_EQ(value(other), c.others);
    EXPECT_EQ(value(unselected), 0);
    EXPECT_EQ(RecordedBoxTexts(), c.asked ? std::vector<std::string>{kUpdateAll} : std::vector<std::string>{});
    EXPECT_EQ(UndoText(), c.column == '1' ? "Change part Trp" : "Change part Vel") << "taken before the field opens";
  }
}

// Enter keeps the longer length and leaves an undo that restores the old one. Escape leaves no
// undo at all, unlike in the transpose and velocity columns, where the undo text is there even
// after Escape.
TEST_F(PartFieldsTest, TheLengthPopUpChangesTheSequenceOfTheCurrentPartAndEscapeKeepsIt) {
  for (const std::int32_t end : {kKeyEnter, kKeyEscape}) {
    Part* part = AddSongPart(0, 0, 7680);
    SetCurrentPart(part, false);
    ClearUndo(project_);
    const Ticks before = part->sequence->length;
    Keys({'+', end});
    EditCurrentPartField('L');
    if (end == kKeyEscape) {
      EXPECT_EQ(part->sequence->length, before);
      EXPECT_EQ(project_->undo.kind, 0u) << "nothing changed, nothing to undo";
    } else {
      EXPECT_GT(part->sequence->length, before);
      EXPECT_EQ(UndoText(), "Change sequence length");
      Undo(project_);
      EXPECT_EQ(part->sequence->length, before);
    }
    RemovePart(part);
    FreePart(part);
  }
}

// The start with the shift added may not fall below 0: 0 with -10 is refused with a message and
// the old times stay, while 10 with -10 gives exactly 0 and is taken. A start equal to the end,
// 5000 and 5000, is refused without a message. The switch is stored even when the times are
// refused.
TEST_F(PartFieldsTest, TheExtraDialogMovesThePartOnlyToTimesItMayTakeAndAlwaysSetsTheSwitch) {
  const struct {
    Ticks start, end;
    std::int16_t shift;
    bool stop;
    Ticks wantStart, wantEnd;
    std::int16_t wantShift;
    const char* brief;
  } cases[] = {
      {3840, 11520, 0, true, 3840, 11520, 0, nullptr},
      {0, 7680, -10, false, 7680, 15360, 0, "Cannot shift before 0"},
      {10, 7680, -10, false, 10, 7680, -10, nullptr},
      {5000, 5000, 0, false, 7680, 15360, 0, nullptr},  // start not before end: times stay, the switch still counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    Part* part = AddSongPart(3, 7680, 15360);
    // The switch begins set, so the cases that want it off show that the dialog really clears it.
    part->options |= kNotesStopAtPartEnd;
    SetCurrentPart(part, false);
    const RecordedBoxes boxes(0);
    // Runs from the idle list once the dialog is up, since the test itself is held inside
    // EditCurrentPartField until OK closes the dialog.
    Idle().push_back([&c] {
      Frame* frame = ReadyFrontFrame();
      if (frame == nullptr) return;
      SetUpdaterValue(*FieldLabelled(frame, "Start"), c.start);
      SetUpdaterValue(*FieldLabelled(frame, "End"), c.end);
      SetUpdaterValue(*FieldLabelled(frame, "Shift"), c.shift);
      // The switch field takes -1 for on and 0 for off.
      SetUpdaterValue(*FieldLabelled(frame, "Notes stop at Parts' end"), c.stop ? -1 : 0);
      // True for the first case only, so one picture is saved and not four.
      if (c.start == 3840) {
        UpdateScreen();
        SavePicture("SongComposer-PartExtraDialog", *frame);
      }
      QueueClickOn(*ButtonWithCode(frame, kOkButtonCode));
    });
    EditCurrentPartField('X');
    // The idle step must have been used up; one left over would act on the next case's dialog.
    EXPECT_TRUE(Idle().empty());
    EXPECT_EQ(part->start, c.wantStart);
    EXPECT_EQ(part->end, c.wantEnd);
    EXPECT_EQ(part->shift, c.wantShift);
    EXPECT_EQ((part->options & kNotesStopAtPartEnd) != 0, c.stop);
    EXPECT_EQ(RecordedBoxTexts(), c.brief != nullptr ? std::vector<std::string>{c.brief} : std::vector<std::string>{});
    // The undo is taken even where the new times are refused, as the switch may have changed.
    EXPECT_EQ(UndoText(), "Change part parameter(s)");
    EXPECT_EQ(CurrentPart(), part);
    RemovePart(part);
    FreePart(part);
  }
}

// Each of the six columns shows the message once and opens no field, so no keys are queued here.
// The refusal comes before an undo is taken, which is why its kind is still 0.
TEST_F(PartFieldsTest, TheHeaderPartIsRefusedInEveryColumn) {
  const RecordedBoxes boxes(0);
  SetCurrentPart(&song_->initialPart, false);
  for (const char column : {'S', 'L', 'P', '1', '2', 'X'}) EditCurrentPartField(column);
  EXPECT_EQ(RecordedBoxTexts(), std::vector<std::string>(6, "Not for this kind of part"));
  EXPECT_EQ(project_->undo.kind, 0u);
}

}  // namespace
}  // namespace velto::test
