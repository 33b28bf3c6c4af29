/*
 * Describes the project's object types to the object memory from one table, which gives each
 * type's code, size, pooling and its callbacks for moved and checked objects. RegisterObjectTypes
 * walks the table in order, installs the reorganisation bracket, and then drops the event indexes
 * and stamps the part and wave lists as changed.
 */
#include "model/objects/ObjectTypes.h"

#include "model/objects/AudioPlugIn.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/objects/Part.h"
#include "model/base/PartListStamp.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Reorganise.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"

namespace velto {
namespace {

struct TypeRegistration {
  FourCC code;
  // 0 for sysex data, waves and plug-ins, which have no single size in the table and are not
  // pooled either.
  std::uint32_t fixedSize;
  bool pooled;
  RelocationCallback relocate;
  CheckCallback check;
};

// In registration order.
const TypeRegistration kProjectTypes[] = {
    {kEventCode, sizeof(Event), true, RelocateEvent, CheckEvent},
    {kSysexCode, 0, false, RelocateSysexData, CheckSysexData},
    {kSequenceCode, sizeof(Sequence), true, RelocateSequence, CheckSequence},
    {kPartCode, sizeof(Part), true, RelocatePart, CheckPart},
    {kCompositionCode, sizeof(Composition), true, RelocateComposition, CheckComposition},
    {kMfdrCode, sizeof(Mfdr), true, RelocateMfdr, CheckMfdr},
    {kPatchCode, sizeof(Patch), true, RelocatePatch, CheckPatch},
    {kProgramCode, sizeof(Program), true, RelocateProgram, CheckProgram},
    {kWaveCode, 0, false, RelocateWave, CheckWave},
    {kPlugInCode, 0, false, RelocateAudioPlugIn, CheckAudioPlugIn},
    {kProjectCode, sizeof(Project), false, RelocateProject, CheckProject},
};

}  // namespace

bool RegisterObjectTypes() {
  ObjectMemory& heap = TheObjectMemory();
  bool all = true;
  for (const TypeRegistration& type : kProjectTypes) {
    // The call stands to the left of &&, so one failed registration does not keep the later types
    // from being registered; the result still ends up false.
    all = heap.RegisterType(type.code, type.fixedSize, type.pooled, type.relocate, type.check) && all;
  }
  heap.SetReorganizeBracket(OnReorganise);
  // A new heap: no index may name events or parts of the one before.
  ForgetAllEventIndexes();
  StampPartListChange();
  StampWaveListChange();
  return all;
}

}  // namespace velto
