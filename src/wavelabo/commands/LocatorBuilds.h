#pragma once
// What the sample editor builds from a wave's locators: locators at the
// attacks it finds, a program with one patch per locator section on
// consecutive keys, a sequence with one note per locator, the loop slicing
// that does all of it in one dialog, and the split of a multisample into a
// wave and patch per locator. Everything made is an ordinary object of the
// project at once: there is no result to accept and no undo.
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "wavelabo/window/WaveLaboDialogValues.h"

namespace velto {

struct Patch;
struct Program;
struct Sequence;
struct Wave;

// Locators at the attacks of the wave's selection (or all of it); with
// `overwrite` the old ones are freed first. The number of peaks found.
int PutPeakLocators(Wave* wave, int sensitivity, bool overwrite);

// A program named `name` (or after the wave) whose keys from `firstKey` on
// play one copy of the patch per locator in the wave's selection (or all of
// it), starting at the locator and, with `endAtNext`, ending at the next
// one. Null without a wave or without a program slot.
Program* BuildProgramFromLocators(Patch* patch, const char* name, int firstKey, bool endAtNext);
// The same after the dialog "Create Program using Locators" when `ask` is
// set (null when cancelled), else from key 0 with ends at the next locator.
Program* CreateProgramFromLocators(Patch* patch, const char* name, bool ask);
// A sequence named `name` (or after the wave), as long as the range plays
// at the patch's pitch and snapped to the grid, one note a locator on keys
// 0, 1, 2 ... played by the patch, each ending 15 ms before the next.
Sequence* BuildLocatorSequence(Patch* patch, const char* name);
// The tempo at which the whole of `frames` lasts `loopTicks`, limited to
// 40 .. 500 BPM (thousandths).
std::int32_t TempoToLoop(std::int32_t frames, std::int32_t rate, std::int32_t loopTicks);

// Slices the patch's wave at its locators (found first when the range has
// none) into a program from the first key on, and with createPart a part
// playing it in rhythm. The program, null when nothing was made.
Program* SliceLoopWith(Patch* patch, const SliceSettings& settings);
// The same after its dialog (also the loop import of Add-A-Sound).
void SliceLoop(Patch* patch);

// One new wave and patch per used locator of the wave, from the locator to
// the next, trimmed at `db` and normalised, named "%s-%3i" from `names`.
// The number of waves made.
int SplitWaveAtLocators(Wave* wave, const char* names, std::int32_t db);

// The menu rows.
void AnalyzePeaks();
void RunCreateProgramFromLocators();
void CreateSequenceFromLocators();
void SliceLoopInWaveLabo();
void SplitMultisample();

}  // namespace velto
