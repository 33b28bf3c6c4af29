// Add-A-Sound on real files in a temporary folder: the part's length for
// the sound at its pitch, the loop of a WAVE file taken into the patch,
// several files at once with bad ones named in their messages, and the
// zones of a new program from its first key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundFileMaker.h"
#include "SoundWindowFixture.h"
#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "kernel/text/Text.h"
#include "sound/program/ProgramEditor.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "sound/addasound/AddASound.h"
#include "sound/patch/PatchFromFile.h"
#include "sound/program/ProgramRanges.h"
#include "support/RecordedBoxes.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

// Runs Add-A-Sound on small wave files written into a temporary folder and follows them into
// patches, sequences, parts and program zones. File() writes a file and returns its path in the
// program's form; some tests call it only to have the file on disk. Tests that go through windows
// queue callbacks first, because the call under test returns only after its windows have closed.
// The file chooser, the loop slicer and the player's state are shared by the whole program, so
// tests that change them put them back.
class AddASoundTest : public SoundWindowTest {
 protected:
  void SetUp() override {
    SoundWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // At this tempo 44100 frames of a test file last 1920 ticks, two beats of 960; the lengths
    // expected below rest on that.
    project_->tempo = 120000;
    project_->grid = BuiltInGrid(kNewProjectGrid);
  }
  void TearDown() override {
    // A song position left behind would move the parts that a later test places.
    ThePlayerPartState() = {};
    SoundWindowTest::TearDown();
  }
  std::string Folder() const { return ProgramPathOf(folder_.path()); }
  std::string File(const std::string& name, const WaveFileSpec& spec = {}) const {
    WriteWaveFile(folder_.path() / name, spec);
    return ProgramPathOf(folder_.path() / name);
  }
  static std::vector<std::string> PatchNames() {
    std::vector<std::string> names;
    // The names come in list order, which lets tests compare the order in which patches were
    // added.
    for (const Patch* p = PatchList(); p != nullptr; p = p->Next()) names.emplace_back(PatchDisplayName(p));
    return names;
  }

  TempFolder folder_;
};

TEST_F(AddASoundTest, APartLastsAsLongAsTheSoundAtItsPitch) {
  // 1048576 leaves the pitch as it is. Twice the ratio plays the sound in half the time (1920
  // becomes 960), half the ratio in twice the time (3840).
  const struct {
    std::uint32_t ratio;
    Ticks ticks;
  } cases[] = {{1048576, 1920}, {2097152, 960}, {524288, 3840}};
  Patch* patch = NewPatchFromWaveFile(File("Second.wav", {.frames = 44100}).c_str());
  ASSERT_NE(patch, nullptr);
  for (const auto& c : cases) {
    patch->pitchRatio = c.ratio;
    EXPECT_EQ(PatchSoundTicks(*patch, project_->tempo), c.ticks) << c.ratio;
    // Each turn makes another sequence from the same patch, so the length must follow the ratio at
    // the time of the call.
    Sequence* sequence = NewPartForPatch(patch);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->length, c.ticks) << "on the 1/16 grid already";
    EXPECT_STREQ(sequence->name, "Second");
    const Event* note = sequence->events;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Next(), nullptr) << "one note";
    EXPECT_EQ(note->player, MakePlayerId(kPatchKind, patch->word));
    EXPECT_EQ(note->position, 0);
    // A note-on for key 64 at the highest velocity, 127; 64 is also the base key that a program
    // zone gets for a new patch further down.
    EXPECT_EQ(MidiWordByte(note->data, 0), 0x90);
    EXPECT_EQ(MidiWordByte(note->data, 1), 64);
    EXPECT_EQ(MidiWordByte(note->data, 2), 127);
    EXPECT_EQ(static_cast<Ticks>(note->length), c.ticks);
  }
}

TEST_F(AddASoundTest, ThePartStartsAtTheSnappedSongPositionAndEndsOnTheNextBar) {
  Composition* song = NewComposition(project_, kSongComposition, "Song");
  ASSERT_NE(song, nullptr);
  SetCurrentComposition(song);
  Patch* patch = NewPatchFromWaveFile(File("Second.wav", {.frames = 44100}).c_str());
  ASSERT_NE(patch, nullptr);
  // Without an arrangement on screen the start snaps to the project's grid
  // (1/16) and the end up to the next bar.
  ThePlayerPartState().songPosition = 3000;
  // A 1/16 is 240 ticks, so 3000 lies exactly between 2880 and 3120; the start takes the lower
  // one.
  Sequence* sequence = NewPartForPatch(patch);
  ASSERT_TRUE(PlaceAtSongPosition(sequence, MakePlayerId(kPatchKind, patch->word)));
  const Part* part = song->parts;
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->sequence, sequence);
  EXPECT_EQ(part->start, 2880);
  // 2880 + 1920 = 4800 is past the bar line at 3840, so the end goes on to 7680, and the sequence
  // gets 7680 - 2880 = 4800 ticks.
  EXPECT_EQ(part->end, 7680) << "the end of 1920 ticks later, snapped up to the bar";
  EXPECT_EQ(sequence->length, 4800) << "the sequence lasts as long as its part";
  EXPECT_EQ(static_cast<Ticks>(sequence->events->length), 1920) << "the note keeps the sound's length";
  EXPECT_EQ(PartPlayer(part), MakePlayerId(kPatchKind, patch->word));
}

