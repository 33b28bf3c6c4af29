// Assign MIDI Controller: finding and storing assignments, the dialog that
// listens to the MIDI input, and writing a value as an event.
#include "shell/midi/AssignMidiController.h"

#include <bit>
#include <string>

#include "PlayerWindowsTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/EventQueue.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"

namespace velto {
namespace {

// Every test assigns to this one destination; what varies is the number, the input player and the
// global choice.
const PlayerId kStrip = MixerPlayerId(0, 3, kMixerStripItself);

// AssignListen and AssignGlobal are program-wide and outlive a dialog, so they are set to known
// values on both sides of each test. The dialog test, for one, ends with listening switched off.
class AssignMidiControllerTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    AssignListen = true;
    AssignGlobal = -1;
  }
  void TearDown() override {
    AssignListen = true;
    AssignGlobal = -1;
    PlayerWindowsTest::TearDown();
  }
  // Channels count from 0 here, so channel 2 is row 2 of the global table and MIDI channel 3. A
  // controller of -1 means none was chosen, and the global flag is -1 or 0, not 1 or 0.
  static AssignmentChoice Choice(int channel, int controller, bool global) {
    AssignmentChoice choice;
    choice.channel = static_cast<std::int8_t>(channel);
    choice.controller = static_cast<std::int8_t>(controller);
    choice.global = global ? -1 : 0;
    return choice;
  }
  // Counts the records taken in both project tables, where 255 marks one in use. A MIDI player's
  // own controllerMap is left out, which lets a test tell the two kinds of storage apart.
  std::int32_t UsedRecords() const {
    std::int32_t used = 0;
    for (const auto& channel : project_->globalAssignments) {
      for (const ControllerAssignment& record : channel) used += record.inUse == 255 ? 1 : 0;
    }
    for (const auto& table : project_->kindAssignments) {
      for (const ControllerAssignment& record : table) used += record.inUse == 255 ? 1 : 0;
    }
    return used;
  }
};

TEST_F(AssignMidiControllerTest, AssignmentsAreStoredByGlobalChoiceOrByTheInputPlayersKind) {
  StoreControllerAssignment(*project_, Choice(2, 7, true), kStrip, kControllerEvent, 7);
  std::int32_t channel = 0;
  AssignmentChoice found;
  // The lookup runs backwards: from destination, event kind and number to the channel and
  // controller that drive them.
  ASSERT_TRUE(FindControllerAssignment(*project_, kStrip, kControllerEvent, 7, channel, found));
  EXPECT_EQ(channel, 2);
  EXPECT_EQ(found.controller, 7);
  EXPECT_NE(found.global, 0);
  EXPECT_FALSE(FindControllerAssignment(*project_, kStrip, kControllerEvent, 10, channel, found));

  // Channel and controller pick the record, so number 10 replaces number 7 in [2][7]. Looking up 7
  // then fails and the count stays at 1.
  StoreControllerAssignment(*project_, Choice(2, 7, true), kStrip, kControllerEvent, 10);
  EXPECT_EQ(project_->globalAssignments[2][7].number, 10) << "the same controller and channel again overwrites";
  EXPECT_FALSE(FindControllerAssignment(*project_, kStrip, kControllerEvent, 7, channel, found));
  EXPECT_EQ(UsedRecords(), 1);

  // Without the global flag the kind of the input player picks the table, here row 0 for a patch.
  // Such a record belongs to no channel, so the lookup reports -1 although the choice said 0.
  project_->midiInputPlayer = MakePlayerId(kPatchKind, 4);
  StoreControllerAssignment(*project_, Choice(0, 20, false), kStrip, kControllerEvent, 11);
  ASSERT_TRUE(FindControllerAssignment(*project_, kStrip, kControllerEvent, 11, channel, found));
  EXPECT_EQ(channel, -1);
  EXPECT_EQ(found.controller, 20);
  EXPECT_EQ(found.global, 0);
  EXPECT_EQ(project_->kindAssignments[0][20].inUse, 255);

  MidiPlayer& piano = AddPlayer(5, "Piano");
  project_->midiInputPlayer = MakePlayerId(kMidiPlayerKind, 5);
  // 0x85 is 133; the map keeps 5, the number without its top bit. The count stays at 2: global
  // [2][7] and kind [0][20].
  StoreControllerAssignment(*project_, Choice(0, 21, false), kStrip, kControllerEvent, 0x85);
  EXPECT_EQ(piano.controllerMap[21], 5) << "a MIDI player only maps the controller";
  EXPECT_EQ(UsedRecords(), 2);

  const std::int32_t before = UsedRecords();
  // The last of the three names MIDI player slot 9, while this test adds a player only at 5.
  for (const PlayerId input : {NoPlayerId, KeyMapPlayerId, MakePlayerId(kMidiPlayerKind, 9)}) {
    project_->midiInputPlayer = input;
    StoreControllerAssignment(*project_, Choice(0, 22, false), kStrip, kControllerEvent, 3);
  }
  StoreControllerAssignment(*project_, Choice(0, -1, true), kStrip, kControllerEvent, 3);
  EXPECT_EQ(UsedRecords(), before) << "no controller, or an input player that is none, stores nothing";
}

