#pragma once
// What the sample editor's dialogs remember between their runs: each opens
// with the values last confirmed, for as long as the program runs. The
// window keeps them (WaveLaboWindow::remembered); the commands read and
// change them there.
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {

// The "Slice loop into Program & Part" dialog.
struct SliceSettings {
  std::int32_t loopLength = 3840;  // ticks
  std::int32_t action = 0;         // 0 "Off", 1 "Pitch to Tempo", 2 "Tempo to Loop"
  std::int32_t sensitivity = 2;    // used when the range has no locators
  std::int8_t firstKey = 36;       // the key of the first slice
  std::int8_t channel = 0;         // the mixing-desk channel the slices play through
  std::int32_t createPart = kSwitchFieldOn;
};

struct WaveLaboDialogValues {
  // "DSP Funx": levels, loops and edits.
  GainFadeSettings gainFade;
  std::int32_t crossFadeLength = 0;
  std::int16_t mixSource = 0;
  std::int16_t mixBalance = 50;
  std::int16_t mixGain = 0;
  std::int32_t repeatCount = 1;
  // "TimeStretch" and its calculator.
  TimeStretchSettings stretch;
  std::int32_t stretchLoopLength = 3840;
  std::int32_t sourceTempo = 120000;
  std::int32_t targetTempo = 120000;
  // "Create Wave".
  std::int16_t waveForm = 0;
  std::int16_t waveSymmetry = 50;
  std::int32_t waveLength = 512;
  // "Process through MixDesk PlugIn", and whether its note was shown.
  std::int32_t passSection = 0;
  std::int32_t passChannel = 0;
  std::int32_t passSlot = 0;
  std::int32_t passMode = 0;
  std::int32_t passKeepMono = 0;
  bool passNoteShown = false;
  // What is built from locators.
  std::int32_t peakSensitivity = 2;
  std::int32_t peakOverwrite = kSwitchFieldOn;
  std::int8_t programFirstKey = 0;
  std::int32_t programEndsAtNext = kSwitchFieldOn;
  SliceSettings slicing;
  std::int32_t sequenceLoopLength = 3840;
  std::int8_t gridFillKey = -1;
  std::int8_t sequenceCreatesPart = kSwitchFieldOn;
  char splitNames[12] = "";
  std::int32_t splitThreshold = -36;
  // The locator pop-up's "Between" and "Every".
  std::int32_t betweenFrom = 0;
  std::int32_t betweenTo = 0;
  std::int32_t everyFrames = 1;
  char everyLabel[8] = "";
};

}  // namespace velto
