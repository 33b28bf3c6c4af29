// Cut, copy and paste of events, deleting the selection, the selection
// commands and inserting or deleting time.
#include <vector>

#include "EditingFixture.h"
#include "editing/events/EventCommands.h"
#include "editing/session/RedrawRequests.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Clipboards.h"
#include "model/objects/Undo.h"

namespace velto::test {
namespace {

constexpr Ticks kCommandsBar = 4 * kTicksPerBeat;

// What the tests compare of an event. The key is byte 1 of the data word whatever the event's
// type, and the selection is included because pasting changes it.
struct Seen {
  Ticks position;
  int key;
  bool selected;
  bool operator==(const Seen&) const = default;
};

// The part starts one bar into the song, so a song position is always 3840 more than the position
// inside the sequence. A Key Editor is hosted because pasting is refused outside a sequence
// editor.
class EventCommandsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    song_ = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song_);
    sequence_ = MakeSequence("Riff", 4 * kCommandsBar);
    part_ = AddPart(song_, sequence_, 0, kCommandsBar, 5 * kCommandsBar);
    TheEditModule().editedPart = part_;
    SetCurrentPart(part_, true);
    TheEditSession().shownTypes.fill(255);
    Host(kKeyEditorCode);
  }

  // The flags for range and visibility are set by hand, since no visibility update runs in these
  // tests and commands such as SelectAll pass over events that are not shown.
  Event* Add(Ticks at, int key, bool selected, int type = kNoteEvent) {
    Event* e = NewEventWith(type, 0, at, MidiWord(0x90, static_cast<std::uint8_t>(key), 100), 239);
    InsertEvent(sequence_, e, nullptr);
    e->flags |= kInRange | kShown;
    if (selected) e->flags |= kSelected;
    return e;
  }

  static std::vector<Seen> Contents(const Sequence* sequence) {
    std::vector<Seen> seen;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      seen.push_back({e->position, MidiWordByte(e->data, 1), e->IsSelected()});
    }
    return seen;
  }

  // CopyEvents and CutEvents take no arguments; the shared filter tells them which events to take,
  // so this comes before them.
  static void OnlySelected() {
    TheEditModule().filter = EditFilter{};
    TheEditModule().filter.onlySelected = true;
  }

  Composition* song_ = nullptr;
  Sequence* sequence_ = nullptr;
  Part* part_ = nullptr;
};

// Copying shifts the first selected event to 0 and keeps the gaps: 960, 1440 and 2880 become 0,
// 480 and 1920. The unselected event at 2000 is left out without closing its gap.
TEST_F(EventCommandsTest, CopyKeepsPositionsFromTheFirstAndPasteGoesToTheSongPosition) {
  Add(960, 60, true);
  Add(1440, 62, true);
  Add(2000, 70, false);
  Add(2880, 64, true);
  OnlySelected();
  CopyEvents();
  EXPECT_EQ(Contents(&EventClipboard()), (std::vector<Seen>{{0, 60, true}, {480, 62, true}, {1920, 64, true}}));

  // Song position 7680 less the part's start is 3840, so the three events land at 3840, 4320 and
  // 5760. The last lies beyond the length of 5000 set below, which is what makes the sequence
  // endless.
  PublishPositions(0, 2 * kCommandsBar, 0);  // bar 3; the part starts at bar 2
  sequence_->length = 5000;
  PasteEvents();
  const std::vector<Seen> after = Contents(sequence_);
  ASSERT_EQ(after.size(), 7u);
  EXPECT_EQ(after[4], (Seen{3840, 60, true}));
  EXPECT_EQ(after[5], (Seen{4320, 62, true}));
  EXPECT_EQ(after[6], (Seen{5760, 64, true}));
  EXPECT_FALSE(after[0].selected) << "the sequence's own events are unselected";
  EXPECT_EQ(sequence_->length, kEndless) << "pasting past the end makes the sequence endless";
}

// Two notes share position 960, so the comparison also covers their order in the list. The song
// position is set to the first cut note, 960 into the part, to put everything back where it was.
TEST_F(EventCommandsTest, CutThenPasteAtTheSamePlaceGivesTheSequenceBack) {
  Add(0, 48, false);
  Add(960, 60, true);
  Add(960, 64, true);
  Add(1920, 67, true);
  Add(3000, 50, false);
  const std::vector<Seen> before = Contents(sequence_);
  OnlySelected();
  CutEvents();
  EXPECT_EQ(Contents(sequence_).size(), 2u);
  PublishPositions(0, kCommandsBar + 960, 0);
  PasteEvents();
  EXPECT_EQ(Contents(sequence_), before);
  Undo(project());
  EXPECT_EQ(Contents(sequence_).size(), 2u) << "undo of the paste";
}

// The clipboard is filled first, then the whole selection is cleared. A cut that finds nothing
// must leave that earlier copy alone.
TEST_F(EventCommandsTest, NothingToCutLeavesTheClipboardAndSaysSo) {
  Add(0, 48, true);
  OnlySelected();
  CopyEvents();
  Add(100, 50, false)->flags &= static_cast<std::uint16_t>(~kSelected);
  for (Event* e = sequence_->events; e != nullptr; e = e->Next()) e->flags &= static_cast<std::uint16_t>(~kSelected);
  CutEvents();
  EXPECT_TRUE(ShowedMessage("Nothing selected"));
  EXPECT_EQ(Contents(&EventClipboard()).size(), 1u);
  EXPECT_EQ(Contents(sequence_).size(), 2u);
}

TEST_F(EventCommandsTest, PasteOutsideASequenceEditorIsRefused) {
  Add(0, 48, true);
  OnlySelected();
  CopyEvents();
  Host(kArrangeEditorCode);
  PasteEvents();
  EXPECT_TRUE(ShowedMessage("Only in a Sequence editor"));
  EXPECT_EQ(Contents(sequence_).size(), 1u);
}

