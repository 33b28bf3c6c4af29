#pragma once
// Reading the sound of WAVE and AIFF files: the header readers find the
// format and the sample data, the sample readers turn the data into the
// program's samples (signed 16-bit, host order, interleaved left first) and
// fetch the loop the file stores. Every size taken from a file is bounded by
// the bytes the file really holds.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/files/FileObject.h"

namespace velto {

// How the file codes one sample.
enum class SampleCoding : std::uint8_t {
  Unsigned,  // 8-bit WAVE data: 128 is silence
  Signed,    // two's complement integers
  Float,     // IEEE floats, full scale at ±1.0
  ImaAdpcm,  // WAVE IMA ADPCM: blocks of `blockBytes`
  ALaw,      // G.711 A-law, a byte a sample
  MuLaw,     // G.711 mu-law, a byte a sample
  Unsupported,  // a coding this program does not read, named in `codingName`
};

struct AudioFormat {
  std::int32_t frames = 0;    // whole frames present in the file (and readable)
  std::int64_t declaredFrames = 0;  // whole frames the header declares
  std::int64_t dataBytes = 0;       // bytes of sample data the header declares
  bool cutShort = false;      // the file ends before the data it declares
  std::int32_t rate = 0;
  std::int32_t channels = 0;
  std::int32_t bits = 0;      // per sample in the file (stored in whole bytes, left-justified)
  std::int32_t blockBytes = 0;  // IMA ADPCM: bytes of a block
  SampleCoding coding = SampleCoding::Signed;
  ByteOrder order = ByteOrder::Little;
  std::int64_t dataStart = 0; // file position of the first sample
  char codingName[40] = {};   // what the file says its samples are, when Unsupported
};

// A loop in sample frames; both 0 when the file holds none.
struct AudioLoop {
  std::int32_t start = 0;
  std::int32_t end = 0;
};

// Codings the sample readers can turn into 16-bit samples.
bool IsReadableCoding(const AudioFormat& format);

// Done when the header is usable (the file left at the sample data; a coding
// this program does not read is Unsupported, with its name). Failed (and
// the file closed) when not: `why` (when given) gets the reason in words
// ("it has no format chunk"), and with `messages` it is shown as
// "Couldn't open WAVE-file '%s': <why>" or "Couldn't open AIFF-file ...".
// Frames past the end of the file, or past the largest position a file is
// read at, are not counted in `frames`.
Outcome ReadWaveHeader(FileObject& file, AudioFormat& format, bool messages, const char** why = nullptr);
Outcome ReadAiffHeader(FileObject& file, AudioFormat& format, bool messages, const char** why = nullptr);

// Reads format.frames frames into `samples` (frames × channels values) and,
// when `loop` is given, the first loop of the file, clamped to 0 .. frames.
// Done when read ("Couldn't load wave '%s'" with `messages` when not). The
// file is closed afterwards either way.
Outcome ReadWaveSamples(FileObject& file, const AudioFormat& format, std::int16_t* samples, AudioLoop* loop,
                        bool messages);
Outcome ReadAiffSamples(FileObject& file, const AudioFormat& format, std::int16_t* samples, AudioLoop* loop,
                        bool messages);

}  // namespace velto
