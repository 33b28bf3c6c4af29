// Lite, TwiLite and Deep Reverb: the callbacks, the own state in project
// files and the hand-over of new lengths to the render thread.
#include "plugins/effects/Reverbs.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "kernel/files/FileObject.h"
#include "plugins/effects/ParameterEffect.h"
#include "plugins/base/PlugInInstance.h"

namespace velto {
namespace {

enum ReverbParam { kReverbTime, kReflecting, kDamping };

// The pending slot's states: the GUI fills a free or full slot, the render
// empties a full one.
enum PendingState : std::uint8_t { kPendingFree, kPendingFull, kPendingWriting, kPendingTaking };

constexpr std::int16_t kStartStateWord = 7;

// New lengths travel from `lengths` through `pending` to `running`, so neither thread works on a
// copy the other is writing. `params` has the name and element type that ParameterEffect expects.
struct ReverbData {
  float params[3] = {0.5f, 0.5f, 0.5f};
  // Only carried from ReadState to WriteState; the processing does not use it.
  std::int16_t stateWord = kStartStateWord;
  ReverbLengths lengths = {};   // GUI thread: what is saved
  ReverbLengths pending = {};   // guarded by pendingState
  // A plain byte reached through atomic_ref; a std::atomic member would make the struct impossible
  // to copy.
  std::uint8_t pendingState = kPendingFree;
  ReverbLengths running = {};   // render thread: what the network runs with
  ReverbNetwork network;
};

// The first 4 are the Club House preset. The other 11 drive no line in this variant but are still
// written to the file, as WriteState saves all 15.
constexpr ReverbLengths kLiteDefaults{1669, 1291, 3877, 2999, 2053, 2917, 157, 173, 353, 223, 457, 761, 1123, 499, 1559};
constexpr ReverbLengths kTwiLiteDefaults{2837, 4703, 4703, 2267, 1973, 1459, 1277, 1171, 787,
                                         223,  457,  761,  1123, 499,  1559};
constexpr ReverbLengths kDeepDefaults{1987, 2999, 4391, 1669, 2053, 2917, 157, 173, 353, 223, 457, 761, 1123, 499, 1559};

const ReverbLengths& DefaultLengths(ReverbVariant variant) {
  switch (variant) {
    case ReverbVariant::Lite: return kLiteDefaults;
    case ReverbVariant::TwiLite: return kTwiLiteDefaults;
    case ReverbVariant::Deep: return kDeepDefaults;
  }
  return kDeepDefaults;
}

ReverbLengths Clamped(ReverbLengths lengths) {
  for (std::int16_t& length : lengths) length = std::clamp(length, kShortestReverbLine, kLongestReverbLine);
  return lengths;
}

ReverbData& DataOf(AudioPlugIn& instance) { return OwnData<ReverbData>(AsEffect(instance)); }
const ReverbData& DataOf(const AudioPlugIn& instance) { return OwnData<ReverbData>(AsEffect(instance)); }

// GUI thread: the slot is filled whole; only while the render copies it out
// (a few words) does the GUI wait.
void PublishLengths(ReverbData& data) {
  std::atomic_ref<std::uint8_t> state(data.pendingState);
  for (;;) {
    std::uint8_t seen = state.load(std::memory_order_acquire);
    if (seen == kPendingTaking) {
      std::this_thread::yield();
      continue;
    }
    // Claims a free slot or a full one; lengths the render has not yet taken are overwritten, so
    // the latest set wins. The weak exchange may fail without cause, hence the loop. Only one
    // thread may publish, because a slot already in the writing state would be claimed too.
    if (state.compare_exchange_weak(seen, kPendingWriting, std::memory_order_acq_rel)) break;
  }
  data.pending = data.lengths;
  // The release pairs with the acquire in TakePendingLengths: a render thread that sees the slot
  // full also sees the whole array.
  state.store(kPendingFull, std::memory_order_release);
}

// Render thread, at a block's start.
void TakePendingLengths(ReverbData& data, float rate) {
  std::atomic_ref<std::uint8_t> state(data.pendingState);
  std::uint8_t expected = kPendingFull;
  // Never waits: if the slot is free or being written, the block runs with the old lengths and the
  // next block tries again.
  if (!state.compare_exchange_strong(expected, kPendingTaking, std::memory_order_acq_rel)) return;
  data.running = data.pending;
  // Freed before ApplyLengths, so the GUI waits for the copy only and not for the gain
  // calculations.
  state.store(kPendingFree, std::memory_order_release);
  ApplyLengths(data.network, data.running, rate);
}

class Reverb final : public ParameterEffect<ReverbData> {
 public:
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    const std::int32_t i = number - kOwnParam;
    if (i == kReverbTime || i == kReflecting) {
      Format("%f %%", text, Param(instance, i) * 100.0f);
    } else if (i == kDamping) {
      // Shown inverted, because 1 means no filtering in the network: a parameter of 0.25 reads 75
      // %.
      Format("%f %%", text, (1.0f - Param(instance, kDamping)) * 100.0f);
    } else {
      Unknown(text);
    }
  }

  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    const WetDryGains gains = ComputeWetDryGains(instance);
    ReverbData& data = OwnData<ReverbData>(instance);
    const float rate = EffectSampleRate();
    // Comes before the reverb time, whose comb gains are computed from data.running.
    TakePendingLengths(data, rate);
    ReverbNetwork& network = data.network;
    const float reverbTime = Param(instance, kReverbTime);
    // Squaring gives finer control of short times: 0.5 gives 4.001 s and 1 gives 16.001 s. The
    // added 0.001 keeps the time above 0, by which CombGain divides.
    const float seconds = reverbTime * reverbTime * 16.0f + 0.001f;
    // Recomputes the powers only when the time has changed; SetReverbTime remembers the exact
    // value compared here.
    if (seconds != network.time) SetReverbTime(network, data.running, seconds, rate);
    const float reflecting = Param(instance, kReflecting);
    if (reflecting != network.g) network.g = reflecting;
    SetNetworkDamping(network, Param(instance, kDamping));
    // The network hears the average of both sides, while the dry part keeps its stereo image.
    MixEachFrame(in, out, frames, gains,
                 [&](float left, float right) { return TickReverb(network, (left + right) / 2.0f); });
    FinishOutputs(out, frames);
    return true;
  }

