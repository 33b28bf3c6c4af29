// The edit session: event visibility, fitting the window, entering and
// leaving the sequence editors with the edit-session copy, and what the
// model's undo asks of it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EditingFixture.h"
#include "editing/session/RedrawRequests.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Undo.h"
#include "support/RecordedBoxes.h"

namespace velto::test {
namespace {

// Builds a song, a sequence and a part in the project, names the hosting editor with Host, calls a
// session function and reads the result back from TheEditSession() and TheEditModule(). Both are
// shared state, so a test that needs a known start sets the reset flag, the shown types or the
// time window itself first. Visibility tests compare event flags, fitting tests compare the window
// in beats and ticks, and leaving tests compare the boxes asked and the commands run. At 960 ticks
// a beat, the bar used throughout is 3840 ticks.
constexpr Ticks kSessionBar = 4 * kTicksPerBeat;

// The list is a function-local static because the recording actions capture nothing and have to
// reach it from outside the fixture. It outlives a single test, so SetUp empties it.
std::vector<FourCC>& RunCommands() {
  static std::vector<FourCC> codes;
  return codes;
}

// Replaces the whole set of shown types and does not add to it: the table is zeroed first, then
// the listed types are switched on. A type is used directly as an index, without a range check.
void ShowTypes(std::initializer_list<int> types) {
  TheEditSession().shownTypes.fill(0);
  for (const int type : types) TheEditSession().shownTypes[static_cast<std::size_t>(type)] = 255;
}

class EditSessionTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    RunCommands().clear();
    // Leaving an editor runs the command of the window it returns to. Both possible targets get an
    // action that only notes its code, so a test sees where the way back led. The action is handed
    // its own code, which lets one lambda serve both.
    for (const FourCC code : {kArrangeEditorCode, kKeyboardMapperCode}) {
      SetUserFuncAction(code, [](FourCC own) { RunCommands().push_back(own); });
    }
    song_ = MakeComposition(kSongComposition, "Song");
  }

  // A part of `length` ticks on a sequence with notes at the positions.
  Part* EditedPartWith(Ticks sequenceLength, Ticks partStart, Ticks partLength, std::initializer_list<Ticks> notes) {
    // Note positions count from the start of the sequence, and may lie beyond partLength to make
    // events the part does not reach. The part is both the edited and the current one on return,
    // with notes as the only shown type.
    Sequence* sequence = MakeSequence("Riff", sequenceLength);
    for (const Ticks at : notes) AddNote(sequence, at, 60);
    // The end is computed as a sum, so a caller that wants an endless part writes part->end
    // afterwards.
    Part* part = AddPart(song_, sequence, 0, partStart, partStart + partLength);
    TheEditModule().editedPart = part;
    SetCurrentPart(part, true);
    ShowTypes({kNoteEvent});
    return part;
  }

  // Gives one entry per event in list order, masked to the three bits the visibility update is
  // tested on, so that other flags cannot upset an exact comparison.
  static std::vector<std::uint16_t> EditFlags(const Part* part) {
    std::vector<std::uint16_t> flags;
    for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
      flags.push_back(e->flags & (kSelected | kInRange | kShown));
    }
    return flags;
  }

  Composition* song_ = nullptr;
};

// The part covers one bar of a two-bar sequence, with notes at 0, 3839, 3840 and 3850. The part's
// end is exclusive: 3839 is in range and 3840 is not.
TEST_F(EditSessionTest, EventsBeyondAShortPartStayOutOfRangeThroughResetAndIncrementalUpdates) {
  Part* part = EditedPartWith(2 * kSessionBar, 0, kSessionBar, {0, kSessionBar - 1, kSessionBar, kSessionBar + 10});
  Host(kKeyEditorCode);
  TheEditModule().visibilityReset = true;
  UpdateEventVisibility(TheEditSession());
  const std::uint16_t shown = kInRange | kShown;
  EXPECT_EQ(EditFlags(part), (std::vector<std::uint16_t>{shown, shown, 0, 0}));
  EXPECT_TRUE(TheEditModule().filter.onlyInRange);
  EXPECT_FALSE(TheEditModule().visibilityReset);

  Event* beyond = part->sequence->events->Next()->Next();
  // SetEventFlags takes the whole flag word, hence the old flags in the OR. With visibilityReset
  // now false, it is the incremental update that has to take both bits away again.
  SetEventFlags(*beyond, static_cast<std::uint16_t>(beyond->flags | kSelected | kShown));  // a command left it selected
  UpdateEventVisibility(TheEditSession());
  EXPECT_EQ(EditFlags(part), (std::vector<std::uint16_t>{shown, shown, 0, 0}));
  EXPECT_FALSE(TheEditModule().filter.onlySelected);

  SetEventSelected(*part->sequence->events, true);
  UpdateEventVisibility(TheEditSession());
  EXPECT_TRUE(TheEditModule().filter.onlySelected) << "a selected shown event switches the filter on";
  // Selecting narrows the filter, not the count: both notes in range are still shown although only
  // one is selected.
  EXPECT_EQ(CountShownEvents(), 2);
}

