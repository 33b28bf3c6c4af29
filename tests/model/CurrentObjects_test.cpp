// The current objects, the focus player, the MIDI input player and the
// out-of-memory throttle.
#include <vector>

#include "ModelFixture.h"
#include "kernel/base/OsClock.h"
#include "kernel/settings/Settings.h"
#include "model/base/UserFuncCodes.h"
#include "support/TestTicks.h"

namespace velto::test {
namespace {

// Written by the hooks below and read by the tests. It is shared by the whole group, so SetUp
// empties it.
std::vector<std::string> calls;

// Replaces the hooks to the sound shell with ones that note each call as text, so a test can check
// which calls were made and in what order.
class CurrentObjectsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    calls.clear();
    SoundShellSeams& shell = TheSoundObjectSeams().shell;
    shell.sendAllNotesOff = [](PlayerId) { calls.emplace_back("all notes off"); };
    shell.dispatchUserEvent = [](int type, PlayerId, std::uint32_t word, std::uint32_t) {
      // Only a bend whose high data byte is 64 is noted: 64 * 128 = 8192, the middle of the 14-bit
      // range. Other user events pass unrecorded.
      if (type == kPitchBendEvent && MidiWordByte(word, 2) == 64) calls.emplace_back("bend centre");
    };
    shell.installMidiInputHook = [] { calls.emplace_back("hook"); };
    shell.makeSoundCurrent = [](PlayerId player, bool open) {
      calls.push_back("sound " + std::to_string(player) + (open ? " open" : ""));
    };
  }
  void TearDown() override {
    // Runs even when a test stopped at a fatal check, so a fixed clock cannot leak into the next
    // test.
    StopTestTicks();
    ModelTest::TearDown();
  }
};

TEST_F(CurrentObjectsTest, AccessorsWithoutAProject) {
  SetCurrentProjectPointer(nullptr);
  EXPECT_EQ(CompositionList(), nullptr);
  EXPECT_EQ(CurrentPart(), nullptr);
  EXPECT_EQ(PatchList(), nullptr);
  EXPECT_EQ(WaveList(), nullptr);
  EXPECT_EQ(MidiInputPlayer(true), NoPlayerId);
  EXPECT_EQ(MidiInputPlayer(false), NoPlayerId);
  // With no project there is nowhere to store a player, so both setters must return without
  // calling a hook.
  SetMidiInputPlayer(5);
  SetFocusPlayer(5, false);
  EXPECT_TRUE(calls.empty());
  // Makes the project current again before the fixture tears down.
  SetCurrentProjectPointer(ProjectList());
}

TEST_F(CurrentObjectsTest, KeyMapperReadsAsNoPlayerForARealPlayer) {
  project()->midiInputPlayer = KeyMapPlayerId;
  // With true the caller wants a player that can sound, so the key mapper reads as none; with
  // false the stored id comes back as it is.
  EXPECT_EQ(MidiInputPlayer(true), NoPlayerId);
  EXPECT_EQ(MidiInputPlayer(false), KeyMapPlayerId);
}

TEST_F(CurrentObjectsTest, ChangingTheInputPlayerResetsTheOldOneOnce) {
  ResetOnPlayerChange = -1;
  SetMidiInputPlayer(0);  // already the input player
  EXPECT_TRUE(calls.empty());
  SetMidiInputPlayer(MakePlayerId(kPatchKind, 2));
  // The old player is silenced and its bend centred before the hook is installed for the new one.
  EXPECT_EQ(calls, (std::vector<std::string>{"all notes off", "bend centre", "hook"}));
  EXPECT_EQ(project()->midiInputPlayer, MakePlayerId(kPatchKind, 2));
  calls.clear();
  SetMidiInputPlayer(MakePlayerId(kPatchKind, 2));  // the same player again sends nothing
  EXPECT_TRUE(calls.empty());
  ResetOnPlayerChange = 0;
  SetMidiInputPlayer(MakePlayerId(kPatchKind, 3));
  // With the setting off, the change still installs the hook but sends nothing to the old player.
  EXPECT_EQ(calls, (std::vector<std::string>{"hook"}));
}

