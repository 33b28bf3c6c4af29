// The sample editor's rules that need no window: zoom and scroll steps, the
// row of a sample value, the play line's position, the selection and
// locator commands on a wave, the details text, deleting the selection and
// the undo that swaps.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "model/objects/WaveUndo.h"
#include "platform/system/StopSignals.h"
#include "shell/ShellFixture.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "support/TestTicks.h"
#include "wavelabo/processing/FrameRender.h"
#include "wavelabo/commands/WaveFunctionCommands.h"
#include "wavelabo/commands/WaveLaboCommands.h"
#include "wavelabo/processing/WaveReplace.h"
#include "wavelabo/view/WaveViewMath.h"
#include "wavelabo/window/WaveLaboWindow.h"

namespace velto::test {
namespace {

TEST(WaveViewMath, ZoomAndScrollFollowTheirRules) {
  // The fields are the wave's frames, the view's columns, the frames per column (the zoom) and the
  // first frame shown.
  WaveViewSpan span{1000, 400, 1, 0};
  ZoomSpanToRange(span, 0, 2147483647);
  EXPECT_EQ(span.zoom, 3) << "1000 / 400 rounded up";
  // At zoom 3 the 400 columns span 1200 frames, so centring would put the offset at (1000 - 1200)
  // / 2 = -100; it is held at 0.
  EXPECT_EQ(span.offset, 0) << "the centring would make it -100";
  span.zoom = 2;
  ZoomSpanOut(span);
  EXPECT_EQ(span.zoom, 3) << "zooming out stops where the wave fits";
  ZoomSpanOut(span);
  EXPECT_EQ(span.zoom, 3) << "it fits already";
  ZoomSpanIn(span);
  EXPECT_EQ(span.zoom, 1);
  ZoomSpanIn(span);
  EXPECT_EQ(span.zoom, 1);
  // 995 plus a step of 150 lies past the wave, so the offset stops at the last frame, 999.
  span = {1000, 400, 3, 995};
  ScrollSpan(span, 1, false);
  EXPECT_EQ(span.offset, 999);
  span = {1000, 400, 3, 100};
  ScrollSpan(span, -1, false);
  EXPECT_EQ(span.offset, 0) << "by 150 frames, not before 0";
  // The view spans 400 * 3 = 1200 frames: Shift moves by half of that, 600, and a plain step by an
  // eighth, 150.
  span = {100000, 400, 3, 1000};
  ScrollSpan(span, 1, true);
  EXPECT_EQ(span.offset, 1600) << "Shift: half the view";
  // The 100 frames of the range fit at zoom 1 with 300 columns to spare; half of them go in front,
  // 1000 - 150 = 850.
  span = {100000, 400, 1, 0};
  ZoomSpanToRange(span, 1000, 1100);
  EXPECT_EQ(span.zoom, 1);
  EXPECT_EQ(span.offset, 850) << "centred";
  // 2^30 frames in 100 columns would need over ten million frames per column, so the upper limit
  // of the zoom decides.
  span = {1 << 30, 100, 1, 0};
  ZoomSpanToRange(span, 0, 1 << 30);
  EXPECT_EQ(span.zoom, kMaxWaveZoom);
}

TEST(WaveViewMath, ColumnsAndRows) {
  const WaveViewSpan span{1000, 400, 3, 30};
  EXPECT_EQ(FrameAtColumn(span, 10), 60);
  // A frame left of the view gives -1 and one right of it 32767, which keeps the two sides apart.
  // Inside, the division truncates: (62 - 30) / 3 is column 10. Frame 1230 would be column 400,
  // the first one outside.
  EXPECT_EQ(ColumnOfFrame(span, 29), -1);
  EXPECT_EQ(ColumnOfFrame(span, 62), 10);
  EXPECT_EQ(ColumnOfFrame(span, 30 + 1200), 32767);
  struct Row {
    std::int32_t value, expected;
  };
  // Rows run from 100 to 199, the loudest positive value on top. The results fit 100 + (32767 -
  // value) * 100 / 65536 truncated: for 0 that is 100 + 49 = 149.
  for (const Row r : {Row{32767, 100}, Row{-32768, 199}, Row{0, 149}, Row{16384, 124}}) {
    EXPECT_EQ(SampleRow(r.value, 100, 200), r.expected) << r.value;
  }
}

TEST(WaveLaboPlayLine, LatencyFoldsIntoTheLoopAndALoopOfNoLengthEnds) {
  struct Case {
    const char* what;
    // Read position, loop start, loop end and whether the voice loops.
    PreviewReading voice;
    double latency;
    std::int32_t playStart, expected;
  };
  // The heard frame is one less than position minus latency: 5000 - 1000 - 1 = 3999. Inside a
  // loop, whole loop lengths are added until the frame is back in it: 1100 - 500 - 1 = 599 becomes
  // 1599, and 1000 - 95 - 1 = 904 needs ten rounds of 10 to reach 1004. A loop of length 0 can't
  // be folded that way, so its start is the answer.
  const Case cases[] = {
      {"plain", {5000, 0, 0, false}, 1000.0, 0, 3999},
      {"not before the play start", {1200, 0, 0, false}, 1000.0, 1000, 1000},
      {"folded into the loop", {1100, 1000, 2000, true}, 500.0, 0, 1599},
      {"folded many times", {1000, 1000, 1010, true}, 95.0, 0, 1004},
      {"a loop of no length", {1000, 1000, 1000, true}, 500.0, 0, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(HeardFrame(c.voice, c.latency, c.playStart), c.expected) << c.what;
}

class WaveLaboTest : public ShellTest {
 protected:
  // Makes a 16-bit mono wave, two bytes a frame, whose sample k holds k. A sample found elsewhere
  // after an edit thus tells which frame it came from; from frame 32768 on the cast wraps the
  // value.
  Wave* MakeWave(std::int32_t frames, const char* name = "Loop") {
    Wave* wave = NewWave(project(), name, frames * 2);
    ShrinkWave(wave, frames * 2);
    auto* s = reinterpret_cast<std::int16_t*>(wave->Samples());
    for (std::int32_t k = 0; k < frames; ++k) s[k] = static_cast<std::int16_t>(k);
    return wave;
  }
  // Lists the locators in the order of their slots, not of their positions, and passes over free
  // slots, whose frame is negative. An index into the list equals the slot number as long as no
  // free slot comes before it.
  static std::vector<std::string> Labels(const Wave& wave) {
    std::vector<std::string> labels;
    for (const WaveLocator& l : wave.locators) {
      if (l.frame >= 0) labels.push_back(std::string(l.label) + "@" + std::to_string(l.frame));
    }
    return labels;
  }
  // The fixture's final check counts the undo copy a test leaves: a
  // project keeps saving after any edit.
};

TEST_F(WaveLaboTest, AddLocatorsEveryCountsFromOneAndCutsLongLabels) {
  Wave* wave = MakeWave(4500);
  EXPECT_EQ(AddLocatorsEvery(*wave, 1000, "Cut"), 5);
  EXPECT_EQ(Labels(*wave), (std::vector<std::string>{"Cut1@0", "Cut2@1000", "Cut3@2000", "Cut4@3000", "Cut5@4000"}));
  Wave* other = MakeWave(12, "Other");
  // The twelfth label would be "Seventh12", but seven characters are kept, so both digits are
  // lost.
  EXPECT_EQ(AddLocatorsEvery(*other, 1, "Seventh"), 12);
  EXPECT_EQ(Labels(*other)[11], "Seventh@11") << "the numbers disappear";
}

TEST_F(WaveLaboTest, RenameNumbersTheLocatorsInTheOrderOfTheirPositions) {
  Wave* wave = MakeWave(1000);
  AddLocator(wave, "a", 300);
  AddLocator(wave, "b", 100);
  AddLocator(wave, "c", 200);
  // Numbers start at 9 and follow the positions 100, 200, 300, while the slots keep the order in
  // which the locators were added. The last argument also sorts the slots.
  RenameLocators(*wave, "Hit", 9, false);
  EXPECT_EQ(Labels(*wave), (std::vector<std::string>{"Hit11@300", "Hit9@100", "Hit10@200"}));
  RenameLocators(*wave, "Hit", 9, true);
  EXPECT_EQ(Labels(*wave), (std::vector<std::string>{"Hit9@100", "Hit10@200", "Hit11@300"})) << "ReSort orders the slots";
}

TEST_F(WaveLaboTest, ReSortAsksOnlyWhenItMovesALocatorAPatchUses) {
  Wave* wave = MakeWave(1000);
  AddLocator(wave, "a", 300);
  AddLocator(wave, "b", 100);
  EXPECT_FALSE(ResortMovesUsedLocators(*wave));
  Patch* patch = NewPatch(project(), true);
  patch->wave = wave;
  // A patch names a locator by its slot number. Sorting would move "b" from slot 1 to slot 0, and
  // this loop start would then mean another frame.
  patch->loopStart = 1;
  EXPECT_TRUE(ResortMovesUsedLocators(*wave));
}

TEST_F(WaveLaboTest, ShiftClicksExtendAndCutTheSelection) {
  Wave* wave = MakeWave(1000);
  // With nothing selected, a left click sets the start and the selection runs to the wave's end.
  ShiftClickSelection(*wave, kLeftClick, 500);
  EXPECT_EQ(wave->selectionStart, 500);
  EXPECT_EQ(wave->selectionEnd, 1000);
  // The right click sets the end, but 200 lies before the start 500, so the two change places: 200
  // to 500.
  ShiftClickSelection(*wave, kRightClick, 200);
  EXPECT_EQ(wave->selectionStart, 200);
  EXPECT_EQ(wave->selectionEnd, 500);
  ShiftClickSelection(*wave, kLeftClick, 500);
  EXPECT_GE(wave->selectionStart, wave->selectionEnd) << "a click on the end removes the selection";
  // The selection is empty again, so the right click selects from frame 0 up to the click.
  ShiftClickSelection(*wave, kRightClick, 300);
  EXPECT_EQ(wave->selectionStart, 0);
  EXPECT_EQ(wave->selectionEnd, 300);
}

TEST_F(WaveLaboTest, DeletingLocatorsAndTheDetailsText) {
  Wave* wave = MakeWave(3000);
  AddLocatorsEvery(*wave, 1000, "L");
  wave->selectionStart = 500;
  wave->selectionEnd = 1500;
  DeleteLocatorsInSelection(*wave);
  EXPECT_EQ(Labels(*wave), (std::vector<std::string>{"L1@0", "L3@2000"}));
  // 3000 frames of two bytes are 6000 bytes, which is 5.86 Kb and is shown truncated as 5.
  EXPECT_EQ(WaveDetailsText(*wave),
            "Samplerate = 44100 Hz\nChannels = 1\nBitdepth = 16\n\nLength = 3000 samples\nSize = 5 Kb\n\n"
            "Selection start : 500\nSelection end : 1500\nSelection length : 1000\n\nInternal wave !\n");
}

TEST_F(WaveLaboTest, DeletingTheSelectionCanBeUndoneAndRedone) {
  Wave* wave = MakeWave(1000);
  Patch* patch = NewPatch(project(), true);
  patch->wave = wave;
  AddLocator(wave, "Before", 100);
  AddLocator(wave, "After", 800);
  wave->selectionStart = 200;
  wave->selectionEnd = 500;
  bool shown = false;
  EXPECT_EQ(UndoWaveChange(patch, shown), WaveUndoResult::NotSet);
  // The cut takes out 300 frames: 700 are left, old frame 500 moves to 200, and the locator at 800
  // moves to 500 while the one at 100 stays. The old wave object lives on as the undo copy, so
  // comparing pointers tells the two versions apart.
  Wave* cut = CutWaveSelection(wave);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(patch->wave, cut);
  EXPECT_EQ(WaveFrameCount(cut), 700);
  EXPECT_EQ(reinterpret_cast<const std::int16_t*>(cut->Samples())[200], 500);
  EXPECT_EQ(Labels(*cut), (std::vector<std::string>{"Before@100", "After@500"}));
  EXPECT_EQ(cut->selectionEnd, 0);
  EXPECT_NE(cut->flags & kWaveChanged, 0);
  EXPECT_EQ(wave->owner, nullptr) << "the old wave left the list as the undo copy";
  EXPECT_EQ(UndoWaveChange(patch, shown), WaveUndoResult::Swapped);
  EXPECT_TRUE(shown);
  EXPECT_EQ(patch->wave, wave);
  EXPECT_EQ(WaveFrameCount(patch->wave), 1000);
  EXPECT_EQ(UndoWaveChange(patch, shown), WaveUndoResult::Swapped);
  EXPECT_EQ(patch->wave, cut) << "a second undo brings the change back";
  wave->selectionStart = wave->selectionEnd = 0;
  EXPECT_EQ(CutWaveSelection(cut), nullptr) << "nothing selected";
}

TEST_F(WaveLaboTest, UndoBelongsToTheProjectItWasMadeIn) {
  Wave* wave = MakeWave(100);
  Patch* patch = NewPatch(project(), true);
  patch->wave = wave;
  wave->selectionStart = 10;
  wave->selectionEnd = 20;
  ASSERT_NE(CutWaveSelection(wave), nullptr);
  bool shown = false;
  Project* other = NewProjectObject();
  ASSERT_NE(other, nullptr);
  // The undo was made for the fixture's project, so asking for it with another one is refused, and
  // the patch keeps the cut wave of 100 - 10 = 90 frames.
  EXPECT_EQ(SwapWaveUndo(other, GivePatchWave, patch, shown), WaveUndoResult::OtherProject);
  EXPECT_EQ(WaveFrameCount(patch->wave), 90);
  DeleteWave(patch->wave);
  EXPECT_EQ(TheWaveUndo().copy, nullptr) << "deleting the current version frees the copy";
}

// The window's functions on its patch without the window open: what they
// refuse, and the crop that works in place when no room is left for a
// result.
class WaveFunctionCommandsTest : public WaveLaboTest {
 protected:
  // The window's functions take no arguments and work on the patch held in TheWaveLabo(), so a
  // test has to set it before it calls one.
  Patch* PlayedBy(Wave* wave) {
    Patch* patch = NewPatch(project(), true);
    patch->wave = wave;
    TheWaveLabo().patch = patch;
    return patch;
  }
  // Walks the project's own list of waves, where a render result left behind would show as one
  // more.
  int WaveCount() {
    int count = 0;
    for (const Wave* w = project()->waves; w != nullptr; w = w->Next()) ++count;
    return count;
  }
  void TearDown() override {
    // This state is global and would reach the next test, so it is cleared before the base fixture
    // takes down the project that the patch belongs to.
    TheWaveLabo().patch = nullptr;
    ForgetWaveLaboDialogValues();
    ClearScriptedAnswers();
    WaveLaboTest::TearDown();
  }
};

TEST_F(WaveFunctionCommandsTest, FunctionsSayWhatTheyLack) {
  Wave* wave = MakeWave(3000);
  Patch* patch = PlayedBy(wave);
  CrossFadeLoop();
  EXPECT_EQ(LastShownBox().text, "No loop to cross-fade") << "no field of range 1 .. 0";
  CropToSelection();
  EXPECT_EQ(LastShownBox().text, "Nothing selected");
  RepeatWaveSelection();
  EXPECT_EQ(LastShownBox().text, "Nothing selected");
  EXPECT_EQ(patch->wave, wave);
  EXPECT_EQ(WaveFrameCount(wave), 3000);
  // Each refusal comes before the wave is replaced, so no undo copy exists.
  EXPECT_EQ(TheWaveUndo().copy, nullptr);
}

TEST_F(WaveFunctionCommandsTest, ACropWithoutRoomForAResultCropsInPlaceWhenForced) {
  const std::int32_t frames = 120000;
  Wave* wave = MakeWave(frames);
  Patch* patch = PlayedBy(wave);
  Patch* other = NewPatch(project(), true);
  other->wave = wave;
  AddLocator(wave, "Kept", 70000);
  wave->selectionStart = 10000;
  wave->selectionEnd = 110000;
  // The rest of the heap taken but for less than the 200000 bytes kept.
  Wave* filler = NewWave(project(), "Filler", kWholeFreeBlock);
  ASSERT_NE(filler, nullptr);
  // Shrinking the filler gives 100000 bytes back, too few for the 100000 frames, or 200000 bytes,
  // that a separate result needs.
  ShrinkWave(filler, filler->dataSize - 100000);
  ScriptAnswers({0, 1});  // the memory message; No
  CropToSelection();
  EXPECT_EQ(LastShownBox().text, "Force Crop ? (No Undo !)");
  EXPECT_EQ(WaveFrameCount(wave), frames) << "No changes nothing";
  ScriptAnswers({0, 0});  // the memory message; Yes
  CropToSelection();
  // Cropping in place keeps the wave object, so both patches still point to it without being told.
  // The locator moves by the frames cut off in front: 70000 - 10000 = 60000.
  EXPECT_EQ(patch->wave, wave);
  EXPECT_EQ(other->wave, wave);
  EXPECT_EQ(WaveFrameCount(wave), 100000);
  EXPECT_EQ(reinterpret_cast<const std::int16_t*>(wave->Samples())[0], static_cast<std::int16_t>(10000));
  EXPECT_EQ(wave->locators[0].frame, 60000);
  EXPECT_EQ(TheWaveUndo().copy, nullptr) << "no undo after a forced crop";
  DeleteWave(filler);
}

// A stop signal (a logout) that comes while a function renders stops it
// at its next progress look without asking "Abort ?": nobody is there to
// answer, and the program is to keep the work and end. What was rendered
// so far is no result the user asked for: the wave stays as it was.
TEST_F(WaveFunctionCommandsTest, AStopSignalWhileAFunctionRendersLeavesTheWaveAsItWas) {
  struct Case {
    const char* what;
    void (*run)();
  };
  const Case cases[] = {{"Normalize", NormalizeWave}, {"Mute", MuteWave}, {"Reverse", ReverseWave}};
  UseTestTicks(1000);
  SetTestTickStep(20);  // every reading of the clock is 20 ms later: the progress looks often
  const MessageBoxSeams saved = TheMessageBoxSeams();
  // A copy of the current seams with two of them replaced, so the scripted answers go on working
  // through the others.
  MessageBoxSeams seams = saved;
  // The signal comes as the progress first shows.
  seams.showStatus = [](const char* text, int) {
    // Notes the stop directly; no real signal is raised in the test process.
    if (text != nullptr) platform::NoteStop(SIGTERM);
  };
  seams.closeStatus = [] {};
  InstallMessageBoxSeams(seams);
  GuiIsUp = -1;
  for (const Case& c : cases) {
    const platform::StopSignalScope stops;
    // Ten blocks leave plenty to render after the stop is noted, so a function that ignored it
    // would change the wave.
    Wave* wave = MakeWave(10 * kRenderBlock);
    Patch* patch = PlayedBy(wave);
    const auto* samples = reinterpret_cast<const std::int16_t*>(wave->Samples());
    const std::vector<std::int16_t> before(samples, samples + 10 * kRenderBlock);
    ScriptAnswers({1});  // an "Abort ?" would be answered No: the function would run to its end
    const int waves = WaveCount();
    c.run();
    // An answer still waiting proves that no question took it. It is then cleared, or it would be
    // left over for the next function.
    EXPECT_EQ(ScriptedAnswersLeft(), 1) << c.what << ": nobody is asked";
    ClearScriptedAnswers();
    EXPECT_EQ(patch->wave, wave) << c.what;
    EXPECT_EQ(WaveFrameCount(wave), 10 * kRenderBlock) << c.what;
    EXPECT_EQ(std::memcmp(wave->Samples(), before.data(), before.size() * 2), 0) << c.what << ": changed";
    EXPECT_EQ(WaveCount(), waves) << c.what << ": the result was kept";
    EXPECT_EQ(TheWaveUndo().copy, nullptr) << c.what;
  }
  // Interface flag, seams and clock are global, so each is put back for the tests that follow.
  GuiIsUp = 0;
  InstallMessageBoxSeams(saved);
  StopTestTicks();
}

}  // namespace
}  // namespace velto::test
