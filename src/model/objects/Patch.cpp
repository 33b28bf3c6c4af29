/*
 * Creates, copies, numbers, links and deletes the patches of a project. A patch takes a slot when
 * it is made, but joins the sorted list only through LinkPatch, which also gives it its number
 * among patches with the same base name. That name comes from the wave, so the wave should be set
 * before linking. UnlinkPatch undoes the list part and DeletePatch also clears the slot, frees the
 * record and may delete a wave that no listed patch plays any more.
 */
#include "model/objects/Patch.h"

#include "kernel/messages/Errors.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/Wave.h"

namespace velto {
namespace {


// The name a patch is sorted and numbered by.
const char* BaseName(const Patch& patch) { return patch.wave != nullptr ? patch.wave->name : "Empty Patch"; }

int ComparePatchesByNameAndNumber(const Patch* a, const Patch* b) {
  const int byName = CompareObjectNames(BaseName(*a), BaseName(*b));
  if (byName != 0) return byName;
  if (a->duplicate != b->duplicate) return a->duplicate < b->duplicate ? -1 : 1;
  return 0;
}

// A patch with a unique name gets -1. When a second one arrives, the first turns from -1 to 0 and
// the new one gets 1; a third gets 2. The patch must not be in the list yet, or it would count
// itself as a namesake.
void NumberPatchNamesake(Project& project, Patch& patch) {
  Patch* first = nullptr;
  int highest = -2;
  for (Patch* p = project.patches; p != nullptr; p = p->Next()) {
    if (CompareObjectNames(BaseName(*p), BaseName(patch)) != 0) continue;
    if (first == nullptr) first = p;
    if (p->duplicate > highest) highest = p->duplicate;
  }
  if (first == nullptr) {
    patch.duplicate = -1;
  } else if (highest == -1) {
    first->duplicate = 0;
    patch.duplicate = 1;
  } else if (highest > 0) {
    patch.duplicate = static_cast<std::int16_t>(highest + 1);
  } else {
    // Reached when the highest number is 0 or below -1. UnlinkPatch sets a sole remaining namesake
    // back to -1, so ordinary linking and unlinking do not lead here.
    ReportError(0, MakeCode("OBJX"), 2432);
    patch.duplicate = 1;
  }
}

bool PlaysWave(const Project& project, const Wave* wave) {
  for (const Patch* p = project.patches; p != nullptr; p = p->Next()) {
    if (p->wave == wave) return true;
  }
  return false;
}

}  // namespace

Patch* NewPatch(Project* project, bool link) {
  int slot = 0;
  while (slot < kPatchSlotCount && project->slots.patches[slot] != nullptr) ++slot;
  if (slot == kPatchSlotCount) {
    ShowMessage("No more patches");
    return nullptr;
  }
  Patch* patch = NewModelObject<Patch>(kPatchCode);
  if (patch == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  // InitPatch clears the whole record, header word included, so the slot number is stored after
  // it.
  InitPatch(patch);
  project->slots.patches[slot] = patch;
  patch->word = static_cast<std::uint32_t>(slot);
  if (link) LinkPatch(project, patch);
  return patch;
}

// Wipes the links and the owner as well, so it is meant for a patch that is not in a list.
void InitPatch(Patch* patch) {
  *patch = Patch{};
  patch->tag = kPatchCode;
  patch->duplicate = -1;
  patch->start = -1;
  patch->loopStart = -1;
  patch->loopEnd = -1;
  patch->pitchRatio = kUnitPitch;
  patch->lastIncrement = kUnitPitch;
  patch->bendRange = kDefaultBendRange;
  patch->bendFactor = 1.0f;
  patch->volume = 90;
  patch->interpolation = 1;
  patch->release = 25;
  patch->filter = 127;
}

// Without a target, a new patch is made in the source's project, or in the current one if the
// source has no owner. A given target keeps its links, slot, owner and number. Null comes back if
// there is no project or no patch could be made.
Patch* CopyPatch(const Patch* source, Patch* target) {
  const bool made = target == nullptr;
  if (made) {
    Project* project = source->owner != nullptr ? source->owner : CurrentProject();
    if (project == nullptr) return nullptr;
    target = NewPatch(project, false);
    if (target == nullptr) return nullptr;
  }
  target->flags = source->flags;
  target->copiedValue = source->copiedValue;
  target->wave = source->wave;
  target->start = source->start;
  target->loopStart = source->loopStart;
  target->loopEnd = source->loopEnd;
  target->pitchRatio = source->pitchRatio;
  target->bendRange = source->bendRange;
  target->output = source->output;
  target->volume = source->volume;
  target->pan = source->pan;
  target->interpolation = source->interpolation;
  target->storedValue = source->storedValue;
  target->release = source->release;
  target->portamento = source->portamento;
  target->filter = source->filter;
  // The new patch is linked only now because its number and place depend on the wave just copied;
  // earlier it would have been filed under "Empty Patch".
  if (made) {
    Project* project = source->owner != nullptr ? source->owner : CurrentProject();
    LinkPatch(project, target);
  }
  return target;
}

void LinkPatch(Project* project, Patch* patch) {
  // The number comes before the insertion, as it is part of the sort key.
  NumberPatchNamesake(*project, *patch);
  ObjectListInsert<Patch>(&project->patches, patch, nullptr, ComparePatchesByNameAndNumber);
  patch->owner = project;
  NotifyObjectChange(project, kInsertNotice, kPatchCode, patch);
}

void UnlinkPatch(Patch* patch) {
  Project* project = patch->owner;
  if (project == nullptr) return;
  ObjectListRemove(&project->patches, patch);
  Patch* namesake = nullptr;
  int count = 0;
  for (Patch* p = project->patches; p != nullptr; p = p->Next()) {
    if (CompareObjectNames(BaseName(*p), BaseName(*patch)) != 0) continue;
    namesake = p;
    ++count;
  }
  // Counted after the removal: if 0 and 1 were the only namesakes, the one left returns to -1 and
  // shows no number. With more left the numbers stay, gaps included.
  if (count == 1) namesake->duplicate = -1;
  // Sent while the owner is still set, so a receiver can reach the project through the patch.
  NotifyObjectChange(project, kDeleteNotice, kPatchCode, patch);
  patch->owner = nullptr;
}

// Numbers are shown one higher than stored: 0 gives "(1)" and 998 gives "(999)", while anything
// above becomes "(***)".
const char* PatchDisplayName(const Patch* patch) {
  static char text[kFormatCapacity];
  if (patch->duplicate == -1) {
    Format("%s", text, BaseName(*patch));
  } else if (patch->duplicate > 998) {
    Format("%s(***)", text, BaseName(*patch));
  } else {
    Format("%s(%i)", text, BaseName(*patch), patch->duplicate + 1);
  }
  return text;
}

void DeletePatch(Patch* patch, int ask) {
  Project* project = patch->owner;
  // Editing moves to the first other patch in the list, or to none if this was the last one.
  if (project != nullptr && project->editedPatch == patch) {
    Patch* first = project->patches;
    project->editedPatch = first != patch ? first : (first != nullptr ? first->Next() : nullptr);
  }
  // Fetched before the patch is freed, since the wave may have to be deleted afterwards.
  Wave* wave = patch->wave;
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  shell.holdPatch(patch, true);
  UnlinkPatch(patch);
  if (project != nullptr && patch->word < kPatchSlotCount && project->slots.patches[patch->word] == patch) {
    project->slots.patches[patch->word] = nullptr;
  }
  FreeModelObject(patch);
  // The patch has already left the list, so PlaysWave finds only other users of the wave.
  if (ask == 0 || wave == nullptr || project == nullptr || PlaysWave(*project, wave)) return;
  if (ask == kAskAboutWave) {
    char text[kFormatCapacity];
    Format("Delete also wave %s", text, wave->name);
    // Any answer other than the first choice keeps the wave.
    if (AskQuestion(text, {"Yes", "No"}) != 0) return;
  }
  DeleteWave(wave);
}

Patch* AddPatch() {
  Project* project = CurrentProject();
  return project != nullptr ? NewPatch(project, true) : nullptr;
}

// Counts from 0 in list order; a negative number or one past the end gives null.
Patch* NthPatch(int n) {
  Patch* patch = PatchList();
  for (int k = 0; patch != nullptr && k < n; ++k) patch = patch->Next();
  return n >= 0 ? patch : nullptr;
}

void RelocatePatch(ObjectMemory&, const void* oldData, void* newData) {
  auto* patch = static_cast<Patch*>(newData);
  Project* project = patch->owner;
  RelinkMovedMember<Patch>(patch, project != nullptr ? &project->patches : nullptr);
  // An unlinked patch still holds its slot, so every project is asked.
  for (Project* p = ProjectList(); p != nullptr; p = p->Next()) {
    // The slot is compared with the old address because the same slot number in another project
    // can belong to a different patch.
    if (patch->word < kPatchSlotCount && p->slots.patches[patch->word] == oldData) p->slots.patches[patch->word] = patch;
    if (p->editedPatch == oldData) p->editedPatch = patch;
  }
}

bool CheckPatch(const void* data) {
  const auto* patch = static_cast<const Patch*>(data);
  return patch->tag == kPatchCode && IsNullOrLive(patch->next, kPatchCode) &&
         IsNullOrLive(patch->previous, kPatchCode) && IsNullOrLive(patch->wave, kWaveCode);
}

}  // namespace velto
