// The Add-A-Sound command and its four ways of getting sound files into
// the project.
#include "sound/addasound/AddASound.h"

#include <cstring>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "files/audio/SoundFiles.h"
#include "kernel/files/FileTypes.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/base/Watchdog.h"
#include "kernel/text/Text.h"
#include "gui/objects/Iactor.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "shell/UnderConstruction.h"
#include "shell/UserFunctions.h"
#include "sound/patch/PatchFromFile.h"
#include "sound/program/ProgramEditor.h"
#include "sound/program/ProgramRanges.h"

namespace velto {
namespace {

constexpr const char* kTitle = "Add-A-Sound";
constexpr std::int32_t kChosenFilesBuffer = 4096;
// The path buffers below hold 256 characters, the last for the terminating zero.
constexpr std::int32_t kLongestPath = 255;

// Program files are read as programs; patch files of their own have no
// reader, so they are not offered.
constexpr FileTypeCode kProgramFileType = MakeCode("VPG");
constexpr FileTypeCode kAif = MakeCode("AIF"), kWav = MakeCode("WAV"), kMp3 = MakeCode("MP3"), kRex = MakeCode("REX");

PlayerId PatchSound(const Patch& patch) { return MakePlayerId(kPatchKind, patch.word); }

// The new patch is the one the sound editors show and the only selected one.
void MakeOnlyEditedPatch(Patch* patch) {
  // The flag is set after the deselection, which would otherwise clear it again.
  SetEditedPatch(patch);
  DeselectAllPatches();
  patch->flags |= kSelected;
}

// A file chosen in the sound-file chooser made a patch; null when nothing
// was chosen or it did not load.
Patch* ChooseOneSound() {
  char path[256] = {};
  if (ChooseFileToLoad(&TheSoundFileChooser(), kTitle, path, {kAif, kWav, kMp3, kRex}) == 0) return nullptr;
  Patch* patch = NewPatchFromWaveFile(path);
  if (patch != nullptr) MakeOnlyEditedPatch(patch);
  return patch;
}

// "New Program": its name, the first key and whether a part is made. False
// when cancelled.
bool AskNewProgram(char (&name)[16]) {
  // A reference to the kept values: the fields edit the first key and the part switch in place, so
  // the next dialog starts from them. The name is not kept; it starts empty or random each time.
  NewProgramValues& values = TheNewProgramValues();
  name[0] = 0;
  if (AutoCreateNames != 0) RandomName(name, 15);
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Name ", name, 15);
  InitMidiData1Field(*AddUpdater(dialog), "First key", &values.firstKey, 0);
  InitByteSwitchField(*AddUpdater(dialog), "Create new Part", &values.createPart);
  dialog.style = kStyleFramed;
  RunFramedUpdate(dialog, -1, -1, "New Program");
  return dialog.resultByte == kFramedUpdateOk;
}

// The sounds are added while the Sound Frame keeps showing the new program.
std::int32_t AddSoundsKeepingTheProgram(Program* program) {
  // The setting is put back to what it was, not simply switched on, so a way out added between
  // here and the end must restore it too.
  const std::int32_t follows = SoundFrameFollowsFocusPlayer;
  SoundFrameFollowsFocusPlayer = 0;
  // The program becomes the edited one before its editor is run, so that the editor opens on it.
  SetEditedProgram(program);
  RunUserFunc(kProgramEditorCode);
  const std::int32_t made = JustAddSounds();
  SoundFrameFollowsFocusPlayer = follows;
  return made;
}

}  // namespace

AddASoundState& TheAddASoundState() {
  static AddASoundState state;
  return state;
}

void ForgetAddASoundChoices() { TheAddASoundState().newProgram = {}; }

Patch* AddASound(bool offerPart) {
  Patch* patch = ChooseOneSound();
  if (patch == nullptr) return nullptr;
  // Answer 0 is Yes; any other keeps the patch without a part. When offerPart is false nothing is
  // asked and the part is made at once.
  if (offerPart && Question({"Yes", kCancel}, "Also create a Part for it ?") != 0) return patch;
  if (Sequence* sequence = NewPartForPatch(patch)) PlaceAtSongPosition(sequence, PatchSound(*patch));
  return patch;
}

std::int32_t AddSoundFiles(const char* folder, std::span<const std::string> names) {
  // Selection starts empty and grows with each new patch, since AddSoundsIntoNewProgram afterwards
  // takes its sounds from the selected patches.
  DeselectAllPatches();
  std::int32_t made = 0;
  for (const std::string& name : names) {
    if (!FitsJoinedPath(folder, name.c_str())) {
      // A path cut at 255 characters would name another file.
      Message("Not added (its path is longer than %i characters) : '%s'", kLongestPath, name.c_str());
      continue;
    }
    char path[256];
    JoinPath(folder, name.c_str(), path);
    if (FileTypeOfPath(path) == kProgramFileType) {
      LoadProgramFile(path);
      // Program files are not counted, so the result can be 0 although something was loaded.
      continue;
    }
    if (Patch* patch = NewPatchFromWaveFile(path)) {
      // Each new patch replaces the one before as the edited one, while the selected flags add up.
      SetEditedPatch(patch);
      patch->flags |= kSelected;
      ++made;
    }
  }
  return made;
}

std::int32_t JustAddSounds() {
  const WatchdogBracket paused;  // the chooser's wait is no hang
  // Deselected before the chooser opens, so a cancelled choice leaves no patch selected. Otherwise
  // AddSoundsIntoNewProgram would put patches selected earlier into its new program.
  DeselectAllPatches();
  const ChosenFiles chosen = ChooseSeveralFiles(&TheSoundFileChooser(), kTitle, kChosenFilesBuffer,
                                                {kProgramFileType, kAif, kWav, kMp3, kRex});
  if (chosen.names.empty()) return 0;
  return AddSoundFiles(chosen.folder.c_str(), chosen.names);
}

void AddSoundsIntoNewProgram() {
  Project* project = CurrentProject();
  char name[16] = {};
  // Cancelling the dialog ends the command before anything is made. From here on the program
  // stays, even if no files are chosen afterwards.
  if (project == nullptr || !AskNewProgram(name)) return;
  Program* program = NewProgram(project, name);
  if (program == nullptr) return;
  const NewProgramValues& values = TheNewProgramValues();
  ProgramCurrentKey() = values.firstKey;
  AddSoundsKeepingTheProgram(program);
  // Relies on the selection the call before has just left, so nothing that changes it may come
  // between the two.
  AssignSoundsFromKey(*program, values.firstKey, SelectedPatchSounds());
  // The editor was opened while the program was still without these sounds, so it has to be drawn
  // again.
  InvalidateIactor(TheProgramEditor(), true);
  if (values.createPart == 0) return;
  Sequence* sequence = NewSequence(project, program->name);
  if (sequence == nullptr) return;
  const Composition* composition = CurrentComposition();
  // The sequence gets one bar, for instance three beats' worth of ticks when beatsPerBar is 3, and
  // four beats without a composition. PlaceAtSongPosition then snaps the part's end up and writes
  // the resulting length back.
  const std::int32_t beats = composition != nullptr ? composition->beatsPerBar : 4;
  sequence->length = beats * kTicksPerBeat;
  PlaceAtSongPosition(sequence, MakePlayerId(kProgramKind, program->word));
}

namespace {
// Returned by reference, so SetLoopSlicer can assign through it.
LoopSlicer& Slicer() { return TheAddASoundState().slicer; }
}  // namespace

void SetLoopSlicer(LoopSlicer slice) { Slicer() = slice; }

void AddALoop() {
  Patch* patch = ChooseOneSound();
  if (patch == nullptr) return;
  // The patch has been made by now and stays in the project, whether or not a slicer is installed.
  if (Slicer() == nullptr) {
    ShowUnderConstruction();
    return;
  }
  Slicer()(patch);
}

void DoAddASound() {
  const MenuRow rows[] = {
      {"Add-A-Sound & create Part", [] { AddASound(true); }},
      {"Add-A-Loop & create Part", [] { AddALoop(); }},
      {"#"},
      {"Add some sound(s) into new Program", [] { AddSoundsIntoNewProgram(); }},
      {"Just add some sound(s)", [] { JustAddSounds(); }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

void InstallAddASoundActions() {
  // Both codes open the same pop-up list, so the code passed to the action is ignored.
  SetUserFuncAction(kAddASoundSoundCode, [](FourCC) { DoAddASound(); });
  SetUserFuncAction(kAddASoundToolsCode, [](FourCC) { DoAddASound(); });
}

}  // namespace velto
