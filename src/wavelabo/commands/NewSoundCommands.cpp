// The "DSP Funx" rows that make new sound: the time stretch with its
// calculator, and the new wave of a basic form.
#include <algorithm>
#include <cstdio>

#include "controls/choosers/Chooser.h"
#include "wavelabo/commands/CommandContext.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "kernel/messages/Question.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/Patch.h"
#include "model/Project.h"
#include "model/Wave.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "sound/fields/SoundFields.h"
#include "wavelabo/commands/WaveFunctionCommands.h"
#include "wavelabo/commands/WaveLaboCommands.h"
#include "wavelabo/processing/WaveFunctions.h"
#include "wavelabo/processing/WaveRange.h"
#include "wavelabo/window/WaveLaboWindow.h"

namespace velto {
namespace {

// Dialog values kept for the program run.
TimeStretchSettings stretch;
std::int32_t stretchLoopLength = 3840;
std::int32_t sourceTempo = 120000;
std::int32_t targetTempo = 120000;
std::int16_t waveForm = 0;
std::int16_t waveSymmetry = 50;
std::int32_t waveLength = 512;

// The fields of the "TimeStretch" dialog, in order.
constexpr int kFactorField = 0;
constexpr int kWorkFrequencyField = 1;
constexpr int kRampingField = 2;


// The factor that makes the range last the loop length at the project tempo.
void FitLoop(FramedUpdate& dialog, std::int32_t ticks) {
  const Wave* wave = WindowWave();
  const Project* project = CurrentProject();
  if (wave == nullptr || project == nullptr) return;
  stretchLoopLength = ticks;
  sourceTempo = LoopTempo(ticks, SelectionOrWave(wave).Length(), wave->sampleRate);
  targetTempo = project->tempo;
  double pitch = 1.0;
  if (WindowPatch()->pitchRatio != kUnitPitch) {
    Question_yn("Take this patch's pitch into account ?");
    if (AnswerKey() == kYesKey) pitch = WindowPatch()->pitchRatio / static_cast<double>(kUnitPitch);
  }
  SetUpdaterValue(dialog.fields[kFactorField], StretchFactor(sourceTempo, targetTempo, pitch));
}

std::int32_t BeatsPerBar() {
  const Composition* composition = CurrentComposition();
  return composition != nullptr && composition->beatsPerBar > 0 ? composition->beatsPerBar : 4;
}

void CalculateByTempi(FramedUpdate& stretchDialog) {
  FramedUpdate dialog;
  InitTempoField(*AddUpdater(dialog), "Original Tempo", &sourceTempo);
  InitTempoField(*AddUpdater(dialog), "New Tempo", &targetTempo);
  RunFramedUpdate(dialog, -1, -1, "Calculate Factor");
  if (dialog.resultByte != kFramedUpdateOk) return;
  SetUpdaterValue(stretchDialog.fields[kFactorField], StretchFactor(sourceTempo, targetTempo, 1.0));
}

void StretchCalculator(FramedUpdate& dialog) {
  const std::int32_t chosen =
      ChooseFromList(nullptr, {"Fit 1-Bar-Loop to Tempo", "Fit 2-Bar-Loop to Tempo", "Fit N-Bar-Loop to Tempo",
                               "Calculate by Tempi", "#", "Set WorkFrequency & Ramping for Percusion stretch",
                               "Set WorkFrequency & Ramping for Vocal/Solo stretch"});
  switch (chosen) {
    case 0: return FitLoop(dialog, BeatsPerBar() * 960);
    case 1: return FitLoop(dialog, BeatsPerBar() * 1920);
    case 2: {
      if (WindowWave() == nullptr) return;
      FramedUpdate lengthDialog;
      InitPositionField(*AddUpdater(lengthDialog), "Loop length", &stretchLoopLength, kLength);
      RunFramedUpdate(lengthDialog, -1, -1, nullptr);
      // Cancel restores the value, which is fitted all the same.
      return FitLoop(dialog, stretchLoopLength);
    }
    case 3: return CalculateByTempi(dialog);
    case 5:
      SetUpdaterValue(dialog.fields[kWorkFrequencyField], 30);
      SetUpdaterValue(dialog.fields[kRampingField], 0);
      return;
    case 6:
      SetUpdaterValue(dialog.fields[kWorkFrequencyField], 20);
      SetUpdaterValue(dialog.fields[kRampingField], 40);
      return;
    default: return;
  }
}

bool AskStretch() {
  FramedUpdate dialog;
  InitPercentField(*AddUpdater(dialog), "Factor", &stretch.factor, 1000, 10000, 100000, 2);
  InitIntField(*AddUpdater(dialog), "Work Frequency (Hz)", &stretch.workFrequency, 1, 8000);
  InitPercentField(*AddUpdater(dialog), "Ramping", &stretch.ramping, 0, 100, 49, 0);
  SetExtraButton(dialog, nullptr, StretchCalculator, kToggleButton);
  RunFramedUpdate(dialog, -1, -1, "TimeStretch");
  return dialog.resultByte == kFramedUpdateOk;
}

}  // namespace

void TimeStretchWave() {
  if (WindowWave() == nullptr) return;
  while (AskStretch()) {
    StopWaveLaboPreview();
    if (RenderTimeStretch(WindowWave(), stretch) != nullptr && AcceptResult(nullptr)) return;
  }
}

void CreateWaveForm() {
  FramedUpdate dialog;
  static constexpr char kForms[5][16] = {"Sine", "Block/Pulse", "Saw/Triangle", "Noise", "Silence"};
  InitWordListField(*AddUpdater(dialog), "Form", &waveForm, kForms, 5, 16, 0);
  InitWordField(*AddUpdater(dialog), "Symmetry", &waveSymmetry, 0, 100);
  InitLengthField(*AddUpdater(dialog), "Length", &waveLength, 0, 2147483647, 44100);
  RunFramedUpdate(dialog, -1, -1, "Create Wave");
  if (dialog.resultByte != kFramedUpdateOk) return;
  StopWaveLaboPreview();
  const auto form = static_cast<WaveForm>(std::clamp<std::int16_t>(waveForm, 0, 4));
  if (RenderWaveForm(form, waveSymmetry, waveLength) == nullptr) return;
  AcceptResult(kWaveFormNames[static_cast<int>(form)]);
}

}  // namespace velto
