// Distor A, a clipper whose knee follows a running peak, and Distor B, a
// static saturation curve.
#include <cmath>

#include "plugins/effects/ParameterEffect.h"
#include "plugins/base/PlugInInstance.h"

namespace velto {
namespace {

constexpr FourCC kDistorA = MakeCode("DstA");
constexpr float kEnvelopeDecay = 0.99999f;

struct DistortionData {
  float params[2] = {0.5f, 0.5f};  // DstA: threshold, drive; DstB: drive (the second kept)
  float envelope = 0.0f;
};

// Distor A: above the knee e x T the waveform is steepened by R and cut at e.
struct KneeClipper {
  float threshold;
  float steepness;
  float Shape(float magnitude, float envelope) const {
    const float knee = envelope * threshold;
    if (magnitude > knee) magnitude = knee + (magnitude - knee) * steepness;
    return magnitude > envelope ? envelope : magnitude;
  }
};

// One envelope serves both channels; the left sample is tried first.
float FollowEnvelope(float envelope, float left, float right) {
  if (left >= envelope) return left;
  if (right >= envelope) return right;
  envelope *= kEnvelopeDecay;
  return envelope < kStateFloor ? 0.0f : envelope;
}

float WithSignOf(float magnitude, float sample) { return sample < 0.0f ? -magnitude : magnitude; }

void ProcessDistorA(DistortionData& data, float threshold, float drive, StripBuffers in, StripBuffers out,
                    std::int32_t frames, const WetDryGains& gains) {
  const KneeClipper clipper{threshold, drive * 96.0f + 1.0f};
  float envelope = data.envelope;
  MixEachFrame(in, out, frames, gains, [&](float l, float r) {
    envelope = FollowEnvelope(envelope, std::fabs(l), std::fabs(r));
    return StereoSample{WithSignOf(clipper.Shape(std::fabs(l), envelope), l),
                        WithSignOf(clipper.Shape(std::fabs(r), envelope), r)};
  });
  data.envelope = envelope;
}

// Distor B: odd-symmetric, slope D at 0, through +-1 at +-1.
float Saturate(float x, float d) {
  const float s = x * x;
  if (x >= 0.0f) return (s + x * d) / (s + x * (d - 1.0f) + 1.0f);
  return -((-x) * d + s) / (s + (d - 1.0f) * (-x) + 1.0f);
}

void ProcessDistorB(float drive, const float* in, float* out, std::int32_t frames, float dry, float wet) {
  const float d = drive * drive * 512.0f + 1.0f;
  for (std::int32_t i = 0; i < frames; ++i) out[i] = in[i] * dry + Saturate(in[i], d) * wet;
}

class Distortion final : public ParameterEffect<DistortionData> {
 public:
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    const std::int32_t i = number - kOwnParam;
    if (i >= 0 && i < EntryOf(instance).paramCount) {
      Format("%f %%", text, Param(instance, i) * 100.0f);
    } else {
      Unknown(text);
    }
  }

  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    const WetDryGains gains = ComputeWetDryGains(instance);
    DistortionData& data = OwnData<DistortionData>(instance);
    if (instance.type == kDistorA) {
      ProcessDistorA(data, Param(instance, 0), Param(instance, 1), in, out, frames, gains);
    } else {
      const float drive = Param(instance, 0);
      ProcessDistorB(drive, in.left->data, out.left->data, frames, gains.dryLeft, gains.wetLeft);
      ProcessDistorB(drive, in.right->data, out.right->data, frames, gains.dryRight, gains.wetRight);
    }
    FinishOutputs(out, frames);
    return true;
  }

 protected:
  void Reset(EffectInstance& instance) const override { OwnData<DistortionData>(instance).envelope = 0.0f; }
};

const Distortion kDistortion;

}  // namespace

EffectFamily DistortionFamily() { return PlainFamily<DistortionData, kDistortion, 0>(); }

}  // namespace velto
