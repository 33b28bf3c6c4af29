// The "DSP Funx" rows that make new sound: the time stretch with its
// calculator, and the new wave of a basic form.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/menus/MenuRows.h"
#include "controls/choosers/Chooser.h"
#include "wavelabo/commands/CommandContext.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "plugins/base/PlugInInstance.h"
#include "realtime/door/OfflineRender.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "sound/fields/SoundFields.h"
#include "wavelabo/commands/WaveFunctionCommands.h"
#include "wavelabo/commands/WaveJob.h"
#include "wavelabo/commands/WaveLaboCommands.h"
#include "wavelabo/processing/WaveFunctions.h"
#include "wavelabo/processing/WaveRange.h"
#include "wavelabo/window/WaveLaboWindow.h"

namespace velto {
namespace {

// The fields of the "TimeStretch" dialog, in order.
constexpr int kFactorField = 0;
constexpr int kWorkFrequencyField = 1;
constexpr int kRampingField = 2;

// The factor that makes the range last the loop length at the project tempo.
void FitLoop(FramedUpdate& dialog, std::int32_t ticks) {
  WaveLaboDialogValues& kept = Remembered();
  const Wave* wave = WindowWave();
  const Project* project = CurrentProject();
  if (wave == nullptr || project == nullptr) return;
  kept.stretchLoopLength = ticks;
  // The source tempo is the one at which the selection, or the whole wave without one, lasts
  // `ticks`. For example, 88200 frames at 44100 Hz play for 2 seconds, so one bar of four beats
  // (3840 ticks) fits 120 BPM.
  kept.sourceTempo = LoopTempo(ticks, SelectionOrWave(wave).Length(), wave->sampleRate);
  kept.targetTempo = project->tempo;
  // The factor leaves the patch's pitch out unless that pitch differs from the unit and the user
  // answers yes; any other key keeps 1.0.
  double pitch = 1.0;
  if (WindowPatch()->pitchRatio != kUnitPitch) {
    Question_yn("Take this patch's pitch into account ?");
    if (AnswerKey() == kYesKey) pitch = WindowPatch()->pitchRatio / static_cast<double>(kUnitPitch);
  }
  // This only fills in the field of the open TimeStretch dialog. Nothing is rendered until the
  // user accepts that dialog.
  SetUpdaterValue(dialog.fields[kFactorField], StretchFactor(kept.sourceTempo, kept.targetTempo, pitch));
}

// Falls back to 4 without a composition or when its count is not positive, so the fixed-length fit
// rows cannot pass zero ticks. With 4 beats they fit 4 * 960 = 3840 ticks for one bar and 7680 for
// two.
std::int32_t BeatsPerBar() {
  const Composition* composition = CurrentComposition();
  return composition != nullptr && composition->beatsPerBar > 0 ? composition->beatsPerBar : 4;
}

// Edits the same two tempi that FitLoop stores, so after a fit this dialog opens with that fit's
// values. The pitch is fixed at 1.0 here, without the question FitLoop asks, and cancelling leaves
// the factor field as it was.
void CalculateByTempi(FramedUpdate& stretchDialog) {
  WaveLaboDialogValues& kept = Remembered();
  FramedUpdate dialog;
  InitTempoField(*AddUpdater(dialog), "Original Tempo", &kept.sourceTempo);
  InitTempoField(*AddUpdater(dialog), "New Tempo", &kept.targetTempo);
  RunFramedUpdate(dialog, -1, -1, "Calculate Factor");
  if (dialog.resultByte != kFramedUpdateOk) return;
  SetUpdaterValue(stretchDialog.fields[kFactorField], StretchFactor(kept.sourceTempo, kept.targetTempo, 1.0));
}

void FitLoopOfChosenLength(FramedUpdate& dialog) {
  if (WindowWave() == nullptr) return;
  FramedUpdate lengthDialog;
  InitPositionField(*AddUpdater(lengthDialog), "Loop length", &Remembered().stretchLoopLength, kLength);
  RunFramedUpdate(lengthDialog, -1, -1, nullptr);
  // Cancel restores the value, which is fitted all the same.
  FitLoop(dialog, Remembered().stretchLoopLength);
}

// Sets the two grain fields together and leaves the factor alone, so a preset can be chosen before
// or after a fit.
void SetStretchGrain(FramedUpdate& dialog, std::int32_t workFrequency, std::int32_t ramping) {
  SetUpdaterValue(dialog.fields[kWorkFrequencyField], workFrequency);
  SetUpdaterValue(dialog.fields[kRampingField], ramping);
}

// The rows capture the open stretch dialog by reference, so they may only run while it exists.
void StretchCalculator(FramedUpdate& dialog) {
  const MenuRow rows[] = {
      {"Fit 1-Bar-Loop to Tempo", [&] { FitLoop(dialog, BeatsPerBar() * 960); }},
      {"Fit 2-Bar-Loop to Tempo", [&] { FitLoop(dialog, BeatsPerBar() * 1920); }},
      {"Fit N-Bar-Loop to Tempo", [&] { FitLoopOfChosenLength(dialog); }},
      {"Calculate by Tempi", [&] { CalculateByTempi(dialog); }},
      {"#"},
      {"Set WorkFrequency & Ramping for Percusion stretch", [&] { SetStretchGrain(dialog, 30, 0); }},
      {"Set WorkFrequency & Ramping for Vocal/Solo stretch", [&] { SetStretchGrain(dialog, 20, 40); }},
  };
  PopUpRowsNearMouse(nullptr, rows);
}

// The fields must be added in this order: the calculator reaches them through `kFactorField`,
// `kWorkFrequencyField` and `kRampingField`, which are positions in `dialog.fields`. A field
// inserted here without changing those constants would send calculated values to the wrong place.
bool AskStretch() {
  FramedUpdate dialog;
  InitPercentField(*AddUpdater(dialog), "Factor", &Remembered().stretch.factor, 1000, 10000, 100000, 2);
  InitIntField(*AddUpdater(dialog), "Work Frequency (Hz)", &Remembered().stretch.workFrequency, 1, 8000);
  InitPercentField(*AddUpdater(dialog), "Ramping", &Remembered().stretch.ramping, 0, 100, 49, 0);
  SetExtraButton(dialog, nullptr, StretchCalculator, kToggleButton);
  SetHelpKeyText(dialog, "WaveLabo:TimeStretch");  // its section of the documentation
  RunFramedUpdate(dialog, -1, -1, "TimeStretch");
  return dialog.resultByte == kFramedUpdateOk;
}

bool AskPlugInPass(const Wave* wave) {
  // PassThroughSlot casts the chosen index straight to PlugInResult, so these texts have to stay
  // in the order of that enum.
  static constexpr char kModes[4][16] = {"Fix", "Mix", "Resize", "New Patch"};
  FramedUpdate dialog;
  // The kept section, channel and slot count from zero, which is why each upper limit is the count
  // less one; they go unchanged to MixerSlotPlugin.
  InitIntFieldFromOne(*AddUpdater(dialog), "Section", &Remembered().passSection, 0, kMixerSectionCount - 1);
  InitIntFieldFromOne(*AddUpdater(dialog), "Channel", &Remembered().passChannel, 0, kMixerStripCount - 1);
  InitIntFieldFromOne(*AddUpdater(dialog), "Slot", &Remembered().passSlot, 0, kMixerSlotCount - 1);
  InitIntListField(*AddUpdater(dialog), "Result Mode", &Remembered().passMode, kModes, 4, 16, 0);
  if (wave->channels == 1) {
    InitIntSwitchField(*AddUpdater(dialog), "Keep Mono", &Remembered().passKeepMono);
  } else {
    // The switch is not offered for a wave that isn't mono, so a setting left from an earlier mono
    // wave is cleared before it can reach the render.
    Remembered().passKeepMono = 0;
  }
  return Confirmed(dialog, "Process through MixDesk PlugIn");
}

// The name of a processed copy: the wave's, cut to 8, + " (FXed)".
void FxedName(const Wave* wave, char (&name)[16]) {
  std::snprintf(name, sizeof name, "%s", wave->name);
  // Eight characters, the seven of " (FXed)" and the terminator fill the 16 bytes exactly; a
  // longer cut would lose the end of the suffix.
  ShortenText(name, 8);
  std::strncat(name, " (FXed)", sizeof name - std::strlen(name) - 1);
}

// One pass: true when the dialog loop ends (accepted, or refused for good).
bool PassThroughSlot(AudioPlugIn& instance) {
  const auto mode = static_cast<PlugInResult>(std::clamp(Remembered().passMode, 0, 3));
  // No block of the engine may run the instance meanwhile.
  const bool wasRunning = PauseEngineForOffline();
  bool done = false;
  WaveResult result;
  if (RenderForUser(result, WindowWave()->name, [&](WaveResult& r, WaveProgress& progress) {
        return RenderThroughPlugIn(WindowWave(), instance, mode, Remembered().passKeepMono != 0, r, progress);
      })) {
    // Only this mode passes a name, which makes AcceptResult ask for a new one and build a new
    // wave and patch. The other modes pass null, which replaces the wave in place when the
    // window's patch has one.
    if (mode == PlugInResult::kNewPatch) {
      char name[16] = "";
      FxedName(WindowWave(), name);
      done = AcceptResult(result, name);
    } else {
      done = AcceptResult(result, nullptr);
    }
  }
  // Its delay lines and filters keep nothing of the offline pass.
  SendEffectMessage(instance, kPlugInMessage, kResetMessage);
  // The engine resumes only after the reset, and on every outcome, including a failed render or a
  // refused result.
  ResumeEngineAfterOffline(wasRunning);
  return done;
}

}  // namespace

void ProcessThroughPlugIn() {
  WaveLaboDialogValues& kept = Remembered();
  if (WindowWave() == nullptr) return;
  // An empty slot, a failed render or a refused result leads back to the dialog, which reopens
  // with the remembered choices. Only cancelling or an accepted result ends the loop.
  while (AskPlugInPass(WindowWave())) {
    if (!kept.passNoteShown) {
      kept.passNoteShown = true;
      Message("Note that this function uses the raw wave data, and not any patch parameter\nThis may influence the results !");
    }
    AudioPlugIn* instance = MixerSlotPlugin(CurrentProject(), kept.passSection, kept.passChannel, kept.passSlot);
    if (instance == nullptr) continue;
    StopWaveLaboPreview();
    if (PassThroughSlot(*instance)) return;
  }
}

void TimeStretchWave() {
  // Without samples no answer of the dialog gives it anything to do.
  if (!HasFramesOrSaysSo(WindowWave())) return;
  while (AskStretch()) {
    StopWaveLaboPreview();
    // Each round starts with a fresh result, so nothing from a refused or failed stretch carries
    // over into the next attempt.
    WaveResult result;
    const bool made = RenderForUser(result, WindowWave()->name, [](WaveResult& r, WaveProgress& progress) {
      return RenderTimeStretch(WindowWave(), Remembered().stretch, r, progress);
    });
    if (made && AcceptResult(result, nullptr)) return;
  }
}

void CreateWaveForm() {
  FramedUpdate dialog;
  // The index chosen here is cast to WaveForm and also picks the entry of `kWaveFormNames`, so all
  // three must keep the same order.
  static constexpr char kForms[5][16] = {"Sine", "Block/Pulse", "Saw/Triangle", "Noise", "Silence"};
  InitWordListField(*AddUpdater(dialog), "Form", &Remembered().waveForm, kForms, 5, 16, 0);
  InitWordField(*AddUpdater(dialog), "Symmetry", &Remembered().waveSymmetry, 0, 100);
  // There is no source wave to take a rate from, so the length field gets a fixed 44100. The upper
  // limit is the largest 32-bit signed value.
  InitLengthField(*AddUpdater(dialog), "Length", &Remembered().waveLength, 0, 2147483647, 44100);
  RunFramedUpdate(dialog, -1, -1, "Create Wave");
  if (dialog.resultByte != kFramedUpdateOk) return;
  StopWaveLaboPreview();
  const auto form = static_cast<WaveForm>(std::clamp<std::int16_t>(Remembered().waveForm, 0, 4));
  // Because this name isn't null, AcceptResult takes its new-wave path even when the window
  // already shows a wave, which therefore stays untouched.
  const char* name = kWaveFormNames[static_cast<int>(form)];
  WaveResult result;
  // RenderWaveForm isn't given the progress object, so it can neither report frames nor ask
  // through it whether to stop.
  if (!RenderForUser(result, name, [&](WaveResult& r, WaveProgress&) {
        return RenderWaveForm(form, Remembered().waveSymmetry, Remembered().waveLength, r);
      })) {
    return;
  }
  (void)AcceptResult(result, name);  // a refused wave is simply not made
}

}  // namespace velto