// Unlike cutting, deleting without a selection shows no message. The test never sets the filter:
// the command picks the selected events by itself and does not leave the filter on selected events
// afterwards.
TEST_F(EventCommandsTest, DeleteRemovesTheSelectionAndNothingWithoutOne) {
  Add(0, 48, false);
  Add(480, 50, false);
  DeleteSelectedEvents();
  EXPECT_EQ(Contents(sequence_).size(), 2u);
  EXPECT_TRUE(Messages().empty()) << "nothing shown";
  sequence_->events->flags |= kSelected;
  DeleteSelectedEvents();
  EXPECT_EQ(Contents(sequence_), (std::vector<Seen>{{480, 50, false}}));
  EXPECT_FALSE(TheEditModule().filter.onlySelected);
}

// The hidden event starts out selected, and the toggle takes that selection away. The filter
// follows the result: it is on after the first toggle, which leaves a selected event, and off
// after the second.
TEST_F(EventCommandsTest, SelectInvertNeverSelectsHiddenEvents) {
  Add(0, 48, false);
  Event* hidden = Add(480, 7, true, kControllerEvent);
  hidden->flags &= static_cast<std::uint16_t>(~kShown);
  SelectAll(kToggleSelection);
  EXPECT_TRUE(sequence_->events->IsSelected());
  EXPECT_FALSE(hidden->IsSelected());
  EXPECT_TRUE(TheEditModule().filter.onlySelected);
  SelectAll(kToggleSelection);
  EXPECT_FALSE(sequence_->events->IsSelected());
  EXPECT_FALSE(TheEditModule().filter.onlySelected);
}

TEST_F(EventCommandsTest, SelectionCommandsAreUserFunctions) {
  // The fixture resets the user function actions before each test, so they must be installed
  // before DoUserFunc can reach the selection commands.
  InstallEditingUserFuncActions();
  Add(0, 48, false);
  Add(480, 50, false);
  EXPECT_EQ(DoUserFunc(kSelectAllCode), Outcome::Done);
  EXPECT_TRUE(SequenceHasSelection(sequence_));
  EXPECT_EQ(DoUserFunc(kSelectNoneCode), Outcome::Done);
  EXPECT_FALSE(SequenceHasSelection(sequence_));
  EXPECT_EQ(DoUserFunc(kSelectInvertCode), Outcome::Done);
  EXPECT_TRUE(sequence_->events->Next()->IsSelected());
}

// What SelectAll works on depends on the hosted editor and the current composition: with the
// arrangement hosted it takes the song's parts on all tracks, but none in a loop composition.
TEST_F(EventCommandsTest, SelectAllInTheArrangementSelectsTheSongsParts) {
  Part* other = AddPart(song_, sequence_, 1, 0, kCommandsBar);
  Host(kArrangeEditorCode);
  SelectAll(kSelect);
  EXPECT_TRUE(part_->IsSelected());
  EXPECT_TRUE(other->IsSelected());
  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  Part* loopPart = AddPart(loop, sequence_, 0, 0, kCommandsBar);
  SetCurrentComposition(loop);
  SelectAll(kSelect);
  EXPECT_FALSE(loopPart->IsSelected()) << "the Loop Composer selects nothing";
}

// The span is given in song time and is 960 to 2880 inside the part. Its start is included and its
// end is not: 960 and 1920 go, while the event at 2880 stays and moves back by 1920 to 960.
TEST_F(EventCommandsTest, DeletingTimeRemovesTheSpanAndPullsLaterEventsIn) {
  Add(0, 48, false);
  Add(960, 50, false);
  Add(1920, 52, false);
  Add(2880, 53, false);
  Add(3840, 55, false);
  TheEditModule().filter = EditFilter{};
  InsertDeleteTime(kDeleteTimeTool, kCommandsBar + 960, kCommandsBar + 2880);  // beat 2 to beat 4 of the part
  EXPECT_EQ(Contents(sequence_), (std::vector<Seen>{{0, 48, false}, {960, 53, false}, {1920, 55, false}}));
  Undo(project());
  EXPECT_EQ(Contents(sequence_).size(), 5u);
}

// The start is first raised to the part's start, and only then is the span measured. Deleting up
// to 1000 in the part removes 0 and 960 and moves 4000 to 3000; measured from song position 0 the
// shift would have been 4840 and the result negative.
TEST_F(EventCommandsTest, TimeFromBeforeThePartStartsAtZeroAndLeavesNothingNegative) {
  Add(0, 48, false);
  Add(960, 50, false);
  Add(4000, 52, false);
  TheEditModule().filter = EditFilter{};
  InsertDeleteTime(kDeleteTimeTool, 0, kCommandsBar + 1000);  // from before the part's start
  EXPECT_EQ(Contents(sequence_), (std::vector<Seen>{{3000, 52, false}}));
  ClearSequence(sequence_);
  Add(100, 60, false);
  // Five bars of song time hold only four bars of the part, so the note moves by 15360 to 15460.
  // That is past the four bars the sequence was made with, hence endless.
  InsertDeleteTime(kInsertTimeTool, 0, kCommandsBar + 4 * kCommandsBar);
  EXPECT_EQ(Contents(sequence_), (std::vector<Seen>{{100 + 4 * kCommandsBar, 60, false}}));
  EXPECT_EQ(sequence_->length, kEndless);
  InsertDeleteTime(kInsertTimeTool, kCommandsBar, kCommandsBar);
  EXPECT_EQ(Contents(sequence_).size(), 1u) << "an empty span changes nothing";
}

}  // namespace
}  // namespace velto::test
