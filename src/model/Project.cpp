/*
 * Keeps the list of open projects and the current one in two file-level pointers; the current
 * composition and part live inside the current project, so switching projects switches them too.
 * Deleting empties a project's lists before freeing it. When the object memory moves a project,
 * the relocation callback repairs the pointers that lead to it: the current pointer, the list
 * links and the owner fields of its children.
 */
#include "model/Project.h"

#include "model/Composition.h"
#include "model/ModelHooks.h"
#include "model/ObjectTypes.h"
#include "model/Part.h"
#include "model/Sequence.h"

namespace velto {
namespace {

Project* projects = nullptr;
Project* current = nullptr;

template <class T>
void SetOwners(T* first, Project* project) {
  for (T* object = first; object != nullptr; object = object->Next()) object->owner = project;
}

}  // namespace

Project* ProjectList() { return projects; }
Project* CurrentProject() { return current; }
void SetCurrentProjectPointer(Project* project) { current = project; }

Project* NewProjectObject() {
  Project* project = NewModelObject<Project>(kProjectCode);
  if (project == nullptr) {
    Hooks().shell.reportOutOfMemory();
    return nullptr;
  }
  project->grid = Hooks().shell.builtInGrid();
  ObjectListInsert<Project>(&projects, project, nullptr, nullptr);
  return project;
}

void DeleteProject(Project* project) {
  // Must run while the project is still linked, since Next() supplies the successor of the list
  // head. With A and B listed, deleting a current A makes B current; deleting the last project
  // leaves null.
  if (project == current) {
    Project* other = projects != project ? projects : project->Next();
    SetCurrentProjectPointer(other);
  }
  // Each pass reads the head again, so the loop relies on UnlinkComposition moving it on before
  // the object is freed.
  while (Composition* composition = project->compositions) {
    ClearComposition(composition);
    UnlinkComposition(composition);
    FreeModelObject(composition);
  }
  while (Sequence* sequence = project->sequences) {
    ClearSequence(sequence);
    UnlinkSequence(sequence);
    FreeModelObject(sequence);
  }
  while (Mfdr* mfdr = project->mfdrs) {
    ObjectListRemove(&project->mfdrs, mfdr);
    FreeModelObject(mfdr);
  }
  ObjectListRemove(&projects, project);
  FreeModelObject(project);
}

Composition* CurrentComposition() { return current != nullptr ? current->currentComposition : nullptr; }

void SetCurrentComposition(Composition* composition) {
  if (current != nullptr) current->currentComposition = composition;
}

Part* CurrentPart() { return current != nullptr ? current->currentPart : nullptr; }

void SetCurrentPart(Part* part, bool only) {
  if (current == nullptr) return;
  current->currentPart = part;
  // The part has become current by now; without `only`, or without a composition, the selection
  // stays as it is.
  if (part == nullptr || part->composition == nullptr || !only) return;
  for (Part* p = part->composition->parts; p != nullptr; p = p->Next()) {
    const bool selected = p == part;
    // Only parts whose state differs are flipped and marked, so calling again with the same part
    // causes no further marks.
    if (selected != p->IsSelected()) {
      p->flags = static_cast<std::uint16_t>(p->flags ^ kSelected);
      Hooks().gui.markObjectChanged(p);
    }
  }
}

void RelocateProject(ObjectMemory&, const void* oldData, void* newData) {
  auto* project = static_cast<Project*>(newData);
  // oldData serves only as an address to compare; all contents are read from newData.
  if (current == oldData) current = project;
  RelinkMovedMember<Project>(project, &projects);
  SetOwners(project->compositions, project);
  SetOwners(project->sequences, project);
  SetOwners(project->mfdrs, project);
}

bool CheckProject(const void* data) {
  const auto* project = static_cast<const Project*>(data);
  return project->tag == kProjectCode && IsNullOrLive(project->next, kProjectCode) &&
         IsNullOrLive(project->previous, kProjectCode);
}

void RelocateMfdr(ObjectMemory&, const void*, void* newData) {
  auto* mfdr = static_cast<Mfdr*>(newData);
  // An MFDR without an owner has no list head to correct, hence the null.
  RelinkMovedMember<Mfdr>(mfdr, mfdr->owner != nullptr ? &mfdr->owner->mfdrs : nullptr);
}

bool CheckMfdr(const void* data) {
  const auto* mfdr = static_cast<const Mfdr*>(data);
  return mfdr->tag == kMfdrCode && IsNullOrLive(mfdr->next, kMfdrCode) && IsNullOrLive(mfdr->previous, kMfdrCode);
}

}  // namespace velto
