#pragma once
// The object model's bracket around every compaction of the object memory,
// and the check of all project data.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

class ObjectMemory;
struct Project;
struct Sequence;

// Objects examined by CheckAllObjects, by type.
struct ObjectCensus {
  std::int32_t projects = 0;
  std::int32_t compositions = 0;
  std::int32_t parts = 0;
  std::int32_t sequences = 0;
  std::int32_t events = 0;
  std::int32_t sysex = 0;
  std::int32_t mfdrs = 0;
  std::int32_t patches = 0;
  std::int32_t programs = 0;
  std::int32_t waves = 0;
  std::int32_t plugIns = 0;
};

// Compacts the object memory inside the bracket; false when the model refused.
bool ReorganiseObjects();
// Moves every object once inside the bracket (developer test and tests).
bool MoveAllProjectObjects();
// The bracket: INIT stops playback, drops undo copies and clipboards, checks
// the data ("Reorganize aborted" refuses) and sets the back-links; EXIT
// clears them, checks again ("Reorganize failed") and tells the windows.
bool OnReorganise(ObjectMemory& heap, FourCC phase);

// Validates all project data; true when sound, false after the internal-error
// message with the fault's code. The Info Desk itself is the shell's
// (OpenInfoDesk runs this check first and the desk only on sound data); the
// flag is not read here.
bool CheckAllObjects(bool infoDesk = false);
// The same check without a message: the fault's code, 0 when sound (also
// while a recording runs). For callers that tell the user in their own way.
int FindObjectFault();
// Whether one project's objects pass the checks CheckAllObjects makes of
// them, without a message: a project file's reader refuses a project that
// fails them as a damaged file before the check of everything would call it
// an internal error.
bool ProjectObjectsAreSound(const Project& project);
// The code of the last fault CheckAllObjects found (0 when sound); for tests.
int LastObjectCheckFault();
// The census of the last complete check.
const ObjectCensus& LastObjectCensus();

// Back-link of a sequence's events; sysex data gets its owner again; sysex
// events without data are deleted (returns how many).
int PrepareSequenceLinks(Sequence* sequence);
void ClearSequenceBackLink(Sequence* sequence);

}  // namespace velto
