#pragma once
// Tables of layer III: the scale factor bands of each sample rate and the
// values computed once from the standard's formulas.
#include <cstdint>

namespace velto {

struct Layer3Bands {
  std::int16_t longBands[23];   // line boundaries of the 22 long bands
  std::int16_t shortBands[14];  // line boundaries (per window) of the 13 short bands
};

// The bands of a stream by version index and sample rate index.
const Layer3Bands& Layer3BandsFor(int version, int sampleRateIndex);

// A row of the long IMDCT's table, padded to whole vectors of 8 floats.
inline constexpr int kImdctLongRow = 24;

struct Layer3Tables {
  float pow43[8207];          // x^(4/3)
  float globalGain[256];      // 2^((g - 210) / 4)
  float pow2Half[65];         // 2^(-i / 2)
  float intensity1[7][2];     // MPEG-1: left and right factors by position
  float intensity2[2][32][2]; // MPEG-2/2.5: by intensity scale and position
  float aliasCs[8], aliasCa[8];
  // [line][output]: the 18 independent outputs of the 36-point IMDCT, zeros after
  alignas(32) float imdctLong[18][kImdctLongRow];
  float imdctShort[6][12];    // [line][output]
  float windows[4][36];       // block types 0..3 (type 2: the 12-tap short window)
  std::int8_t pretab[22];
  std::uint8_t slen[2][16];
};
const Layer3Tables& TheLayer3Tables();

}  // namespace velto
