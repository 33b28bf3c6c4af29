// The pools of patches, programs and waves.
#include "controls/pools/ObjectPools.h"
#include "controls/pools/PoolWindow.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"

namespace velto {
namespace {

// Adds a row per member of the current project's list, with the kind's icon.
template <class T>
void FillList(PoolDialog& window, T* Project::*list, const char* (*name)(const T&), std::int32_t icon) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  // The member pointer picks which of the project's lists is walked, so programs and waves share
  // this loop. Rows appear in list order.
  for (T* object = project->*list; object != nullptr; object = object->Next()) {
    AddPoolRow(window, object, name(*object), icon);
  }
}

// Asks the question with the name; true on Yes.
bool SureToDelete(const char* format, const char* name) {
  // The format must hold exactly one %s, which takes the name.
  Question_yn(format, name);
  return AnswerKey() == kYesKey;
}

const char* PatchName(const Patch& patch) { return PatchDisplayName(&patch); }
const char* ProgramName(const Program& program) { return program.name; }
const char* WaveName(const Wave& wave) { return wave.name; }

// A patch that plays a wave has a speaker, which plays it.
void FillPatches(PoolDialog& window) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  for (Patch* patch = project->patches; patch != nullptr; patch = patch->Next()) {
    // Patches without a wave go through the same call, because a pool must give every row the
    // speaker column or none. The last argument only decides whether a speaker shows in it.
    AddPoolRowWithSpeaker(window, patch, PatchName(*patch), kIconPatchPlayer, patch->wave != nullptr);
  }
}
void PreviewPatch(ObjectHeader* object) {
  const auto* patch = static_cast<Patch*>(object);
  // The same condition that gives a row its speaker is tested again, so a patch without a wave
  // plays nothing. The player is addressed by the patch kind together with the patch's word.
  if (patch->wave != nullptr) PreviewPlayer(MakePlayerId(kPatchKind, patch->word));
}
void FillPrograms(PoolDialog& window) { FillList<Program>(window, &Project::programs, ProgramName, kIconMultiPlayer); }
void FillWaves(PoolDialog& window) { FillList<Wave>(window, &Project::waves, WaveName, kIconWaveFile); }

ObjectHeader* MakePatch() { return AddPatch(); }
void AskToDeletePatch(ObjectHeader* object) {
  auto* patch = static_cast<Patch*>(object);
  if (SureToDelete("Sure to delete patch '%s'", PatchDisplayName(patch))) DeletePatch(patch, '?');
}
// A patch is named by its wave; an empty patch has no name to give.
void RenamePatch(ObjectHeader* object) {
  // The dialog gets the wave itself, just as in RenameWave, so a name given here is the wave's
  // name in the wave pool too.
  if (Wave* wave = static_cast<Patch*>(object)->wave) WaveNameDialog(wave);
}

ObjectHeader* MakeProgram() { return NewProgramDialog(); }
void AskToDeleteProgram(ObjectHeader* object) {
  auto* program = static_cast<Program*>(object);
  if (SureToDelete("Sure to delete program '%s'", program->name)) DeleteProgram(program);
}
void RenameProgram(ObjectHeader* object) { ProgramNameDialog(static_cast<Program*>(object)); }

// Waves come from sound files only.
ObjectHeader* NoNewWave() {
  ShowBriefMessage("Please use 'Add-A-Sound'");
  // Null tells the window that nothing was made, so no object is chosen.
  return nullptr;
}
void AskToDeleteWave(ObjectHeader* object) {
  auto* wave = static_cast<Wave*>(object);
  if (SureToDelete("Sure to delete wave '%s'", wave->name)) DeleteWave(wave);
}
void RenameWave(ObjectHeader* object) { WaveNameDialog(static_cast<Wave*>(object)); }

// The entries are positional: make, remove, rename, extra, preview. Only patches have a preview,
// since only their rows are added with a speaker; no pool here has extra buttons.
constexpr PoolActions kPatchActions{MakePatch, AskToDeletePatch, RenamePatch, nullptr, PreviewPatch};
constexpr PoolActions kProgramActions{MakeProgram, AskToDeleteProgram, RenameProgram, nullptr, nullptr};
constexpr PoolActions kWaveActions{NoNewWave, AskToDeleteWave, RenameWave, nullptr, nullptr};

}  // namespace

Patch* OpenPatchPool(Patch* current, bool tickColumn) {
  // The cast is unchecked and relies on the rows coming from FillPatches and new objects from
  // MakePatch, which both supply patches only. The program and wave pools depend on the same
  // pairing.
  return static_cast<Patch*>(PoolWindow("Patch", current, FillPatches, tickColumn, kPatchActions));
}

Program* OpenProgramPool(Program* current, bool tickColumn) {
  return static_cast<Program*>(PoolWindow("Program", current, FillPrograms, tickColumn, kProgramActions));
}

Wave* OpenWavePool(Wave* current, bool tickColumn) {
  return static_cast<Wave*>(PoolWindow("Wave", current, FillWaves, tickColumn, kWaveActions));
}

}  // namespace velto