TEST_F(AssignMidiControllerTest, ValuesBecomeEvents) {
  // Values from 0 to 1 spread over 0 to 127 and are rounded: 0.5 gives 63.5, expected as 64, and
  // 0.25 gives 31.75, expected as 32. Pitch bend ignores the number 7 and leaves its first data
  // byte 0.
  const struct {
    std::int32_t kind;
    double value;
    std::int32_t data1, data2;
  } cases[] = {{kControllerEvent, 1.0, 7, 127}, {kControllerEvent, 0.5, 7, 64}, {kControllerEvent, 0.0, 7, 0},
               {kPitchBendEvent, 1.0, 0, 127},  {kPitchBendEvent, 0.25, 0, 32}};
  for (const auto& c : cases) {
    Event event{};
    ASSERT_TRUE(MakeValueEvent(kStrip, c.kind, 7, c.value, event));
    EXPECT_EQ(event.type, c.kind);
    EXPECT_EQ(event.player, kStrip);
    EXPECT_EQ(MidiWordByte(event.data, 1), c.data1) << c.value;
    EXPECT_EQ(MidiWordByte(event.data, 2), c.data2) << c.value;
  }
  Event parameter{};
  ASSERT_TRUE(MakeValueEvent(kStrip, kParameterEvent, 33, 0.75, parameter));
  EXPECT_EQ(parameter.data, 33u);
  // A parameter event carries its value as the bits of a float in the length field, with the
  // number alone in data. 0.75 is exact in a float, so comparing for equality holds.
  EXPECT_EQ(std::bit_cast<float>(parameter.length), 0.75f);
  Event note{};
  EXPECT_FALSE(MakeValueEvent(kStrip, kNoteEvent, 60, 0.5, note));
}

// What the steps saw while the dialog ran.
struct Seen {
  // Static, because the idle steps are lambdas without captures and can hand results back only
  // through statics.
  static inline std::vector<std::string> menu;
  static inline std::int32_t learning = 0;
  static inline std::string title;
};

TEST_F(AssignMidiControllerTest, TheDialogListensToMovedControllers) {
  // AssignMidiController returns only once its dialog has closed, so the steps that work the
  // dialog are queued before the call.
  Idle().push_back([] {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) {
      RetryLater() = true;
      return;
    }
    // Has to be read while the dialog is open, since the count is back to 0 when the call returns.
    Seen::learning = CurrentProject()->controllerLearningCount;
    Seen::title = dialog->frameTitle.data();
    SavePicture("assign-midi-controller", *dialog);
    // The low half of 0xB2 is channel 2 counted from 0, so moving controller 74 should fill global
    // record [2][74].
    QueueMidiEvent(kMidiController, 0, 0xB2, 74, 10, 0);  // channel 3
  });
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  AssignMidiController(kAssignController, kStrip, kControllerEvent, 7, -1);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(Seen::title, "Assign MIDI Controller");
  EXPECT_EQ(Seen::learning, 1) << "the input passes controllers on while the dialog listens";
  EXPECT_EQ(project_->controllerLearningCount, 0);
  const ControllerAssignment& record = project_->globalAssignments[2][74];
  EXPECT_EQ(record.inUse, 255);
  EXPECT_EQ(record.destination, kStrip);
  EXPECT_EQ(record.number, 7);
  EXPECT_EQ(AssignGlobal, -1) << "the choice made is remembered";

  // Listening off: the fields stay; Cancel stores nothing.
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    QueueClickOn(*ButtonWithCode(dialog, kExtraButtonCode));
  });
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    // Sent with listening off. Had the dialog taken it, the fields would change to channel 5 and
    // controller 1, and the next step would not find 2 and 74.
    QueueMidiEvent(kMidiController, 0, 0xB5, 1, 10, 0);
  });
  Idle().push_back([] {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) return;
    EXPECT_EQ(GetUpdaterValue(dialog->fields[0]), 2) << "an existing assignment shows its channel";
    EXPECT_EQ(*static_cast<std::int8_t*>(dialog->fields[1].variable), 74);
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  AssignMidiController(kAssignController, kStrip, kControllerEvent, 7, -1);
  EXPECT_TRUE(Idle().empty());
  // The switch keeps its state even though the dialog was cancelled.
  EXPECT_FALSE(AssignListen);
  EXPECT_EQ(project_->globalAssignments[5][1].inUse, 0);
}

TEST_F(AssignMidiControllerTest, WithoutAValueOnlyAssigningIsOffered) {
  // A negative value stands for no value: the menu then has one row, and with 0.5 it has two.
  for (const double value : {-1.0, 0.5}) {
    // Rows left from the round before would otherwise pass for this round's if the step never
    // reached the menu.
    Seen::menu.clear();
    Idle().push_back([] {
      auto* list = dynamic_cast<Chooser*>(FocusIactor);
      if (list == nullptr) {
        RetryLater() = true;
        return;
      }
      Seen::menu = RowTexts(*list);
      QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    });
    AssignMidiController(kAskWhatToDo, kStrip, kControllerEvent, 7, value);
    EXPECT_TRUE(Idle().empty());
    EXPECT_EQ(Seen::menu.size(), value < 0 ? 1u : 2u) << value;
  }
}

TEST_F(AssignMidiControllerTest, AValueIsWrittenIntoTheCompositionHeader) {
  // Runs before the test has made its composition; the single event found at the end shows that
  // nothing of this call reached the new one.
  AssignMidiController(kWriteValue, kStrip, kControllerEvent, 7, 1.0);
  Composition* composition = NewComposition(project_, 'S', "Song");
  ASSERT_NE(composition, nullptr);
  SetCurrentComposition(composition);
  // The question comes up inside the call, so its answer must be waiting beforehand.
  ScriptAnswers({0});  // Yes
  AssignMidiController(kWriteValue, kStrip, kControllerEvent, 7, 1.0);
  const Event* written = composition->initialEvents.events;
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->type, kControllerEvent);
  EXPECT_EQ(written->player, kStrip);
  EXPECT_EQ(MidiWordByte(written->data, 2), 127);
  EXPECT_EQ(written->Next(), nullptr);
}

}  // namespace
}  // namespace velto
