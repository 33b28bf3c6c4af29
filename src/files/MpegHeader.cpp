/*
 * Splits the four bytes of an MPEG audio header into fields and turns their indices into bit
 * rates, sample rates and frame lengths. Out-of-range versions, layers and indices yield 0, which
 * callers must check before dividing.
 */
#include "files/MpegHeader.h"

namespace velto {

namespace {

// Indexed by MPEG 1 or the lower versions, then layer counted from 0, then the header's index; the
// zeros at both ends mark indices without a usable rate.
constexpr short kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
constexpr int kBaseRates[3] = {44100, 48000, 32000};

}  // namespace

int MpegVersionOf(int bits) {
  switch (bits & 3) {
    case 3: return kMpeg1;
    case 2: return kMpeg2;
    case 0: return kMpeg25;
    default: return 3;
  }
}

int MpegBitRateKbps(int version, int layer, int index) {
  if (version < 0 || version > 2 || layer < 0 || layer > 2 || index < 0 || index > 15) return 0;
  return kBitRates[version == kMpeg1 ? 0 : 1][layer][index];
}

int MpegSampleRate(int version, int index) {
  if (version < 0 || version > 2 || index < 0 || index > 2) return 0;
  // The version doubles as a shift, so its constants must stay 0, 1 and 2: 44100 becomes 22050 and
  // 11025.
  return kBaseRates[index] >> version;
}

int MpegFrameBytes(const MpegHeader& header) {
  const int rate = MpegSampleRate(header.version, header.sampleRateIndex);
  const int kbps = MpegBitRateKbps(header.version, header.layer, header.bitRateIndex);
  if (rate == 0 || kbps == 0) return 0;
  if (header.layer == kMpegLayer1) return (12 * kbps * 1000 / rate + header.padding) * 4;
  const int factor = header.layer == kMpegLayer3 && header.version != kMpeg1 ? 72 : 144;
  return factor * kbps * 1000 / rate + header.padding;
}

bool ParseMpegHeaderBytes(const std::uint8_t* h, MpegHeader& header) {
  if (h[0] != 0xFF || h[1] < 0xE0) return false;
  header.version = MpegVersionOf(h[1] >> 3);
  // The layer bits run backwards: 3 is Layer I, stored as 0, and the reserved 0 becomes 3. Bytes
  // FF FB thus give MPEG 1, Layer III, no check word.
  header.layer = 3 - ((h[1] >> 1) & 3);
  header.crc = (h[1] & 1) == 0;
  header.bitRateIndex = h[2] >> 4;
  header.sampleRateIndex = (h[2] >> 2) & 3;
  header.padding = (h[2] >> 1) & 1;
  header.mode = h[3] >> 6;
  header.modeExtension = (h[3] >> 4) & 3;
  if (header.version == 3 || header.layer == 3) return false;
  if (header.version == kMpeg25 && header.layer != kMpegLayer3) return false;
  return header.sampleRateIndex != 3;
}

}  // namespace velto
