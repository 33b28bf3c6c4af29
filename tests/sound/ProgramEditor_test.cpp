// The Program Editor: the range fills of a "Split 128" program, the key
// strip's window, the window opened by its user function on the edited
// program, the modus change with its question, the follow rule, and its
// picture in both skins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SoundWindowFixture.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputEvent.h"
#include "gui/screen/Frame.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/Question.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "realtime/door/SoundState.h"
#include "sound/patch/PatchEditor.h"
#include "sound/program/ProgramEditor.h"
#include "sound/program/ProgramRanges.h"

namespace velto::test {
namespace {

// Fixture for the range functions: each test works straight on the zones of one new program, and
// this fixture opens no editor. The tests mark zones through their base keys and then read back
// where those marks landed.
class ProgramRangesTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so it has to be asked for
    // here before project_ is used.
    if (HasFatalFailure()) return;
    program_ = NewProgram(project_, "Drums");
    ASSERT_NE(program_, nullptr);
    // The tests treat a zone's index as its key number, which holds for a split program; a
    // different default modus would make their expectations meaningless.
    ASSERT_EQ(ProgramModusIndex(*program_), 1) << "a new program is a Split 128";
  }
  Program* program_ = nullptr;
};

// The windows start at 0, 36 and 72, but a fourth one from 108 would end at 143. It is held at 128
// - 36 = 92 instead, so key 108 is shown in 92 to 127 while key 107 still belongs to 72 to 107.
TEST_F(ProgramRangesTest, TheStripShowsTheWindowOfThirtySixKeysHoldingTheKey) {
  const struct {
    std::int32_t key, first;
  } cases[] = {{0, 0}, {35, 0}, {36, 36}, {100, 72}, {107, 72}, {108, 92}, {110, 92}, {127, 92}};
  for (const auto& c : cases) EXPECT_EQ(KeyStripFirstKey(c.key), c.first) << c.key;
}

TEST_F(ProgramRangesTest, AssignRangeTransposesEachKeyAndHoldsAt127) {
  const struct {
    std::int32_t from, to, start, increment;
    // The expected base keys, one for each key from `from` up to but without `to`. In the second
    // case 120 + 2 * 5 = 130 and 120 + 3 * 5 = 135 are both held at 127. The third case starts and
    // ends at 50, so it assigns nothing and returns 0.
    std::vector<std::int32_t> keys;
  } cases[] = {{36, 40, 60, 2, {60, 62, 64, 66}}, {10, 14, 120, 5, {120, 125, 127, 127}}, {50, 50, 60, 1, {}}};
  for (const auto& c : cases) {
    // Kept before the call, because the zone at `to` lies just outside the range and must come out
    // unchanged.
    const std::int8_t after = program_->zones[c.to].baseKey;
    EXPECT_EQ(AssignRange(*program_, {c.from, c.to, MakePlayerId(kMidiPlayerKind, 3), c.start, c.increment, 480}),
              static_cast<std::int32_t>(c.keys.size()));
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      const ProgramZone& zone = program_->zones[c.from + static_cast<std::int32_t>(i)];
      EXPECT_EQ(zone.baseKey, c.keys[i]);
      EXPECT_EQ(zone.destination, MakePlayerId(kMidiPlayerKind, 3));
      EXPECT_EQ(zone.defaultLength, 480);
    }
    EXPECT_EQ(program_->zones[c.to].baseKey, after) << "the key " << c.to << " itself is not assigned";
  }
}

