// The VST type as far as the built-in host knows it: an instance without
// callbacks until the VST host binds a plug-in to it, so it processes
// nothing and names nothing.
#include "plugins/BuiltInEffects.h"

namespace velto {
namespace {

bool InitUnboundVst(EffectInstance&) { return true; }

}  // namespace

EffectFamily VstEffectFamily() { return {static_cast<std::int32_t>(sizeof(EffectInstance)), InitUnboundVst}; }

}  // namespace velto
