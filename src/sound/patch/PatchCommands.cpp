// The Patch Editor's commands: the Options pop-up, the preview, a patch's
// wave given or read again, and the pitch loop.
#include <algorithm>
#include <cstring>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "controls/dialogs/NamingDialogs.h"
#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/screen/Frame.h"
#include "files/audio/AudioFiles.h"
#include "gui/window/MainWindow.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/edits/InsertSequencePart.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Reorganise.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "realtime/door/Holds.h"
#include "realtime/door/Preview.h"
#include "realtime/door/SoundState.h"
#include "realtime/door/Transport.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/frames/MainFrames.h"
#include "sound/fields/SoundFields.h"
#include "sound/patch/PatchEditor.h"

namespace velto {
namespace {

// Each text fills a 16-byte row, and its row number, 0 to 2, is the value a patch stores in
// interpolation. InterpolationDialog passes the count 3 and the width 16 as separate numbers, so a
// further or longer text means changing them there too.
constexpr char kInterpolationTexts[3][16] = {"None", "Linear", "Cubic Hermite"};

// The poll comes first so that the waiting loop in PreviewPatch sees the buttons as they are now,
// not as they were in the event that started the preview.
bool TabOrButtonHeld() {
  PollMouse();
  return CurrentEvent.mouse.buttons != 0 || IsKeyDown(kKeyTab);
}

void ShowNewPatch(PatchEditorWindow& w, Patch* patch) {
  if (patch == nullptr) return;  // the model said why
  SetEditedPatch(patch);
  w.FollowEdited();
  if (w.list.IsOpen()) ScrollChooserToCurrent(w.list, false);
  InvalidateIactor(w, true);
}

void AskToDelete(PatchEditorWindow& w) {
  Question_yn("Sure to delete patch '%s' ?", PatchDisplayName(w.shown));
  if (AnswerKey() != kYesKey) return;
  DeletePatch(w.shown, kAskAboutWave);
  if (w.list.IsOpen()) ScrollChooserToCurrent(w.list, true);
}

void RunPitchLoop(PatchEditorWindow& w) {
  if (w.shown == nullptr || w.shown->wave == nullptr) return;
  // No value and a ratio of 0 both leave the old pitch in place. After a change the faders are set
  // again, since the pitch was written straight into the patch and not through its fader.
  if (const auto ratio = PitchLoopDialog(w.shown); ratio.has_value() && *ratio > 0) {
    w.shown->pitchRatio = *ratio;
    SetPatchFadersFromPatch(w);
  }
}

// One note as long as the sound, on a part over the whole current composition.
void CreateSequence(PatchEditorWindow& w) {
  Patch* patch = w.shown;
  if (patch->wave == nullptr) return CommonMessage(kNoCurrentWave);
  Question_yn("Also Pitch Loop ?");
  // Answering no goes on with the pitch the patch already has. Answering yes and then cancelling,
  // or getting a ratio of 0, ends the command before any sequence is made.
  if (AnswerKey() == kYesKey) {
    const auto ratio = PitchLoopDialog(patch);
    if (!ratio.has_value() || *ratio < 1) return;
    patch->pitchRatio = *ratio;
    SetPatchFadersFromPatch(w);
  }
  const std::int32_t first = LocatorPosition(patch->wave, patch->start, kLocatorStart);
  const std::int32_t last = LocatorPosition(patch->wave, patch->loopEnd, kLocatorEnd);
  // pitchRatio is a fixed-point number with 1048576 for 1.0, so 2097152 gives 2.0 and 524288 gives
  // 0.5. It is read after the optional pitch loop, so the length fits the new pitch. The minimum
  // of 1 keeps the note and the sequence from having no length when start and end coincide.
  const Ticks length = std::max<Ticks>(1, FramesToTicks(patch->wave, last - first, patch->pitchRatio / 1048576.0));
  Sequence* sequence = NewSequence(CurrentProject(), PatchDisplayName(patch));
  if (sequence == nullptr) return;
  sequence->length = length;
  const PlayerId player = MakePlayerId(kPatchKind, patch->word);
  // A MIDI note-on for middle C (60) at the highest velocity, 127. The note and the part below
  // carry the same player id, made from the patch's word.
  if (Event* note = NewEventWith(kNoteEvent, player, 0, MidiWord(0x90, 60, 127), static_cast<std::uint32_t>(length))) {
    InsertEvent(sequence, note, nullptr);
  }
  InsertSequencePart(sequence, 0, kEndless, player);
}

// The position of a switch is its only link to a value: on[i], labels[i] and the i-th member of
// PatchUpdateSwitches must keep the same order. Moving "Update Filter" in one of them alone would
// copy another value than the label says.
void UpdateDialog(PatchEditorWindow& w) {
  std::int32_t on[7] = {};
  const char* labels[7] = {"Update Output", "Update Pitch", "Update Volume", "Update Release", "Update Filter",
                           "Update Portamento", "Update Panning"};
  FramedUpdate dialog;
  for (int i = 0; i < 7; ++i) InitIntSwitchField(*AddUpdater(dialog), labels[i], &on[i]);
  RunFramedUpdate(dialog, -1, -1, "Update selected patches");
  if (dialog.resultByte != kFramedUpdateOk) return;
  const PatchUpdateSwitches switches{on[0] != 0, on[1] != 0, on[2] != 0, on[3] != 0, on[4] != 0, on[5] != 0, on[6] != 0};
  if (!switches.Any()) return;
  BriefMessage("Updated %i patches", UpdateSelectedPatches(*w.shown, switches));
}

// The field works on the patch's own bendRange, so nothing is copied back afterwards, unlike in
// InterpolationDialog, which edits a local value and stores it only on OK.
void BendRangeDialog(PatchEditorWindow& w) {
  FramedUpdate dialog;
  InitPitchField(*AddUpdater(dialog), nullptr, &w.shown->bendRange);
  dialog.style = kStyleFramed;
  RunFramedUpdate(dialog, -1, -1, "PitchBend Range");
}

void InterpolationDialog(PatchEditorWindow& w) {
  // A negative setting has no row in the list and is offered as row 0, "None". Confirming the
  // dialog without touching it therefore turns the negative setting into 0.
  std::int8_t value = w.shown->interpolation < 0 ? 0 : w.shown->interpolation;
  FramedUpdate dialog;
  InitByteListField(*AddUpdater(dialog), "Interpolation", &value, kInterpolationTexts, 3, 16, 0);
  RunFramedUpdate(dialog, -1, -1, "Interpolation Type");
  if (dialog.resultByte != kFramedUpdateOk) return;
  w.shown->interpolation = value;
  if (GlobalInterpolationType() != -1) BriefMessage("Warning : A global preference overwrites this now ...");
}

// The result of the reload is not looked at: the window has to find its patch again after a failed
// load as well, because the objects were already moved by then.
void Reload(PatchEditorWindow& w) {
  if (w.shown == nullptr || w.shown->wave == nullptr) return;
  ReloadPatchWave(w.shown->wave);
  // The object memory was compacted: every pointer the window held may have moved.
  w.shown = nullptr;
  w.FollowEdited();
  InvalidateIactor(w, true);
}

}  // namespace

void PreviewPatch(Patch* patch) {
  if (patch == nullptr) return;
  const std::int32_t voice = StartPatchPreview(patch, 1.0, 1.0);
  while (TabOrButtonHeld()) WaitForWindowInput(5);
  // After the release the voice sounds on for as long as 4096 frames take, at most 100 ms: 92 ms
  // at 44100 Hz, but 100 instead of 185 at 22050 Hz. A rate of 0 gives no wait and avoids the
  // division.
  const double rate = EngineSampleRate();
  const double bufferMs = rate > 0 ? 4096.0 * 1000.0 / rate : 0.0;
  WaitForWindowInput(static_cast<std::uint32_t>(bufferMs > 100 ? 100 : bufferMs));
  // A negative frame skips the stop, so it is sent only while the voice still reports a position.
  if (PatchPreviewFrame(voice) >= 0) StopPatchPreview(voice);
}

void SetPatchWave(Patch* patch, Wave* wave, bool reset) {
  if (patch == nullptr || patch->owner == nullptr) return;
  Project* project = patch->owner;  // unlinking forgets it
  // The hold lasts until the function returns, so it covers the unlinking, the change of wave and
  // the new link. The wave must change between UnlinkPatch and LinkPatch, so that each of them
  // meets the patch with the wave it belongs to.
  const PatchHold hold(patch);
  UnlinkPatch(patch);
  patch->wave = wave;
  LinkPatch(project, patch);
  if (reset) patch->start = patch->loopStart = patch->loopEnd = -1;
}

bool ReloadPatchWave(Wave* wave) {
  if (wave == nullptr) return false;
  if (wave->sourcePath[0] == 0) {
    ShowBriefMessage("An internal wave cannot be reloaded");
    return false;
  }
  if (EngineIsPlaying()) EngineStopPlay();
  EngineResetSampler();
  // Path and name are copied out because the wave that holds them is deleted before the file is
  // loaded again.
  char path[kWavePathSize] = {};
  char name[sizeof(wave->name)] = {};
  StrCopy(wave->sourcePath, path, static_cast<int>(sizeof(path) - 1));
  StrCopy(wave->name, name, static_cast<int>(sizeof(name) - 1));
  // The users of the wave are remembered by a flag inside each patch and not by a list of
  // pointers, which the reorganising below would make stale. The flag is also cleared on all other
  // patches, so a mark left from earlier cannot give them this wave.
  for (Patch* p = PatchList(); p != nullptr; p = p->Next()) {
    if (p->wave == wave) {
      p->flags |= kPatchHandled;
      p->wave = nullptr;
    } else {
      p->flags &= static_cast<std::uint16_t>(~kPatchHandled);
    }
  }
  WaveLocator saved[kWaveLocatorCount];
  std::memcpy(saved, wave->locators, sizeof(saved));
  DeleteWave(wave);
  ReorganiseObjects();
  // From here on only what the project's lists give again is used.
  LoadAudioFile(CurrentProject(), nullptr, nullptr, false);
  Wave* loaded = LoadAudioFile(CurrentProject(), path, name, true);
  // At this point the old wave is gone, so after a failed load the patches that used it are left
  // with none.
  if (loaded == nullptr) return false;
  std::memcpy(loaded->locators, saved, sizeof(saved));
  for (Patch* p = PatchList(); p != nullptr; p = p->Next()) {
    if ((p->flags & kPatchHandled) == 0) continue;
    p->flags &= static_cast<std::uint16_t>(~kPatchHandled);
    p->wave = loaded;
  }
  return true;
}

std::optional<std::uint32_t> PitchLoopDialog(Patch* patch) {
  if (patch == nullptr || patch->wave == nullptr) return std::nullopt;
  const Wave* wave = patch->wave;
  const std::int32_t frameCount = WaveFrameCount(wave);
  const std::int32_t start = LocatorPosition(wave, patch->start, kLocatorStart);
  const std::int32_t end = LocatorPosition(wave, patch->loopEnd, kLocatorEnd);
  // With 1000 frames, start 0 and end 999 count as the whole wave. The "Full wave" switch is then
  // left out, as it would make no difference.
  const bool whole = start <= 0 && end >= frameCount - 1;
  FetchBeatsPerBar();
  // The length offered first is one bar, for example four times kTicksPerBeat in 4/4. The beats
  // must be fetched before this line reads them.
  std::int32_t loopTicks = PositionBeatsPerBar * kTicksPerBeat;
  std::int32_t fullWave = 0;
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), "Loop length", &loopTicks, kLength);
  if (!whole) InitIntSwitchField(*AddUpdater(dialog), "Full wave", &fullWave);
  RunFramedUpdate(dialog, -1, -1, "Pitch Loop");
  if (dialog.resultByte != kFramedUpdateOk) return std::nullopt;
  // The whole wave counts all its frames, a section only the distance from start to end: with 1000
  // frames, start 100 and end 600 give 500, or 1000 with "Full wave" on.
  const std::int64_t frames = whole || fullWave != 0 ? frameCount : std::int64_t{end} - start;
  const Project* project = CurrentProject();
  return PitchLoopRatio(frames, project != nullptr ? project->tempo : 0, loopTicks, wave->sampleRate);
}

