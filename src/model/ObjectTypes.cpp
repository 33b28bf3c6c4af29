/*
 * Feeds a table of type codes, sizes and callbacks to the object memory row by row, then installs
 * the reorganise bracket, even when a row was refused.
 */
#include "model/ObjectTypes.h"

#include "model/Composition.h"
#include "model/Event.h"
#include "model/Part.h"
#include "model/Project.h"
#include "model/Reorganise.h"
#include "model/Sequence.h"

namespace velto {
namespace {

struct TypeRegistration {
  FourCC code;
  // 0 in the kSysexCode row, the one row without a struct to take a size from.
  std::uint32_t fixedSize;
  bool pooled;
  RelocationCallback relocate;
  CheckCallback check;
};

// In registration order. Patches, programs, waves and plug-in instances take
// their places between MFDR and PROJ when their types exist.
const TypeRegistration kProjectTypes[] = {
    {kEventCode, sizeof(Event), true, RelocateEvent, CheckEvent},
    {kSysexCode, 0, false, RelocateSysexData, CheckSysexData},
    {kSequenceCode, sizeof(Sequence), true, RelocateSequence, CheckSequence},
    {kPartCode, sizeof(Part), true, RelocatePart, CheckPart},
    {kCompositionCode, sizeof(Composition), true, RelocateComposition, CheckComposition},
    {kMfdrCode, sizeof(Mfdr), true, RelocateMfdr, CheckMfdr},
    {kProjectCode, sizeof(Project), false, RelocateProject, CheckProject},
};

}  // namespace

bool RegisterObjectTypes() {
  ObjectMemory& heap = TheObjectMemory();
  bool all = true;
  for (const TypeRegistration& type : kProjectTypes) {
    // The call stands left of &&, so one refused row still lets the later ones register; with the
    // operands swapped, the first false would skip all the rest.
    all = heap.RegisterType(type.code, type.fixedSize, type.pooled, type.relocate, type.check) && all;
  }
  heap.SetReorganizeBracket(OnReorganise);
  return all;
}

}  // namespace velto
