// The dialogs a recording asks with in the running program: "New Sequence"
// makes the sequence of a take that goes into a new part, with its length
// shown and typed as bars, beats and ticks; "New Length ..." gives the
// length typed for a take longer than its sequence, and Cancel gives
// neither.
#include <string>

#include "editing/take/RecordTake.h"
#include "controls/ControlSeams.h"
#include "gui/events/EventQueue.h"
#include "model/objects/Sequence.h"
#include "shell/fields/MusicalFields.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/fields/PositionText.h"

namespace velto::test {
namespace {

class RecordTakeDialogsTest : public PlayerWindowsTest {
 protected:
  int SequenceCount() const {
    int count = 0;
    for (const Sequence* s = project_->sequences; s != nullptr; s = s->Next()) ++count;
    return count;
  }
};

TEST_F(RecordTakeDialogsTest, NewSequenceMakesOneInTheProjectOnlyAfterOk) {
  const int before = SequenceCount();
  AnswerNextDialog(false);
  EXPECT_EQ(NewTakeSequence(project_), nullptr);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(SequenceCount(), before);
  AnswerNextDialog(true);
  const Sequence* made = NewTakeSequence(project_);
  EXPECT_TRUE(Idle().empty());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->owner, project_);
  EXPECT_EQ(SequenceCount(), before + 1);
}

TEST_F(RecordTakeDialogsTest, NewSequenceShowsAndTakesItsLengthAsBarsBeatsAndTicks) {
  PositionFieldsForControls(TheControlSeams());
  const std::int32_t beatsPerBar = PositionBeatsPerBar;
  PositionBeatsPerBar = 4;
  static std::string shown;
  Idle().push_back([] {
    Frame* frame = ReadyFrontFrame();
    if (frame == nullptr) return;
    Updater* length = FieldLabelled(frame, "Length");
    ChooserEntry entry;
    FillUpdaterEntry(*length, entry);
    shown = entry.text.data();
    SetFocus(*length, true);
    for (const char key : std::string("2.2")) QueueKeyDown(static_cast<unsigned char>(key), 0, 0, 0, 0);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  const Sequence* made = NewTakeSequence(project_);
  PositionBeatsPerBar = beatsPerBar;
  ResetControlSeams();
  EXPECT_EQ(shown, "   1.0.000");  // one bar of the current beats per bar
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->length, 2 * 3840 + 2 * 960);
}

TEST_F(RecordTakeDialogsTest, NewLengthGivesTheTypedLengthAndCancelKeepsTheProposal) {
  Sequence* sequence = NewSequence(project_, "Take");
  const struct {
    bool ok;
    std::int32_t typed;
    bool answer;
    Ticks length;
  } cases[] = {{true, 7680, true, 7680}, {true, -1, true, 3840}, {false, 960, false, 3840}};
  for (const auto& c : cases) {
    Ticks length = 3840;
    AnswerNextDialog(c.ok, c.typed);
    EXPECT_EQ(AskTakeLength(sequence, &length), c.answer) << c.typed;
    EXPECT_TRUE(Idle().empty());
    EXPECT_EQ(length, c.length) << c.typed;
  }
}

}  // namespace
}  // namespace velto::test
