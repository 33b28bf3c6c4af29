/*
 * Supplies the constant data for layer III decoding: fixed band boundaries and values computed
 * from formulas on first use. TheLayer3Tables starts from a zeroed struct, fills the powers and
 * alias factors itself, then has three Fill functions write separate members, so their order does
 * not matter. The finished struct is a function-local static handed out by const reference.
 * Layer3BandsFor does not depend on it and only indexes the constants.
 */
#include "files/mp3/MpegLayer3Tables.h"

#include <cmath>
#include <numbers>

namespace velto {

namespace {

// [version][sample rate index]; MPEG-2.5 at 11025 and 12000 Hz takes the
// MPEG-2 16000 Hz bands, at 8000 Hz bands of its own.
constexpr Layer3Bands kBands[3][3] = {
    {{{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
      {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192}},
     {{0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
      {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192}},
     {{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
      {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192}}},
    {{{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
      {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192}},
     {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
      {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192}},
     {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
      {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}}},
    {{{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
      {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
     {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
      {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
     {{0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
      {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192}}},
};

constexpr double kAliasCoefficients[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
// Added to the long bands' scale factors when a granule sets its preflag.
constexpr std::int8_t kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};
// Bit widths of the scale factors in the lower [0] and upper [1] bands; index 11 gives 3 and 1
// bits.
constexpr std::uint8_t kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                                       {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};

void FillWindows(Layer3Tables& t) {
  const double pi = std::numbers::pi;
  for (int i = 0; i < 36; ++i) {
    const double longWindow = std::sin(pi / 36 * (i + 0.5));
    t.windows[0][i] = static_cast<float>(longWindow);
    // Start block: long rise, flat top, short fall.
    double start = 0;
    // From 30 on, start stays 0; the fall runs from 0.991 at 24 to 0.131 at 29.
    if (i < 18) start = longWindow;
    else if (i < 24) start = 1;
    else if (i < 30) start = std::sin(pi / 12 * (i - 18 + 0.5));
    t.windows[1][i] = static_cast<float>(start);
    // Stop block: the start block mirrored.
    double stop = 0;
    if (i >= 18) stop = longWindow;
    else if (i >= 12) stop = 1;
    else if (i >= 6) stop = std::sin(pi / 12 * (i - 6 + 0.5));
    t.windows[3][i] = static_cast<float>(stop);
    // Only 12 taps are used; the rest of the row is zero.
    t.windows[2][i] = i < 12 ? static_cast<float>(std::sin(pi / 12 * (i + 0.5))) : 0.0f;
  }
}

void FillImdct(Layer3Tables& t) {
  const double pi = std::numbers::pi;
  // Outputs 0..8 and 18..26 of the 36; the others mirror them.
  for (int row = 0; row < 18; ++row) {
    // Rows 9 to 17 hold outputs 18 to 26. Since the cosine arguments pair up, output 17 - i is
    // minus output i, and output 53 - i equals output i. Columns from 18 on keep the zeros the
    // struct began with.
    const int i = row < 9 ? row : row + 9;
    for (int k = 0; k < 18; ++k)
      t.imdctLong[k][row] = static_cast<float>(std::cos(pi / 72 * (2 * i + 19) * (2 * k + 1)));
  }
  // All 12 outputs are stored here, so nothing needs mirroring.
  for (int i = 0; i < 12; ++i)
    for (int k = 0; k < 6; ++k)
      t.imdctShort[k][i] = static_cast<float>(std::cos(pi / 24 * (2 * i + 7) * (2 * k + 1)));
}

void FillIntensity(Layer3Tables& t) {
  const double pi = std::numbers::pi;
  for (int p = 0; p < 7; ++p) {
    // The tangent has a pole at position 6, so its limit, everything to the left, is written
    // directly. Position 3 gives ratio 1 and 0.5 for each side. There is no row 7, so callers must
    // not index with it.
    if (p == 6) {
      t.intensity1[p][0] = 1.0f;
      t.intensity1[p][1] = 0.0f;
      continue;
    }
    const double ratio = std::tan(p * pi / 12);
    t.intensity1[p][0] = static_cast<float>(ratio / (1 + ratio));
    t.intensity1[p][1] = static_cast<float>(1 / (1 + ratio));
  }
  for (int scale = 0; scale < 2; ++scale) {
    const double base = scale == 0 ? std::pow(2.0, -0.25) : std::pow(2.0, -0.5);
    for (int p = 0; p < 32; ++p) {
      double left = 1, right = 1;
      // Only one side is attenuated: odd positions lower the left, even ones the right, and 0
      // leaves both at 1. With scale 0, position 3 gives left 2^-0.5 = 0.707 and right 1.
      if (p % 2 == 1) left = std::pow(base, (p + 1) / 2);
      else right = std::pow(base, p / 2);
      t.intensity2[scale][p][0] = static_cast<float>(left);
      t.intensity2[scale][p][1] = static_cast<float>(right);
    }
  }
}

}  // namespace

const Layer3Bands& Layer3BandsFor(int version, int sampleRateIndex) {
  // Each index out of range falls back to 0 by itself, so the returned reference is always to a
  // real entry.
  const int v = version >= 0 && version <= 2 ? version : 0;
  const int r = sampleRateIndex >= 0 && sampleRateIndex <= 2 ? sampleRateIndex : 0;
  return kBands[v][r];
}

const Layer3Tables& TheLayer3Tables() {
  static const Layer3Tables tables = [] {
    // The zeroing matters: FillImdct does not write the row padding.
    Layer3Tables t{};
    // The largest index, 8206, is 15 plus the 13-bit maximum escape of 8191.
    for (int x = 0; x < 8207; ++x) t.pow43[x] = static_cast<float>(std::pow(static_cast<double>(x), 4.0 / 3.0));
    for (int g = 0; g < 256; ++g) t.globalGain[g] = static_cast<float>(std::pow(2.0, (g - 210) / 4.0));
    for (int i = 0; i < 65; ++i) t.pow2Half[i] = static_cast<float>(std::pow(2.0, -i / 2.0));
    for (int i = 0; i < 8; ++i) {
      // Dividing by the root makes cs² + ca² = 1, so each butterfly is a rotation: -0.6 gives
      // 0.857 and -0.514.
      const double root = std::sqrt(1 + kAliasCoefficients[i] * kAliasCoefficients[i]);
      t.aliasCs[i] = static_cast<float>(1 / root);
      t.aliasCa[i] = static_cast<float>(kAliasCoefficients[i] / root);
    }
    FillIntensity(t);
    FillImdct(t);
    FillWindows(t);
    for (int i = 0; i < 22; ++i) t.pretab[i] = kPretab[i];
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 16; ++j) t.slen[i][j] = kSlen[i][j];
    return t;
  }();
  return tables;
}

}  // namespace velto