// The visibility reading counts the selected shown events, and a selection
// of a shown event through SelectEditedEvent keeps it current without a
// walk; whatever way the selection changed, the next update must leave the
// count and the filter as a walk of the list finds them.
TEST_F(EditSessionTest, TheCountOfSelectedShownEventsStaysTrueThroughEveryWayOfSelecting) {
  // Counts from 0 and does not check for the end of the list, so n must be below the number of
  // events. It walks anew on each call, so an index means a different event once an earlier one is
  // removed.
  const auto nth = [](const Part* part, int n) {
    Event* e = part->sequence->events;
    for (int i = 0; i < n; ++i) e = e->Next();
    return e;
  };
  // Every change starts from the same state: notes 0 to 3 are shown, note 4 lies beyond the part,
  // and note 3 is already selected and counted.
  const struct {
    const char* name;
    std::function<void(Part*)> change;
    bool walkSkipped;  // the reading stays current without a walk (else the update walks)
  } cases[] = {
      {"a shown event selected", [&](Part* p) { EXPECT_TRUE(SelectEditedEvent(*nth(p, 1), kSelect)); }, true},
      {"a shown event toggled on and off",
       [&](Part* p) {
         // The result tells whether a selection is left, not the state of the toggled event.
         // Toggling note 2 off still gives true because note 3 is selected; toggling note 3 off
         // gives false, and the count ends at 0.
         EXPECT_TRUE(SelectEditedEvent(*nth(p, 2), kToggleSelection));
         EXPECT_TRUE(SelectEditedEvent(*nth(p, 2), kToggleSelection)) << "the fourth stays selected";
         EXPECT_FALSE(SelectEditedEvent(*nth(p, 3), kToggleSelection));
       },
       true},
      {"an event beyond the part selected", [&](Part* p) { EXPECT_TRUE(SelectEditedEvent(*nth(p, 4), kSelect)); },
       false},
      {"events selected behind the session's back",
       [&](Part* p) {
         // SetEventSelected bypasses the session's count. The following select of note 3, which is
         // selected already, must not make the stale count pass for a current one: the walk finds
         // 2.
         SetEventSelected(*nth(p, 0), true);
         SelectEditedEvent(*nth(p, 3), kSelect);
       },
       false},
      {"every event selected",
       [&](Part* p) {
         // This also selects note 4, which is not shown, so the count must come to 4 and not 5.
         for (Event* e = p->sequence->events; e != nullptr; e = e->Next()) SelectObject(e, kSelect);
       },
       false},
      {"a selected event deleted",
       [&](Part* p) {
         SelectEditedEvent(*nth(p, 1), kSelect);
         // The pointer is fetched before the removal, since afterwards index 1 would name the next
         // note. The event is unlinked before it is freed.
         Event* gone = nth(p, 1);
         RemoveEvent(p->sequence, gone);
         FreeEvent(gone);
       },
       false},
      {"the selected type hidden",
       [&](Part* p) {
         SelectEditedEvent(*nth(p, 0), kSelect);
         // With only controllers shown, no note is left to count: the count must fall to 0 and the
         // filter go off although two notes were selected.
         ShowTypes({kControllerEvent});
       },
       false},
      {"the session begun anew",
       [&](Part* p) {
         SelectEditedEvent(*nth(p, 0), kSelect);
         TheEditModule().visibilityReset = true;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Part* part = EditedPartWith(2 * kSessionBar, 0, kSessionBar, {0, 100, 200, 300, kSessionBar + 10});
    Host(kListEditorCode);
    TheEditModule().visibilityReset = true;
    UpdateEventVisibility(TheEditSession());
    // Selecting note 3 and updating once more gives a current, non-zero reading, so a change that
    // fails to adjust it shows up as a wrong count.
    SelectEditedEvent(*nth(part, 3), kSelect);
    UpdateEventVisibility(TheEditSession());
    c.change(part);
    // A reference, so the checks after the next update see the new values.
    const VisibilityReading& read = TheEditModule().visibilityRead;
    // This has to be checked before the update below, which may refresh the reading by itself and
    // hide a stamp that had fallen behind.
    if (c.walkSkipped) {
      EXPECT_EQ(read.marksStamp, EventMarksStamp()) << "the reading kept current";
    }
    UpdateEventVisibility(TheEditSession());
    std::int64_t walked = 0;
    for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
      if ((e->flags & kShown) != 0 && e->IsSelected()) ++walked;
    }
    EXPECT_EQ(read.selectedShown, walked);
    EXPECT_EQ(TheEditModule().filter.onlySelected, walked > 0);
    // SequenceHasSelection looks at the sequence without the count, so agreement also means that
    // no hidden event was left selected.
    EXPECT_EQ(TheEditModule().filter.onlySelected, SequenceHasSelection(part->sequence));
    // The module's pointer is cleared before the part is freed, so that it does not point at
    // released memory while the next case builds its own part.
    TheEditModule().editedPart = nullptr;
    RemovePart(part);
    FreePart(part);
  }
}

TEST_F(EditSessionTest, TypesNotShownLoseShownAndSelectedButKeepTheirRange) {
  Part* part = EditedPartWith(kSessionBar, 0, kSessionBar, {0, 100});
  Host(kGrafixEditorCode);
  TheEditModule().visibilityReset = true;
  UpdateEventVisibility(TheEditSession());
  // Cleared after the first update, so the bit tested below can only come from what follows.
  TheEditModule().redrawWord = 0;
  SetEventSelected(*part->sequence->events, true);
  ShowTypes({kControllerEvent});
  UpdateEventVisibility(TheEditSession());
  EXPECT_EQ(EditFlags(part), (std::vector<std::uint16_t>{kInRange, kInRange}));
  EXPECT_NE(TheEditModule().redrawWord & 0x1000u, 0u) << "a change asks for the lanes";
}

// One row of the fitting table: the start and end of each part, the bar length in beats, and the
// window length expected.
struct ArrangementFit {
  const char* name;
  std::vector<std::pair<Ticks, Ticks>> parts;
  std::int32_t beatsPerBar;
  std::int32_t beats;
};

// Worked through: 100 bars of 4 are 400 beats, and a quarter more makes 500, with the endless part
// left out. A single bar gives far less than the minimum of 16 bars, which in 3/4 is 48 beats.
// 5000 bars would give 25000 beats and are cut to 4096.
TEST_F(EditSessionTest, TheArrangementWindowFitsTheBoundedPartsWithAQuarterToSpare) {
  const ArrangementFit cases[] = {
      {"no parts: 16 bars", {}, 4, 64},
      {"all endless: 16 bars", {{0, kEndless}, {kSessionBar, kEndless}}, 4, 64},
      {"16 bars of 3/4 at least", {{0, kSessionBar}}, 3, 48},
      {"125 percent of the latest end", {{0, 100 * kSessionBar}, {kSessionBar, kEndless}}, 4, 500},
      {"at most 4096 beats", {{0, 5000 * kSessionBar}}, 4, 4096},
  };
  Host(kArrangeEditorCode);
  for (const ArrangementFit& c : cases) {
    SCOPED_TRACE(c.name);
    ClearComposition(song_);
    song_->beatsPerBar = static_cast<std::uint8_t>(c.beatsPerBar);
    Sequence* sequence = MakeSequence("S", kSessionBar);
    int track = 0;
    for (const auto& [start, end] : c.parts) AddPart(song_, sequence, track++, start, end);
    // A window unlike any expected result, so that a fit which changes nothing cannot pass.
    SetTimeWindow(7 * kSessionBar, 3);
    FitWindow(TheEditSession());
    EXPECT_EQ(TheEditSession().windowStart, 0);
    EXPECT_EQ(TheEditSession().windowBeats, c.beats);
    EXPECT_EQ(TheEditSession().windowEnd, c.beats * kTicksPerBeat);
    // The length is also kept in the module, where the sequence editors find it when neither
    // sequence nor part has an end.
    EXPECT_EQ(TheEditModule().arrangeWindowBeats, c.beats);
  }
}

struct SequenceFit {
  const char* name;
  Ticks sequenceLength;
  Ticks partLength;
  bool withComposition;
  std::int32_t beats;
};

// The first usable length wins. 2881 ticks are just over 3 beats and round up to 4. With both
// endless, the part starts at beat 8 of an arrangement window ending at beat 128, which leaves
// 120; without a composition the full 128 are used.
TEST_F(EditSessionTest, TheSequenceEditorsFitTheSequenceThenThePartThenTheArrangementWindow) {
  const SequenceFit cases[] = {
      {"the sequence, rounded up", 3 * kTicksPerBeat + 1, kSessionBar, true, 4},
      {"an endless sequence: the part", kEndless, 2 * kSessionBar, true, 8},
      {"both endless: to the arrangement window's end", kEndless, kEndless, true, 128 - 8},
      {"both endless, no composition", kEndless, kEndless, false, 128},
      {"never 0 beats", 0, kSessionBar, true, 1},
      {"never above 4096", kTicksPerBeat * 5000, kSessionBar, true, 4096},
  };
  Host(kKeyEditorCode);
  for (const SequenceFit& c : cases) {
    SCOPED_TRACE(c.name);
    // The length of 1 is only a filler; the next line sets the real end, which may be endless.
    Part* part = EditedPartWith(c.sequenceLength, 2 * kSessionBar, 1, {});
    part->end = c.partLength == kEndless ? kEndless : part->start + c.partLength;
    TheEditModule().arrangeWindowStart = 0;
    TheEditModule().arrangeWindowBeats = 128;
    project()->currentComposition = c.withComposition ? song_ : nullptr;
    FitWindow(TheEditSession());
    EXPECT_EQ(TheEditSession().windowStart, 2 * kSessionBar);
    EXPECT_EQ(TheEditSession().windowBeats, c.beats);
    EXPECT_EQ(TheEditSession().windowEnd, 2 * kSessionBar + c.beats * kTicksPerBeat);
    project()->currentComposition = song_;
  }
}

TEST_F(EditSessionTest, WithoutAnEditedPartTheSequenceEditorsKeepTheirWindow) {
  Host(kKeyEditorCode);
  SetTimeWindow(kSessionBar, 12);
  FitWindow(TheEditSession());
  EXPECT_EQ(TheEditSession().windowStart, kSessionBar);
  EXPECT_EQ(TheEditSession().windowBeats, 12);
  EXPECT_EQ(CountShownEvents(), 0);
  CloseSequenceEditor(kCloseUndo);
  EXPECT_TRUE(RunCommands().empty()) << "nothing to leave without an edited part";
}

// One copy has to cover a visit to several editors. BeginEditSession is called while the editor
// being left is still the host, so Host follows it: coming from the arrangement it begins a new
// session, coming from the Key Editor it keeps the running one.
TEST_F(EditSessionTest, EscInTheListEditorOffersToUndoEverythingSinceTheKeyEditorWasEntered) {
  Part* part = EditedPartWith(kSessionBar, 0, kSessionBar, {0, 480});
  Host(kArrangeEditorCode);
  BeginEditSession();  // entering the Key Editor from the arrangement
  EXPECT_TRUE(TheEditModule().visibilityReset);
  Host(kKeyEditorCode);
  AddNote(part->sequence, 960, 62);
  // Lowered by hand, so that the check after the second BeginEditSession can tell whether a new
  // session was begun.
  TheEditModule().visibilityReset = false;
  BeginEditSession();  // moving on to the List Editor keeps the copy
  EXPECT_FALSE(TheEditModule().visibilityReset);
  Host(kListEditorCode);
  AddNote(part->sequence, 1440, 64);

  std::optional<RecordedBoxes> boxes(std::in_place, 0);  // Yes
  CloseSequenceEditor(kCloseUndo);
  ASSERT_EQ(RecordedBoxTexts().size(), 1u);
  EXPECT_EQ(RecordedBoxTexts()[0], "Undo Edit Session on 'Riff' ?");
  int notes = 0;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) ++notes;
  EXPECT_EQ(notes, 2) << "both later notes are gone";
  EXPECT_EQ(RunCommands(), std::vector<FourCC>{kArrangeEditorCode});
  EXPECT_TRUE(TheEditModule().visibilityReset) << "the model's full undo asks for fresh flags";
}