TEST_F(ProgramRangesTest, CopyRangeInsideOneProgramRepeatsNoZone) {
  // Each source zone carries its own key number as a mark, so a copied zone tells where it came
  // from.
  for (int k = 10; k < 14; ++k) program_->zones[k].baseKey = static_cast<std::int8_t>(k);
  // Source 10 to 13 and target 12 to 15 overlap. Copying in place from the front would overwrite
  // 12 and 13 before they are read and end in 10, 11 again; the last two marks must be 12 and 13.
  EXPECT_EQ(CopyRange(*program_, *program_, 10, 4, 12), 4);
  const std::int32_t expected[] = {10, 11, 10, 11, 12, 13};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(program_->zones[10 + i].baseKey, expected[i]) << 10 + i;
  for (int k = 20; k < 24; ++k) program_->zones[k].baseKey = static_cast<std::int8_t>(k);
  // The opposite overlap: the target starts two keys below the source. Here a copy in place from
  // the back would be the one to destroy zones before reading them, so both directions need a
  // test.
  EXPECT_EQ(CopyRange(*program_, *program_, 20, 4, 18), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(program_->zones[18 + i].baseKey, 20 + i) << "downward";
}

TEST_F(ProgramRangesTest, CopyRangePastKey127IsCut) {
  Program* other = NewProgram(project_, "Other");
  // Marks run backwards, so a source zone cannot be mistaken for the target zone of the same
  // number. Source key 7 carries 120, and it is the one that lands on key 127.
  for (int k = 0; k < 128; ++k) other->zones[k].baseKey = static_cast<std::int8_t>(127 - k);
  EXPECT_EQ(CopyRange(*other, *program_, 0, 128, 120), 8) << "only the keys 120 to 127 take zones";
  EXPECT_EQ(program_->zones[127].baseKey, 120);
  // Ten zones are asked for from 125, but just 125, 126 and 127 exist.
  EXPECT_EQ(CopyRange(*other, *program_, 125, 10, 0), 3) << "the source ends at 127 too";
  EXPECT_EQ(CopyRange(*other, *program_, 0, 4, 128), 0);
  // A negative source start copies nothing at all; it is not trimmed to the part that begins at
  // key 0.
  EXPECT_EQ(CopyRange(*other, *program_, -1, 4, 0), 0);
}

TEST_F(ProgramRangesTest, SoundsAssignedFromAKeyStopAfter127) {
  const std::vector<PlayerId> sounds = {MakePlayerId(kMidiPlayerKind, 1), MakePlayerId(kMidiPlayerKind, 2),
                                        MakePlayerId(kMidiPlayerKind, 3)};
  // The first sound goes to key 126 and the second to 127. The third has no key left, and the
  // return value counts the two that were placed.
  EXPECT_EQ(AssignSoundsFromKey(*program_, 126, sounds), 2);
  EXPECT_EQ(program_->zones[126].destination, sounds[0]);
  EXPECT_EQ(program_->zones[127].destination, sounds[1]);
  // The zone ends up with base key 64, not with its own key number 127.
  EXPECT_EQ(program_->zones[127].baseKey, 64);
  // The last argument is a count, so this asks about 120 to 129 and must cope with running past
  // the last key. The next check covers 0 to 125 and stops just before the first assigned zone.
  EXPECT_TRUE(RangeHasSound(*program_, 120, 10));
  EXPECT_FALSE(RangeHasSound(*program_, 0, 126));
}

TEST_F(ProgramRangesTest, ClearingMutesAndSolosLetsEveryZoneSound) {
  // Soloing one zone raises the mute count of others, as zone 6 shows. Resetting the solo count
  // alone would therefore leave zones silent, which is why both counts are checked on each zone
  // afterwards.
  SetZoneSolo(program_, &program_->zones[5], true);
  EXPECT_GT(program_->zones[6].muteCount, 0);
  ClearMutesAndSolos(*program_);
  for (const ProgramZone& zone : program_->zones) {
    EXPECT_EQ(zone.muteCount, 0);
    EXPECT_EQ(zone.soloCount, 0);
  }
}

// Fixture for tests that open the editor through its user function. The editor is one shared
// object reached through TheProgramEditor(), so its state has to be put back between tests.
class ProgramEditorTest : public SoundWindowTest {
 protected:
  void SetUp() override {
    SoundWindowTest::SetUp();
    if (HasFatalFailure()) return;
    InstallProgramEditorAction();
    UseSkin("Default");
  }
  void TearDown() override {
    // The editor object outlasts the test, so its pointer to this test's program is dropped before
    // the base fixture tears down.
    TheProgramEditor().shown = nullptr;
    SoundWindowTest::TearDown();
  }
  static ProgramEditorWindow& Editor() { return TheProgramEditor(); }
  // The editor counts as open when the sound frame host names this very object as its editor.
  static bool Hosted() { return SoundFrameHost().editor == &Editor(); }
  static void Press(FourCC code) {
    // The event goes through the global CurrentEvent, which must be filled before the dispatch.
    // The button's code reaches the editor directly, with no mouse position involved.
    MakeEvent(CurrentEvent, kButton, code);
    DispatchToIactor(Editor());
  }
};

TEST_F(ProgramEditorTest, OpensOnANewSplitProgramAndStepsItsKeys) {
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  ASSERT_TRUE(Hosted()) << "an empty project gets a program";
  ASSERT_NE(EditedProgram(), nullptr);
  EXPECT_STREQ(EditedProgram()->name, "Unnamed");
  EXPECT_EQ(std::string(SoundFrame().frameTitle.data()), "Program Editor : Unnamed");
  EXPECT_GT(Editor().strip.width, 0) << "Split 128 shows the key strip";
  // The strip's width is a whole multiple of the key count, so each key gets the same width and a
  // position maps to one key without remainder.
  EXPECT_EQ(Editor().strip.width % kStripKeys, 0);
  ProgramCurrentKey() = 120;
  Press(MakeCode("KARG"));
  // The step up from 120 is held at the last key. The arrow key below must not move past it
  // either.
  EXPECT_EQ(ProgramCurrentKey(), 127);
  MakeEvent(CurrentEvent, kKeyDown, kKeyArrowRight);
  DispatchToIactor(Editor());
  EXPECT_EQ(ProgramCurrentKey(), 127);
  Press(MakeCode("KALF"));
  // The step down is twelve keys: 127 - 12 = 115.
  EXPECT_EQ(ProgramCurrentKey(), 115);
}

TEST_F(ProgramEditorTest, AClickOnTheStripMakesThatKeyCurrent) {
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  // Key 100 puts the strip's window at 72 to 107, which fixes the keys expected at its two edges.
  ProgramCurrentKey() = 100;
  const Rect strip = Editor().strip;
  EXPECT_EQ(StripKeyAt(Editor(), strip.top + 2, strip.left + 1), 72);
  // Right() lies one past the strip, so the last position inside it is Right() - 1.
  EXPECT_EQ(StripKeyAt(Editor(), strip.top + 2, strip.Right() - 1), 107);
  EXPECT_EQ(StripKeyAt(Editor(), strip.top - 1, strip.left + 1), -1);

  // A right click selects without playing the key.
  const Rect window = Editor().Bounds();
  // The strip's rectangle is relative to the window, while Click takes screen positions, so the
  // window's origin is added. Key 72 lies in the same window of keys, so the strip does not scroll
  // before the second click.
  Click(Editor(), window.top + strip.top + 2, window.left + strip.left + 1, kRightClick);
  EXPECT_EQ(ProgramCurrentKey(), 72);
  Click(Editor(), window.top + strip.Bottom() + 2, window.left + strip.Right() - 1, kRightClick);
  EXPECT_EQ(ProgramCurrentKey(), 107) << "the marker row under the strip counts too";
}

TEST_F(ProgramEditorTest, ChangingTheModusAsksFirstAndLaysTheZonesOutAnew) {
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  Program* program = EditedProgram();
  // A sound on zone 0 makes both outcomes visible: the refused change keeps the program, and the
  // accepted one must clear this destination.
  program->zones[0].destination = MakePlayerId(kMidiPlayerKind, 1);
  // Scripted answers are button indexes, 0 for Yes and 1 for No, and must be queued before the
  // call that asks.
  ScriptAnswers({1});  // No
  EXPECT_FALSE(ChangeProgramModus(Editor(), 0));
  EXPECT_EQ(ProgramModusIndex(*program), 1) << "no leaves the program untouched";
  ScriptAnswers({0});  // Yes
  EXPECT_TRUE(ChangeProgramModus(Editor(), 0));
  EXPECT_EQ(ProgramModusIndex(*program), 0);
  EXPECT_EQ(program->zones[0].destination, NoPlayerId);
  EXPECT_EQ(program->zones[0].baseKey, 0);
  EXPECT_TRUE(Hosted());
  // A width of 0 marks the strip as absent in this modus.
  EXPECT_EQ(Editor().strip.width, 0) << "Quad Layer shows four rows";
  EXPECT_TRUE(Editor().fields[kLayerSound3].IsOpen());
}

TEST_F(ProgramEditorTest, FollowsTheEditedProgramAtEachPoll) {
  Program* first = NewProgram(project_, "First");
  Program* second = NewProgram(project_, "Second");
  SetEditedProgram(first);
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  SetEditedProgram(second);
  // Changing the edited program does not by itself refresh the window; the poll event makes the
  // editor notice it and update its title.
  SendEvent(Editor(), kPoll);
  EXPECT_EQ(Editor().shown, second);
  EXPECT_EQ(std::string(SoundFrame().frameTitle.data()), "Program Editor : Second");
  // With no edited program left there is nothing to show, so the next poll takes the editor out of
  // the frame.
  SetEditedProgram(nullptr);
  SendEvent(Editor(), kPoll);
  EXPECT_FALSE(Hosted());
}

TEST_F(ProgramEditorTest, TheAssignRangeDialogFillsTheKeysItNames) {
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  Program* program = EditedProgram();
  AddPlayer(2, "Drum Box");
  // The step is queued before the dialog opens, because AssignRangeDialog returns after the dialog
  // is finished and the step has to run while it is up.
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    const std::pair<const char*, std::int32_t> values[] = {
        {"From Key", 36}, {"To Key", 40}, {"XPose Start", 60}, {"XPose Increment", 2}};
    for (const auto& [label, value] : values) SetUpdaterValue(*FieldLabelled(dialog, label), value);
    ChooseInSoundField(*FieldLabelled(dialog, "Player"), MakePlayerId(kMidiPlayerKind, 2));
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  AssignRangeDialog(Editor());
  // An empty queue proves that the step ran; without this a dialog that never appeared would be
  // harder to tell from wrong values.
  EXPECT_TRUE(Idle().empty());
  const std::int32_t keys[] = {60, 62, 64, 66};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(program->zones[36 + i].baseKey, keys[i]);
    EXPECT_EQ(program->zones[36 + i].destination, MakePlayerId(kMidiPlayerKind, 2));
  }
  // "To Key" is exclusive here as well: 36 to 39 are filled and 40 stays without a sound.
  EXPECT_EQ(program->zones[40].destination, NoPlayerId);
  // The note in the label follows the base key 60, not the zone's own key 36.
  EXPECT_EQ(std::string(program->zones[36].label), "Drum Box-C3");
}

