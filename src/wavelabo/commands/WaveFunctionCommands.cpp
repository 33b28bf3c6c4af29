#include "wavelabo/commands/WaveFunctionCommands.h"
#include "wavelabo/commands/CommandContext.h"

#include <algorithm>
#include <cstring>

#include "controls/choosers/Chooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "gui/events/InputTests.h"
#include "gui/events/LongJobInput.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/base/Watchdog.h"
#include "kernel/text/Text.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "model/objects/WaveUndo.h"
#include "shell/ShellSettings.h"
#include "sound/fields/SoundFields.h"
#include "sound/patch/PatchEditor.h"
#include "wavelabo/commands/LocatorBuilds.h"
#include "wavelabo/commands/WaveJob.h"
#include "wavelabo/commands/WaveLaboCommands.h"
#include "wavelabo/processing/WaveFunctions.h"
#include "wavelabo/processing/WaveReplace.h"
#include "wavelabo/window/WaveLaboWindow.h"

namespace velto {
namespace {

// The window shows its patch again, its wave drawn anew.
void ShowWindowPatch(Patch* patch) {
  if (patch != nullptr) SetWaveLaboPatch(TheWaveLabo(), patch);
}

bool AskNewName(char (&name)[16]) {
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Name", name, kObjectNameLength);
  RunFramedUpdate(dialog, MouseY(kGlobalMarker), MouseX(kGlobalMarker), "New Name");
  return dialog.resultByte == kFramedUpdateOk;
}

// The name the result is offered under: the one given, else its own or,
// with AutoCreateNames, a random one.
void OfferedName(const Wave* result, const char* given, char (&name)[16]) {
  if (given != nullptr && given[0] != '\0') {
    SetObjectName(name, given);
  } else if (AutoCreateNames != 0) {
    RandomName(name, kObjectNameLength);
  } else {
    SetObjectName(name, result->name);
  }
}

// The result under the name the user gives it in "New Name", played by a
// new patch made like `patch` (`emptyPatch`: by `patch` itself, its points
// reset); false when refused and deleted.
bool AcceptUnderNewName(WaveResult& made, Patch* patch, const char* given, bool emptyPatch) {
  char name[16] = "";
  OfferedName(made.Get(), given, name);
  Patch* player = nullptr;
  if (AskNewName(name)) {
    player = emptyPatch ? patch : patch != nullptr ? CopyPatch(patch, nullptr) : NewPatch(CurrentProject(), true);
  }
  if (player == nullptr) {
    made.Drop();
    return false;
  }
  Wave* result = made.Release();
  RenameWave(result, name);
  SetPatchWave(player, result, emptyPatch);
  result->flags |= kWaveChanged;
  DiscardWaveLaboUndo();
  SetEditedPatch(player);
  ShowWindowPatch(player);
  return true;
}

// `render(result, progress)` on the window's wave under the status box,
// its outcome told: true when the result is there to accept.
template <class Render>
bool RenderWindowWave(WaveResult& result, Render render) {
  const Wave* wave = WindowWave();
  return RenderForUser(result, wave != nullptr ? wave->name : nullptr, render);
}

// A function with a dialog: asks, renders and accepts until the result is
// in place or the dialog is cancelled; a result that could not be made or
// was refused asks again.
template <class Ask, class Render>
void RunWithDialog(Ask ask, Render render) {
  while (ask()) {
    StopWaveLaboPreview();
    WaveResult result;
    if (RenderWindowWave(result, render) && AcceptResult(result, nullptr)) return;
  }
}

// A function without a dialog: renders once and accepts.
template <class Render>
void RunOnce(Render render) {
  if (WindowWave() == nullptr) return;
  StopWaveLaboPreview();
  WaveResult result;
  if (RenderWindowWave(result, render)) (void)AcceptResult(result, nullptr);  // a refusal has been answered
}

// The loop of the window's patch as frames of its wave: an unset point
// counts as the wave's end.
FrameRange PatchLoop(const Patch& patch) {
  return {LocatorPosition(patch.wave, patch.loopStart, kLocatorEnd),
          LocatorPosition(patch.wave, patch.loopEnd, kLocatorEnd)};
}

}  // namespace

bool AcceptResult(WaveResult& result, const char* newName) {
  Patch* patch = WindowPatch();
  if (result.Get() == nullptr) return false;
  // The program's end stopped the function: what it made so far is no
  // result the user asked for, and the wave stays as it was.
  if (ProgramAskedToEnd()) {
    result.Drop();
    return false;
  }
  if (newName != nullptr) return AcceptUnderNewName(result, patch, newName, false);
  if (patch == nullptr || patch->wave == nullptr) return AcceptUnderNewName(result, patch, nullptr, true);
  PutResultInPlace(result, patch->wave);
  KeepWaveLaboView(TheWaveLabo(), patch);
  return true;
}

void NormalizeWave() {
  RunOnce([](WaveResult& result, WaveProgress& progress) { return RenderNormalized(WindowWave(), result, progress); });
}

void MuteWave() {
  RunOnce([](WaveResult& result, WaveProgress& progress) { return RenderMuted(WindowWave(), result, progress); });
}

void ReverseWave() {
  RunOnce([](WaveResult& result, WaveProgress& progress) { return RenderReversed(WindowWave(), result, progress); });
}

void GainFadeWave() {
  // Without samples no answer of the dialog gives it anything to do.
  if (!HasFramesOrSaysSo(WindowWave())) return;
  RunWithDialog(
      [] {
        FramedUpdate dialog;
        InitIntField(*AddUpdater(dialog), "Start Gain (dB)", &Remembered().gainFade.startDb, -192, 192);
        InitIntField(*AddUpdater(dialog), "End Gain (dB)", &Remembered().gainFade.endDb, -192, 192);
        InitIntSwitchField(*AddUpdater(dialog), "Use FX clipping", &Remembered().gainFade.fxClipping);
        return Confirmed(dialog, "Gainin'");
      },
      [](WaveResult& result, WaveProgress& progress) {
        return RenderGainFade(WindowWave(), Remembered().gainFade, result, progress);
      });
}

void CrossFadeLoop() {
  Patch* patch = WindowPatch();
  if (WindowWave() == nullptr) return;
  const FrameRange loop = PatchLoop(*patch);
  const std::int32_t limit = CrossFadeLimit(loop.start, loop.end);
  if (limit < 1) {
    ShowBriefMessage("No loop to cross-fade");
    return;
  }
  const double rate = WindowWave()->sampleRate * (static_cast<double>(patch->pitchRatio) / kUnitPitch) + 0.5;
  std::int32_t& length = Remembered().crossFadeLength;
  RunWithDialog(
      [&] {
        length = std::clamp(length, 1, limit);
        FramedUpdate dialog;
        InitLengthField(*AddUpdater(dialog), "", &length, 1, limit, static_cast<std::int32_t>(rate));
        return Confirmed(dialog, "CrossFade Length");
      },
      [&](WaveResult& result, WaveProgress& progress) {
        return RenderCrossFade(WindowWave(), loop.start, loop.end, length, result, progress);
      });
}

void CopyWaveTo() {
  Wave* wave = WindowWave();
  if (wave == nullptr) return;
  StopWaveLaboPreview();
  char name[16] = "";
  WaveResult result;
  if (RenderWindowWave(result, [&](WaveResult& r, WaveProgress& progress) {
        return RenderCopy(wave, name, r, progress);
      })) {
    (void)AcceptResult(result, name);  // a refused copy is simply not made
  }
}

void MixWaveWith() {
  if (WindowWave() == nullptr) return;
  WaveLaboDialogValues& kept = Remembered();
  RunWithDialog(
      [&kept] {
        FramedUpdate dialog;
        if (!InitWaveField(*AddUpdater(dialog), "Mix source with ", &kept.mixSource, 0)) return false;
        InitWordField(*AddUpdater(dialog), "Balance (%)", &kept.mixBalance, 0, 100);
        InitWordField(*AddUpdater(dialog), "Gain (dB)", &kept.mixGain, kMixGainDbLimits.first, kMixGainDbLimits.second);
        return Confirmed(dialog, nullptr) && NthWave(kept.mixSource) != nullptr;
      },
      [&kept](WaveResult& result, WaveProgress& progress) {
        return RenderMix(WindowWave(), {NthWave(kept.mixSource), kept.mixBalance, kept.mixGain}, result, progress);
      });
}

void CropToPlayed() {
  Wave* wave = WindowWave();
  if (wave == nullptr) return;
  bool all = false;
  if (CountPatchesPlaying(wave) >= 2) {
    Question_yn("Examine all patches of this wave ?");
    all = AnswerKey() == kYesKey;
  }
  const FrameRange played = PlayedRange(wave, WindowPatch(), all);
  CropWave(played.start, played.end);
}

void CropToSelection() {
  Wave* wave = WindowWave();
  if (wave == nullptr) return;
  const FrameRange selection = WaveSelection(wave);
  // An empty selection would crop the whole wave away.
  if (selection.Empty()) return CommonMessage(kNothingSelected);
  CropWave(selection.start, selection.end);
}

void CropWave(std::int32_t a, std::int32_t b) {
  Wave* wave = WindowWave();
  if (wave == nullptr) return;
  StopWaveLaboPreview();
  WaveResult result;
  const auto crop = [&](WaveResult& r, WaveProgress& progress) { return RenderCrop(wave, a, b, r, progress); };
  if (RenderWindowWave(result, crop)) {
    (void)AcceptResult(result, nullptr);  // a refusal has been answered
    return;
  }
  Question_yn("Force Crop ? (No Undo !)");
  if (AnswerKey() != kYesKey) return;
  CropInPlace(wave, a, b);
  DiscardWaveLaboUndo();
  ShowWindowPatch(WindowPatch());
}

void DeleteWaveSelection() {
  RunOnce([](WaveResult& result, WaveProgress&) { return RenderDeleted(WindowWave(), result); });
}

void RepeatWaveSelection() {
  Wave* wave = WindowWave();
  if (wave == nullptr) return;
  if (WaveSelection(wave).Empty()) return CommonMessage(kNothingSelected);
  RunWithDialog(
      [] {
        FramedUpdate dialog;
        InitIntField(*AddUpdater(dialog), "", &Remembered().repeatCount, 1, 32767);
        return Confirmed(dialog, "Repeat count");
      },
      [](WaveResult& result, WaveProgress& progress) {
        return RenderRepeated(WindowWave(), Remembered().repeatCount, result, progress);
      });
}

void ShowDspMenu() {
  const MenuRow rows[] = {
      {"Normalize#N", NormalizeWave},
      {"Mute#MU", MuteWave},
      {"Reverse#RV", ReverseWave},
      {"Gain / Fade#G", GainFadeWave},
      {"CrossFade Loop#CL", CrossFadeLoop},
      {"Copy To ...#CT", CopyWaveTo},
      {"Mix With ...#MW", MixWaveWith},
      {"Crop To Played#CP", CropToPlayed},
      {"Crop To selection#CS", CropToSelection},
      {"Delete Selection#D", DeleteWaveSelection},
      {"Repeat Selection#RS", RepeatWaveSelection},
      {"TimeStretch#T", TimeStretchWave},
      {"Process through MixDesk PlugIn#PP", ProcessThroughPlugIn},
      {"Create WaveForm#CW", CreateWaveForm},
      {"#"},
      {"Slice loop into Program & Part#SP", SliceLoopInWaveLabo},
      {"Analyze Peaks#A", AnalyzePeaks},
      {"Create Program using Locators#PL", RunCreateProgramFromLocators},
      {"Create Sequence using Locators#SL", CreateSequenceFromLocators},
      {"Split Up Multisample#SM", SplitMultisample},
  };
  const std::vector<const char*> labels = MenuLabels(rows);
  const MenuRow* chosen = ChosenRow(rows, ChooseFromTextsAtMouse(labels.data(), static_cast<std::int32_t>(labels.size())));
  if (chosen == nullptr) return;
  // The function may run long on purpose: the engine is not to think the
  // interface has stalled.
  const WatchdogBracket paused;
  chosen->action();
}

}  // namespace velto
