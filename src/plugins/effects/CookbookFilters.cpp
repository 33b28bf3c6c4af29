// The seven second-order filters (low, high, band pass, notch, parametric
// EQ, low and high shelf): one biquad per channel with the coefficients of
// the Audio EQ Cookbook, recomputed only when a parameter changed.
#include <cmath>

#include "plugins/effects/ParameterEffect.h"
#include "plugins/base/PlugInInstance.h"

namespace velto {
namespace {

// The catalogue's names Cutoff, Q Factor and Gain stand in this same order, so reordering here
// would put the wrong name beside a value.
enum CookbookParam { kCutoff, kQuality, kLevel };

// The last two inputs and outputs of one channel, index 1 the newer. The outputs are the filter's
// own, before the dry and wet mix, so changing the mix does not disturb the recursion.
struct History {
  float x1, x2, y1, y2;
};

// Compute divides once by a0, so the sample loop needs no division.
struct Coefficients {
  float b0, b1, b2, a1, a2;  // divided by a0
};

struct CookbookData {
  float params[3] = {0.5f, 0.5f, 0.5f};
  // The parameter values the coefficients were made from. -1 lies outside the 0 to 1 range of a
  // parameter, so the first Process finds a difference and computes them.
  float computedFrom[3] = {-1.0f, -1.0f, -1.0f};
  History history[2] = {};
  Coefficients coefficients = {};
};

constexpr FourCC kLowPass = MakeCode("MfLp");
constexpr FourCC kHighPass = MakeCode("MfHp");
constexpr FourCC kBandPass = MakeCode("MfBp");
constexpr FourCC kNotch = MakeCode("MfBr");
constexpr FourCC kPeaking = MakeCode("MfEq");
constexpr FourCC kLowShelf = MakeCode("MfLs");

// The cutoff frequency of a cutoff value: 440 x 2^((127 c - 59) / 12),
// below rate / 2.1.
float CutoffFrequency(float cutoff, float rate) {
  // Each 1/127 of the cutoff value is one semitone: 0.5 gives 63.5 - 59 = 4.5 semitones above 440
  // Hz, about 571 Hz.
  const float f = 440.0f * std::pow(2.0f, (cutoff * 127.0f - 59.0f) / 12.0f);
  // At 44100 Hz the limit is 21000 Hz, which a cutoff of 1 (about 22350 Hz) would pass. It keeps w
  // in Compute below pi, so the sine and with it alpha stay positive.
  return std::fmin(f, rate / 2.1f);
}

// 0 gives -30 dB, 0.5 gives 0 dB and 1 gives +30 dB.
float LevelDecibels(float gain) { return gain * 60.0f - 30.0f; }

// Works out all the intermediate values for every type, though the level only matters to the
// parametric EQ and the shelves, and the slope only to the shelves.
Coefficients Compute(FourCC type, float cutoff, float q, float gain, float rate) {
  const float f = CutoffFrequency(cutoff, rate);
  // Runs from 0.707 at q = 0 to 20.707 at q = 1; the square leaves finer control at the low end.
  const float quality = q * q * 20.0f + 0.707f;
  // The division by 40 instead of 20 makes this the square root of the amplitude gain, because the
  // formulas below apply it twice, as a times a or as a over 1/a.
  const float a = std::pow(10.0f, LevelDecibels(gain) / 40.0f);
  // For the shelves q is the slope and not the resonance. The small floor avoids a division by
  // zero in beta.
  const float slope = q > 0.0f ? q : 0.001f;
  const float w = f * 6.28318530717959f / rate;
  const float sn = std::sin(w);
  const float cs = std::cos(w);
  const float alpha = sn / (2.0f * quality);
  // For slopes up to 1 the term is at least 2a; the lower bound of 0 keeps the root real for
  // steeper ones.
  const float beta = std::sqrt(std::fmax((a * a + 1.0f) / slope - (a - 1.0f) * (a - 1.0f), 0.0f));
  float b0, b1, b2, a0, a1, a2;
  if (type == kLowPass) {
    b0 = (1.0f - cs) / 2.0f, b1 = 1.0f - cs, b2 = (1.0f - cs) / 2.0f;
    a0 = 1.0f + alpha, a1 = -2.0f * cs, a2 = 1.0f - alpha;
  } else if (type == kHighPass) {
    b0 = (1.0f + cs) / 2.0f, b1 = -(1.0f + cs), b2 = (1.0f + cs) / 2.0f;
    a0 = 1.0f + alpha, a1 = -2.0f * cs, a2 = 1.0f - alpha;
  } else if (type == kBandPass) {
    b0 = alpha, b1 = 0.0f, b2 = -alpha;
    a0 = 1.0f + alpha, a1 = -2.0f * cs, a2 = 1.0f - alpha;
  } else if (type == kNotch) {
    b0 = 1.0f, b1 = -2.0f * cs, b2 = 1.0f;
    a0 = 1.0f + alpha, a1 = -2.0f * cs, a2 = 1.0f - alpha;
  } else if (type == kPeaking) {
    // At 0 dB a is 1, numerator and denominator become equal and the signal passes unchanged; the
    // same holds for both shelves.
    b0 = 1.0f + alpha * a, b1 = -2.0f * cs, b2 = 1.0f - alpha * a;
    a0 = 1.0f + alpha / a, a1 = -2.0f * cs, a2 = 1.0f - alpha / a;
  } else if (type == kLowShelf) {
    b0 = a * ((a + 1.0f) - (a - 1.0f) * cs + beta * sn);
    b1 = 2.0f * a * ((a - 1.0f) - (a + 1.0f) * cs);
    b2 = a * ((a + 1.0f) - (a - 1.0f) * cs - beta * sn);
    a0 = (a + 1.0f) + (a - 1.0f) * cs + beta * sn;
    a1 = -2.0f * ((a - 1.0f) + (a + 1.0f) * cs);
    a2 = (a + 1.0f) + (a - 1.0f) * cs - beta * sn;
  } else {  // high shelf
    b0 = a * ((a + 1.0f) + (a - 1.0f) * cs + beta * sn);
    b1 = -2.0f * a * ((a - 1.0f) + (a + 1.0f) * cs);
    b2 = a * ((a + 1.0f) + (a - 1.0f) * cs - beta * sn);
    a0 = (a + 1.0f) - (a - 1.0f) * cs + beta * sn;
    a1 = 2.0f * ((a - 1.0f) - (a + 1.0f) * cs);
    a2 = (a + 1.0f) - (a - 1.0f) * cs - beta * sn;
  }
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Runs one channel through the filter and mixes it with the input. Each input is read before its
// output is written, so in and out may be the same buffer.
void FilterChannel(const Coefficients& c, History& h, const float* in, float* out, std::int32_t frames, float dry,
                   float wet) {
  // Local copies serve the loop; the history is written back once at the end, and the tiny values
  // are handled there per block instead of per sample.
  float x1 = h.x1, x2 = h.x2, y1 = h.y1, y2 = h.y2;
  for (std::int32_t i = 0; i < frames; ++i) {
    const float x = in[i];
    const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    // The older value must move first, or both would hold the current sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    out[i] = x * dry + y * wet;
  }
  h = {x1, x2, y1, y2};
  for (float* value : {&h.x1, &h.x2, &h.y1, &h.y2}) FlushTinyState(*value);
}

// One constant object serves all instances, so the methods are const and whatever differs between
// instances lives in CookbookData.
class CookbookFilter final : public ParameterEffect<CookbookData> {
 public:
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    // Numbers below kOwnParam give a negative index and end in Unknown, as do those past the
    // level.
    const std::int32_t i = number - kOwnParam;
    if (i == kCutoff) {
      // Goes through the same function as Compute, so the text shows the limited frequency that is
      // really used.
      Format("%1f Hz", text, CutoffFrequency(Param(instance, kCutoff), EffectSampleRate()));
    } else if (i == kQuality) {
      Format("%f %%", text, Param(instance, kQuality) * 100.0f);
    } else if (i == kLevel) {
      Format("%1f dB", text, LevelDecibels(Param(instance, kLevel)));
    } else {
      Unknown(text);
    }
  }

  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    const WetDryGains gains = ComputeWetDryGains(instance);
    CookbookData& data = OwnData<CookbookData>(instance);
    const float now[3] = {Param(instance, kCutoff), Param(instance, kQuality), Param(instance, kLevel)};
    if (now[0] != data.computedFrom[0] || now[1] != data.computedFrom[1] || now[2] != data.computedFrom[2]) {
      data.coefficients = Compute(instance.type, now[0], now[1], now[2], EffectSampleRate());
      std::copy(std::begin(now), std::end(now), std::begin(data.computedFrom));
    }
    FilterChannel(data.coefficients, data.history[0], in.left->data, out.left->data, frames, gains.dryLeft,
                  gains.wetLeft);
    FilterChannel(data.coefficients, data.history[1], in.right->data, out.right->data, frames, gains.dryRight,
                  gains.wetRight);
    FinishOutputs(out, frames);
    return true;
  }

 protected:
  void Reset(EffectInstance& instance) const override {
    CookbookData& data = OwnData<CookbookData>(instance);
    // Makes the next Process compute the coefficients again, with the sample rate of that moment.
    std::fill(std::begin(data.computedFrom), std::end(data.computedFrom), -1.0f);
    for (History& h : data.history) h = {};
  }
};

const CookbookFilter kCookbookFilter;

}  // namespace

EffectFamily CookbookFilterFamily() { return PlainFamily<CookbookData, kCookbookFilter, 1>(); }

}  // namespace velto
