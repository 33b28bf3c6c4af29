// Lo-Fi: sample-and-hold rate reduction with amplitude quantisation.
#include <cmath>

#include "plugins/effects/ParameterEffect.h"
#include "plugins/base/PlugInInstance.h"

namespace velto {
namespace {

enum LoFiParam { kRate, kReduction };

struct LoFiData {
  float params[2] = {0.5f, 0.5f};
  float held[2] = {0.0f, 0.0f};
  float phase = 0.0f;
  std::uint8_t takeNext = 0xFF;
};

// x moved to the nearest multiple of q; a remainder of exactly half moves
// away from zero.
float Quantise(float x, float q, float half) {
  if (!(q > 0.0f)) return x;
  const float r = std::fmod(x, q);
  if (std::fabs(r) < half) return x - r;
  return r >= 0.0f ? x + (q - r) : x + (-q - r);
}

struct SampleAndHold {
  float phase;
  bool takeNext;
};

// One channel over the block from the stored phase and flag; answers where
// they ended. Both channels take the same decisions.
SampleAndHold HoldChannel(SampleAndHold start, float step, float q, const float* in, float* held, float& value,
                          std::int32_t frames) {
  SampleAndHold s = start;
  const float half = q * 0.5f;
  for (std::int32_t i = 0; i < frames; ++i) {
    if (s.takeNext) {
      value = Quantise(in[i], q, half);
      s.takeNext = false;
    }
    held[i] = value;
    s.phase += step;
    if (s.phase >= 1.0f) {
      s.takeNext = true;
      s.phase -= 1.0f;
    }
  }
  return s;
}

void MixInto(const float* in, float* out, std::int32_t frames, float dry, float wet) {
  for (std::int32_t i = 0; i < frames; ++i) out[i] = in[i] * dry + out[i] * wet;
}

class LoFi final : public ParameterEffect<LoFiData> {
 public:
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    const std::int32_t i = number - kOwnParam;
    if (i == kRate) {
      const float rate = Param(instance, kRate);
      Format("%f Hz", text, rate * rate * 22050.0f);
    } else if (i == kReduction) {
      Format("%f %%", text, Param(instance, kReduction) * 100.0f);
    } else {
      Unknown(text);
    }
  }

  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    const WetDryGains gains = ComputeWetDryGains(instance);
    LoFiData& data = OwnData<LoFiData>(instance);
    const float rate = Param(instance, kRate);
    const float step = std::fmin(rate * rate * 22050.0f / EffectSampleRate(), 1.0f);
    const float q = Param(instance, kReduction) * 0.5f;
    const SampleAndHold start{data.phase, data.takeNext != 0};
    // The held samples go to the outputs first and are mixed with the inputs after.
    HoldChannel(start, step, q, in.left->data, out.left->data, data.held[0], frames);
    const SampleAndHold end = HoldChannel(start, step, q, in.right->data, out.right->data, data.held[1], frames);
    data.phase = end.phase;
    data.takeNext = end.takeNext ? 0xFF : 0;
    MixInto(in.left->data, out.left->data, frames, gains.dryLeft, gains.wetLeft);
    MixInto(in.right->data, out.right->data, frames, gains.dryRight, gains.wetRight);
    FinishOutputs(out, frames);
    return true;
  }

 protected:
  // The tail time is the user's (the FX Options set it) and stays as it is.
  void Reset(EffectInstance& instance) const override {
    LoFiData& data = OwnData<LoFiData>(instance);
    data.held[0] = 0.0f;
    data.held[1] = 0.0f;
    data.phase = 0.0f;
  }
};

const LoFi kLoFi;

}  // namespace

EffectFamily LoFiFamily() { return PlainFamily<LoFiData, kLoFi, 0>(); }

}  // namespace velto
