/*
 * Drives user commands by their four-character codes, first against the table that names them and
 * then through DoUserFunc, which runs the action installed for a code. A dispatcher test prepares
 * the model, installs a recording action or relies on the command's own one, calls DoUserFunc or
 * HandleGlobalKey, and checks the outcome and what changed. Message boxes are scripted: the answer
 * to a question is pushed before the call that asks it. The table, the focus, the frame hosts and
 * the current project are shared by the whole process, so the order of steps matters and some
 * tests put back what they set.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "gui/objects/Iactor.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/files/PathHost.h"
#include "support/TempFolder.h"
#include "model/objects/CurrentObjects.h"
#include "kernel/messages/Log.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Undo.h"
#include "shell/commands/ShellCommands.h"
#include "shell/UserFunctionTable.h"

namespace velto::test {
namespace {

TEST(UserFuncTable, NineGroupsWithTheirRowCounts) {
  const struct {
    const char* name;
    std::size_t rows;
    const char* first;
    const char* last;
  } groups[] = {{"Sound", 8, "Add-A-Sound", "MidiMixingDesk"},
                {"Sequence", 45, "Name", "Collect Unused Sequences"},
                {"Composition", 35, "New", "Recall/Store Mute Group 12"},
                {"PlayRoom", 1, "PlayRoom", "PlayRoom"},
                {"System", 25, "New Project", "Info Desk"},
                {"Tools", 12, "Add-A-Sound", "Lessons"},
                {"Help", 1, "Help", "Help"},
                {"Control", 40, "Play", "Toggle Structure Window"},
                {"Edit", 21, "Undo Edit Session", "Switch Tool Hand"}};
  // The loop indexes both lists with one counter, so a differing group count has to stop the test
  // here. The row count is asserted for the same reason before front() and back() are read.
  ASSERT_EQ(UserFuncGroups().size(), std::size(groups));
  for (std::size_t i = 0; i < std::size(groups); ++i) {
    const UserFuncGroup& group = UserFuncGroups()[i];
    EXPECT_STREQ(group.name, groups[i].name);
    ASSERT_EQ(group.rows.size(), groups[i].rows) << group.name;
    EXPECT_STREQ(group.rows.front().name, groups[i].first);
    EXPECT_STREQ(group.rows.back().name, groups[i].last);
    for (const UserFunc& row : group.rows) {
      // Compares two truth values, so it holds in both directions: a row named "#" must have code
      // 0, and a row with code 0 must be named "#".
      EXPECT_EQ(std::strcmp(row.name, "#") == 0, row.code == 0) << row.name;
      EXPECT_EQ(row.fastKeyState, 0u);
      EXPECT_EQ(row.value, 0);
    }
  }
}

TEST(UserFuncTable, LookUpsByCode) {
  int group = -1;
  // Starts at a value other than the expected 0, which shows that the lookup writes this output
  // itself.
  int reserved = 7;
  const UserFunc* row = FindUserFunc(MakeCode("ARMB"), &group, &reserved);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->name, "Recall/Store Mute Group 11");
  // Groups count from 0 in the order of the table: Sound is 0, Sequence 1 and Composition 2.
  EXPECT_EQ(group, 2);
  EXPECT_EQ(reserved, 0);
  EXPECT_STREQ(UserFuncGroupName(MakeCode("CT@3")), "Control");
  EXPECT_STREQ(UserFuncName(MakeCode("SQL*")), "Length ...");
  char path[kUserFuncPathSize];
  UserFuncPath(MakeCode("YSQT"), path);
  EXPECT_STREQ(path, "System->Quit");
  // Code 0 is tried because it is the code a "#" row carries, and even so it must find no row. The
  // path buffer still holds the text of the previous lookup, so "?->?" also proves that an unknown
  // code overwrites it.
  for (FourCC unknown : {MakeCode("YSXP"), MakeCode("ZZZZ"), FourCC{0}}) {
    EXPECT_EQ(FindUserFunc(unknown), nullptr);
    UserFuncPath(unknown, path);
    EXPECT_STREQ(path, "?->?");
  }
}

TEST(UserFuncTable, ClearingTheFastKeyStates) {
  // Group 7 is Control and its row 0 is Play. It has to be a reference: with a copy, the state set
  // below would not be in the table that ClearFastKeyStates works on.
  UserFunc& play = UserFuncGroups()[7].rows[0];
  play.fastKeyState = 0x8000 | 32;
  ClearFastKeyStates();
  EXPECT_EQ(play.fastKeyState, 0u);
}

class DispatcherTest : public ShellTest {
 protected:
  // Static because Record is installed as an action that receives nothing but the code and so
  // cannot reach the fixture object. The list therefore outlives a single test, and SetUp has to
  // empty it.
  static std::vector<FourCC>& Ran() {
    static std::vector<FourCC> ran;
    return ran;
  }
  void SetUp() override {
    ShellTest::SetUp();
    Ran().clear();
  }
  static void Record(FourCC code) { Ran().push_back(code); }
};

TEST_F(DispatcherTest, ACodeRunsItsActionAndBecomesTheLastCode) {
  ASSERT_TRUE(SetUserFuncAction(MakeCode("SDMM"), Record));
  // A code can accept an action without having a row in the table, while a code unknown to both,
  // such as ZZZZ below, is refused.
  ASSERT_TRUE(SetUserFuncAction(MakeCode("XTMM"), Record));  // hidden, no row
  EXPECT_FALSE(SetUserFuncAction(MakeCode("ZZZZ"), Record));
  EXPECT_EQ(DoUserFunc(MakeCode("SDMM")), Outcome::Done);
  EXPECT_EQ(DoUserFunc(MakeCode("XTMM")), Outcome::Done);
  EXPECT_EQ(Ran(), (std::vector<FourCC>{MakeCode("SDMM"), MakeCode("XTMM")}));
  // The last code is now XTMM. It ran, but it has no row to take a title from, hence "?".
  EXPECT_STREQ(CurrentUserFuncTitle(false), "?");
  // A call that fails for want of an action still becomes the last code, which is why the titles
  // that follow name Add-A-Sound.
  EXPECT_EQ(DoUserFunc(MakeCode("SDAS")), Outcome::Failed) << "no action installed";
  EXPECT_STREQ(CurrentUserFuncTitle(false), "Add-A-Sound");
  EXPECT_STREQ(CurrentUserFuncTitle(true), "Sound->Add-A-Sound");
  // Code 0 fails too, yet it replaces SDAS as the last code.
  EXPECT_EQ(DoUserFunc(0), Outcome::Failed);
  EXPECT_EQ(LastUserFuncCode(), 0u);
}

TEST_F(DispatcherTest, SixteenNestedCallsRunTheSeventeenthIsRefused) {
  static int deepest = 0;
  // The static keeps its value between runs in one process, so it is set back before the recursion
  // starts.
  deepest = 0;
  // The action calls its own code again. At depth 1 the inner call is expected to succeed, and so
  // on down to kMaxUserFuncDepth, where the next call must fail. A refusal at the bottom does not
  // turn the callers' results into failures, because their own actions did run.
  SetUserFuncAction(MakeCode("SDAS"), [](FourCC code) {
    const int depth = UserFuncDepth();
    deepest = std::max(deepest, depth);
    EXPECT_EQ(DoUserFunc(code), depth < kMaxUserFuncDepth ? Outcome::Done : Outcome::Failed);
  });
  Answers().clear();
  EXPECT_EQ(DoUserFunc(MakeCode("SDAS")), Outcome::Done);
  EXPECT_EQ(deepest, kMaxUserFuncDepth);
  EXPECT_TRUE(Showed("DoUserFunc goes deep ..."));
  // The depth has to return to 0 after the refused call as well, or later commands would start
  // with part of the limit used up.
  EXPECT_EQ(UserFuncDepth(), 0);
}

TEST_F(DispatcherTest, TheRefusedCallReportsThatNothingRan) {
  // Static so that the lambda, which captures nothing, can write to it.
  static Outcome refused = Outcome::Done;
  SetUserFuncAction(MakeCode("SDAS"), [](FourCC code) {
    // At the deepest permitted level the next call is the refused one. Its result is kept for the
    // check at the end, and the return skips the expectation of Done that holds for the levels
    // above.
    if (UserFuncDepth() == kMaxUserFuncDepth) {
      refused = DoUserFunc(code);
      return;
    }
    EXPECT_EQ(DoUserFunc(code), Outcome::Done);
  });
  EXPECT_EQ(DoUserFunc(MakeCode("SDAS")), Outcome::Done);
  EXPECT_EQ(refused, Outcome::Failed);
}

TEST_F(DispatcherTest, SequenceCommandsNeedAComposition) {
  SetUserFuncAction(MakeCode("SQQN"), Record);
  EXPECT_EQ(DoUserFunc(MakeCode("SQQN")), Outcome::Failed);
  EXPECT_TRUE(Showed("No current Composition"));
  // The missing composition is noticed before the action is called, so an action for such a code
  // can count on having one.
  EXPECT_TRUE(Ran().empty());
  Composition* song = MakeComposition(kSongComposition, "Song");
  EXPECT_EQ(DoUserFunc(MakeCode("SQQN")), Outcome::Done);
  // Besides running the action, the dispatcher leaves the composition it found in
  // FunctionComposition.
  EXPECT_EQ(FunctionComposition, song);
}

TEST_F(DispatcherTest, ShellCodesAndTheirEffects) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  song->leftLocator = 1920;
  song->rightLocator = 7680;
  // Cue numbers in the codes count from 1 and the array from 0: CT@2 reads cues[1], and CT3=
  // writes cues[2].
  song->cues[1] = 4800;
  project()->metronomeOn = 0;
  const struct {
    const char* code;
    bool (*effect)(const Project&, const Composition&);
  } cases[] = {
      {"CTTM", [](const Project& p, const Composition&) { return p.metronomeOn == -1; }},
      {"CTTC", [](const Project&, const Composition& c) { return c.cycle == -1; }},
      {"CT@L", [](const Project&, const Composition& c) { return SongPosition() == 1920 && c.lastSetPosition == 1920; }},
      {"CT@2", [](const Project&, const Composition& c) { return SongPosition() == 4800 && c.lastSetPosition == 4800; }},
      {"CT3=", [](const Project&, const Composition& c) { return c.cues[2] == 4800; }},
      {"CT@A", [](const Project&, const Composition&) { return SongPosition() == 0; }},
      {"CTL=", [](const Project&, const Composition& c) { return c.leftLocator == 0; }},
      {"CTP!", [](const Project&, const Composition&) { return IsPlaying(); }},
      {"CTST", [](const Project&, const Composition&) { return !IsPlaying(); }},
      {"CTPS", [](const Project&, const Composition&) { return IsPlaying(); }},
      {"CTPS", [](const Project&, const Composition&) { return !IsPlaying(); }},
      {"CTTM", [](const Project& p, const Composition&) { return p.metronomeOn == 0; }},
  };
  // The cases run in order on one project and lean on each other. CT@2 moves the position to 4800,
  // which CT3= then stores; CT@A returns it to 0, which CTL= stores as the left locator. CTPS
  // comes twice to show that it starts and then stops playback, and the second CTTM turns the
  // metronome from -1 back to 0.
  for (const auto& c : cases) {
    // Packs the first character into the highest byte, so "CTTM" becomes 0x4354544D. The casts to
    // unsigned char keep a negative char from spreading its sign into the higher bytes.
    const FourCC code = (FourCC{static_cast<unsigned char>(c.code[0])} << 24) |
                        (FourCC{static_cast<unsigned char>(c.code[1])} << 16) |
                        (FourCC{static_cast<unsigned char>(c.code[2])} << 8) | static_cast<unsigned char>(c.code[3]);
    EXPECT_EQ(DoUserFunc(code), Outcome::Done) << c.code;
    EXPECT_TRUE(c.effect(*project(), *song)) << c.code;
  }
}

TEST_F(DispatcherTest, QuitAsksAndCancelKeepsTheProgram) {
  Iactor window;
  OpenIactor(window, nullptr, 0, 0);
  Answers().push_back(-1);  // Cancel
  // Done tells that the command ran, not that the program quit. The open window is what shows that
  // Cancel was obeyed.
  EXPECT_EQ(DoUserFunc(MakeCode("YSQT")), Outcome::Done);
  EXPECT_TRUE(Showed("Quitting ..."));
  EXPECT_TRUE(window.IsOpen());
  Answers().push_back(1);  // Quit without Save
  EXPECT_EQ(DoUserFunc(MakeCode("YSQT")), Outcome::Done);
  EXPECT_FALSE(window.IsOpen());
}

// Quitting asks only about work the project's file does not hold: not right
// after a save, again after a change, and always for a project never saved.
TEST_F(DispatcherTest, QuitAsksOnlyAboutWorkTheFileDoesNotHold) {
  Composition* song = NewComposition(project(), kSongComposition, "Song");
  ASSERT_NE(song, nullptr);
  // Runs one quit attempt and returns whether the question appeared. It opens a fresh window
  // because a quit that goes through closes it, and clears the recorded boxes so that an earlier
  // question does not count.
  const auto quitShowsQuestion = [](int answer) {
    Iactor window;
    OpenIactor(window, nullptr, 0, 0);
    Boxes().clear();
    Answers().push_back(answer);
    QuitProgram(kQuitAsking);
    const bool asked = Showed("Quitting ...");
    // Without a question the answer was not used up. Left in the queue, it would answer the next
    // box, such as the overwrite question of a later save.
    if (!asked) Answers().clear();
    if (window.IsOpen()) CloseIactor(window);
    return asked;
  };
  SetLastProjectFile(nullptr);
  EXPECT_TRUE(quitShowsQuestion(-1)) << "never saved";
  // The file does not exist yet, so this save needs no scripted answer, unlike the second one.
  ASSERT_EQ(SaveProject("@AF\\Song.Vlt"), Outcome::Done);
  EXPECT_FALSE(quitShowsQuestion(-1)) << "just saved";
  project()->tempo += 1000;
  EXPECT_TRUE(quitShowsQuestion(-1)) << "the tempo changed";
  Answers().push_back(0);  // "Song.Vlt already exists => Overwrite ?" -> Yes
  ASSERT_EQ(SaveProject("@AF\\Song.Vlt"), Outcome::Done);
  EXPECT_FALSE(quitShowsQuestion(-1)) << "saved again";
  // The MIDI input follows the focused part: pointing it elsewhere changes
  // no music.
  SetMidiInputPlayer(MakePlayerId(kMidiPlayerKind, 5));
  EXPECT_FALSE(quitShowsQuestion(-1)) << "the MIDI input followed the focus";
  song->rightLocator += 960;
  EXPECT_TRUE(quitShowsQuestion(-1)) << "a locator moved";
  SetLastProjectFile(nullptr);
  EXPECT_TRUE(quitShowsQuestion(-1)) << "never saved";
  // A new project left as it was made holds no work.
  NoteNewProjectAsUnchanged();
  EXPECT_FALSE(quitShowsQuestion(-1)) << "as it was made";
  song->rightLocator += 960;
  EXPECT_TRUE(quitShowsQuestion(-1)) << "changed after it was made";
}

TEST_F(DispatcherTest, AFailedSaveBeforeQuitKeepsTheProgram) {
  Iactor window;
  OpenIactor(window, nullptr, 0, 0);
  // The project's file cannot be written: a folder stands in its place.
  const TempFolder folder;
  // The inner folder keeps Song.Vlt from being empty, so it cannot be removed the way an empty
  // folder can.
  std::filesystem::create_directories(folder.path() / "Song.Vlt" / "inside");
  char path[256];
  HostToProgramPath((folder.path() / "Song.Vlt").c_str(), path);
  SetLastProjectFile(path);
  project()->tempo += 1000;
  Answers().push_back(0);  // Save before Quit
  QuitProgram(kQuitAsking);
  EXPECT_TRUE(window.IsOpen());
  // The arguments 0 and 1 act like the answers of the same value, without a question: 0 saves
  // first and stays when that fails, 1 quits without saving.
  QuitProgram(0);
  EXPECT_TRUE(window.IsOpen());
  QuitProgram(1);
  EXPECT_FALSE(window.IsOpen());
  SetLastProjectFile(nullptr);
}

// The undo commands work on the current project. An undo of compositions
// needs the arrangement in the Structure Frame, which the model learns from
// the main frames.
TEST_F(DispatcherTest, UndoCommandsWorkOnTheCurrentProject) {
  MainFramesForModel(TheModelSeams());
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 960);
  AddPart(song, sequence, 0, 0, 960);
  song->trackPlayers[3] = 7;
  // The snapshot comes before both changes, the removed part and the track player going from 7 to
  // 9, so that one undo has to bring back both.
  TakeUndoSnapshot(project(), song, false, "Delete part(s)");
  Part* deleted = song->parts;
  // Unlinks the part before freeing it, so the composition's list does not keep a pointer to freed
  // memory.
  RemovePart(deleted);
  FreePart(deleted);
  song->trackPlayers[3] = 9;

  // The refused undo still returns Done and must leave the snapshot usable, since the same command
  // succeeds once an arrangement is hosted.
  EXPECT_EQ(DoUserFunc(MakeCode("EDUL")), Outcome::Done);  // the Structure Frame hosts nothing
  EXPECT_TRUE(Showed("Undo contains parts ..."));
  EXPECT_EQ(song->parts, nullptr);
  Iactor arrangement;
  StructureFrameHost() = {kArrangeEditorCode, &arrangement};
  EXPECT_EQ(DoUserFunc(MakeCode("EDUL")), Outcome::Done);
  ASSERT_NE(song->parts, nullptr);
  // The part is rebuilt rather than the freed one reused, so its link back to the composition has
  // to be set again.
  EXPECT_EQ(song->parts->composition, song);
  EXPECT_EQ(song->trackPlayers[3], 7);
  EXPECT_EQ(DoUserFunc(MakeCode("EDUI")), Outcome::Done);
  EXPECT_TRUE(Showed("Current undo = Delete part(s)"));

  // Full Undo brings the sequence back to what it was when its editor opened.
  BeginEditSessionCopy(project(), song->parts);
  AddNote(sequence, 400, 64);
  EXPECT_TRUE(EditSessionChanged(project()));
  EXPECT_EQ(DoUserFunc(MakeCode("EDUF")), Outcome::Done);
  // Read through the pointer from the start of the test: Full Undo restores the contents within
  // the same Sequence object.
  EXPECT_EQ(sequence->events, nullptr);
  EXPECT_FALSE(EditSessionChanged(project()));
  EXPECT_STREQ(project()->undo.text, "Full Undo");

  DeleteProject(project());
  // Cleared right after the deletion, because the commands below look up the current project and
  // would otherwise follow a pointer to freed memory.
  SetCurrentProjectPointer(nullptr);
  for (FourCC code : {MakeCode("EDUL"), MakeCode("EDUF")}) {
    EXPECT_EQ(DoUserFunc(code), Outcome::Done) << "no project: nothing";
  }
  EXPECT_EQ(DoUserFunc(MakeCode("EDUI")), Outcome::Done);
  EXPECT_TRUE(Showed("No current Project"));
}

// An editor that records the clipboard events it is given.
class ClipboardEditor : public Iactor {
 public:
  std::int32_t HandleEvent() override {
    // Other kinds of event are ignored, so the lists compared later hold clipboard events alone.
    if (CurrentEvent.kind == kClipboardEvent) received.push_back(CurrentEvent.subKind);
    return -1;
  }
  std::vector<std::uint32_t> received;
};

TEST_F(DispatcherTest, ClipboardCommandsGoToTheEditorUnderTheFocus) {
  ClipboardEditor sound;
  ClipboardEditor structure;
  Iactor inside;
  OpenIactor(sound, nullptr, 0, 0);
  OpenIactor(structure, nullptr, 0, 0);
  OpenIactor(inside, &structure, 0, 0);
  SoundFrameHost() = {MakeCode("SDMD"), &sound};
  StructureFrameHost() = {MakeCode("SQKE"), &structure};
  EXPECT_EQ(DoUserFunc(MakeCode("EDCT")), Outcome::Done);  // no focus: nothing
  // The focus is on a child, not on the hosted editor itself. The copy must still reach
  // `structure`, the editor that contains the child.
  FocusIactor = &inside;
  EXPECT_EQ(DoUserFunc(MakeCode("EDCP")), Outcome::Done);
  FocusIactor = &sound;
  EXPECT_EQ(DoUserFunc(MakeCode("EDPS")), Outcome::Done);
  FocusIactor = nullptr;
  EXPECT_EQ(structure.received, std::vector<std::uint32_t>{kClipboardCopy});
  // Exact lists also show that the earlier EDCT, sent without a focus, reached neither editor.
  EXPECT_EQ(sound.received, std::vector<std::uint32_t>{kClipboardPaste});
  CloseIactor(structure);
  CloseIactor(sound);
}

TEST_F(DispatcherTest, GlobalKeysGoThroughTheFastKeys) {
  alignas(8) std::array<std::byte, kFastKeysBytes> table{};
  FastKeysTable = table.data();
  FourCC* codes = FastKeyCodes();
  // The index is the key plus an offset for the modifier, 2560 for Shift and 1280 for Control.
  // Shift+P is 2560 + 80 = 2640.
  codes[2560 + 'P'] = MakeCode("CTTM");  // Shift+P
  codes[kUndoKey] = MakeCode("CTTC");    // never reached: 267 alone is Undo
  codes[2560 + kUndoKey] = MakeCode("CTTC");
  SetUserFuncAction(MakeCode("EDUL"), Record);
  MakeComposition(kSongComposition, "Song");
  const struct {
    std::int32_t key;
    std::int8_t shift;
    std::int32_t used;
    FourCC ran;
  } cases[] = {{'P', -1, -1, 0}, {'P', 0, 0, 0}, {kUndoKey, 0, -1, MakeCode("EDUL")}, {kUndoKey, -1, 0, 0}};
  for (const auto& c : cases) {
    Ran().clear();
    MakeEvent(CurrentEvent, kKeyDown, c.key);
    CurrentEvent.shift = c.shift;
    EXPECT_EQ(HandleGlobalKey(), c.used) << c.key;
    // Only EDUL has the recording action. Shift+P runs CTTM's own action, so its case expects a
    // used key but an empty list, and the metronome check below proves that it ran.
    EXPECT_EQ(Ran().empty(), c.ran == 0) << c.key;
  }
  EXPECT_EQ(project()->metronomeOn, -1);
  EXPECT_EQ(CurrentComposition()->cycle, 0) << "Shift+267 is not Undo, and no key that can carry a FastKey";
  // The result is the bare key without the Shift offset, and 0 stands for a code that has no key.
  EXPECT_EQ(FindFastKey(MakeCode("CTTM")), 'P');
  EXPECT_EQ(FindFastKey(MakeCode("CTRW")), 0);
}

TEST_F(DispatcherTest, AnEditorsFastKeyMakesItThePartsPreferredEditor) {
  alignas(8) std::array<std::byte, kFastKeysBytes> table{};
  FastKeysTable = table.data();
  FastKeyCodes()[1280 + 'g'] = MakeCode("SQGE");  // Control+g
  // The recorder replaces the editor's own action, so the preferred editor checked below is not
  // set by that action.
  ASSERT_TRUE(SetUserFuncAction(MakeCode("SQGE"), Record));
  Sequence* sequence = SongTrack(960);
  SetCurrentPart(CurrentComposition()->parts, true);
  MakeEvent(CurrentEvent, kKeyDown, 'g');
  CurrentEvent.control = -1;
  EXPECT_EQ(HandleGlobalKey(), -1);
  EXPECT_EQ(sequence->preferredEditor, MakeCode("SQGE"));
  EXPECT_EQ(Ran(), std::vector<FourCC>{MakeCode("SQGE")});
}

TEST_F(DispatcherTest, AltF1WithoutAFocusedEditor) {
  MakeEvent(CurrentEvent, kKeyDown, kF1Key);
  CurrentEvent.alt = -1;
  EXPECT_EQ(HandleGlobalKey(), -1);
  EXPECT_TRUE(Showed("? help ?"));
}

}  // namespace
}  // namespace velto::test
