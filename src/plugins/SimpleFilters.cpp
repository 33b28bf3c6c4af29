// LowPass I, LowPass II and HiPass II: recursive filters with an output and
// a velocity state per channel.
#include <algorithm>

#include "plugins/ParameterEffect.h"
#include "plugins/PlugInInstance.h"

namespace velto {
namespace {

constexpr FourCC kLowPass1 = MakeCode("Lpf1");
constexpr FourCC kLowPass2 = MakeCode("Lpf2");

struct ChannelState {
  float y;  // last output
  float v;  // velocity
};

// The defaults are a fully open cutoff and no resonance, with both channels at rest.
struct SimpleFilterData {
  float params[2] = {1.0f, 0.0f};  // cutoff, resonance
  ChannelState channels[2] = {};
};

// One block of one channel: `step` advances the state by one input sample
// and answers the effect signal.
template <class Step>
void FilterChannel(const AudioBuffer& in, AudioBuffer& out, std::int32_t frames, float dry, float wet, Step step) {
  const float* x = in.data;
  float* y = out.data;
  // The input sample is read before the output is stored, so both buffers may be the same. The
  // state advances for each sample even when the wet gain is 0.
  for (std::int32_t i = 0; i < frames; ++i) y[i] = x[i] * dry + step(x[i]) * wet;
}

// The velocity itself eases towards the remaining distance by the factor k. From rest with k =
// 0.125 and input 1, the output goes to 0.125 and then to 0.34375; with k = 1 it equals the input
// unless clamped.
struct LowPass1Step {
  ChannelState& s;
  float k;
  float operator()(float x) const {
    s.v += (x - s.y - s.v) * k;
    float next = s.y + s.v;
    if (next > 1.0f) {
      next = 1.0f;
      // The velocity becomes the distance really moved: from 0.9 with velocity 0.3 the output
      // stops at 1 and the velocity becomes 0.1. This needs the old output, so it comes before the
      // store below.
      s.v = 1.0f - s.y;
    } else if (next < -1.0f) {
      next = -1.0f;
      s.v = -1.0f - s.y;
    }
    s.y = next;
    return next;
  }
};

struct ResonantStep {
  ChannelState& s;
  float k;
  float d;
  float operator()(float x) const {
    s.v += (x - s.y) * k;
    s.y += s.v;
    // Damping after the move decides how much velocity reaches the next sample: with d = 0 this is
    // a plain one-pole filter, and near 0.99 it rings.
    s.v *= d;
    return s.y;
  }
};

struct HighPassStep {
  ResonantStep lowPass;
  float makeup;
  // What the low-pass lets through is subtracted from the input, and the rest is scaled.
  float operator()(float x) const { return (x - lowPass(x)) * makeup; }
};

class SimpleFilter final : public ParameterEffect<SimpleFilterData> {
 public:
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    // Own parameters start at 20, so 20 is the cutoff and 21 the resonance; 0.5 shows as 50
    // percent.
    if (number - kOwnParam >= 0 && number - kOwnParam < EntryOf(instance).paramCount) {
      Format("%f %%", text, Param(instance, number - kOwnParam) * 100.0f);
    } else {
      Unknown(text);
    }
  }

  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    const WetDryGains gains = ComputeWetDryGains(instance);
    // Read once per block, so both channels use the same settings throughout.
    const float cutoff = Param(instance, 0);
    const float resonance = Param(instance, 1);
    SimpleFilterData& data = OwnData<SimpleFilterData>(instance);
    const float dry[2] = {gains.dryLeft, gains.dryRight};
    const float wet[2] = {gains.wetLeft, gains.wetRight};
    const AudioBuffer* inputs[2] = {in.left, in.right};
    AudioBuffer* outputs[2] = {out.left, out.right};
    for (int c = 0; c < 2; ++c) {
      ChannelState& s = data.channels[c];
      if (instance.type == kLowPass1) {
        FilterChannel(*inputs[c], *outputs[c], frames, dry[c], wet[c], LowPass1Step{s, cutoff * cutoff * cutoff});
      } else if (instance.type == kLowPass2) {
        FilterChannel(*inputs[c], *outputs[c], frames, dry[c], wet[c], LowPassStep(s, cutoff, resonance));
      } else {
        FilterChannel(*inputs[c], *outputs[c], frames, dry[c], wet[c], HighPass(s, cutoff, resonance));
      }
      // Keeps a decaying state from lingering at tiny values after the input falls silent.
      FlushTinyState(s.y);
      FlushTinyState(s.v);
    }
    FinishOutputs(out, frames);
    return true;
  }

  static ResonantStep LowPassStep(ChannelState& s, float cutoff, float resonance) {
    // The small constant keeps k above 0, so the filter still follows its input at cutoff 0.
    const float k = cutoff * cutoff * 1.99f + 0.0001f;
    float d = resonance * 0.99f;
    // The damping rises towards 0.99 for low cutoffs.
    if (k < 0.2f) {
      const float t = (0.2f - k) / 0.2f;
      // With cutoff 0.1 and resonance 0, k is 0.02, t is 0.9 and d rises from 0 to about 0.864.
      d += t * (0.99f - d) * 0.97f;
    }
    return {s, k, d};
  }

  static HighPassStep HighPass(ChannelState& s, float cutoff, float resonance) {
    const float k = cutoff * cutoff * 0.97f + 0.0001f;
    const float d = resonance * 0.99f;
    // The gain starts at 1 at cutoff 0.2, so there is no jump there. Cutoff 0.6 without resonance
    // gives 1.9; full resonance gives 1.
    const float makeup = cutoff < 0.2f ? 1.0f : (1.0f - resonance) * 1.8f * (cutoff - 0.2f) / 0.8f + 1.0f;
    return {{s, k, d}, makeup};
  }

 protected:
  void Reset(EffectInstance& instance) const override {
    // Clears only the filter states; cutoff and resonance stay as set.
    for (ChannelState& s : OwnData<SimpleFilterData>(instance).channels) s = {};
  }
};

const SimpleFilter kSimpleFilter;

}  // namespace

EffectFamily SimpleFilterFamily() { return PlainFamily<SimpleFilterData, kSimpleFilter, 1>(); }

}  // namespace velto
