#pragma once
// One of the sampler's sixteen voices: where it is in the wave's sample
// data, its pitch step, glide, level, release and filter states.
//
// Frames are indices into the wave's 16-bit sample data; the renderer
// checks every one against the wave's frame count before it reads.
#include <atomic>
#include <cstdint>

namespace velto {

struct Patch;

inline constexpr int kVoiceCount = 16;
// Mono channels the voices may sound at once (a stereo voice counts two).
inline constexpr int kVoiceChannelLimit = 16;
inline constexpr std::int32_t kPhaseOne = 1 << 20;    // one source frame in 20.20 fixed point
inline constexpr std::int32_t kUnityLevel = 1 << 18;  // level of gain 1.0
inline constexpr std::int32_t kFreePosition = -1;     // position of a free voice

// What a voice plays: the patch's region, or the wave's selection.
enum VoiceMode : char {
  kPlayRegion = 0,
  kPlaySelectionOnce = '1',
  kLoopSelection = 'L',
};

struct SamplerVoice {
  std::int16_t index = 0;
  std::int16_t key = -1;
  Patch* patch = nullptr;
  SamplerVoice* next = nullptr;
  SamplerVoice* previous = nullptr;
  std::int32_t start = 0;        // first frame of the region
  std::int32_t position = kFreePosition;
  std::int32_t loopStart = 0;    // where playing wraps to
  std::int32_t end = 0;          // first frame past the region
  std::int32_t increment = kPhaseOne;  // 20.20 step without pitch bend
  std::uint32_t pitchRatio = 0;  // the patch's pitch the increment stands for
  float glideSlope = 0.0f;       // increment change per output frame; 0 no glide
  std::int32_t glideTarget = 0;
  std::int32_t phase = 0;        // 0 .. kPhaseOne - 1
  float gain = 0.0f;
  std::int32_t level = 0;        // kUnityLevel = 1.0
  std::int32_t releaseStep = 0;  // 0 until the release is first computed
  std::int32_t filterOutput[2] = {0, 0};
  std::int32_t filterVelocity[2] = {0, 0};
  char mode = kPlayRegion;
  bool looped = false;
  // Set from the dispatcher and the GUI's requests while the render reads them.
  std::atomic<bool> releasing{false};
  std::atomic<bool> stopRequested{false};

  bool InUse() const { return position != kFreePosition; }
};

}  // namespace velto
