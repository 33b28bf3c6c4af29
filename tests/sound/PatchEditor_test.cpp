// The Patch Editor in the Sound Frame: opened by its user function on the
// edited patch, its faders writing the patch, the follow rule at POLL, the
// patch commands, and its picture in both skins.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>
#include <string>

#include "SoundWindowFixture.h"
#include "gui/events/InputEvent.h"
#include "gui/screen/Frame.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/CurrentObjects.h"
#include "model/sound/SoundValues.h"
#include "files/audio/AudioFiles.h"
#include "model/objects/Project.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/PlayerId.h"
#include "realtime/TestRecordRings.h"
#include "realtime/recording/Recording.h"
#include "sound/fields/LengthUnits.h"
#include "sound/fields/SoundFields.h"
#include "shell/frames/MainPictures.h"
#include "sound/mixer/MixingDesk.h"
#include "controls/updaters/FramedUpdate.h"
#include "sound/patch/PatchEditor.h"
#include "kernel/files/PathHost.h"
#include "sound/patch/PatchFromFile.h"

namespace velto::test {
namespace {

// The tests open the one shared Patch Editor through its user function and check that the window,
// the edited patch and the project's patch list stay in step. Control runs both ways: a fader move
// writes the shown patch at once, while changes made elsewhere reach the editor at a redraw
// request or a poll. SetUp installs the editor's action before any test calls it, and TearDown
// drops the shown patch. Tests with dialogs or pop-ups queue their answers first, because the
// opening call returns only when the dialog is done.
class PatchEditorTest : public SoundWindowTest {
 protected:
  void SetUp() override {
    SoundWindowTest::SetUp();
    if (HasFatalFailure()) return;
    InstallPatchEditorAction();
    // No check is needed after this: gtest skips the test body when SetUp has failed fatally.
    UseSkin("Default");
  }
  void TearDown() override {
    // The editor outlives the test but the patch belongs to the test's project, so the pointer is
    // cleared before the base takes things down.
    ThePatchEditor().shown = nullptr;
    SoundWindowTest::TearDown();
  }
  static PatchEditorWindow& Editor() { return ThePatchEditor(); }
  // Both are needed: the frame must hold this very window and also carry its code.
  static bool Hosted() { return SoundFrameHost().editor == &Editor() && SoundFrameHost().editorCode == kPatchEditorCode; }
  static std::string Title() { return SoundFrame().frameTitle.data(); }
};

TEST_F(PatchEditorTest, OpensOnTheEditedPatchOrTheFirstOrANewOne) {
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  ASSERT_TRUE(Hosted()) << "an empty project gets a patch";
  ASSERT_NE(EditedPatch(), nullptr);
  EXPECT_EQ(Editor().shown, EditedPatch());
  EXPECT_EQ(Title(), "Patch Editor : Empty Patch");

  // The patch made for the empty project stays in the list, which is why the list counts 2 at the
  // end.
  Wave* wave = AddWave("EPiano", 4410);
  Patch* piano = AddPatchOf(wave);
  SetEditedPatch(piano);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  EXPECT_EQ(Editor().shown, piano);
  EXPECT_EQ(Title(), "Patch Editor : EPiano");
  EXPECT_EQ(Editor().faders[kVolumeFader].value, piano->volume);
  EXPECT_TRUE(Editor().list.IsOpen());
  EXPECT_EQ(Editor().list.count, 2);
}

TEST_F(PatchEditorTest, FadersWriteThePatchAsTheyMove) {
  Patch* patch = AddPatchOf(AddWave("EPiano", 4410));
  SetEditedPatch(patch);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  ASSERT_TRUE(Hosted());
  // The last argument makes the fader report its move, and that report is what writes the patch.
  // 1200 cents is one octave, a ratio of 2, stored with 20 fractional bits: 2 x 1048576 = 2097152.
  SetFaderValue(Editor().faders[kPitchFader], 1200, true);
  EXPECT_EQ(patch->pitchRatio, 2097152u);
  SetFaderValue(Editor().faders[kVolumeFader], 90, true);
  EXPECT_EQ(patch->volume, 90);
  SetFaderValue(Editor().faders[kReleaseFader], 3048, true);
  EXPECT_EQ(patch->release, 3048);
  SetFaderValue(Editor().faders[kFilterFader], 64, true);
  EXPECT_EQ(patch->filter, 64);
  SetFaderValue(Editor().faders[kPortamentoFader], 250, true);
  EXPECT_EQ(patch->portamento, 250);
  SetFaderValue(Editor().faders[kPanFader], -64, true);
  EXPECT_EQ(patch->pan, -64);

  // Set elsewhere: the faders follow at the next redraw request.
  patch->volume = 10;
  // Writing the patch directly doesn't touch the faders, so the editor reads the patch again when
  // it handles this event.
  SendEvent(Editor(), kDraw, kRedrawRequest);
  EXPECT_EQ(Editor().faders[kVolumeFader].value, 10);
}

// The mixing-desk jump shows the desk's Channels section with the strip the
// patch plays through already the hot one.
TEST_F(PatchEditorTest, TheDeskJumpOpensTheDeskOnThePatchsStrip) {
  // The jump opens the mixing desk, so the desk's actions and templates must be in place as well
  // as the editor's.
  InstallAudioMixingDeskActions();
  LoadMainTemplates();
  Patch* patch = AddPatchOf(AddWave("EPiano", 4410));
  patch->output = 5;
  SetEditedPatch(patch);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  ASSERT_TRUE(Hosted());
  // The desk starts on another section, so landing on Channels proves that the jump switched it.
  TheAudioMixingDesk().section = kOutputsSection;
  const Rect b = Editor().mixJump.Bounds();
  ScriptedInput::steps.push_back({b.top + 2, b.left + 2, 0, 5, {}});
  Click(Editor().mixJump, b.top + b.height / 2, b.left + b.width / 2);
  EXPECT_EQ(SoundFrameHost().editorCode, kAudioMixingDeskCode);
  EXPECT_EQ(TheAudioMixingDesk().section, kChannelsSection);
  EXPECT_EQ(TheAudioMixingDesk().SelectedStrip(), 5);
  // The desk is closed before the templates it uses are freed.
  CloseFrameClient(SoundFrame());
  FreeMainTemplates();
}

TEST_F(PatchEditorTest, FollowsTheEditedPatchAtEachPollAndLeavesWhenNoneIsLeft) {
  Patch* first = AddPatchOf(AddWave("Bass", 4410));
  Patch* second = AddPatchOf(AddWave("EPiano", 4410));
  second->volume = 33;
  SetEditedPatch(first);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  // Making another patch the edited one sends the editor nothing. It compares its shown patch with
  // the edited one at the poll, and only then reloads its faders and title.
  SetEditedPatch(second);
  EXPECT_EQ(Editor().shown, first) << "until the next POLL";
  SendEvent(Editor(), kPoll);
  EXPECT_EQ(Editor().shown, second);
  EXPECT_EQ(Editor().faders[kVolumeFader].value, 33);
  EXPECT_EQ(Title(), "Patch Editor : EPiano");

  // With no edited patch left, the editor gives up the Sound Frame at the next poll, and the frame
  // falls back to its empty state.
  SetEditedPatch(nullptr);
  SendEvent(Editor(), kPoll);
  EXPECT_FALSE(Hosted());
  EXPECT_EQ(SoundFrameHost().editorCode, kEmptySoundFrame);
}

TEST_F(PatchEditorTest, TheArrowKeysStepThroughThePatches) {
  Patch* bass = AddPatchOf(AddWave("Bass", 4410));
  Patch* piano = AddPatchOf(AddWave("EPiano", 4410));
  SetEditedPatch(bass);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  // DispatchToIactor hands on CurrentEvent, so the event is built there first. An arrow moves the
  // edited patch too, not just the editor's view; otherwise the next poll would bring the old
  // patch back.
  MakeEvent(CurrentEvent, kKeyDown, kKeyArrowRight);
  DispatchToIactor(Editor());
  EXPECT_EQ(Editor().shown, piano);
  EXPECT_EQ(EditedPatch(), piano);
  MakeEvent(CurrentEvent, kKeyDown, kKeyArrowLeft);
  DispatchToIactor(Editor());
  EXPECT_EQ(Editor().shown, bass);
}

TEST_F(PatchEditorTest, UpdateSelectedPatchesCopiesOnlyTheSwitchedValues) {
  Patch* source = AddPatchOf(AddWave("Source", 441));
  Patch* a = AddPatchOf(AddWave("A", 441));
  Patch* b = AddPatchOf(AddWave("B", 441));
  source->volume = 99;
  source->pan = -20;
  source->pitchRatio = CentsToRatio(700);
  a->flags |= kSelected;
  b->flags |= kSelected;
  PatchUpdateSwitches switches;
  // The result is the number of selected patches, whether or not a value was copied. The source is
  // not selected, so it isn't counted.
  EXPECT_EQ(UpdateSelectedPatches(*source, switches), 2) << "the count even with every switch off";
  EXPECT_NE(a->volume, 99);
  switches.volume = switches.pitch = true;
  EXPECT_EQ(UpdateSelectedPatches(*source, switches), 2);
  EXPECT_EQ(a->volume, 99);
  EXPECT_EQ(b->pitchRatio, source->pitchRatio);
  EXPECT_NE(b->pan, -20) << "panning was not switched on";
  // The complement is an int after promotion, so it is narrowed back to the 16 bits of flags.
  // Clearing just this bit keeps the others.
  b->flags &= static_cast<std::uint16_t>(~kSelected);
  a->flags &= static_cast<std::uint16_t>(~kSelected);
  EXPECT_EQ(UpdateSelectedPatches(*source, switches), 0);
}

TEST_F(PatchEditorTest, AnInternalWaveIsNotReloaded) {
  Wave* wave = AddWave("Inside", 441);
  Patch* patch = AddPatchOf(wave);
  // A refusal must come before the wave is detached from its patches, or they would be left
  // silent.
  EXPECT_FALSE(ReloadPatchWave(wave));
  EXPECT_EQ(patch->wave, wave) << "nothing was taken away";
}

TEST_F(PatchEditorTest, SetPatchWaveResetsTheLocatorsAndSortsTheList) {
  Wave* zebra = AddWave("Zebra", 441);
  Patch* patch = AddPatchOf(AddWave("Alpha", 441));
  AddPatchOf(AddWave("Middle", 441));
  // The three fields are indexes into the wave's locators and mean nothing for another wave, so a
  // change of wave must set them to -1, for none. Distinct values here show that each one is
  // reset.
  patch->start = 1;
  patch->loopStart = 2;
  patch->loopEnd = 3;
  SetPatchWave(patch, zebra, true);
  EXPECT_EQ(patch->wave, zebra);
  EXPECT_EQ(patch->start, -1);
  EXPECT_EQ(patch->loopStart, -1);
  EXPECT_EQ(patch->loopEnd, -1);
  // Places count from 0. The list starts as Alpha, Middle; renamed to Zebra, the patch sorts
  // behind Middle and lands at place 1.
  EXPECT_EQ(NthPatch(1), patch) << "named after its new wave, it moved to the end";
}

// Built on the plain sound window fixture because PatchEditorTest always picks the Default skin,
// while here the skin is the parameter. The test therefore installs the action and clears the
// shown patch itself.
class PatchEditorPicture : public SoundWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PatchEditorPicture, ShowsTheListFieldsAndFaders) {
  InstallPatchEditorAction();
  UseSkin(GetParam());
  if (HasFatalFailure()) return;
  Wave* wave = AddWave("EPiano", 44100);
  AddLocator(wave, "Loop", 11025);
  Patch* piano = AddPatchOf(wave);
  // Index 0 is the "Loop" locator added above, so the loop start field has a label to show.
  piano->loopStart = 0;
  piano->volume = 100;
  piano->pan = 16;
  piano->pitchRatio = CentsToRatio(-700);
  AddPatchOf(AddWave("Bass", 4410));
  // A patch without a wave puts an entry for an empty patch into the picture.
  AddPatchOf(nullptr);
  SetEditedPatch(piano);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  ASSERT_EQ(SoundFrameHost().editor, &ThePatchEditor());
  ExpectFrameMatchesReference(std::string("patch-editor-") + GetParam());
  ThePatchEditor().shown = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Skins, PatchEditorPicture, ::testing::Values("Default", "Light"));

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(PatchEditorTest, AReloadedWaveGoesBackToEveryPatchWithItsLocators) {
  const std::string path = (programFolder_ / "Tone.wav").string();
  // The 0.2 seconds at 44100 Hz make 8820 frames, so the locator set at 441 lies within the sound.
  // The exit status is checked because a missing tool would otherwise show up later as a load
  // failure.
  ASSERT_EQ(std::system(("sox -R -n -r 44100 -c 1 -b 16 " + path + " synth 0.2 sine 440 2>/dev/null").c_str()), 0)
      << "sox makes the file";
  Wave* wave = LoadAudioFile(project_, path.c_str(), "Tone", true);
  ASSERT_NE(wave, nullptr);
  // The reload needs the file's path, which the wave must have kept from loading.
  ASSERT_NE(wave->sourcePath[0], '\0');
  AddLocator(wave, "Hit", 441);
  Patch* first = AddPatchOf(wave);
  Patch* second = AddPatchOf(wave);
  Patch* other = AddPatchOf(AddWave("Other", 441));
  first->start = 0;
  SetEditedPatch(second);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  // Reloading can move objects in memory, which makes the pointers above stale. The slot numbers
  // stay the same, so they are noted before the reload and used to find the patches after it.
  const std::uint32_t firstSlot = first->word, secondSlot = second->word, otherSlot = other->word;

  ASSERT_TRUE(ReloadPatchWave(wave));
  // Memory was compacted: the patches are found again by their slots.
  Patch* firstAfter = project_->slots.patches[firstSlot];
  Patch* secondAfter = project_->slots.patches[secondSlot];
  ASSERT_NE(firstAfter, nullptr);
  ASSERT_NE(secondAfter, nullptr);
  ASSERT_NE(firstAfter->wave, nullptr);
  EXPECT_EQ(firstAfter->wave, secondAfter->wave) << "both patches play the reloaded wave";
  EXPECT_STREQ(firstAfter->wave->name, "Tone");
  EXPECT_EQ(firstAfter->wave->locators[0].frame, 441);
  EXPECT_STREQ(firstAfter->wave->locators[0].label, "Hit");
  EXPECT_EQ(firstAfter->start, 0);
  EXPECT_STREQ(project_->slots.patches[otherSlot]->wave->name, "Other") << "the other patch keeps its wave";
  // The handled mark is only for use during the reload; a patch that kept it could be passed over
  // the next time.
  for (const Patch* p = project_->patches; p != nullptr; p = p->Next()) EXPECT_EQ(p->flags & kPatchHandled, 0);
  // The editor's own pointer may be stale as well, and the poll is where it takes the edited patch
  // anew.
  SendEvent(ThePatchEditor(), kPoll);
  EXPECT_EQ(ThePatchEditor().shown, EditedPatch()) << "the editor fetched its patch again";
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// Adds record rings to the editor's fixture, so a test can read the events that fader moves leave
// there. Recording starts switched off; a test turns it on through RecordMode.
class RecordedFaders : public PatchEditorTest {
 protected:
  void SetUp() override {
    PatchEditorTest::SetUp();
    if (HasFatalFailure()) return;
    rings_.Attach(kRecordOff);
  }
  void TearDown() override {
    // Released before the base teardown, in the reverse order of SetUp.
    TestRecordRings::Release();
    PatchEditorTest::TearDown();
  }
  static std::vector<Event> Recorded() { return TestRecordRings::Recorded(); }

 private:
  TestRecordRings rings_;
};

TEST_F(RecordedFaders, MovesWhileRecordingBecomeThePatchsControllers) {
  Patch* patch = AddPatchOf(AddWave("EPiano", 441));
  SetEditedPatch(patch);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  // The rings are attached already, so an empty result shows that the mode holds the event back
  // and not a lack of somewhere to put it.
  SetFaderValue(ThePatchEditor().faders[kVolumeFader], 90, true);
  EXPECT_TRUE(Recorded().empty()) << "nothing is recorded while not recording";

  RecordMode.store(kRecordMidi);
  const struct {
    int fader;
    // The fader's value goes in; the controller number and the seven-bit data are what should be
    // recorded. Ranges are fitted to 0 to 127: portamento 250 is halved to 125, and pan -64, the
    // far left, becomes 0.
    std::int32_t value, controller, data;
  } moves[] = {{kPitchFader, 2400, 0, 127}, {kVolumeFader, 100, 7, 100}, {kReleaseFader, 3048, 12, 127},
               {kFilterFader, 64, 24, 64}, {kPortamentoFader, 250, 5, 125}, {kPanFader, -64, 10, 0}};
  for (const auto& m : moves) SetFaderValue(ThePatchEditor().faders[static_cast<std::size_t>(m.fader)], m.value, true);
  const std::vector<Event> events = Recorded();
  // The sizes must agree before the loop, which pairs events and moves by index and relies on
  // their being recorded in order.
  ASSERT_EQ(events.size(), std::size(moves));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].type, kControllerEvent);
    EXPECT_EQ(events[i].player, MakePlayerId(kPatchKind, patch->word));
    EXPECT_EQ(MidiWordByte(events[i].data, 1), moves[i].controller);
    EXPECT_EQ(MidiWordByte(events[i].data, 2), moves[i].data) << "controller " << moves[i].controller;
  }
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(PatchEditorTest, ThePitchLoopDialogFitsTheSoundToTheLoop) {
  // At this tempo 1920 ticks last one second, as long as the wave of 44100 frames. The sound
  // already fits the loop, so the ratio is 1, stored as 1048576.
  project_->tempo = 120000;
  Patch* patch = AddPatchOf(AddWave("Loop", 44100));
  // PitchLoopDialog returns only when its dialog closes, so the step that fills and confirms it
  // must be waiting beforehand.
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    EXPECT_EQ(FieldLabelled(dialog, "Full wave"), nullptr) << "the whole wave is the sound";
    SetUpdaterValue(*FieldLabelled(dialog, "Loop length"), 1920);
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  const auto ratio = PitchLoopDialog(patch);
  ASSERT_TRUE(ratio.has_value());
  EXPECT_EQ(*ratio, 1048576u) << "one second in one second";

  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    QueueClickOn(*ButtonWithCode(dialog, kCancelButtonCode));
  });
  // Cancel gives an empty result and not a ratio of 1, so a caller can tell "leave the pitch
  // alone" from a computed value.
  EXPECT_FALSE(PitchLoopDialog(patch).has_value()) << "Cancel";
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(PatchEditorTest, ASoundFileBecomesAPatchNamedAfterIt) {
  const std::string host = (programFolder_ / "Snare Hit.wav").string();
  // The single quotes keep the shell from splitting the path at the space in the file name.
  ASSERT_EQ(std::system(("sox -R -n -r 22050 -c 1 -b 16 '" + host + "' synth 0.05 noise 2>/dev/null").c_str()), 0);
  // As the file chooser gives it: in the program's notation.
  char path[256] = {};
  HostToProgramPath(host.c_str(), path);
  Patch* patch = NewPatchFromWaveFile(path);
  ASSERT_NE(patch, nullptr);
  ASSERT_NE(patch->wave, nullptr);
  // The wave takes the file's name without folder or extension, and the space is kept.
  EXPECT_STREQ(patch->wave->name, "Snare Hit");
  EXPECT_EQ(patch->wave->sampleRate, 22050);
  EXPECT_EQ(PatchList(), patch);
  Patch* again = NewPatchFromWaveFile(path);
  ASSERT_NE(again, nullptr);
  // Two patches now share one wave, so a change to it is heard in both.
  EXPECT_EQ(again->wave, patch->wave) << "a file already loaded is not loaded twice";
  EXPECT_EQ(NewPatchFromWaveFile((programFolder_ / "missing.wav").c_str()), nullptr);
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// Static, so the captureless step that runs inside the dialog can leave its readings for the
// checks made after the dialog has closed. The test empties them first, since statics outlive a
// run.
struct UnitClicks {
  static inline std::vector<char> units;
  static inline std::vector<std::int32_t> shown;
  static inline std::vector<std::string> texts;
};

TEST_F(PatchEditorTest, TheLengthFieldsIconSwitchesTheUnitForEveryLengthField) {
  project_->tempo = 120000;
  std::int32_t frames = 44100;
  UnitClicks::units.clear();
  UnitClicks::shown.clear();
  UnitClicks::texts.clear();
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    Updater& field = *FieldLabelled(dialog, "Length");
    const Rect b = field.Bounds();
    for (int i = 0; i < 3; ++i) {
      // The unit icon sits at the field's right end, so the click goes 5 pixels in from that edge.
      // Three clicks go through milliseconds and musical length and come round to samples.
      Click(field, b.top + b.height / 2, b.Right() - 5);
      UnitClicks::units.push_back(LengthUnit());
      UnitClicks::shown.push_back(GetUpdaterValue(field));
      ChooserEntry entry;
      FillUpdaterEntry(field, entry);
      UnitClicks::texts.emplace_back(entry.text.data());
    }
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  FramedUpdate dialog;
  InitLengthField(*AddUpdater(dialog), "Length", &frames, -1, -1, 44100);
  RunFramedUpdate(dialog, -1, -1, "Length");
  EXPECT_EQ(UnitClicks::units, (std::vector<char>{'m', 'M', 'S'}));
  // One length in three units: 44100 frames at 44100 a second are 1000 ms, or 1920 ticks at the
  // tempo set above.
  EXPECT_EQ(UnitClicks::shown, (std::vector<std::int32_t>{1000, 1920, 44100}));
  ASSERT_EQ(UnitClicks::texts.size(), 3u);
  EXPECT_EQ(UnitClicks::texts[0], "       1000 ms");
  // Only the ending is compared, so the check doesn't depend on how the musical length itself is
  // written out.
  EXPECT_EQ(UnitClicks::texts[1].substr(UnitClicks::texts[1].size() - 4), " Mbt");
  EXPECT_EQ(UnitClicks::texts[2], "      44100 Smp");
  EXPECT_EQ(frames, 44100) << "switching the unit changes no length";
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(PatchEditorTest, UpdateSelectedPatchesFromTheOptionsPopUp) {
  Patch* source = AddPatchOf(AddWave("Source", 441));
  Patch* target = AddPatchOf(AddWave("Target", 441));
  source->volume = 99;
  target->flags |= kSelected;
  SetEditedPatch(source);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  // The two steps run in turn: the first picks the row in the pop-up and is tried again until that
  // works, the second fills the dialog which that row opens.
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(7); });  // "Update selected patches"
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    // -1 is the switch's on value. The other switches stay as they are, and only the volume is
    // checked below.
    SetUpdaterValue(*FieldLabelled(dialog, "Update Volume"), -1);
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  ScriptAnswers({0});  // the brief message "Updated 1 patches"
  RunPatchOptions(ThePatchEditor());
  // An empty queue shows that both steps were used, so the pop-up and the dialog really appeared.
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(target->volume, 99);
  EXPECT_EQ(LastShownBox().text, "Updated 1 patches");
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(PatchEditorTest, DeleteFromTheListsPopUpDeletesEverySelectedPatch) {
  Patch* keep = AddPatchOf(AddWave("Keep", 441));
  for (const char* name : {"One", "Two", "Three"}) AddPatchOf(AddWave(name, 441))->flags |= kSelected;
  SetEditedPatch(keep);
  EXPECT_EQ(DoUserFunc(kPatchEditorCode), Outcome::Done);
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(3); });  // "Delete"
  // Queued before the event is sent, because the question comes up while the event is still being
  // handled.
  ScriptAnswers({0});  // "Sure to delete 3 patches ?" Yes
  MakeEvent(CurrentEvent, kChooser, kRowRightClick, kPatchListCode, 0);  // on "Keep", not selected
  DispatchToIactor(ThePatchEditor());
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(PatchList(), keep);
  // The clicked row only opens the pop-up. Delete works on the selected patches, so "Keep"
  // survives although it was the entry under the mouse.
  EXPECT_EQ(keep->Next(), nullptr) << "the three selected went, whichever entry was clicked";
  EXPECT_NE(LastShownBox().text.find("3 patches"), std::string::npos) << LastShownBox().text;
  // Four waves were added, one for each patch. Deleting three patches leaves three waves unplayed
  // and removes them, so one is left.
  EXPECT_EQ(CountWaves(), 1) << "their waves, which no other patch played, went with them";
}

}  // namespace
}  // namespace velto::test
