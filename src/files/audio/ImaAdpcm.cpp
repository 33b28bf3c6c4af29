/*
 * Expands IMA ADPCM blocks into interleaved 16-bit samples. The frame count worked out from the
 * block's size bounds both the reading and the writing. Each channel keeps its own predictor and
 * step index, seeded from its header and advanced nibble by nibble; nothing carries over between
 * calls, so blocks can be decoded in any order.
 */
#include "files/audio/ImaAdpcm.h"

#include <algorithm>

namespace velto {
namespace {

constexpr std::int8_t kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::int16_t kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

struct Channel {
  std::int32_t predictor = 0;
  std::int32_t index = 0;

  // Uses the step before moving the index, so nibbles must come in stream order. From predictor 0
  // and index 0 (step 7), nibble 7 adds 0 + 7 + 3 + 1 = 11 and moves the index to 8, where the
  // step is 16.
  std::int16_t Next(int nibble) {
    const std::int32_t step = kSteps[index];
    std::int32_t difference = step >> 3;
    if ((nibble & 4) != 0) difference += step;
    if ((nibble & 2) != 0) difference += step >> 1;
    if ((nibble & 1) != 0) difference += step >> 2;
    predictor = std::clamp((nibble & 8) != 0 ? predictor - difference : predictor + difference, -32768, 32767);
    index = std::clamp(index + kIndexSteps[nibble & 7], 0, 88);
    return static_cast<std::int16_t>(predictor);
  }
};

}  // namespace

std::int32_t ImaAdpcmBlockFrames(std::int32_t blockBytes, std::int32_t channels) {
  if (channels <= 0 || blockBytes < 4 * channels) return 0;
  // The 1 is the header's predictor, itself a sample; an incomplete last group is dropped. 256
  // bytes of mono give 252 / 4 * 8 + 1 = 505.
  return (blockBytes - 4 * channels) / (4 * channels) * 8 + 1;
}

void DecodeImaAdpcmBlock(const std::uint8_t* block, std::int32_t blockBytes, std::int32_t channels,
                         std::int16_t* samples, std::int32_t frames) {
  frames = std::min(frames, ImaAdpcmBlockFrames(blockBytes, channels));
  // Returns with the samples untouched; the state array holds eight channels.
  if (frames <= 0 || channels > 8) return;
  Channel state[8];
  for (int c = 0; c < channels; ++c) {
    const std::uint8_t* header = block + 4 * c;
    state[c].predictor = static_cast<std::int16_t>(header[0] | (header[1] << 8));
    // Next reads the step table before it clamps, so a larger header byte would index past its
    // end.
    state[c].index = std::min<std::int32_t>(header[2], 88);
    samples[c] = static_cast<std::int16_t>(state[c].predictor);
  }
  // After the headers: per channel four bytes (eight samples) in turn.
  const std::uint8_t* data = block + 4 * channels;
  for (std::int32_t group = 0; 1 + 8 * group < frames; ++group) {
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* word = data + (group * channels + c) * 4;
      for (int k = 0; k < 8; ++k) {
        const std::int32_t frame = 1 + 8 * group + k;
        const int nibble = (k & 1) == 0 ? word[k / 2] & 15 : word[k / 2] >> 4;
        const std::int16_t value = state[c].Next(nibble);
        // A last group cut short by the frame count is still decoded whole, but not stored beyond
        // the caller's frames.
        if (frame < frames) samples[frame * channels + c] = value;
      }
    }
  }
}

}  // namespace velto
