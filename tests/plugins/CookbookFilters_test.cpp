// The seven second-order filters: parameter texts, coefficients only when a
// parameter changed, and the measured response of each against the
// analytic response of its formulas.
#include <complex>

#include "EffectFixture.h"

namespace velto::test {
namespace {

using CookbookTest = EffectTest;

// Maps 0 to 1 onto 127 semitone steps, with 440 Hz at step 59, and caps the result at rate / 2.1,
// just below half the rate. Cutoff 0.5 gives step 63.5, 4.5 above, so 440 * 2^0.375 = 570.6 Hz.
double CutoffHz(double cutoff, double rate) {
  return std::min(440.0 * std::pow(2.0, (cutoff * 127.0 - 59.0) / 12.0), rate / 2.1);
}

// |H| in dB at `hz` of the type's cookbook filter, in double precision.
double AnalyticDb(const char* code, double cutoff, double q, double gain, double rate, double hz) {
  const double f = CutoffHz(cutoff, rate);
  // The resonance grows with the square of q: 0 gives 0.707, 0.6 gives 7.907. A low-pass has this
  // gain at its cutoff, so these read about -3 dB and +18 dB there.
  const double quality = q * q * 20.0 + 0.707;
  // The divisor is 40, not 20, because the formulas below apply a twice: the equaliser's gain at
  // its centre is a * a. Gain 0.8 means 18 dB, so a is about 2.82.
  const double a = std::pow(10.0, (gain * 60.0 - 30.0) / 40.0);
  // The shelves take q as their slope instead of using the quality; the floor keeps beta from
  // dividing by zero at q = 0. For slopes up to 1 the value under beta's root is at least 2a, so
  // the root stays real.
  const double slope = q > 0.0 ? q : 0.001;
  const double w = 2.0 * kPi * f / rate;
  const double sn = std::sin(w), cs = std::cos(w);
  const double alpha = sn / (2.0 * quality);
  const double beta = std::sqrt((a * a + 1.0) / slope - (a - 1.0) * (a - 1.0));
  const std::string type = code;
  double b[3], den[3];
  if (type == "MfLp") {
    b[0] = (1 - cs) / 2, b[1] = 1 - cs, b[2] = (1 - cs) / 2, den[0] = 1 + alpha, den[1] = -2 * cs, den[2] = 1 - alpha;
  } else if (type == "MfHp") {
    b[0] = (1 + cs) / 2, b[1] = -(1 + cs), b[2] = (1 + cs) / 2, den[0] = 1 + alpha, den[1] = -2 * cs, den[2] = 1 - alpha;
  } else if (type == "MfBp") {
    b[0] = alpha, b[1] = 0, b[2] = -alpha, den[0] = 1 + alpha, den[1] = -2 * cs, den[2] = 1 - alpha;
  } else if (type == "MfBr") {
    b[0] = 1, b[1] = -2 * cs, b[2] = 1, den[0] = 1 + alpha, den[1] = -2 * cs, den[2] = 1 - alpha;
  } else if (type == "MfEq") {
    b[0] = 1 + alpha * a, b[1] = -2 * cs, b[2] = 1 - alpha * a;
    den[0] = 1 + alpha / a, den[1] = -2 * cs, den[2] = 1 - alpha / a;
  } else if (type == "MfLs") {
    b[0] = a * ((a + 1) - (a - 1) * cs + beta * sn), b[1] = 2 * a * ((a - 1) - (a + 1) * cs);
    b[2] = a * ((a + 1) - (a - 1) * cs - beta * sn), den[0] = (a + 1) + (a - 1) * cs + beta * sn;
    den[1] = -2 * ((a - 1) + (a + 1) * cs), den[2] = (a + 1) + (a - 1) * cs - beta * sn;
  } else {
    // Every code not named above ends here; in this file's table that is the high shelf, MfHs.
    b[0] = a * ((a + 1) + (a - 1) * cs + beta * sn), b[1] = -2 * a * ((a - 1) + (a + 1) * cs);
    b[2] = a * ((a + 1) + (a - 1) * cs - beta * sn), den[0] = (a + 1) - (a - 1) * cs + beta * sn;
    den[1] = 2 * ((a - 1) - (a + 1) * cs), den[2] = (a + 1) - (a - 1) * cs - beta * sn;
  }
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / rate);
  // Neither polynomial is divided by den[0] beforehand, as a common factor cancels in the
  // quotient.
  const std::complex<double> h = (b[0] + b[1] * z1 + b[2] * z1 * z1) / (den[0] + den[1] * z1 + den[2] * z1 * z1);
  return 20.0 * std::log10(std::abs(h));
}

// Amplitude of the sinusoid at `hz` in the samples from `from` on: a least
// squares fit of a sine and a cosine, exact whatever the number of periods.
double FittedAmplitude(const std::vector<float>& y, double hz, double rate, std::size_t from) {
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  for (std::size_t n = from; n < y.size(); ++n) {
    const double s = std::sin(2.0 * kPi * hz * static_cast<double>(n) / rate);
    const double c = std::cos(2.0 * kPi * hz * static_cast<double>(n) / rate);
    ss += s * s, cc += c * c, sc += s * c, ys += y[n] * s, yc += y[n] * c;
  }
  // The determinant of the fit's two normal equations. It is 0 for an empty range, and as good as
  // 0 for hz at 0 or half the rate, where the sine vanishes; the result means nothing then.
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det;
  const double b = (yc * ss - ys * sc) / det;
  // Joins both parts into an amplitude free of phase, so the filter's phase shift does not matter.
  return std::hypot(a, b);
}

struct Response {
  const char* code;
  float cutoff;
  float q;
  float gain;
  double atRatio;  // measured at the cutoff frequency times this
};

// Feeds each filter a steady sine at one frequency and compares the fitted output level with the
// formula's. The tolerance is absolute, in decibels, so it is as strict for a deep cut as for a
// boost.
TEST_F(CookbookTest, MeasuredResponsesMatchTheFormulasWithinATenthOfADecibel) {
  // The band-reject rows stay off ratio 1.0: its numerator is zero there, and the expected level
  // would be minus infinity.
  const Response cases[] = {
      {"MfLp", 0.5f, 0.0f, 0.5f, 1.0},   {"MfLp", 0.5f, 0.0f, 0.5f, 0.125}, {"MfLp", 0.5f, 0.0f, 0.5f, 8.0},
      {"MfLp", 0.7f, 0.6f, 0.5f, 1.0},   {"MfHp", 0.5f, 0.0f, 0.5f, 1.0},   {"MfHp", 0.5f, 0.0f, 0.5f, 8.0},
      {"MfHp", 0.5f, 0.0f, 0.5f, 0.125}, {"MfBp", 0.6f, 0.5f, 0.5f, 1.0},   {"MfBp", 0.6f, 0.5f, 0.5f, 4.0},
      {"MfBr", 0.6f, 0.2f, 0.5f, 0.25},  {"MfBr", 0.6f, 0.2f, 0.5f, 1.1},   {"MfEq", 0.5f, 0.5f, 0.8f, 1.0},
      {"MfEq", 0.5f, 0.5f, 0.2f, 1.0},   {"MfEq", 0.5f, 0.5f, 0.8f, 6.0},   {"MfLs", 0.5f, 0.8f, 0.8f, 0.1},
      {"MfLs", 0.5f, 0.8f, 0.8f, 10.0},  {"MfHs", 0.5f, 0.8f, 0.3f, 10.0},  {"MfHs", 0.5f, 0.8f, 0.3f, 0.1},
  };
  for (const int rate : {44100, 48000}) {
    SetEngineRate(rate);
    for (const Response& c : cases) {
      AudioPlugIn& filter = Make(c.code);
      SetEffectParam(filter, kOwnParam, c.cutoff);
      SetEffectParam(filter, kOwnParam + 1, c.q);
      SetEffectParam(filter, kOwnParam + 2, c.gain);
      const double hz = CutoffHz(c.cutoff, rate) * c.atRatio;
      const std::vector<float> out = RunLeft(filter, Sine(hz, rate, rate, 0.25), 512);
      // Only the second half of the one-second run is fitted, when the filter's start-up ringing
      // has died down. Dividing by the input's amplitude of 0.25 leaves the gain alone.
      const double measured = 20.0 * std::log10(FittedAmplitude(out, hz, rate, static_cast<std::size_t>(rate / 2)) / 0.25);
      EXPECT_NEAR(measured, AnalyticDb(c.code, c.cutoff, c.q, c.gain, rate, hz), 0.1)
          << c.code << " at " << hz << " Hz, " << rate << " Hz";
      // Each case gets a fresh instance, so neither state nor parameters carry over into the next
      // one.
      RemovePlugIn(project(), 0);
    }
  }
}

// The first three checks also pin the defaults of a new filter: every parameter stands at 0.5.
TEST_F(CookbookTest, ParameterTextsFollowTheMapping) {
  AudioPlugIn& filter = Make("MfEq");
  EXPECT_EQ(Display(filter, kOwnParam), "570.6 Hz");
  EXPECT_EQ(Display(filter, kOwnParam + 1), "50.00000 %");
  EXPECT_EQ(Display(filter, kOwnParam + 2), "0.0 dB");
  SetEffectParam(filter, kOwnParam, 0.0f);
  EXPECT_EQ(Display(filter, kOwnParam), "14.6 Hz");
  SetEffectParam(filter, kOwnParam, 1.0f);
  // The formula alone gives 22350.6 Hz here; the cap of 44100 / 2.1 shows instead.
  EXPECT_EQ(Display(filter, kOwnParam), "21000.0 Hz");
  // At 48000 Hz the limit (22857.1 Hz) lies above the frequency of cutoff 1.0.
  SetEngineRate(48000);
  EXPECT_EQ(Display(filter, kOwnParam), "22350.6 Hz");
  // The parameter still stands at 1.0: the text follows the new rate by itself, now capped at
  // 32000 / 2.1.
  SetEngineRate(32000);
  EXPECT_EQ(Display(filter, kOwnParam), "15238.1 Hz");
  SetEffectParam(filter, kOwnParam + 2, 1.0f);
  EXPECT_EQ(Display(filter, kOwnParam + 2), "30.0 dB");
}

// Relies on the default gain of 0.5, which makes a equal 1. Numerator and denominator are then the
// same and cancel, whatever cutoff and q are; the tolerance leaves room for float rounding.
TEST_F(CookbookTest, ParametricEqAtZeroDecibelsPassesTheSignalUnchanged) {
  AudioPlugIn& filter = Make("MfEq");
  const std::vector<float> input = Sine(1234.0, 44100, 2000);
  const std::vector<float> out = RunLeft(filter, input, 500);
  for (std::size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(out[i], input[i], 1e-5) << i;
}

TEST_F(CookbookTest, CoefficientsChangeOnlyWithAParameterOrAfterAReset) {
  AudioPlugIn& filter = Make("MfLp");
  SetEffectParam(filter, kOwnParam, 0.3f);
  const std::vector<float> impulse = Impulse(64);
  const std::vector<float> first = RunLeft(filter, impulse, 64);
  // Without the reset, what still rings from the first impulse would add to the second run and
  // spoil the exact comparison.
  SendEffectMessage(filter, kPlugInMessage, kResetMessage);
  EXPECT_EQ(RunLeft(filter, impulse, 64), first);
  // The same value set again keeps the response; a reset starts it afresh.
  SetEffectParam(filter, kOwnParam, 0.3f);
  SendEffectMessage(filter, kPlugInMessage, kResetMessage);
  EXPECT_EQ(RunLeft(filter, impulse, 64), first);
  // A step of 0.01 moves the cutoff only from about 132 to 142 Hz, yet the new coefficients must
  // show in the samples.
  SetEffectParam(filter, kOwnParam, 0.31f);
  SendEffectMessage(filter, kPlugInMessage, kResetMessage);
  EXPECT_NE(RunLeft(filter, impulse, 64), first);
}

}  // namespace
}  // namespace velto::test