TEST_F(AddASoundTest, AFilesLoopBecomesThePatchsLoopAndEnd) {
  Patch* looped = NewPatchFromWaveFile(File("Loop.wav", {.frames = 8000, .loopStart = 1000, .loopEnd = 6999}).c_str());
  ASSERT_NE(looped, nullptr);
  ASSERT_NE(looped->wave, nullptr);
  EXPECT_STREQ(looped->wave->name, "Loop");
  EXPECT_EQ(looped->start, -1);
  // These fields hold the numbers of locators in the wave, not frame positions, and -1 stands for
  // none. The name and the frame are looked up through them below.
  ASSERT_GE(looped->loopStart, 0);
  ASSERT_GE(looped->loopEnd, 0);
  char text[256];
  LocatorName(looped->wave, looped->loopStart, kLocatorStart, text);
  EXPECT_STREQ(text, "LpStart");
  LocatorName(looped->wave, looped->loopEnd, kLocatorEnd, text);
  EXPECT_STREQ(text, "LpEnd");
  EXPECT_EQ(LocatorPosition(looped->wave, looped->loopStart, kLocatorStart), 1000);

  Patch* plain = NewPatchFromWaveFile(File("Plain.wav").c_str());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->loopStart, -1);
  EXPECT_EQ(plain->loopEnd, -1) << "a file without a loop plays whole";
  Patch* again = NewPatchFromWaveFile(File("Plain.wav").c_str());
  ASSERT_NE(again, nullptr);
  // The second load from the same path makes a patch of its own but points to the wave already in
  // memory.
  EXPECT_EQ(again->wave, plain->wave) << "the wave loaded from the file already is shared";
}

// Add-A-Loop hands the chosen file's new patch to the slicing the program
// installs (the sample editor's, a library above); without one the loop
// stays one sound and the notice says so.
Patch*& SlicedPatch() {
  // The slicing lambda captures nothing, so it leaves the patch it was handed here, where the test
  // can read it.
  static Patch* sliced = nullptr;
  return sliced;
}

TEST_F(AddASoundTest, AddALoopHandsTheNewPatchToTheInstalledSlicing) {
  UseSkin("Default");
  File("Loop.wav", {.frames = 8000});
  FileChooser& chooser = TheSoundFileChooser();
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "slicing installed" : "no slicing");
    ResetFileChooser(chooser);
    StrCopy(Folder().c_str(), chooser.folder.data(), kMaxTextLength);
    // Cleared in each pass, so that a patch from an earlier one cannot pass for this one's.
    SlicedPatch() = nullptr;
    const LoopSlicer slicing = [](Patch* patch) { SlicedPatch() = patch; };
    SetLoopSlicer(installed ? slicing : nullptr);
    // Queued before AddALoop because that call waits for the chooser. The callback selects the
    // rows until GetChooserEntry finds no further one, then presses the first bottom button.
    Idle().push_back([] {
      Chooser& files = TheSoundFileChooser().fileList;
      ChooserEntry entry;
      for (std::int32_t row = 0; GetChooserEntry(files, row, entry); ++row) SelectChooserEntryAt(files, row, 1);
      QueueClickOn(TheSoundFileChooser().bottomButtons[0]);
    });
    // Each pass records its own boxes: the notice of the pass without slicing must not count in
    // the one with it.
    const RecordedBoxes boxes(0);
    AddALoop();
    const Patch* made = EditedPatch();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->wave, nullptr);
    EXPECT_STREQ(made->wave->name, "Loop");
    EXPECT_EQ(SlicedPatch(), installed ? made : nullptr);
    EXPECT_EQ(RecordedBoxTexts().empty(), installed) << "the notice only without slicing";
    FreeFileChooserLists(chooser);
  }
  // The slicer is installed for the whole program and would otherwise stay for later tests.
  SetLoopSlicer(nullptr);
  ResetFileChooser(chooser);
}

