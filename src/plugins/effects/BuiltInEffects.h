#pragma once
// The families of built-in effects: the size of an instance of each and the
// init function that fills its callbacks, defaults and own data. The
// catalogue names which codes belong to which family.
#include <cstdint>

#include "plugins/base/EffectInstance.h"

namespace velto {

struct EffectFamily {
  std::int32_t size;
  EffectInitFn init;
};

EffectFamily SimpleFilterFamily();   // Lpf1, Lpf2, Hpf2
EffectFamily CookbookFilterFamily(); // MfLp, MfHp, MfBp, MfBr, MfEq, MfLs, MfHs
EffectFamily EasyDelayFamily();      // EDly
EffectFamily DistortionFamily();     // DstA, DstB
EffectFamily LoFiFamily();           // LoFi
EffectFamily VolumePanningFamily();  // VlPn
EffectFamily ReverbFamily();         // Rvb1, Rvb2, Rvb3
EffectFamily VstEffectFamily();      // VsFx: bound to a plug-in by the VST host

}  // namespace velto