TEST_F(ProgramEditorTest, TheCopyRangeDialogAsksBeforeItOverwrites) {
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  Program* program = EditedProgram();
  for (int k = 10; k < 14; ++k) {
    program->zones[k].baseKey = static_cast<std::int8_t>(k);
    // Zones 12 and 13 now have a sound and lie in the target range 12 to 15, which is what makes
    // the dialog ask.
    program->zones[k].destination = MakePlayerId(kMidiPlayerKind, 1);
  }
  // Each run uses up its queued step, so the two dialogs below need one each.
  const auto copyTenToTwelve = [] {
    Idle().push_back([] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      const std::pair<const char*, std::int32_t> values[] = {{"From Key", 10}, {"Key Count", 4}, {"To Key", 12}};
      for (const auto& [label, value] : values) SetUpdaterValue(*FieldLabelled(dialog, label), value);
      QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
    });
  };
  copyTenToTwelve();
  ScriptAnswers({1});  // "Destination range not empty => Overwrite ?" No
  CopyRangeDialog(Editor());
  EXPECT_EQ(program->zones[12].baseKey, 12) << "no copies nothing";
  copyTenToTwelve();
  ScriptAnswers({0});  // Yes
  CopyRangeDialog(Editor());
  const std::int32_t expected[] = {10, 11, 10, 11, 12, 13};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(program->zones[10 + i].baseKey, expected[i]) << 10 + i;
  // No answer is left over, so both dialogs really asked their question.
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
}

