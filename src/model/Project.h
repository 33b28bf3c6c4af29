#pragma once
// The project as far as the object model's core needs it: the list heads and
// current objects of compositions, sequences and MFDR records, and the
// program-wide project list. The project's own settings (tempo, slot tables,
// mixing desk, undo area, keyboard map ...) join this record with their code.
#include <cstdint>
#include <type_traits>

#include "model/Event.h"
#include "model/ObjectHeader.h"
#include "model/PlayerId.h"

namespace velto {

class ObjectMemory;

struct Composition;
struct Part;
struct Sequence;
struct Mfdr;

inline constexpr int kPathSize = 256;

// A project (type code PROJ, not pooled). No owner: the path follows the header.
struct Project : Linked<Project> {
  char path[kPathSize];
  Composition* compositions;
  Composition* currentComposition;
  Sequence* sequences;
  Part* currentPart;
  Mfdr* mfdrs;
  Mfdr* currentMfdr;             // never set
  Sequence* grid;                // the grid used for snapping (may be a built-in one)
  PlayerId midiInputPlayer;
};
static_assert(std::is_trivially_copyable_v<Project>);

// An MFDR record (type code MFDR, pooled): registered and listed per project,
// created by nothing.
struct Mfdr : Linked<Mfdr> {
  Project* owner;
  Event event;
  std::int16_t low;
  std::int16_t high;
};
static_assert(std::is_trivially_copyable_v<Mfdr>);

// The first open project (program-wide list head) and the current project.
Project* ProjectList();
Project* CurrentProject();
void SetCurrentProjectPointer(Project* project);

// A new empty project at the head of the project list; null on failure.
Project* NewProjectObject();
// Frees the project with its compositions, sequences and MFDR records; the
// first other project becomes current when it was.
void DeleteProject(Project* project);

// The current composition and part of the current project (null without).
Composition* CurrentComposition();
void SetCurrentComposition(Composition* composition);
Part* CurrentPart();
// Sets the current part; with `only` it becomes the only selected part of its composition.
void SetCurrentPart(Part* part, bool only);

void RelocateProject(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckProject(const void* data);
void RelocateMfdr(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckMfdr(const void* data);

}  // namespace velto