TEST_F(EditSessionTest, LeavingAsksOnlyForUndoOfAChangedSequenceAndKeepNeverAsks) {
  struct Case {
    const char* name;
    FourCC code;
    bool change;
    BoxAnswer answer;
    std::size_t questions;
    int notes;
  };
  const Case cases[] = {
      {"undo, changed, yes", kCloseUndo, true, 0, 1, 1},
      {"undo, changed, no", kCloseUndo, true, 1, 1, 2},
      {"undo, unchanged", kCloseUndo, false, 0, 0, 1},
      {"keep, changed", kCloseKeep, true, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Part* part = EditedPartWith(kSessionBar, 0, kSessionBar, {0});
    // The case before left the Key Editor as host, and from there BeginEditSession would keep the
    // old copy. Clearing the host makes it copy this case's sequence.
    Host(0);
    BeginEditSession();
    Host(kKeyEditorCode);
    if (c.change) AddNote(part->sequence, 480, 61);
    RecordedBoxes boxes(c.answer);
    CloseSequenceEditor(c.code);
    EXPECT_EQ(RecordedBoxTexts().size(), c.questions);
    int notes = 0;
    for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) ++notes;
    EXPECT_EQ(notes, c.notes);
  }
}

// Parts of the keyboard map sit in the project's own array and not in a composition, and that
// decides which window the editor returns to.
TEST_F(EditSessionTest, APartOfTheKeyboardMapGoesBackToTheKeyboardMapper) {
  Sequence* sequence = MakeSequence("Key", kSessionBar);
  Part& keyPart = project()->keyMapParts[60];
  SetPartSequence(&keyPart, sequence);
  TheEditModule().editedPart = &keyPart;
  Host(kKeyEditorCode);
  CloseSequenceEditor(kCloseKeep);
  EXPECT_EQ(RunCommands(), std::vector<FourCC>{kKeyboardMapperCode});
  SetPartSequence(&keyPart, nullptr);
}

