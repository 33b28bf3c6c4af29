#pragma once
// Programs: patches mapped onto the keyboard in key zones and layers.
#include <cstdint>
#include <type_traits>

#include "model/base/ObjectHeader.h"
#include "model/objects/PlayerId.h"

namespace velto {

class ObjectMemory;
struct Project;

inline constexpr int kZoneRecordCount = 128;
inline constexpr int kZoneLabelSize = 16;

// One key zone of one layer.
struct ProgramZone {
  char label[kZoneLabelSize];
  PlayerId destination;      // a patch; NoPlayerId none
  std::int8_t baseKey;
  std::int32_t defaultLength;
  std::int8_t muteCount;
  std::int8_t soloCount;
};

// A program (type code PROG, pooled). The header word is its slot 0..127.
struct Program : Linked<Program> {
  Project* owner;
  char name[16];
  // The layout.
  std::uint8_t zoneCount;        // 1..128
  std::uint8_t zoneWidth;        // 128 / zoneCount
  std::uint8_t firstSplitCount;
  std::uint8_t firstSplitStep;
  std::uint8_t secondSplitCount;
  std::uint8_t secondSplitStep;
  std::uint8_t layers;
  std::uint8_t splitMode;        // 0 none, 1 first split, 2 both
  std::uint8_t morphX;
  std::uint8_t morphXSpare;
  std::uint8_t morphY;
  std::uint8_t morphYSpare;
  // Zone after zone, the layers of a zone next to each other.
  ProgramZone zones[kZoneRecordCount];
};
static_assert(std::is_trivially_copyable_v<Program>);

// The first free slot; with a name it is named and linked. Null after "No
// more programs" or "Out of memory".
Program* NewProgram(Project* project, const char* name);
void InitProgram(Program* program);
Program* CopyProgram(const Program* source, Program* target);
void LinkProgram(Project* project, Program* program);
void UnlinkProgram(Program* program);
void DeleteProgram(Program* program);
Program* NthProgram(int n);
// Unlinks, renames and links again (re-sorted).
void RenameProgram(Program* program, const char* name);

void LayoutProgramZones(Program* program, int zoneCount, int firstSplits, int secondSplits, int layers);
void NameProgramZone(Program* program, ProgramZone* zone);
void SetZoneMute(Program* program, ProgramZone* zone, bool on);
void SetZoneSolo(Program* program, ProgramZone* zone, bool on);
// The destinations and keys of the layers a key plays (arrays of at least
// `layers` entries, at most 128); returns how many were filled. Called by the
// real-time side: reads only.
int ProgramLayersForKey(const Program* program, int key, PlayerId* destinations, int* keys);

void RelocateProgram(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckProgram(const void* data);

}  // namespace velto
