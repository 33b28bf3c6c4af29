/*
 * Reads and sets the current objects of the current project and lets sound and MIDI input follow
 * them. Making a part, patch or program current leads to SetFocusPlayer, which, as two settings
 * ask, makes the player's sound current and hands the player to SetMidiInputPlayer.
 * MidiInputToFocus goes to the latter directly. The out-of-memory report stands apart: it needs no
 * project and keeps its own throttle state.
 */
#include "model/objects/CurrentObjects.h"

#include "kernel/base/OsClock.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/MidiWords.h"
#include "model/objects/ModelSeams.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/SoundObjectSeams.h"

namespace velto {
namespace {

// Takes a pointer to a Project member, so that one check for a missing project serves the plain
// getters below.
template <class T>
T* Field(T* Project::*field) {
  const Project* project = CurrentProject();
  return project != nullptr ? project->*field : nullptr;
}

PlayerId PatchPlayerId(const Patch* patch) { return MakePlayerId(kPatchKind, patch->word); }
PlayerId ProgramPlayerId(const Program* program) { return MakePlayerId(kProgramKind, program->word); }

// The player the current part plays through: its own unless that is the
// own player of its events, then that of the first event that names one.
// False when there is none.
bool CurrentPartPlayer(PlayerId* player) {
  const Part* part = CurrentPart();
  if (part == nullptr) return false;
  *player = PartPlayer(part);
  if (*player != OwnPlayerId) return true;
  if (part->sequence == nullptr) return false;
  // The first event in list order that can name a player decides. Tempo and track mute events have
  // no player field and are passed over.
  for (const Event* event = part->sequence->events; event != nullptr; event = event->Next()) {
    if (EventHasPlayer(event)) {
      *player = event->player;
      return true;
    }
  }
  return false;
}

// `shown` tells a first report from one made at tick 0, so the first is not held back.
struct OutOfMemoryThrottle {
  bool shown = false;
  std::uint32_t last = 0;
};
OutOfMemoryThrottle& Throttle() {
  static OutOfMemoryThrottle throttle;
  return throttle;
}

}  // namespace

Composition* CompositionList() { return Field(&Project::compositions); }
// The engine switches the playing composition on its own thread (a queued
// switch lands at a play-snap boundary), so the field is read and written
// as an atomic word.
Composition* CurrentComposition() {
  Project* project = CurrentProject();
  return project != nullptr ? LoadCurrentComposition(*project) : nullptr;
}
void SetCurrentComposition(Composition* composition) {
  if (Project* project = CurrentProject()) StoreCurrentComposition(*project, composition);
}
Sequence* SequenceList() { return Field(&Project::sequences); }
Part* CurrentPart() { return Field(&Project::currentPart); }

void SetCurrentPart(Part* part, bool only) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  project->currentPart = part;
  // Clearing the current part ends here: selection and focus player stay as they were.
  if (part == nullptr) return;
  if (part->composition != nullptr && only) {
    for (Part* p = part->composition->parts; p != nullptr; p = p->Next()) {
      const bool selected = p == part;
      // Only parts in the wrong state are flipped and marked as changed, which is why an
      // exclusive-or is enough to set the bit right.
      if (selected != p->IsSelected()) {
        p->flags = static_cast<std::uint16_t>(p->flags ^ kSelected);
        TheModelSeams().gui.markObjectChanged(p);
      }
    }
  }
  FocusCurrentPartPlayer();
}

Patch* PatchList() { return Field(&Project::patches); }
Patch* EditedPatch() { return Field(&Project::editedPatch); }
void SetEditedPatch(Patch* patch) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  project->editedPatch = patch;
  // Closing the patch with null leaves the focus player alone.
  if (patch != nullptr) SetFocusPlayer(PatchPlayerId(patch), false);
}

Program* ProgramList() { return Field(&Project::programs); }
Program* EditedProgram() { return Field(&Project::editedProgram); }
void SetEditedProgram(Program* program) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  project->editedProgram = program;
  if (program != nullptr) SetFocusPlayer(ProgramPlayerId(program), false);
}