TEST_F(CurrentObjectsTest, TheFocusSettingsAreRegisteredOnByDefault) {
  SettingsTable table;
  RegisterModelSettings(table);
  for (const char* key : {"SoundFrameFollowsFocusPlayer", "MidinPlayerFollowsFocusPlayer", "ResetOnPlayerChange",
                          "AutoUndo"}) {
    const std::int32_t index = table.FindKey(key);
    ASSERT_GE(index, 0) << key;
    EXPECT_EQ(table.Item(index).type, 'W');
    // The table keeps a pointer to the variable itself, which is why Apply below changes
    // ResetOnPlayerChange directly. On is stored as -1.
    EXPECT_EQ(*static_cast<const std::int32_t*>(table.Item(index).variable), -1) << key;
  }
  ASSERT_GE(table.FindKey("LastProjectFile"), 0);
  EXPECT_EQ(table.Item(table.FindKey("LastProjectFile")).type, 'S');
  table.Apply("ResetOnPlayerChange", "0");
  EXPECT_EQ(ResetOnPlayerChange, 0);
}

TEST_F(CurrentObjectsTest, FocusFollowsTheSettings) {
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  Patch* patch = NewPatch(project(), true);
  SoundFrameFollowsFocusPlayer = 0;
  MidinPlayerFollowsFocusPlayer = 0;
  ResetOnPlayerChange = 0;
  SetEditedPatch(patch);
  // With both follow settings off, editing a patch leaves the sound frame and the input player
  // alone.
  EXPECT_TRUE(calls.empty());
  SoundFrameFollowsFocusPlayer = -1;
  MidinPlayerFollowsFocusPlayer = -1;
  SetEditedPatch(patch);
  EXPECT_EQ(calls, (std::vector<std::string>{"sound 16777216 open", "hook"}));
  EXPECT_EQ(MidiInputPlayer(false), MakePlayerId(kPatchKind, 0));
  calls.clear();
  // In the mini layout the sound is still made current but not opened, so the text noted below
  // lacks " open".
  shell.layoutIsMini = [] { return true; };
  Program* program = NewProgram(project(), "P");
  SetEditedProgram(program);
  EXPECT_EQ(calls.front(), "sound 33554432");
}

TEST_F(CurrentObjectsTest, CurrentPartBecomesTheOnlySelectedOneAndTheFocus) {
  SoundFrameFollowsFocusPlayer = 0;
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 960);
  Event* tempo = NewEventWith(kTempoEvent, 7, 0, 120000, 0);
  InsertEvent(sequence, tempo, nullptr);
  AddNote(sequence, 10, 60)->player = MakePlayerId(kMidiPlayerKind, 5);
  Part* a = AddPart(song, sequence, 0, 0, 960);
  Part* b = AddPart(song, sequence, 1, 0, 960);
  // Track 0 leaves the choice to the events, so its player comes from the sequence. The tempo
  // event at 0 is passed over and the note at 10 supplies MIDI player 5. Track 1 is left without a
  // player.
  song->trackPlayers[0] = OwnPlayerId;
  a->flags |= kSelected;
  b->flags |= kSelected;
  // Both parts were selected by hand, so this shows that making one current also drops the other
  // from the selection.
  SetCurrentPart(b, true);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(MidiInputPlayer(false), NoPlayerId);  // track 1 has no player: "No Player" becomes the focus
  SetCurrentPart(a, false);
  EXPECT_EQ(MidiInputPlayer(false), MakePlayerId(kMidiPlayerKind, 5));  // the first event with a player

  TheSoundObjectSeams().shell.focusInSoundFrame = [] { return true; };
  TheSoundObjectSeams().shell.soundFrameEditor = [] { return kPatchEditorCode; };
  SetEditedPatch(NewPatch(project(), true));
  // Set to another player first, so that the next check cannot pass on a value left from before.
  project()->midiInputPlayer = 0;
  MidiInputToFocus();
  EXPECT_EQ(MidiInputPlayer(false), MakePlayerId(kPatchKind, 0));
  TheSoundObjectSeams().shell.focusInSoundFrame = [] { return false; };
  // Once the focus has left the sound frame, the current part decides again, and that is still
  // part a.
  MidiInputToFocus();
  EXPECT_EQ(MidiInputPlayer(false), MakePlayerId(kMidiPlayerKind, 5));
}

TEST_F(CurrentObjectsTest, OutOfMemoryIsShownAtMostOnceASecond) {
  UseTestTicks(5000);
  ReportOutOfMemory();
  // 999 ms after the first message, so this report is dropped. At 6000 a full second has passed
  // since the message shown, and the dropped report does not restart the count.
  SetTestTicks(5999);
  ReportOutOfMemory();
  EXPECT_EQ(Messages().size(), 1u);
  SetTestTicks(6000);
  ReportOutOfMemory();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Out of memory", "Out of memory"}));
}

}  // namespace
}  // namespace velto::test
