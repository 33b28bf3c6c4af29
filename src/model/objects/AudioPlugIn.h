#pragma once
// The object-model side of an audio plug-in instance (type code APIN): the
// header the project's lists and slots need. The plug-in host owns what
// follows it (common parameters, callbacks, the effect's own data) and says
// how large an instance of each effect type is.
#include <type_traits>

#include "kernel/bytes/FourCC.h"
#include "model/base/ObjectHeader.h"

namespace velto {

class ObjectMemory;
struct Project;

inline constexpr FourCC kVstEffectType = MakeCode("VsFx");

struct AudioPlugIn : Linked<AudioPlugIn> {
  Project* owner;
  FourCC type;  // the effect type code
};
static_assert(std::is_trivially_copyable_v<AudioPlugIn>);

void RelocateAudioPlugIn(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckAudioPlugIn(const void* data);

}  // namespace velto