std::int32_t UpdateSelectedPatches(const Patch& source, const PatchUpdateSwitches& s) {
  std::int32_t count = 0;
  // A source without an owner has no list to walk and gives 0. The source may be selected itself;
  // it is then counted, and copying its values onto itself changes nothing.
  for (Patch* p = source.owner != nullptr ? source.owner->patches : nullptr; p != nullptr; p = p->Next()) {
    if (!p->IsSelected()) continue;
    ++count;
    if (s.output) p->output = source.output;
    if (s.pitch) p->pitchRatio = source.pitchRatio;
    if (s.volume) p->volume = source.volume;
    if (s.release) p->release = source.release;
    if (s.filter) p->filter = source.filter;
    if (s.portamento) p->portamento = source.portamento;
    if (s.pan) p->pan = source.pan;
  }
  return count;
}

void RunPatchOptions(PatchEditorWindow& w) {
  // The rows below use w.shown without testing it again, so this test is what lets them do so.
  if (w.shown == nullptr) return;
  const MenuRow rows[] = {
      {"New Patch", [&] { ShowNewPatch(w, AddPatch()); }},
      {"Duplicate Patch", [&] { ShowNewPatch(w, CopyPatch(w.shown, nullptr)); }},
      {"Rename Patch",
       [&] {
         // The name being edited is the wave's, so without a wave there is nothing to rename. The
         // list, the title bar and the window are then refreshed, as each may show the old name.
         if (w.shown->wave == nullptr) return;
         WaveNameDialog(w.shown->wave);
         if (w.list.IsOpen()) ScrollChooserToCurrent(w.list, true);
         DrawTitleBar(SoundFrame(), PatchEditorTitle());
         InvalidateIactor(w, true);
       }},
      {"Delete Patch", [&] { AskToDelete(w); }},
      {"#"},
      {"Pitch Loop", [&] { RunPitchLoop(w); }},
      {"Create Sequence", [&] { CreateSequence(w); }},
      {"Update selected patches", [&] { UpdateDialog(w); }},
      {"#"},
      {"PitchBend", [&] { BendRangeDialog(w); }},
      {"Interpolation", [&] { InterpolationDialog(w); }},
      {"#"},
      {"ReLoad Wave", [&] { Reload(w); }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

}  // namespace velto
