#pragma once
// The sample editor's commands: the selection and locator commands of its
// Edit pop-up, the locator pop-up, the File pop-up, the preview, the
// one-level undo and what the window does with its view's reports. The
// parts that decide (selections, locator names and orders, the details
// text) are plain functions on a wave, so they are tested without the
// window.
#include <cstdint>
#include <string>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct Patch;
struct Wave;

// ---- on a wave
// Shift+left (LCLK) or Shift+right (RCLK) click at a frame.
void ShiftClickSelection(Wave& wave, FourCC click, std::int32_t frame);
// Locators "<label>1", "<label>2" ... every `every` frames over the
// selection (the wave without one), cut to 7 characters; stops when the
// table is full. The number added.
int AddLocatorsEvery(Wave& wave, std::int32_t every, const char* label);
// The locators in the selection (the wave without one) named "<label><n>"
// from `index` on in the order of their positions; with `resort` (only
// without a selection) the 128 slots are first sorted by position.
void RenameLocators(Wave& wave, const char* label, std::int32_t index, bool resort);
// True when sorting the slots by position would move a slot that a patch of
// the wave's project refers to.
bool ResortMovesUsedLocators(const Wave& wave);
// Frees the locators in the selection (the wave without one).
void DeleteLocatorsInSelection(Wave& wave);
// The lines of "Info".
std::string WaveDetailsText(const Wave& wave);

// ---- on the window's patch and wave
void SelectWaveAll();
void SelectWaveNone();
void SelectBetweenLocators();
void PutLocatorsAroundSelection();
void AskAddLocatorsEvery();
void ZoomWaveAll();
void ZoomWaveSelection();
void AskDeleteWave();
void EditWaveLaboSettings();
void ShowWaveDetails();
void UndoWaveLabo();
// Space: SHFT plays the patch as set, CTRL the selection looped, 0 the
// selection once (the patch as set without a selection); stops a playing
// preview.
void ToggleWaveLaboPreview(FourCC code);
void StopWaveLaboPreview();
void DeleteWaveSelectionOrAsk();
// The patch pool on the shown patch; the chosen one becomes current.
void SelectPatch();
void ShowEditPopUp();
void ShowFilePopUp();
void ShowLocatorPopUp(int locator);
// A report of the wave view.
void HandleWaveReport(FourCC what, std::int32_t a, std::int32_t b, std::int32_t c);

// The user function SDWL.
void InstallWaveLaboActions();
struct ModelSeams;
// The object model frees the undo copy through this.
void WaveLaboForModel(ModelSeams& seams);

}  // namespace velto