TEST_F(AddASoundTest, SeveralFilesBecomeSelectedPatchesAndBadOnesAreNamed) {
  File("Bass.wav");
  File("Kick.wav", {.channels = 2});
  // The name promises a wave file but the content does not begin like one, so this file gets
  // another message than Piano.vpa.
  std::ofstream(folder_.path() / "Broken.wav") << "not a sound at all";
  std::ofstream(folder_.path() / "Piano.vpa") << "a patch file nothing reads";
  // With ".wav" the name has 254 characters, and the folder in front takes the path beyond 255. No
  // such file is written: the message has to be about the length, not about a missing file.
  const std::string tooLong(250, 'x');
  // Kick.wav comes after the three bad names, which shows that a failure does not end the run.
  const std::vector<std::string> names = {"Bass.wav", "Broken.wav", "Piano.vpa", tooLong + ".wav", "Kick.wav"};
  const RecordedBoxes boxes(0);
  EXPECT_EQ(AddSoundFiles(Folder().c_str(), names), 2);
  EXPECT_EQ(PatchNames(), (std::vector<std::string>{"Bass", "Kick"}));
  for (const Patch* p = PatchList(); p != nullptr; p = p->Next()) EXPECT_TRUE(p->IsSelected());
  ASSERT_NE(EditedPatch(), nullptr);
  EXPECT_STREQ(EditedPatch()->wave->name, "Kick") << "the last one made";
  EXPECT_EQ(CountWaves(), 2) << "no wave without a patch";
  const std::vector<std::string>& shown = RecordedBoxTexts();
  const auto said = [&shown](const std::string& part) {
    // A part of the text is enough, since a box may say more than the words looked for.
    for (const std::string& text : shown) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(said("Couldn't load that audiofile ... 'Broken.wav': it does not begin as a WAVE file does"));
  EXPECT_TRUE(said("Couldn't load that audiofile ... 'Piano.vpa': it is no WAVE, AIFF or MP3 file"));
  EXPECT_TRUE(said("Not added (its path is longer than 255 characters) : 'xxx"));
}

TEST_F(AddASoundTest, ANewProgramTakesTheNewPatchesFromItsFirstKeyUpToTheLast) {
  for (const char* name : {"A.wav", "B.wav", "C.wav"}) File(name);
  const std::vector<std::string> names = {"A.wav", "B.wav", "C.wav"};
  ASSERT_EQ(AddSoundFiles(Folder().c_str(), names), 3);
  Program* program = NewProgram(project_, "Drums");
  ASSERT_NE(program, nullptr);
  // Keys 126 and 127 are the last two, so A and B get a zone, the result is 2, and C is left
  // without one.
  EXPECT_EQ(AssignSoundsFromKey(*program, 126, SelectedPatchSounds()), 2);
  const Patch* a = PatchList();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(program->zones[126].destination, MakePlayerId(kPatchKind, a->word));
  EXPECT_EQ(program->zones[127].destination, MakePlayerId(kPatchKind, a->Next()->word));
  EXPECT_EQ(program->zones[126].baseKey, 64);
  EXPECT_EQ(CountWaves(), 3) << "the third patch is made though no key is left for it";
}

TEST_F(AddASoundTest, ANewProgramOfChosenFilesTakesThemFromItsFirstKeyAndGetsAPartOfABar) {
  UseSkin("Default");
  InstallProgramEditorAction();
  Composition* song = NewComposition(project_, kSongComposition, "Song");
  ASSERT_NE(song, nullptr);
  SetCurrentComposition(song);
  for (const char* name : {"A.wav", "B.wav", "C.wav"}) File(name);
  FileChooser& chooser = TheSoundFileChooser();
  ResetFileChooser(chooser);
  StrCopy(Folder().c_str(), chooser.folder.data(), kMaxTextLength);
  // The "New Program" dialog opens with this value, so pressing Return is enough to accept it.
  TheNewProgramValues().firstKey = 126;
  Idle().push_back([] { QueueKeyDown(kKeyReturn, 0, 0, 0, 0); });  // "New Program": OK
  // The two callbacks are queued in the order of the windows: first the dialog, then the file
  // chooser.
  Idle().push_back([] {
    Chooser& files = TheSoundFileChooser().fileList;
    ChooserEntry entry;
    for (std::int32_t row = 0; GetChooserEntry(files, row, entry); ++row) SelectChooserEntryAt(files, row, 1);
    QueueClickOn(TheSoundFileChooser().bottomButtons[0]);
  });
  AddSoundsIntoNewProgram();

  const Program* program = ProgramList();
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->zoneCount, 128);
  EXPECT_EQ(EditedProgram(), program);
  EXPECT_EQ(PatchNames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(program->zones[126].destination, MakePlayerId(kPatchKind, PatchList()->word));
  EXPECT_EQ(program->zones[127].destination, MakePlayerId(kPatchKind, PatchList()->Next()->word));
  EXPECT_EQ(program->zones[125].destination, NoPlayerId) << "nothing below the first key";
  const Part* part = song->parts;
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(PartPlayer(part), MakePlayerId(kProgramKind, program->word));
  EXPECT_EQ(part->end - part->start, song->beatsPerBar * 960) << "one bar";
  EXPECT_EQ(part->sequence->events, nullptr) << "an empty sequence to record into";

  FreeFileChooserLists(chooser);
  ResetFileChooser(chooser);
  // The editor is shared by the whole program and would go on pointing to this test's program.
  TheProgramEditor().shown = nullptr;
}

TEST_F(AddASoundTest, WithoutARunningOutputAPreviewPlaysAndLoadsNothing) {
  const std::string file = File("Tone.wav");
  PreviewWaveFile(MakeCode("PRVW"), file.c_str());
  // The request ends before the file becomes a wave, so the closing call that follows has nothing
  // to stop or remove.
  EXPECT_EQ(PreviewedWave(), nullptr);
  EXPECT_EQ(CountWaves(), 0);
  PreviewWaveFile(0, nullptr);  // the chooser closes
  EXPECT_EQ(PatchList(), nullptr);
}

}  // namespace
}  // namespace velto::test