TEST_F(ProgramEditorTest, OptionsNameTheZonesAndClearMutesAndSolos) {
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  Program* program = EditedProgram();
  AddPlayer(1, "Strings");
  program->zones[60].destination = MakePlayerId(kMidiPlayerKind, 1);
  program->zones[60].baseKey = 60;
  // The solo on zone 61 gives the second command something to clear.
  SetZoneSolo(program, &program->zones[61], true);
  // The step stays queued until a pop-up is there to choose from; the number is the row's index in
  // the menu.
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(13); });  // "Get names from Player"
  RunProgramOptions(Editor());
  EXPECT_EQ(std::string(program->zones[60].label), "Strings-C3");
  EXPECT_EQ(program->zones[59].label[0], '\0') << "a zone without sound has no label";
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(14); });  // "Clear all Mutes/Solos"
  RunProgramOptions(Editor());
  EXPECT_TRUE(Idle().empty());
  for (const ProgramZone& zone : program->zones) EXPECT_EQ(zone.muteCount + zone.soloCount, 0);
}

TEST_F(ProgramEditorTest, SelectThesePatchesSelectsTheZonesPatchesAndOpensThePatchEditor) {
  // The command ends by opening the Patch Editor, so that editor's action has to be installed too.
  InstallPatchEditorAction();
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  Program* program = EditedProgram();
  Patch* kick = NewPatch(project_, true);
  Patch* snare = NewPatch(project_, true);
  Patch* unused = NewPatch(project_, true);
  // Selected beforehand, so that its deselection can be observed.
  unused->flags |= kSelected;
  program->zones[36].destination = MakePlayerId(kPatchKind, kick->word);
  program->zones[38].destination = MakePlayerId(kPatchKind, snare->word);
  // The snare sits in two zones but counts once: three zones yield the message "Selected 2
  // patches".
  program->zones[40].destination = MakePlayerId(kPatchKind, snare->word);
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(7); });  // "Select these Patches"
  ScriptAnswers({0});  // the brief message
  RunProgramOptions(Editor());
  EXPECT_TRUE(kick->IsSelected());
  EXPECT_TRUE(snare->IsSelected());
  EXPECT_FALSE(unused->IsSelected()) << "every other patch is deselected first";
  EXPECT_EQ(LastShownBox().text, "Selected 2 patches");
  EXPECT_EQ(SoundFrameHost().editorCode, kPatchEditorCode) << "the Patch Editor opens on them";
  // This fixture's TearDown resets the Program Editor alone, so the Patch Editor's pointer is
  // dropped here.
  ThePatchEditor().shown = nullptr;
}

