// An event written outside its part's sequence: the question names the
// positions as the program shows them (in the composition's beats per bar),
// and "Edit position" asks for a new one in the "Write Position" dialog.
#include <cstdint>
#include <string>

#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputEvent.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

// Drives WriteEventToPart with positions outside a part's sequence and checks both what the user
// is asked and what reaches the sequence. The fixture puts one part at ticks 2880 to 5760 of a
// composition with three beats per bar. The call returns only when its windows have closed, so
// each test scripts the answer to the question and queues the dialog's answer beforehand. The
// queued callback copies what it sees into static members, which outlive a test and are therefore
// cleared in SetUp.
struct SeenPositionDialog {
  static inline std::string question;  // the box before the dialog
  static inline std::string title;
  static inline std::int32_t preset = -1;
};

class WritePositionTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    PositionsForSoundObjects(TheSoundObjectSeams());
    Composition* waltz = NewComposition(project_, kSongComposition, "Waltz");
    ASSERT_NE(waltz, nullptr);
    waltz->beatsPerBar = 3;
    project_->currentComposition = waltz;
    // Comes after the composition is current with its three beats: the question then counts in
    // bars of 2880 ticks.
    FetchBeatsPerBar();
    sequence_ = NewSequence(project_, "Moves");
    ASSERT_NE(sequence_, nullptr);
    sequence_->length = 3 * 960;
    part_ = NewPart();
    ASSERT_NE(part_, nullptr);
    part_->sequence = sequence_;
    part_->start = 3 * 960;  // bar 2
    part_->end = part_->start + sequence_->length;
    InsertPart(waltz, part_, nullptr);
    InitEvent(&written_);
    SetEvent(&written_, kControllerEvent, 0, 0, PackMidiWord(0xB0, 7, 99, 0), 0);
    SeenPositionDialog::question.clear();
    SeenPositionDialog::title.clear();
    SeenPositionDialog::preset = -1;
  }
  void TearDown() override {
    // This setting is program-wide, so the three beats of these tests must not reach the next
    // ones.
    PositionBeatsPerBar = 4;
    PlayerWindowsTest::TearDown();
  }

  // The dialog is read, then given `position` and OK, or cancelled (-1).
  static void AnswerWritePosition(std::int32_t position) {
    // `position` is captured by value because the callback runs after this function has returned.
    Idle().push_back([position] {
      auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
      if (dialog == nullptr) {
        // Another frame may still be in front; the callback then asks to be run again.
        RetryLater() = true;
        return;
      }
      SeenPositionDialog::question = LastShownBox().text;
      SeenPositionDialog::title = dialog->frameTitle.data();
      SeenPositionDialog::preset = GetUpdaterValue(dialog->fields[0]);
      if (position >= 0) SetUpdaterValue(dialog->fields[0], position);
      QueueKeyDown(position >= 0 ? kKeyReturn : kKeyEscape, 0, 0, 0, 0);
    });
  }

  Sequence* sequence_ = nullptr;
  Part* part_ = nullptr;
  Event written_{};
};

TEST_F(WritePositionTest, TheQuestionShowsBarsOfTheCompositionAndTheDialogTakesANewPosition) {
  ScriptAnswers({0});  // "Edit position"
  AnswerWritePosition(3 * 960 + 480);
  // 4000 counts from the part's start: 2880 + 4000 = 6880 is two bars (5760), one beat (960) and
  // 160 ticks, shown as 3.2.160.
  EXPECT_EQ(WriteEventToPart(&written_, 4000, part_), Outcome::Done);
  EXPECT_EQ(SeenPositionDialog::question, "Position    3.2.160 is out of Moves's write range from    2.1.000 to    3.1.000");
  EXPECT_EQ(SeenPositionDialog::title, "Write Position");
  EXPECT_EQ(SeenPositionDialog::preset, 3 * 960) << "preset to the part's start";
  ASSERT_NE(sequence_->LastEvent(), nullptr);
  // The dialog takes a song position, the event keeps one within the sequence: 3360 - 2880 = 480.
  EXPECT_EQ(sequence_->LastEvent()->position, 480);
}

TEST_F(WritePositionTest, CancellingTheDialogWritesNothing) {
  ScriptAnswers({0});
  AnswerWritePosition(-1);
  EXPECT_EQ(WriteEventToPart(&written_, -5, part_), Outcome::Failed);
  EXPECT_EQ(SeenPositionDialog::title, "Write Position");
  EXPECT_EQ(sequence_->LastEvent(), nullptr);
}

}  // namespace
}  // namespace velto
