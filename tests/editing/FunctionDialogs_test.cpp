// The option dialogs and live loops of the Sequence-menu functions, run
// through their commands and driven with keys, clicks and MIDI input.
#include <array>

#include "FunctionDialogFixture.h"
#include "editing/events/LogicalSelector.h"
#include "editing/functions/SequenceLength.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"
#include "model/objects/Undo.h"
#include "shell/commands/FastKeyEvents.h"
#include "shell/MainWindowParts.h"
#include "shell/Modules.h"

namespace velto::test {
namespace {

// The table entry of a character key pressed alone.
FourCC& CodeOfKeyAlone(const char key) { return FastKeyCodes()[SlotOfCombination({.key = key})]; }

// A command started with DoUserFunc does not return until its dialog or loop has ended. The tests
// therefore put their steps into Idle() beforehand; these run while the command waits for input,
// and the sequence is looked at after the return. An empty Idle() at the end shows that the steps
// were really taken.
class FunctionDialogsTest : public FunctionDialogTest {
 protected:
  // FastKeysTable may point into this fixture's own fastKeys_, so it is cleared before the object
  // goes away. Destroying the logical selector keeps comparisons set by one test from reaching the
  // next.
  void TearDown() override {
    FastKeysTable = nullptr;
    DestroyLogicalSelector();
    FunctionDialogTest::TearDown();
  }
  std::vector<int> Keys() const {
    std::vector<int> keys;
    for (const Event* e = sequence_->events; e != nullptr; e = e->Next()) keys.push_back(MidiWordByte(e->data, 1));
    return keys;
  }
  std::vector<Ticks> Positions() const {
    std::vector<Ticks> positions;
    for (const Event* e = sequence_->events; e != nullptr; e = e->Next()) positions.push_back(e->position);
    return positions;
  }
  // Queues a note-on as if it came from a keyboard. Velocity 0 makes it a release, as MIDI has it.
  static void PlayNote(int key, int velocity) {
    QueueMidiEvent(kMidiNote, 0, 0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity), 0);
  }
  // The counter is static because the action that raises it is a lambda without captures. It
  // outlives a test, so it has to be set to 0 before use.
  static int& StopsRun() {
    static int stops = 0;
    return stops;
  }
  alignas(8) std::array<std::byte, kFastKeysBytes> fastKeys_{};
};

TEST_F(FunctionDialogsTest, RepeatEchoFillTakesItsOptionsFromTheDialog) {
  AddNote(0, 60);
  WhenDialog([](FramedUpdate& dialog) {
    EXPECT_STREQ(dialog.frameTitle.data(), "Repeat/Echo/Fill");
    SetUpdaterValue(*FieldLabelled(&dialog, "Interval"), 480);
    // Draws the new interval first, so that the saved picture shows it.
    UpdateScreen();
    SaveEditingPicture("repeat-echo-fill-dialog", dialog);
    SetUpdaterValue(*FieldLabelled(&dialog, "Count"), 3);
    SetUpdaterValue(*FieldLabelled(&dialog, "Value 2"), -20);
    // The click is only queued here. The dialog handles it after this step returns, when all three
    // values are already set.
    QueueClickOn(*ButtonWithCode(&dialog, kOkButtonCode));
  });
  ASSERT_EQ(DoUserFunc(kRepeatEchoFillCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(Positions(), (std::vector<Ticks>{0, 480, 960, 1440}));
  std::vector<int> velocities;
  for (const Event* e = sequence_->events; e != nullptr; e = e->Next()) velocities.push_back(MidiWordByte(e->data, 2));
  EXPECT_EQ(velocities, (std::vector<int>{100, 80, 60, 40}));
  EXPECT_STREQ(project_->undo.text, "Repeat/Echo/Fill");
}

TEST_F(FunctionDialogsTest, FillingAnEndlessSequenceIsRefusedAndCancelChangesNothing) {
  AddNote(0, 60);
  sequence_->length = kEndless;
  // OK with the start values asks for a fill, which needs a sequence end to stop at. The command
  // refuses with a message, yet its outcome is still Done.
  WhenDialog([](FramedUpdate& dialog) { QueueClickOn(*ButtonWithCode(&dialog, kOkButtonCode)); });
  EXPECT_EQ(DoUserFunc(kRepeatEchoFillCode), Outcome::Done);
  EXPECT_EQ(LastShownBox().text, "Cannot fill non-loop sequence Seq");
  EXPECT_EQ(Positions(), std::vector<Ticks>{0});

  // The length is finite again, so this time it is Escape and not the refusal that leaves the
  // events alone.
  sequence_->length = 3840;
  // A snapshot with a known text makes it visible if the cancelled command were to take one of its
  // own.
  TakeUndoSnapshot(project_, sequence_, false, "Before");
  WhenDialog([](FramedUpdate&) { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  EXPECT_EQ(DoUserFunc(kRepeatEchoFillCode), Outcome::Done);
  EXPECT_EQ(Positions(), std::vector<Ticks>{0});
  EXPECT_STREQ(project_->undo.text, "Before") << "Cancel leaves the undo as it was";
}

TEST_F(FunctionDialogsTest, KeyReplacerGivesTheNotesThePlayedChordUntilAKeyEndsIt) {
  for (Ticks p : {0, 480, 960, 1440}) AddNote(p, 50);
  SetCurrentPart(part_, false);
  WhenDialog([](FramedUpdate& dialog) {
    EXPECT_STREQ(dialog.frameTitle.data(), "Key Replacer");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  // The live loop starts after the dialog has closed. Until then this step puts itself off, so the
  // notes reach the loop and not the dialog.
  WhenNoDialog([] {
    PlayNote(60, 90);
    PlayNote(67, 90);
    PlayNote(60, 0);  // released: the chord stays assigned
  });
  Idle().push_back([] { QueueKeyDown('x', 0, 0, 0, 0); });
  ASSERT_EQ(DoUserFunc(kKeyReplacerCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  // The four notes take the held keys in turn: 60, 67, then 60 and 67 again.
  EXPECT_EQ(Keys(), (std::vector<int>{60, 67, 60, 67}));
  EXPECT_STREQ(project_->undo.text, "Key Replacer");
  Undo(project_);
  EXPECT_EQ(Keys(), (std::vector<int>{50, 50, 50, 50}));
}

TEST_F(FunctionDialogsTest, KeyReplacerLetsTransportKeysThroughAndEndsOnAnyOther) {
  // Gives the keys 50, 50 and 51, two notes of one key and one of another, which is what the
  // corresponding mode has to tell apart.
  for (Ticks p : {0, 0, 480}) AddNote(p, 50 + static_cast<int>(p / 480));
  SetCurrentPart(part_, false);
  // The table must be in place before it is cleared and given its two keys.
  FastKeysTable = fastKeys_.data();
  ClearFastKeys();
  CodeOfKeyAlone('s') = kStopCode;
  CodeOfKeyAlone('d') = kDuplicateSequenceCode;  // Duplicate: would give the part another sequence
  StopsRun() = 0;
  // Stands in for the real stop command and counts its runs, so the test can tell that the loop
  // passed the key on.
  SetUserFuncAction(kStopCode, [](FourCC) { ++StopsRun(); });
  TheKeyFunctionOptions().replacerMode = kReplaceCorresponding;
  WhenDialog([](FramedUpdate&) { QueueKeyDown(kKeyReturn, 0, 0, 0, 0); });
  WhenNoDialog([] { QueueKeyDown('s', 0, 0, 0, 0); });
  Idle().push_back([] {
    PlayNote(72, 90);
    PlayNote(48, 90);
  });
  // This key has a command too, unlike a plain letter. If the loop ran it, the part would no
  // longer play sequence_.
  Idle().push_back([] { QueueKeyDown('d', 0, 0, 0, 0); });
  EXPECT_EQ(DoUserFunc(kKeyReplacerCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(StopsRun(), 1) << "the stop key ran its command and the loop went on";
  EXPECT_EQ(part_->sequence, sequence_) << "the other key ended the loop without running its command";
  // The first key played, 72, goes to all notes of key 50 and the second, 48, to the note of key
  // 51.
  EXPECT_EQ(Keys(), (std::vector<int>{72, 72, 48})) << "by class: both 50s take the first key";
}

TEST_F(FunctionDialogsTest, KeyReplacerEndsOnARequestToQuitAndLeavesItForTheMainLoop) {
  AddNote(0, 50);
  SetCurrentPart(part_, false);
  WhenDialog([](FramedUpdate&) { QueueKeyDown(kKeyReturn, 0, 0, 0, 0); });
  WhenNoDialog([] {
    // The note is queued ahead of the quit request, so the loop has given it to the sequence by
    // the time it ends.
    PlayNote(64, 90);
    QueueSystemEvent(kQuit);
  });
  EXPECT_EQ(DoUserFunc(kKeyReplacerCode), Outcome::Done);
  EXPECT_EQ(Keys(), std::vector<int>{64});
  // The request must still be in the queue, or the main loop would never learn of it.
  const InputEvent* left = NextQueuedEvent();
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->kind, kSystem);
  EXPECT_EQ(left->subKind, kQuit);
  // Takes the request out again, so that it does not reach whatever reads the queue next.
  ClearEventQueue();
}

TEST_F(FunctionDialogsTest, GlobalLogicalCancelledLeavesEveryEventInRangeAndUnselected) {
  // Selected beforehand, so the test can see that opening the function clears old selections even
  // when it is cancelled.
  AddNote(0, 60)->flags = kSelected;
  Sequence* other = NewSequence(project_, "Other");
  Event* far = NewEventWith(kNoteEvent, 0, 10, MidiWord(0x90, 70, 100), 10);
  InsertEvent(other, far, nullptr);
  // A plain step, not WhenDialog: it accepts whichever frame is in front and does not ask for an
  // option dialog.
  Idle().push_back([] {
    if (ReadyFrontFrame() == nullptr) return;
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_EQ(DoUserFunc(kGlobalLogicalCode), Outcome::Done);
  for (const Event* e : {sequence_->events, far}) {
    // The mask looks at two flags at once: in range must be set and selected must be clear, in the
    // sequence of the part and in one that no part plays.
    EXPECT_EQ(e->flags & (kSelected | kInRange), kInRange);
  }
  EXPECT_TRUE(Idle().empty());
}

TEST_F(FunctionDialogsTest, GlobalLogicalSelectsOverEverySequence) {
  AddNote(0, 60);
  AddNote(480, 62);
  Sequence* other = NewSequence(project_, "Other");
  InsertEvent(other, NewEventWith(kNoteEvent, 0, 10, MidiWord(0x90, 70, 100), 10), nullptr);
  InsertEvent(other, NewEventWith(kTempoEvent, 0, 10, 120000, 0), nullptr);
  TheLogicalSelector().comparisons[1] = kCompareEqual;  // Type = Note
  Idle().push_back([] {
    if (Frame* frame = ReadyFrontFrame()) {
      UpdateScreen();
      SaveEditingPicture("global-logical", *frame);
      QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
    }
  });
  EXPECT_EQ(DoUserFunc(kGlobalLogicalCode), Outcome::Done);
  // Two notes in the part's sequence and one in Other. The tempo event fails the type comparison.
  EXPECT_EQ(LastShownBox().text, "3 events selected");
  // The tempo event was inserted second at the same position 10, which makes it the last event.
  EXPECT_EQ(other->LastEvent()->flags & kSelected, 0) << "the tempo event";
}

TEST_F(FunctionDialogsTest, CheckSysexEventsListsTheFaultsInAWindow) {
  // The event lies at 4800, past the sequence's end at 3840.
  Event* sysex = AddEvent(kSysexEvent, 3840 + 960, 0);
  // Between F0 and F7 MIDI allows data bytes below 0x80, so 0x90 does not belong there, and one
  // more byte follows after the closing F7.
  const std::uint8_t bytes[] = {0xF0, 0x41, 0x90, 0x42, 0xF7, 0x00};
  SysexData* data = NewSysexData(sizeof bytes, false);
  std::memcpy(data->Bytes(), bytes, sizeof bytes);
  data->byteCount = sizeof bytes;
  // The link goes both ways: the data knows its event and the event points to its data.
  data->owner = sysex;
  sysex->sysex = data;
  std::string title;
  Idle().push_back([&title] {
    Frame* frame = ReadyFrontFrame();
    if (frame == nullptr) return;
    // The title is copied while the window is open, since the frame is not there to be read after
    // the command returns.
    title = frame->frameTitle.data();
    UpdateScreen();
    SaveEditingPicture("sysex-errors", *frame);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  EXPECT_EQ(DoUserFunc(kCheckSysexEventsCode), Outcome::Done);
  EXPECT_EQ(title, "Sysex Errors");
  EXPECT_TRUE(Idle().empty());
}

TEST_F(FunctionDialogsTest, MakeCycleIntoAnotherSequenceAsksBeforeItOverwrites) {
  AddNote(0, 60);
  AddNote(480, 62);
  song_->leftLocator = 0;
  song_->rightLocator = 1920;
  // The locators were written directly, so what the composition derives from them has to be worked
  // out anew before the command reads the cycle.
  RecomputeCompositionCursors(song_);
  Sequence* target = NewSequence(project_, "Target");
  target->length = 960;
  InsertEvent(target, NewEventWith(kNoteEvent, 0, 5, MidiWord(0x90, 40, 100), 10), nullptr);
  // A step is used up when it runs, so the choice is queued afresh for each of the two commands.
  const auto chooseTarget = [] {
    Idle().push_back([] {
      if (ReadyFrontFrame() == nullptr) return;
      QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);  // from the part's own sequence to the next, Target
      QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
    });
  };
  chooseTarget();
  ScriptAnswers({1});  // "Overwrite Target ?" No
  EXPECT_EQ(DoUserFunc(kMakeCycleIntoCode), Outcome::Done);
  EXPECT_EQ(LastShownBox().text, "Overwrite Target ?");
  ASSERT_NE(target->events, nullptr);
  EXPECT_EQ(target->events->position, 5) << "the target keeps its events";
  EXPECT_EQ(target->length, 960);

  chooseTarget();
  ScriptAnswers({0});  // Yes
  EXPECT_EQ(DoUserFunc(kMakeCycleIntoCode), Outcome::Done);
  // Positions() reads the part's own sequence, so the target's events are collected by hand.
  std::vector<Ticks> positions;
  for (const Event* e = target->events; e != nullptr; e = e->Next()) positions.push_back(e->position);
  EXPECT_EQ(positions, (std::vector<Ticks>{0, 480}));
  // The target takes the length of the cycle, 1920 - 0, in place of its former 960.
  EXPECT_EQ(target->length, 1920);
  EXPECT_EQ(Positions(), (std::vector<Ticks>{0, 480})) << "the part's own sequence stays";
  EXPECT_TRUE(Idle().empty());
}

TEST_F(FunctionDialogsTest, AnEditPastTheEndOffersTheLengthAndJoinsItsUndo) {
  AddNote(0, 60);
  TheEditModule().editedPart = part_;
  // Plays the part of the edit that went past the end. The length change further down must share
  // this snapshot.
  TakeUndoSnapshot(project_, sequence_, false, "Edit");
  // Queues the answer to the length dialog, whose length field is the last updater in it.
  const auto answerLength = [](Ticks length) {
    WhenDialog([length](FramedUpdate& dialog) {
      EXPECT_STREQ(dialog.frameTitle.data(), "Sequence Length");
      SetUpdaterValue(*LastUpdater(dialog), length);
      QueueClickOn(*ButtonWithCode(&dialog, kOkButtonCode));
    });
  };

  ScriptAnswers({-1});  // Cancel
  AskUpdateSequenceLength();
  EXPECT_EQ(LastShownBox().text, "Beyond sequence-end -> Update length ?");
  EXPECT_EQ(sequence_->length, 3840);

  answerLength(3840);
  ScriptAnswers({0});  // Yeah, then the same length
  AskUpdateSequenceLength();
  EXPECT_TRUE(Idle().empty());
  EXPECT_STREQ(project_->undo.text, "Edit") << "an unchanged length takes no snapshot";

  answerLength(7680);
  // Two questions come up: whether to change the length, then how the events follow. Repeating the
  // old 3840 ticks puts a copy of the note at 0 + 3840.
  ScriptAnswers({0, 0});  // Yeah; Repeat
  AskUpdateSequenceLength();
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(sequence_->length, 7680);
  EXPECT_EQ(Positions(), (std::vector<Ticks>{0, 3840}));
  EXPECT_STREQ(project_->undo.text, "Change sequence length");
  Undo(project_);
  EXPECT_EQ(sequence_->length, 3840) << "one undo takes back the length with the edit";
  EXPECT_EQ(Positions(), std::vector<Ticks>{0});

  TheEditModule().editedPart = nullptr;
  ScriptAnswers({0});
  AskUpdateSequenceLength();
  // The scripted answer is still unused, which proves that no question was asked. It is then
  // cleared so that no later question picks it up.
  EXPECT_EQ(ScriptedAnswersLeft(), 1) << "nothing is asked without an edited part";
  ClearScriptedAnswers();
}

// Sequence -> Length run as a user runs it: the dialog's length, the
// question how the events follow, then Undo takes all of it back.
TEST_F(FunctionDialogsTest, LengthFromTheMenuIsTakenBackByOneUndo) {
  AddNote(0, 60);
  AddNote(960, 62);
  const struct {
    const char* what;
    Ticks length;
    std::int32_t how;  // the answer to "Length increase/decrease ..."
    std::vector<Ticks> positions;
  } cases[] = {
      {"grown, repeated", 7680, 0, {0, 960, 3840, 4800}},
      {"shortened, cut", 480, 0, {0}},
      {"shortened, rotated", 720, 1, {0, 240}},
  };
  // The Undo at the end of each round restores the length of 3840 and the two notes, so every case
  // starts from the same state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WhenDialog([length = c.length](FramedUpdate& dialog) {
      EXPECT_STREQ(dialog.frameTitle.data(), "Sequence Length");
      SetUpdaterValue(*LastUpdater(dialog), length);
      QueueClickOn(*ButtonWithCode(&dialog, kOkButtonCode));
    });
    // One answer, for how the events follow. Growing with 0 repeats them: 0 and 960 come again at
    // 3840 and 4800. Shortening to 480 with 0 drops the note at 960; shortening to 720 with 1
    // wraps it round to 960 - 720 = 240.
    ScriptAnswers({c.how});
    ASSERT_EQ(DoUserFunc(kSequenceLengthCode), Outcome::Done);
    EXPECT_TRUE(Idle().empty());
    EXPECT_EQ(ScriptedAnswersLeft(), 0);
    EXPECT_EQ(sequence_->length, c.length);
    EXPECT_EQ(Positions(), c.positions);
    EXPECT_STREQ(project_->undo.text, "Change sequence length");
    Undo(project_);
    EXPECT_EQ(sequence_->length, 3840) << "Undo gives the length back";
    EXPECT_EQ(Positions(), (std::vector<Ticks>{0, 960})) << "and the events as they were";
  }
}

// Each Sequence-menu command with options, run as a user runs it: its
// dialog answered with OK, then Undo gives back every event as it was.
TEST_F(FunctionDialogsTest, EachCommandWithADialogIsTakenBackByOneUndo) {
  // Writes down what the two comparisons below look at: position, type, data byte 1, length and
  // player of the events, and the sequence length. A command added to the table has to change at
  // least one of these with its chosen values, or the check for a change fails.
  const auto eventsText = [this] {
    std::string text;
    for (const Event* e = sequence_->events; e != nullptr; e = e->Next()) {
      text += std::to_string(e->position) + " " + std::to_string(e->type) + " " +
              std::to_string(MidiWordByte(e->data, 1)) + " " + std::to_string(e->length) + " " +
              std::to_string(e->player) + ", ";
    }
    return text + "| " + std::to_string(sequence_->length);
  };
  using Answers = std::vector<std::pair<const char*, std::int32_t>>;
  const struct {
    const char* what;
    FourCC code;
    Answers fields;  // label, value
  } commands[] = {
      {"Quantize", kQuantizeCode, {{"Q Factor", 50}}},
      {"Rotate", kRotateCode, {{"Rotate-factor", 480}}},
      {"Insert time", kInsertTimeCode, {{"Start time", 0}, {"Length", 480}}},
      {"Delete time", kDeleteTimeCode, {{"Start time", 0}, {"Length", 480}}},
      {"Change type", kChangeTypeCode, {{"New Type", kPolyPressureEvent}}},
      {"Legato", kLegatoLengthCode, {{"Overlap", 10}}},
      {"Note-off at", kNoteOffAtCode, {{"Note-off at", 3000}}},
      {"Repeat/Echo/Fill", kRepeatEchoFillCode, {{"Interval", 480}, {"Count", 2}}},
  };
  // The notes lie off the 1/16 grid of 240 ticks, so that quantizing has something to move. The
  // first, at 130, falls within the 480 ticks that Delete time removes.
  for (const Ticks at : {130, 700, 2000}) AddNote(at, 60 + at % 7);
  for (const auto& c : commands) {
    SCOPED_TRACE(c.what);
    // The options keep what a dialog set, so they go back to their start values before the next
    // command.
    ResetSequenceFunctionOptions();
    const std::string before = eventsText();
    WhenDialog([fields = c.fields](FramedUpdate& dialog) {
      for (const auto& [label, value] : fields) {
        Updater* field = FieldLabelled(&dialog, label);
        ASSERT_NE(field, nullptr) << label;
        SetUpdaterValue(*field, value);
      }
      QueueClickOn(*ButtonWithCode(&dialog, kOkButtonCode));
    });
    ASSERT_EQ(DoUserFunc(c.code), Outcome::Done);
    EXPECT_TRUE(Idle().empty()) << "the dialog was shown";
    EXPECT_NE(eventsText(), before) << "the command changed the events";
    Undo(project_);
    EXPECT_EQ(eventsText(), before) << "one Undo gives them back";
  }
}

TEST_F(FunctionDialogsTest, TheExtractorOffersNewPartsOnlyInThePlayingComposition) {
  AddNote(0, 60);
  WhenDialog([](FramedUpdate& dialog) {
    // The song is the current composition here, set so by the fixture, and that is the case in
    // which this field is offered.
    EXPECT_NE(FieldLabelled(&dialog, "New parts ?"), nullptr);
    UpdateScreen();
    SaveEditingPicture("extractor-dialog", dialog);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  EXPECT_EQ(DoUserFunc(kExtractorCode), Outcome::Done);
  EXPECT_EQ(LastShownBox().text, "Created 1 new sequences");
  int parts = 0;
  for (const Part* p = song_->parts; p != nullptr; p = p->Next()) ++parts;
  // The part from the fixture and one new part for the one extracted sequence.
  EXPECT_EQ(parts, 2);
}

}  // namespace
}  // namespace velto::test
