#pragma once
// What the built-in effects share: names and parameter counts from the
// catalogue, parameters kept as plain floats at the start of the own data
// (an array `params`), stored unchanged and read whole by the render thread,
// the messages they all understand, and the end of every processed block.
#include <cstdint>

#include "kernel/text/Format.h"
#include "plugins/effects/BuiltInEffects.h"
#include "plugins/effects/EffectCatalogue.h"
#include "plugins/base/EffectInstance.h"
#include "plugins/base/PlugInInstance.h"
#include "realtime/mix/AudioEngine.h"

namespace velto {

inline const CatalogueEntry& EntryOf(const EffectInstance& instance) { return *FindCatalogueEntry(instance.type); }

// True for APIN with INIT, EXIT or RSET.
inline bool IsPlugInMessage(FourCC kind, FourCC subKind) {
  return kind == kPlugInMessage && (subKind == kInitMessage || subKind == kExitMessage || subKind == kResetMessage);
}
inline bool IsResetMessage(FourCC kind, FourCC subKind) {
  return kind == kPlugInMessage && subKind == kResetMessage;
}

// Both outputs hold the block, written and not yet scanned.
inline void FinishOutputs(StripBuffers out, std::int32_t frames) {
  for (AudioBuffer* buffer : {out.left, out.right}) {
    buffer->frames = frames;
    buffer->state = kBufferUnscannedSignal;
  }
}

// Each frame's wet signal, `wet(left, right)`, mixed with the dry input:
// out = in x dry + wet x wet gain, per side.
template <class Wet>
void MixEachFrame(StripBuffers in, StripBuffers out, std::int32_t frames, const WetDryGains& gains, Wet&& wet) {
  const float* inLeft = in.left->data;
  const float* inRight = in.right->data;
  float* outLeft = out.left->data;
  float* outRight = out.right->data;
  for (std::int32_t i = 0; i < frames; ++i) {
    const float left = inLeft[i];
    const float right = inRight[i];
    const StereoSample effect = wet(left, right);
    outLeft[i] = left * gains.dryLeft + effect.left * gains.wetLeft;
    outRight[i] = right * gains.dryRight + effect.right * gains.wetRight;
  }
}

// The engine's rate as the effects compute with it.
inline float EffectSampleRate() { return static_cast<float>(EngineRate()); }

// Truncates towards zero into lo .. hi; NaN gives lo. Parameters come from
// files and events unchecked, so no conversion may leave the int range.
inline std::int32_t TruncateWithin(double value, std::int32_t lo, std::int32_t hi) {
  if (!(value >= lo)) return lo;
  if (value >= hi) return hi;
  return static_cast<std::int32_t>(value);
}
inline constexpr std::int32_t kIntLimit = 2147483647;
inline std::int32_t TruncateToInt(double value) {
  if (value != value) return 0;
  return TruncateWithin(value, -kIntLimit, kIntLimit);
}

// Values this small are set to 0 after a block, so a decaying state ends.
inline constexpr float kStateFloor = 3e-7f;
inline void FlushTinyState(float& value) {
  if (value <= kStateFloor && value >= -kStateFloor) value = 0.0f;
}

template <class Own>
class ParameterEffect : public EffectCallbacks {
 public:
  const char* Name(const EffectInstance& instance) const override { return EntryOf(instance).menuName; }
  std::int32_t ParamCount(const EffectInstance& instance) const override { return EntryOf(instance).paramCount; }
  const char* ParamName(const EffectInstance& instance, std::int32_t number) const override {
    const CatalogueEntry& entry = EntryOf(instance);
    const std::int32_t i = number - kOwnParam;
    if (i >= 0 && i < kMaxEffectParams && entry.paramNames[static_cast<std::size_t>(i)] != nullptr) {
      return entry.paramNames[static_cast<std::size_t>(i)];
    }
    return entry.unnamedIsQuestion ? "?" : nullptr;
  }
  float GetParam(const EffectInstance& instance, std::int32_t number) const override {
    return Kept(instance, number) ? LoadShared(Params(instance)[number - kOwnParam]) : 0.0f;
  }
  void SetParam(EffectInstance& instance, std::int32_t number, float value) const override {
    if (Kept(instance, number)) StoreShared(OwnData<Own>(instance).params[number - kOwnParam], value);
  }
  bool Message(EffectInstance& instance, FourCC kind, FourCC subKind) const override {
    if (!IsPlugInMessage(kind, subKind)) return false;
    if (subKind == kResetMessage) Reset(instance);
    return true;
  }

 protected:
  ~ParameterEffect() = default;
  // RSET: clear the processing state.
  virtual void Reset(EffectInstance& instance) const = 0;

  static const float* Params(const EffectInstance& instance) {
    return OwnData<Own>(instance).params;
  }
  // The parameter as the render thread takes it at a block's start.
  static float Param(const EffectInstance& instance, std::int32_t i) { return LoadShared(Params(instance)[i]); }
  static bool Kept(const EffectInstance& instance, std::int32_t number) {
    return number >= kOwnParam && number < kOwnParam + EntryOf(instance).storedParams;
  }
  static void Unknown(char* text) { Format("?", text); }
};

// Fills the instance with the kind's defaults and callbacks.
template <class Own>
Own& StartEffect(EffectInstance& instance, const EffectCallbacks& callbacks, std::int32_t tailMs) {
  Own& own = ConstructOwnData<Own>(instance);
  instance.common.callbacks = &callbacks;
  instance.common.tailMs = tailMs;
  return own;
}

template <class Own>
EffectFamily FamilyOf(EffectInitFn init) {
  return {static_cast<std::int32_t>(sizeof(EffectWith<Own>)), init};
}

// The family of a kind whose init only sets its defaults and tail time.
template <class Own, const auto& kCallbacks, std::int32_t kTailMs>
bool StartPlainEffect(EffectInstance& instance) {
  StartEffect<Own>(instance, kCallbacks, kTailMs);
  return true;
}
template <class Own, const auto& kCallbacks, std::int32_t kTailMs>
EffectFamily PlainFamily() {
  return FamilyOf<Own>(StartPlainEffect<Own, kCallbacks, kTailMs>);
}

}  // namespace velto