// The parameter is the skin's name, which also ends the name of the reference picture. It builds
// on the plain sound window fixture, so the test installs the action and resets the editor itself.
class ProgramEditorPicture : public SoundWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProgramEditorPicture, ShowsTheListModusStripAndZoneFields) {
  InstallProgramEditorAction();
  UseSkin(GetParam());
  if (HasFatalFailure()) return;
  Program* drums = NewProgram(project_, "Drums");
  NewProgram(project_, "Layers");
  AddPlayer(0, "GM Synth");
  // Keys 36 to 47 get a sound, each with its own number as base key, since start 36 and increment
  // 1 keep them level.
  AssignRange(*drums, {36, 48, MakePlayerId(kMidiPlayerKind, 0), 36, 1, 240});
  SetZoneMute(drums, &drums->zones[38], true);
  // Key 38 brings the strip to 36 to 71, so the assigned keys and the muted zone are in the
  // picture.
  ProgramCurrentKey() = 38;
  SetEditedProgram(drums);
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  ASSERT_EQ(SoundFrameHost().editor, &TheProgramEditor());
  ExpectFrameMatchesReference(std::string("program-editor-") + GetParam());
  TheProgramEditor().shown = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Skins, ProgramEditorPicture, ::testing::Values("Default", "Light"));

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(ProgramEditorTest, AClickOnALayersKeyFieldEditsItsKeyOffset) {
  Program* program = NewProgram(project_, "Layers");
  // The modus is set directly on the program, without the question that ChangeProgramModus asks.
  ApplyProgramModus(program, 0);
  SetEditedProgram(program);
  EXPECT_EQ(DoUserFunc(kProgramEditorCode), Outcome::Done);
  Show();
  // This field belongs to zone 1, the second layer, as the final checks on zones 1 and 0 confirm.
  Updater& key = Editor().fields[kLayerKey1];
  ASSERT_TRUE(key.IsShown());
  Idle().push_back([] {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) {
      // Keeps the step queued until the field's own dialog is in front.
      RetryLater() = true;
      return;
    }
    SetUpdaterValue(dialog->fields[0], 12);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);  // a bare field has no buttons
  });
  const Rect b = key.Bounds();
  // The middle of the field, away from its borders.
  const std::int32_t y = b.top + b.height / 2, x = b.left + b.width / 2;
  ScriptedInput::steps.push_back({y, x, 0, 10, {}});  // the button comes up again
  Click(key, y, x);
  EXPECT_TRUE(Idle().empty()) << "the field's dialog opened";
  EXPECT_EQ(program->zones[1].baseKey, 12);
  EXPECT_EQ(program->zones[0].baseKey, 0) << "the first layer keeps its offset";
}

}  // namespace
}  // namespace velto::test
