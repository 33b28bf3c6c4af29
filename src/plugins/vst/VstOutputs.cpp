/*
 * Reads what a plug-in reports of its audio outputs, either from the pin record it fills on
 * request or from its effect structure.
 */
#include "plugins/vst/VstOutputs.h"

#include <algorithm>
#include <cstring>

#include "plugins/vst/VstEffect.h"

namespace velto {
namespace {

bool AskPinProperties(AudioPlugIn& instrument, int output, vst::VstPinProperties& properties) {
  // Cleared before the checks, so callers may read the record even when this answers false;
  // OutputLabel relies on it.
  std::memset(&properties, 0, sizeof properties);
  vst::AEffect* effect = VstEffectOf(instrument);
  if (effect == nullptr || output < 0 || output >= effect->numOutputs) return false;
  return vst::Dispatch(effect, vst::effGetOutputProperties, output, 0, &properties) != 0;
}

}  // namespace

bool IsStereoOutput(AudioPlugIn& instrument, int output) {
  vst::VstPinProperties properties;
  return AskPinProperties(instrument, output, properties) && (properties.flags & vst::kVstPinIsStereo) != 0;
}

void OutputLabel(AudioPlugIn& instrument, int output, char (&label)[64]) {
  vst::VstPinProperties properties;
  AskPinProperties(instrument, output, properties);
  // The answer is ignored: a refused request copies the cleared record and gives an empty label.
  std::memcpy(label, properties.label, sizeof label);
  label[sizeof label - 1] = '\0';
}

std::int32_t InstrumentOutputCount(AudioPlugIn& instrument) {
  const vst::AEffect* effect = VstEffectOf(instrument);
  return effect != nullptr ? std::clamp(effect->numOutputs, 0, kSynthRouteCount) : 0;
}

}  // namespace velto
