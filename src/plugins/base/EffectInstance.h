#pragma once
// An audio plug-in instance as the host sees it: the object model's header,
// the common parameters (wet/dry, gain, balance, bypass), the tail state and
// the effect's callbacks, followed by the effect's own data. Instances live
// in the object memory, so every one is trivially copyable; the callbacks
// are one constant object per effect kind that the instance points at.
//
// Threads: parameters are stored by the GUI thread (and by the real-time
// dispatch of Parameter events) and read by the render thread at the start
// of each block, each one aligned word through LoadShared/StoreShared
// (relaxed atomics): no lock, a change lands at a block boundary. The tail
// state and every processing state belong to the render thread; RSET, which
// clears them, is sent while the render is held out or stopped.
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "kernel/bytes/FourCC.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Project.h"
#include "realtime/core/AudioBuffer.h"

namespace velto {

class FileObject;
struct EffectInstance;

inline constexpr FourCC kPlugInMessage = MakeCode("APIN");
inline constexpr FourCC kInitMessage = MakeCode("INIT");
inline constexpr FourCC kExitMessage = MakeCode("EXIT");
inline constexpr FourCC kResetMessage = MakeCode("RSET");

// Parameter numbers every instance shares.
inline constexpr std::int32_t kWetDryParam = 0;
inline constexpr std::int32_t kGainParam = 1;
inline constexpr std::int32_t kBalanceParam = 2;
inline constexpr std::int32_t kBypassParam = 3;
inline constexpr std::int32_t kOwnParam = 20;  // the effect's own: 20, 21 ...

inline constexpr std::int32_t kDefaultTailMs = 2000;
// Every parameter display fits this (the shared buffer's size).
inline constexpr int kParamTextSize = 256;

// Values both threads touch: one aligned word each, relaxed.
template <class T>
T LoadShared(const T& value) {
  return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
}
template <class T>
void StoreShared(T& value, T newValue) {
  std::atomic_ref<T>(value).store(newValue, std::memory_order_relaxed);
}

// The twelve callbacks of an effect kind. Parameter numbers are the
// instance's (20 on); a number the effect does not have gives none, "?",
// 0.0, or is ignored.
class EffectCallbacks {
 public:
  virtual const char* Name(const EffectInstance& instance) const = 0;
  virtual std::int32_t Inputs(const EffectInstance&) const { return 2; }
  virtual std::int32_t Outputs(const EffectInstance&) const { return 2; }
  virtual std::int32_t ParamCount(const EffectInstance& instance) const = 0;
  virtual const char* ParamName(const EffectInstance& instance, std::int32_t number) const = 0;
  virtual void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const = 0;
  virtual float GetParam(const EffectInstance& instance, std::int32_t number) const = 0;
  virtual void SetParam(EffectInstance& instance, std::int32_t number, float value) const = 0;
  // True when the message (kind, sub-kind) was understood.
  virtual bool Message(EffectInstance& instance, FourCC kind, FourCC subKind) const = 0;
  // Replacing: true when the outputs hold this block.
  virtual bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const = 0;
  // The effect's own state in project files; effects without one store
  // their parameters (HasOwnState false).
  virtual bool HasOwnState() const { return false; }
  virtual bool ReadState(EffectInstance&, FileObject&, std::int32_t /*fileVersion*/) const { return false; }
  virtual bool WriteState(const EffectInstance&, FileObject&) const { return false; }

 protected:
  ~EffectCallbacks() = default;
};

using EffectInitFn = bool (*)(EffectInstance& instance);

// The common part of every instance, after the object model's header.
struct EffectCommon {
  float wetDry;
  float gain;       // a fader value, 100/127 unity
  float balance;    // 0.5 centre
  std::uint8_t bypass;    // 0 or 0xFF
  std::uint8_t tailDone;  // 0 or 0xFF (render thread)
  std::int32_t tailFrames;  // silent frames processed (render thread)
  std::int32_t tailMs;      // negative: always processed
  EffectInitFn init;
  const EffectCallbacks* callbacks;  // null until the init function set them
};

struct EffectInstance : AudioPlugIn {
  EffectCommon common;
};
static_assert(std::is_trivially_copyable_v<EffectInstance>);

inline EffectInstance& AsEffect(AudioPlugIn& instance) { return static_cast<EffectInstance&>(instance); }
inline const EffectInstance& AsEffect(const AudioPlugIn& instance) {
  return static_cast<const EffectInstance&>(instance);
}

// An effect kind's instance: the common part and the kind's own data.
template <class Own>
struct EffectWith : EffectInstance {
  Own own;
};

template <class Own>
Own& OwnData(EffectInstance& instance) {
  return static_cast<EffectWith<Own>&>(instance).own;
}
template <class Own>
const Own& OwnData(const EffectInstance& instance) {
  return static_cast<const EffectWith<Own>&>(instance).own;
}

// Builds the kind's record over the instance's bytes (the object memory's
// block), keeping the object header, links, owner, type and common part.
template <class Own>
Own& ConstructOwnData(EffectInstance& instance) {
  static_assert(std::is_trivially_copyable_v<EffectWith<Own>>);
  Own* own = &OwnData<Own>(instance);
  return *std::construct_at(own);
}

}  // namespace velto