Wave* WaveList() { return Field(&Project::waves); }
AudioPlugIn* PlugInList() { return Field(&Project::plugIns); }

const char* CurrentMidiPlayerName() {
  const Project* project = CurrentProject();
  if (project == nullptr) return nullptr;
  const MidiPlayer* player = MidiPlayerAt(project->currentMidiPlayer & 0x7F);
  // Null also when the masked index finds no player, so callers need a single check.
  return player != nullptr && player->name[0] != '\0' ? player->name : nullptr;
}

std::int32_t SetCurrentMidiPlayer(const MidiPlayer* player) {
  const std::int32_t index = MidiPlayerIndex(player);
  // A negative index is returned but not stored, so the project keeps its former player.
  if (Project* project = CurrentProject(); project != nullptr && index >= 0) project->currentMidiPlayer = index;
  return index;
}

PlayerId MidiInputPlayer(bool real) {
  const Project* project = CurrentProject();
  if (project == nullptr) return NoPlayerId;
  const PlayerId player = project->midiInputPlayer;
  return real && player == KeyMapPlayerId ? NoPlayerId : player;
}

void SetMidiInputPlayer(PlayerId player) {
  Project* project = CurrentProject();
  // Setting the same player again returns here, so sounding notes are not cut off.
  if (project == nullptr || player == project->midiInputPlayer) return;
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  const PlayerId old = project->midiInputPlayer;
  // Done before the switch, while the old player is still known: its notes would otherwise hang if
  // their releases reach the new one. The bend bytes 0 and 64 make 64 * 128 + 0 = 8192, the centre
  // of the 14-bit range.
  if (ResetOnPlayerChange != 0) {
    shell.sendAllNotesOff(old);
    shell.dispatchUserEvent(kPitchBendEvent, old, PackMidiWord(0xE0, 0, 64, 0), 0);
  }
  project->midiInputPlayer = player;
  shell.installMidiInputHook();
}

void SetFocusPlayer(PlayerId player, bool /*flag*/) {
  if (CurrentProject() == nullptr) return;
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  // The two settings act independently, so neither, one or both steps may happen.
  if (SoundFrameFollowsFocusPlayer != 0) shell.makeSoundCurrent(player, !shell.layoutIsMini());
  if (MidinPlayerFollowsFocusPlayer != 0) SetMidiInputPlayer(player);
}

void FocusCurrentPartPlayer() {
  PlayerId player = NoPlayerId;
  // Without a player to be found, the focus stays where it is.
  if (CurrentPartPlayer(&player)) SetFocusPlayer(player, false);
}

void MidiInputToFocus() {
  if (CurrentProject() == nullptr) return;
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  if (shell.focusInSoundFrame()) {
    const FourCC editor = shell.soundFrameEditor();
    const Patch* patch = EditedPatch();
    const Program* program = EditedProgram();
    // Patch and wave editors both lead to the edited patch. If the focused editor has no edited
    // object, control falls through to the current part's player.
    if ((editor == kPatchEditorCode || editor == kWaveLaboCode) && patch != nullptr) {
      SetMidiInputPlayer(PatchPlayerId(patch));
      return;
    }
    if (editor == kProgramEditorCode && program != nullptr) {
      SetMidiInputPlayer(ProgramPlayerId(program));
      return;
    }
  }
  PlayerId player = NoPlayerId;
  if (CurrentPartPlayer(&player)) SetMidiInputPlayer(player);
}

void ReportOutOfMemory() {
  OutOfMemoryThrottle& throttle = Throttle();
  // A dropped call does not move `last`, so steady failures still show up regularly: of calls at
  // ticks 0, 400 and 1000, the first and third are shown.
  if (throttle.shown && TicksBetween(throttle.last, TickCount()) < 1000) return;
  CommonMessage(kOutOfMemoryMessage);
  throttle.shown = true;
  throttle.last = TickCount();
}

void ResetOutOfMemoryThrottle() { Throttle() = OutOfMemoryThrottle{}; }

}  // namespace velto