TEST_F(EditSessionTest, TheTitleNamesTheEditedSequence) {
  EXPECT_STREQ(FormatEditorTitle("Key Editor"), "Key Editor");
  EditedPartWith(kSessionBar, 0, kSessionBar, {});
  EXPECT_STREQ(FormatEditorTitle("Key Editor"), "Key Editor : Riff");
}

TEST_F(EditSessionTest, TheModelRepairsTheEditedPartWhenMemoryIsReorganised) {
  Part* part = EditedPartWith(kSessionBar, 0, kSessionBar, {0});
  // Copied out beforehand because the move may leave `part` pointing at the old place; afterwards
  // the part is reached through the module only.
  const std::int32_t serial = part->start;
  ASSERT_TRUE(MoveAllProjectObjects());
  ASSERT_NE(TheEditModule().editedPart, nullptr);
  EXPECT_EQ(TheEditModule().editedPart->tag, kPartCode);
  EXPECT_EQ(TheEditModule().editedPart->start, serial);
  EXPECT_EQ(TheEditModule().editedPart, CurrentPart());
}

TEST_F(EditSessionTest, TheModuleReservesItsStripColdAndKeepsTheWindowConsistentHot) {
  EXPECT_EQ(InitEditSessionModule(MakeCode("COLD")), Outcome::Done);
  ASSERT_NE(TheEditModule().laneStrip, nullptr);
  EXPECT_EQ(TheEditModule().laneStrip->Height(), 8);
  // Puts the end at odds with start and length on purpose; the hot start must work it out again.
  TheEditSession().windowEnd = 5;
  EXPECT_EQ(InitEditSessionModule(MakeCode("HOT!")), Outcome::Done);
  EXPECT_EQ(TheEditSession().windowEnd, TheEditSession().windowStart + TheEditSession().windowBeats * kTicksPerBeat);
  EXPECT_NE(UserFuncActionOf(kJumpToPositionCode), nullptr) << "the Edit menu's commands are installed";
  EXPECT_NE(UserFuncActionOf(kZoomOutCode), nullptr);
  EXPECT_NE(UserFuncActionOf(kFollowPositionCode), nullptr);
}

TEST_F(EditSessionTest, TheWindowAlwaysEndsItsBeatsAfterItsStart) {
  // The cases cover no beats, negative beats, too many beats, and a start so late that the end
  // would overflow. The expected end is therefore summed in 64 bits and then limited to INT32_MAX.
  const std::pair<Ticks, std::int32_t> cases[] = {{0, 0}, {960, -5}, {100, 5000}, {kEndless, 4096}};
  for (const auto& [start, beats] : cases) {
    SetTimeWindow(start, beats);
    const EditSession& s = TheEditSession();
    EXPECT_GE(s.windowBeats, 1);
    EXPECT_LE(s.windowBeats, kMaxWindowBeats);
    EXPECT_EQ(std::int64_t{s.windowEnd}, std::min<std::int64_t>(std::int64_t{s.windowStart} + s.windowBeats * 960,
                                                                INT32_MAX));
    EXPECT_EQ(EditWindowBeats, s.windowBeats) << "winding steps by the editors' window";
  }
}

}  // namespace
}  // namespace velto::test
