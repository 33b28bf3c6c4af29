#pragma once
// IMA ADPCM as WAVE files store it (format 0x11): blocks that begin with
// each channel's predictor and step index, then the channels' nibbles in
// words of four bytes, low nibble first.
#include <cstddef>
#include <cstdint>

namespace velto {

// Samples per channel of a block of `blockBytes` bytes; 0 when such a block
// cannot hold the channels' headers.
std::int32_t ImaAdpcmBlockFrames(std::int32_t blockBytes, std::int32_t channels);

// Decodes one block into `frames` interleaved frames (at most the block's).
void DecodeImaAdpcmBlock(const std::uint8_t* block, std::int32_t blockBytes, std::int32_t channels,
                         std::int16_t* samples, std::int32_t frames);

}  // namespace velto
