#pragma once
// One mono channel of one engine block as floats, with a state that lets
// silent buffers cost nothing, and the peak of its last scan. The engine
// block is 256 << AudioStreamBufferSizeFactor frames (256 to 4096).
#include <cstdint>

namespace velto {

inline constexpr std::int32_t kMinEngineBlockFrames = 256;
inline constexpr std::int32_t kMaxEngineBlockFrames = 4096;

// What a buffer's data holds in the current block. Audible above 64.
enum BufferState : std::uint8_t {
  kBufferSilent = 0,            // never written in this block: data stale
  kBufferScannedSilent = '0',   // scanned, silent
  kBufferScannedSignal = 'A',   // scanned, holds signal
  kBufferUnscannedSignal = 'a'  // holds signal not yet scanned
};

struct AudioBuffer {
  std::int32_t rate = -1;       // -1: the engine rate
  std::uint8_t channels = 1;    // interleaved channels of the data
  std::uint8_t borrowed = 0;    // non-zero: the data belongs to someone else
  std::int32_t frames = 0;      // of the current block or slice
  std::int32_t capacity = 0;    // frames the data holds
  std::uint8_t state = kBufferSilent;
  float peak = 0.0f;
  float* data = nullptr;
};

inline bool IsAudible(const AudioBuffer& buffer) { return buffer.state > 64; }

// The left and right buffers of one mixing-desk strip.
struct StripBuffers {
  AudioBuffer* left = nullptr;
  AudioBuffer* right = nullptr;
};

}  // namespace velto
