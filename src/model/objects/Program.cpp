/*
 * Creates, copies, sorts, lays out and deletes programs, and answers which destinations and keys a
 * played key reaches. A program is held in two places: a numbered slot of its project, kept in its
 * header word, and the project's name-sorted list, joined by LinkProgram and left by
 * UnlinkProgram. Owner is set only while it is in the list. Layout, mute and solo functions write
 * the zone records that ProgramLayersForKey later reads.
 */
#include "model/objects/Program.h"

#include <algorithm>
#include <cmath>

#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/base/NoteName.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"

namespace velto {
namespace {

int CompareProgramsByName(const Program* a, const Program* b) { return CompareObjectNames(a->name, b->name); }

// Spreads 128 over the gaps between count points, rounded to nearest: 3 gives 64, and 4 gives
// 42.67, stored as 43. One point has no gap, so 128 is returned without dividing by zero.
std::uint8_t SplitStep(int count) {
  return count > 1 ? static_cast<std::uint8_t>(std::floor(128.0 / (count - 1) + 0.5)) : 128;
}

// Skips the zone by address, so it must be an element of this program's own table. All 128 records
// are visited, including those the layout does not use.
template <class Change>
void ForOtherZones(Program* program, const ProgramZone* zone, Change change) {
  for (ProgramZone& other : program->zones) {
    if (&other != zone) change(other);
  }
}

void Lower(std::int8_t& count) {
  if (count > 0) --count;
}

}  // namespace

// Takes the lowest free slot. Without a name the program holds its slot but has no owner and is in
// no list; the caller must name it and call LinkProgram, as CopyProgram does.
Program* NewProgram(Project* project, const char* name) {
  int slot = 0;
  while (slot < kProgramSlotCount && project->slots.programs[slot] != nullptr) ++slot;
  if (slot == kProgramSlotCount) {
    ShowMessage("No more programs");
    return nullptr;
  }
  Program* program = NewModelObject<Program>(kProgramCode);
  if (program == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  // Must come before the word is set, because it overwrites the whole object.
  InitProgram(program);
  project->slots.programs[slot] = program;
  program->word = static_cast<std::uint32_t>(slot);
  if (name != nullptr) {
    SetObjectName(program->name, name);
    LinkProgram(project, program);
  }
  return program;
}

// Clears the header's list links and the owner as well, so it must not run on a linked program.
void InitProgram(Program* program) {
  *program = Program{};
  program->tag = kProgramCode;
  program->zoneCount = 128;
  program->zoneWidth = 1;
  program->firstSplitCount = 1;
  program->firstSplitStep = 128;
  program->secondSplitCount = 1;
  program->secondSplitStep = 128;
  program->layers = 1;
  program->morphX = 20;
  program->morphY = 21;
  for (ProgramZone& zone : program->zones) {
    // A zeroed destination would mean MIDI player 0, so "none" has to be written explicitly.
    zone.destination = NoPlayerId;
    zone.baseKey = 64;
  }
}

// Fills the given target, or a new program when target is null. Slot, owner and list links are not
// copied, so an existing target keeps its own. Returns null if no project can be found or no
// program can be made.
Program* CopyProgram(const Program* source, Program* target) {
  const bool made = target == nullptr;
  Project* project = source->owner != nullptr ? source->owner : CurrentProject();
  if (made) {
    if (project == nullptr) return nullptr;
    target = NewProgram(project, nullptr);
    if (target == nullptr) return nullptr;
  }
  std::copy(std::begin(source->name), std::end(source->name), target->name);
  target->zoneCount = source->zoneCount;
  target->zoneWidth = source->zoneWidth;
  target->firstSplitCount = source->firstSplitCount;
  target->firstSplitStep = source->firstSplitStep;
  target->secondSplitCount = source->secondSplitCount;
  target->secondSplitStep = source->secondSplitStep;
  target->layers = source->layers;
  target->splitMode = source->splitMode;
  target->morphX = source->morphX;
  target->morphXSpare = source->morphXSpare;
  target->morphY = source->morphY;
  target->morphYSpare = source->morphYSpare;
  std::copy(std::begin(source->zones), std::end(source->zones), target->zones);
  // Linking waits until the name is in place, because the list is sorted by it.
  if (made) LinkProgram(project, target);
  return target;
}

void LinkProgram(Project* project, Program* program) {
  FixObjectName(program->name);
  ObjectListInsert<Program>(&project->programs, program, nullptr, CompareProgramsByName);
  program->owner = project;
}

void UnlinkProgram(Program* program) {
  Project* project = program->owner;
  // No owner means not in a list, so a second call does nothing. The slot stays occupied either
  // way.
  if (project == nullptr) return;
  ObjectListRemove(&project->programs, program);
  program->owner = nullptr;
}

void DeleteProgram(Program* program) {
  Project* project = program->owner;
  if (project != nullptr && project->editedProgram == program) {
    Program* first = project->programs;
    // Picks the first other program, or null if this was the last. This must precede unlinking,
    // which clears the owner and takes the program out of the list.
    project->editedProgram = first != program ? first : (first != nullptr ? first->Next() : nullptr);
  }
  UnlinkProgram(program);
  // Every project is searched because an unlinked program has no owner but may still hold a slot.
  // The pointer comparison spares another project's program with the same slot number.
  for (Project* p = ProjectList(); p != nullptr; p = p->Next()) {
    if (program->word < kProgramSlotCount && p->slots.programs[program->word] == program) {
      p->slots.programs[program->word] = nullptr;
    }
  }
  FreeModelObject(program);
}

// Counts from 0 in list order; a negative n or one past the end gives null.
Program* NthProgram(int n) {
  Program* program = ProgramList();
  for (int k = 0; program != nullptr && k < n; ++k) program = program->Next();
  return n >= 0 ? program : nullptr;
}

void RenameProgram(Program* program, const char* name) {
  // Saved first because UnlinkProgram clears it. A program that was not linked is only renamed.
  Project* project = program->owner;
  UnlinkProgram(program);
  SetObjectName(program->name, name);
  if (project != nullptr) LinkProgram(project, program);
}

void LayoutProgramZones(Program* program, int zoneCount, int firstSplits, int secondSplits, int layers) {
  program->zoneCount = static_cast<std::uint8_t>(zoneCount);
  program->firstSplitCount = static_cast<std::uint8_t>(firstSplits);
  program->secondSplitCount = static_cast<std::uint8_t>(secondSplits);
  program->layers = static_cast<std::uint8_t>(layers);
  for (ProgramZone& zone : program->zones) {
    zone.label[0] = '\0';
    zone.destination = NoPlayerId;
    zone.baseKey = static_cast<std::int8_t>(zoneCount == 128 ? 64 : 0);
    zone.defaultLength = 0;
  }
  // Whole keys per zone: 12 zones give 128 / 12 = 10. A count of 0 makes one zone width of 128
  // instead of dividing by zero.
  program->zoneWidth = static_cast<std::uint8_t>(zoneCount > 0 ? std::min(128 / zoneCount, 128) : 128);
  program->firstSplitStep = SplitStep(firstSplits);
  program->secondSplitStep = SplitStep(secondSplits);
  // The second split counts only together with the first: 1 and 3 splits give mode 0, 2 and 3 give
  // mode 2.
  program->splitMode = firstSplits > 1 ? (secondSplits > 1 ? 2 : 1) : 0;
}

void NameProgramZone(Program* program, ProgramZone* zone) {
  (void)program;
  if (zone->destination == NoPlayerId) {
    zone->label[0] = '\0';
    return;
  }
  char name[kFormatCapacity];
  // With context 0, OwnPlayerId reads "Object's Player".
  PlayerName(program->owner, zone->destination, name, 0);
  ShortenText(name, 10);
  char note[kFormatCapacity];
  NoteName(zone->baseKey, note);
  char label[kFormatCapacity];
  Format("%s-%s", label, name, note);
  SetObjectName(zone->label, label);
}

void SetZoneMute(Program*, ProgramZone* zone, bool on) {
  if (on) {
    // Does nothing when the count is already above zero, for instance because another zone's solo
    // raised it.
    if (zone->muteCount <= 0) ++zone->muteCount;
  } else {
    Lower(zone->muteCount);
  }
}

// A solo adds one to the mute count of all other zones, and ending it takes that one back. With A
// and B soloed, each has mute count 1 and the rest have 2, yet both sound because solo outranks
// mute. The early returns keep repeated calls from counting twice.
void SetZoneSolo(Program* program, ProgramZone* zone, bool on) {
  if (on) {
    if (zone->soloCount > 0) return;
    ++zone->soloCount;
    ForOtherZones(program, zone, [](ProgramZone& other) {
      if (other.muteCount < INT8_MAX) ++other.muteCount;
    });
    return;
  }
  if (zone->soloCount <= 0) return;
  --zone->soloCount;
  ForOtherZones(program, zone, [](ProgramZone& other) { Lower(other.muteCount); });
}

// Zones of 16 keys with 2 layers send key 37 to records 4 and 5, offset 5 in the zone; a base key
// of 36 then plays 41. Programs with splits give 0. Destinations may be NoPlayerId.
int ProgramLayersForKey(const Program* program, int key, PlayerId* destinations, int* keys) {
  if (program->splitMode != 0) return 0;
  // A layout read from outside may hold a zero width or more layers than
  // records: nothing beyond the 128 records is read.
  const int width = program->zoneWidth;
  if (width == 0 || key < 0 || key > 127) return 0;
  const int layers = program->layers;
  const int first = key / width * layers;
  if (first >= kZoneRecordCount) return 0;
  if (program->zoneCount == 128) {
    const ProgramZone& zone = program->zones[first];
    // The first layer's counts decide for all layers of the key.
    if (zone.soloCount <= 0 && zone.muteCount != 0) return 0;
  }
  // With width 1 and 3 layers, key 42 starts at record 126, so only two layers are filled.
  const int filled = std::min(layers, kZoneRecordCount - first);
  for (int l = 0; l < filled; ++l) {
    const ProgramZone& zone = program->zones[first + l];
    destinations[l] = zone.destination;
    // Base key 120 plus offset 10 would be 130 and is held at 127.
    keys[l] = std::clamp(zone.baseKey + key % width, 0, 127);
  }
  return filled;
}

// Runs after the program has moved: oldData serves only as an address to compare. List neighbours,
// slot tables and edited-program pointers are changed to the new place.
void RelocateProgram(ObjectMemory&, const void* oldData, void* newData) {
  auto* program = static_cast<Program*>(newData);
  RelinkMovedMember<Program>(program, program->owner != nullptr ? &program->owner->programs : nullptr);
  for (Project* p = ProjectList(); p != nullptr; p = p->Next()) {
    if (program->word < kProgramSlotCount && p->slots.programs[program->word] == oldData) {
      p->slots.programs[program->word] = program;
    }
    if (p->editedProgram == oldData) p->editedProgram = program;
  }
}

bool CheckProgram(const void* data) {
  const auto* program = static_cast<const Program*>(data);
  return program->tag == kProgramCode && IsNullOrLive(program->next, kProgramCode) &&
         IsNullOrLive(program->previous, kProgramCode);
}

}  // namespace velto
