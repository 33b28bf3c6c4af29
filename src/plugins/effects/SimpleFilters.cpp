// LowPass I, LowPass II and HiPass II: recursive filters with an output and
// a velocity state per channel.
#include <algorithm>

#include "plugins/effects/ParameterEffect.h"
#include "plugins/base/PlugInInstance.h"

namespace velto {
namespace {

constexpr FourCC kLowPass1 = MakeCode("Lpf1");
constexpr FourCC kLowPass2 = MakeCode("Lpf2");

struct ChannelState {
  float y;  // last output
  float v;  // velocity
};

struct SimpleFilterData {
  float params[2] = {1.0f, 0.0f};  // cutoff, resonance
  ChannelState channels[2] = {};
};

// One block of both channels. Each step keeps its channel's state in a local
// copy (the outputs could alias the instance's memory, which would keep the
// state out of registers) and the two channels' recursions run side by side,
// so one waits on its previous sample while the other computes.
template <class Step>
void FilterChannels(StripBuffers in, StripBuffers out, std::int32_t frames, const WetDryGains& gains, Step left,
                    Step right, ChannelState (&states)[2]) {
  MixEachFrame(in, out, frames, gains, [&](float l, float r) { return StereoSample{left(l), right(r)}; });
  states[0] = left.State();
  states[1] = right.State();
}

struct LowPass1Step {
  ChannelState s;
  float k;
  float operator()(float x) {
    s.v += (x - s.y - s.v) * k;
    float next = s.y + s.v;
    if (next > 1.0f) {
      next = 1.0f;
      s.v = 1.0f - s.y;
    } else if (next < -1.0f) {
      next = -1.0f;
      s.v = -1.0f - s.y;
    }
    s.y = next;
    return next;
  }
  ChannelState State() const { return s; }
};

struct ResonantStep {
  ChannelState s;
  float k;
  float d;
  float operator()(float x) {
    s.v += (x - s.y) * k;
    s.y += s.v;
    s.v *= d;
    return s.y;
  }
  ChannelState State() const { return s; }
};

struct HighPassStep {
  ResonantStep lowPass;
  float makeup;
  float operator()(float x) { return (x - lowPass(x)) * makeup; }
  ChannelState State() const { return lowPass.s; }
};

class SimpleFilter final : public ParameterEffect<SimpleFilterData> {
 public:
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    if (number - kOwnParam >= 0 && number - kOwnParam < EntryOf(instance).paramCount) {
      Format("%f %%", text, Param(instance, number - kOwnParam) * 100.0f);
    } else {
      Unknown(text);
    }
  }

  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    const WetDryGains gains = ComputeWetDryGains(instance);
    const float cutoff = Param(instance, 0);
    const float resonance = Param(instance, 1);
    SimpleFilterData& data = OwnData<SimpleFilterData>(instance);
    ChannelState (&states)[2] = data.channels;
    if (instance.type == kLowPass1) {
      const float k = cutoff * cutoff * cutoff;
      FilterChannels(in, out, frames, gains, LowPass1Step{states[0], k}, LowPass1Step{states[1], k}, states);
    } else if (instance.type == kLowPass2) {
      FilterChannels(in, out, frames, gains, LowPassStep(states[0], cutoff, resonance),
                     LowPassStep(states[1], cutoff, resonance), states);
    } else {
      FilterChannels(in, out, frames, gains, HighPass(states[0], cutoff, resonance),
                     HighPass(states[1], cutoff, resonance), states);
    }
    for (ChannelState& state : states) {
      FlushTinyState(state.y);
      FlushTinyState(state.v);
    }
    FinishOutputs(out, frames);
    return true;
  }

  static ResonantStep LowPassStep(ChannelState s, float cutoff, float resonance) {
    const float k = cutoff * cutoff * 1.99f + 0.0001f;
    float d = resonance * 0.99f;
    // The damping rises towards 0.99 for low cutoffs.
    if (k < 0.2f) {
      const float t = (0.2f - k) / 0.2f;
      d += t * (0.99f - d) * 0.97f;
    }
    return {s, k, d};
  }

  static HighPassStep HighPass(ChannelState s, float cutoff, float resonance) {
    const float k = cutoff * cutoff * 0.97f + 0.0001f;
    const float d = resonance * 0.99f;
    const float makeup = cutoff < 0.2f ? 1.0f : (1.0f - resonance) * 1.8f * (cutoff - 0.2f) / 0.8f + 1.0f;
    return {{s, k, d}, makeup};
  }

 protected:
  void Reset(EffectInstance& instance) const override {
    for (ChannelState& s : OwnData<SimpleFilterData>(instance).channels) s = {};
  }
};

const SimpleFilter kSimpleFilter;

}  // namespace

EffectFamily SimpleFilterFamily() { return PlainFamily<SimpleFilterData, kSimpleFilter, 1>(); }

}  // namespace velto
