#pragma once
// The delay networks of the three reverbs: damped delay lines of 5003
// samples combined as feedback combs and all-pass filters. Line i always
// takes length i of the instance. Everything here belongs to the render
// thread once the instance is in a slot; the network lives inside the
// instance, so it needs no memory of its own and moves with it.
#include <array>
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "plugins/base/PlugInInstance.h"

namespace velto {

inline constexpr std::int32_t kReverbLengthCount = 15;
inline constexpr std::int32_t kReverbLineCount = 12;
inline constexpr std::int32_t kLineCapacity = 5003;
inline constexpr std::int16_t kShortestReverbLine = 11;
inline constexpr std::int16_t kLongestReverbLine = 4999;

using ReverbLengths = std::array<std::int16_t, kReverbLengthCount>;

class DampedDelayLine {
 public:
  // Delays by `length` pushes (kept within the line).
  void SetDelay(std::int32_t length);
  void SetDamping(float damping);
  float Push(float value);
  // Samples, output and damping memory to 0; the indices stay.
  void Clear();
  float Output() const { return output_; }

 private:
  float samples_[kLineCapacity];
  float output_;
  std::int32_t write_;
  std::int32_t read_;
  std::int16_t damped_;
  float damping_;
  float memory_;
};

enum class ReverbVariant : std::uint8_t { Lite, TwiLite, Deep };

struct ReverbNetwork {
  DampedDelayLine lines[kReverbLineCount];
  float combGain[kReverbLineCount];
  float time;  // the reverb time in seconds the comb gains are for
  float g;     // the all-pass coefficient
  float history[3];
  float middle;
  ReverbVariant variant;
};

// Lines the variant works with: 4, 9 or 12; lengths it uses: 4, 9 or 15.
std::int32_t WorkingLines(ReverbVariant variant);
std::int32_t VariantLengths(ReverbVariant variant);
ReverbVariant VariantOf(FourCC code);

// A fresh network of the variant: lengths applied, comb gains for 1 s.
void StartReverbNetwork(ReverbNetwork& network, ReverbVariant variant, const ReverbLengths& lengths, float rate);
// SetDelay of every working line and comb gains for the remembered time.
void ApplyLengths(ReverbNetwork& network, const ReverbLengths& lengths, float rate);
// Comb gains for a reverb time of `seconds`, remembered.
void SetReverbTime(ReverbNetwork& network, const ReverbLengths& lengths, float seconds, float rate);
void SetNetworkDamping(ReverbNetwork& network, float damping);
void ClearReverbNetwork(ReverbNetwork& network);

// One tick: x in, the two outputs out.
StereoSample TickReverb(ReverbNetwork& network, float x);

}  // namespace velto
