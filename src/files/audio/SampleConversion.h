#pragma once
// Sample data of audio files to and from the program's samples (signed
// 16-bit, host order).
#include <cstddef>
#include <cstdint>

#include "files/audio/AudioFileFormat.h"

namespace velto {

// `count` coded samples of the format's coding into 16-bit samples. Wider
// integers are rounded to 16 bits, floats scaled from ±1.0; both saturate.
void DecodeSamples(const std::uint8_t* coded, const AudioFormat& format, std::int16_t* samples,
                   std::size_t count);

// True for samples of 9 to 16 bits, which ReadCodedSamples reads straight
// into the samples given, with no buffer between.
bool ReadsStraightIntoSamples(const AudioFormat& format);

// Reads `count` samples from the file's position into `samples`; false when
// the file ends first.
bool ReadCodedSamples(FileObject& file, const AudioFormat& format, std::int16_t* samples, std::int64_t count);

// 16-bit samples as `bits` (8 or 16) of the format's coding and byte order.
void EncodeSamples(const std::int16_t* samples, std::size_t count, const AudioFormat& format,
                   std::uint8_t* coded);

}  // namespace velto