  bool HasOwnState() const override { return true; }

  // Three floats, the state word, then all 15 lengths whatever the variant; ReadState relies on
  // this order. The first failed write ends it.
  bool WriteState(const EffectInstance& instance, FileObject& file) const override {
    const ReverbData& data = OwnData<ReverbData>(instance);
    for (std::int32_t i = 0; i < 3; ++i) {
      if (Failed(file.WriteFloat(Param(instance, i)))) return false;
    }
    if (Failed(file.WriteWord(data.stateWord))) return false;
    for (const std::int16_t length : data.lengths) {
      if (Failed(file.WriteWord(length))) return false;
    }
    return true;
  }

  bool ReadState(EffectInstance& instance, FileObject& file, std::int32_t) const override {
    ReverbData& data = OwnData<ReverbData>(instance);
    // Everything is read into locals first, so a failed read leaves the instance as it was.
    float params[3];
    std::int16_t stateWord = 0;
    ReverbLengths lengths{};
    for (float& value : params) {
      if (Failed(file.ReadFloat(value))) return false;
    }
    if (Failed(file.ReadWord(stateWord))) return false;
    for (std::int16_t& length : lengths) {
      if (Failed(file.ReadWord(length))) return false;
    }
    for (std::int32_t i = 0; i < 3; ++i) StoreShared(data.params[i], params[i]);
    data.stateWord = stateWord;
    // A length outside the lines would read outside them: kept within 11 .. 4999.
    data.lengths = Clamped(lengths);
    PublishLengths(data);
    return true;
  }

 protected:
  // Silences the tail only; parameters, lengths and comb gains stay.
  void Reset(EffectInstance& instance) const override { ClearReverbNetwork(OwnData<ReverbData>(instance).network); }
};

const Reverb kReverb;

bool InitReverb(EffectInstance& instance) {
  ReverbData& data = StartEffect<ReverbData>(instance, kReverb, kDefaultTailMs);
  const ReverbVariant variant = VariantOf(instance.type);
  data.lengths = DefaultLengths(variant);
  // Written directly and not through the pending slot, as the render thread does not use the
  // instance yet.
  data.running = data.lengths;
  // The network's starting time of 1 s and coefficient of 0.7 last only until the first block,
  // which sets them from the parameters.
  StartReverbNetwork(data.network, variant, data.running, EffectSampleRate());
  return true;
}

}  // namespace

EffectFamily ReverbFamily() { return FamilyOf<ReverbData>(InitReverb); }

bool IsReverb(const AudioPlugIn& instance) {
  // Tests all three codes itself, because VariantOf answers Deep for any code it does not know.
  return instance.type == MakeCode("Rvb1") || instance.type == MakeCode("Rvb2") || instance.type == MakeCode("Rvb3");
}

// The GUI's copy, which can be ahead of the running lengths until the next block takes them. The
// instance has to be a reverb, since DataOf does not check its type.
ReverbLengths GetReverbLengths(const AudioPlugIn& instance) { return DataOf(instance).lengths; }

void SetReverbLengths(AudioPlugIn& instance, const ReverbLengths& lengths) {
  ReverbData& data = DataOf(instance);
  // Limited before storing, so the saved lengths are those the lines will use.
  data.lengths = Clamped(lengths);
  PublishLengths(data);
}

ReverbLengths RunningReverbLengths(const AudioPlugIn& instance) { return DataOf(instance).running; }

}  // namespace velto
