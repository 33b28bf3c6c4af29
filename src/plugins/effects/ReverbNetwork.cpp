/*
 * Turns one mono sample per tick into a stereo reverb sample, through feedback combs, all-passes
 * and plain delays wired differently for each variant. Combs and all-passes take their line's last
 * output, mix it with the new input and push the result, so each working line gets exactly one
 * push per tick. StartReverbNetwork has to run before the first tick. After that, lengths, reverb
 * time and damping can change between ticks without clearing the sound already in the lines.
 */
#include "plugins/effects/ReverbNetwork.h"

#include <algorithm>
#include <cmath>

namespace velto {
namespace {

constexpr float kLineFloor = 3e-7f;

// Line numbers of the combs of each variant.
struct LineRange {
  std::int32_t first;
  std::int32_t count;
};
// Has to agree with the line numbers in the Tick functions, since only these lines get a gain from
// SetReverbTime.
LineRange Combs(ReverbVariant variant) {
  switch (variant) {
    case ReverbVariant::Lite: return {2, 2};
    case ReverbVariant::TwiLite: return {0, 4};
    case ReverbVariant::Deep: return {0, 6};
  }
  return {0, 0};
}

// A comb that decays by 60 dB in `seconds`.
float CombGain(std::int32_t length, float rate, float seconds) {
  // The signal passes the comb rate * seconds / length times in that time, and the passes together
  // must reach 0.001. Length 4410 at 44100 Hz and 1 s: 10 to the power -0.3, about 0.501, which
  // ten passes bring to 0.001. `seconds` must not be 0.
  return std::pow(10.0f, -3.0f * static_cast<float>(length) / (rate * seconds));
}

// An all-pass step through line `line` with coefficient g.
float AllPass(ReverbNetwork& n, std::int32_t line, float y) {
  DampedDelayLine& l = n.lines[line];
  // Output() is what the previous Push returned, so it has to be read before this tick's Push
  // replaces it.
  const float a = l.Output();
  const float w = n.g * a + y;
  l.Push(w);
  return a - n.g * w;
}

float Comb(ReverbNetwork& n, std::int32_t line, float x) {
  DampedDelayLine& l = n.lines[line];
  return l.Push(n.combGain[line] * l.Output() + x);
}

StereoSample TickLite(ReverbNetwork& n, float x) {
  const float y = AllPass(n, 1, AllPass(n, 0, x));
  return {Comb(n, 2, y), Comb(n, 3, y)};
}

StereoSample TickTwiLite(ReverbNetwork& n, float x) {
  const float y = AllPass(n, 6, AllPass(n, 5, AllPass(n, 4, x)));
  float sum = 0.0f;
  for (std::int32_t k = 0; k < 4; ++k) {
    DampedDelayLine& comb = n.lines[k];
    // The sum takes the comb's input, not its delayed output, so y itself is heard in the same
    // tick.
    const float q = n.combGain[k] * comb.Output() + y;
    comb.Push(q);
    sum += q;
  }
  n.history[2] = n.history[1];
  n.history[1] = n.history[0];
  n.history[0] = sum;
  // Weights 1/4, 1/2, 1/4 smooth the last three sums: a steady level passes unchanged, while 1,
  // -1, 1 gives 0.
  const float s = 0.5f * n.history[1] + 0.25f * (n.history[0] + n.history[2]);
  // Both lines get the same signal; only their different lengths set left and right apart.
  return {n.lines[7].Push(s), n.lines[8].Push(s)};
}

StereoSample TickDeep(ReverbNetwork& n, float x) {
  float s = 0.0f;
  for (std::int32_t k = 0; k < 6; ++k) s += Comb(n, k, x);
  n.middle = AllPass(n, 8, AllPass(n, 7, AllPass(n, 6, s)));
  const float y3 = AllPass(n, 9, n.middle);
  return {AllPass(n, 10, y3), AllPass(n, 11, y3)};
}

}  // namespace

void DampedDelayLine::SetDelay(std::int32_t length) {
  // At most 4999 of 5003 places, so the read index never meets the write index. With write_ 100
  // and length 1669, read_ is -1569 + 5003 = 3434.
  const std::int32_t clamped = std::clamp<std::int32_t>(length, kShortestReverbLine, kLongestReverbLine);
  std::int32_t read = write_ - clamped;
  while (read < 0) read += kLineCapacity;
  while (read >= kLineCapacity) read -= kLineCapacity;
  read_ = read;
}

void DampedDelayLine::SetDamping(float damping) {
  // At 1 the filter would pass its input unchanged, so it is skipped; smaller values follow the
  // input more slowly and dull the sound.
  damped_ = damping < 1.0f ? -1 : 0;
  damping_ = damping;
}

float DampedDelayLine::Push(float value) {
  samples_[write_] = value;
  if (++write_ == kLineCapacity) write_ = 0;
  float out = samples_[read_];
  if (++read_ == kLineCapacity) read_ = 0;
  if (damped_ != 0) {
    // One-pole low-pass: with damping 0.5, a step from 0 to 1 comes out as 0.5, 0.75, 0.875.
    memory_ += (out - memory_) * damping_;
    out = memory_;
  }
  if (std::fabs(out) <= kLineFloor) {
    memory_ = 0.0f;
    out = 0.0f;
  }
  output_ = out;
  return out;
}

// The damping memory goes too: left alone it would play its last value out
// through the network after a reset.
void DampedDelayLine::Clear() {
  std::fill(std::begin(samples_), std::end(samples_), 0.0f);
  output_ = 0.0f;
  memory_ = 0.0f;
}

std::int32_t WorkingLines(ReverbVariant variant) {
  switch (variant) {
    case ReverbVariant::Lite: return 4;
    case ReverbVariant::TwiLite: return 9;
    case ReverbVariant::Deep: return 12;
  }
  return 0;
}

std::int32_t VariantLengths(ReverbVariant variant) {
  return variant == ReverbVariant::Deep ? kReverbLengthCount : WorkingLines(variant);
}

ReverbVariant VariantOf(FourCC code) {
  if (code == MakeCode("Rvb1")) return ReverbVariant::Lite;
  if (code == MakeCode("Rvb2")) return ReverbVariant::TwiLite;
  return ReverbVariant::Deep;
}

void StartReverbNetwork(ReverbNetwork& network, ReverbVariant variant, const ReverbLengths& lengths, float rate) {
  network.variant = variant;
  for (DampedDelayLine& line : network.lines) {
    line = DampedDelayLine{};
    line.SetDamping(1.0f);
  }
  std::fill(std::begin(network.combGain), std::end(network.combGain), 0.0f);
  network.g = 0.7f;
  network.time = 1.0f;
  // Needs variant and time set first: they select the lines and the comb gains.
  ApplyLengths(network, lengths, rate);
  ClearReverbNetwork(network);
}

void ApplyLengths(ReverbNetwork& network, const ReverbLengths& lengths, float rate) {
  for (std::int32_t i = 0; i < WorkingLines(network.variant); ++i) network.lines[i].SetDelay(lengths[i]);
  SetReverbTime(network, lengths, network.time, rate);
}

void SetReverbTime(ReverbNetwork& network, const ReverbLengths& lengths, float seconds, float rate) {
  const LineRange combs = Combs(network.variant);
  for (std::int32_t k = combs.first; k < combs.first + combs.count; ++k) {
    // Same limits as in SetDelay, so the gain fits the delay the line really has.
    network.combGain[k] = CombGain(std::clamp(lengths[k], kShortestReverbLine, kLongestReverbLine), rate, seconds);
  }
  network.time = seconds;
}

void SetNetworkDamping(ReverbNetwork& network, float damping) {
  for (std::int32_t i = 0; i < WorkingLines(network.variant); ++i) network.lines[i].SetDamping(damping);
}

void ClearReverbNetwork(ReverbNetwork& network) {
  for (DampedDelayLine& line : network.lines) line.Clear();
  std::fill(std::begin(network.history), std::end(network.history), 0.0f);
  network.middle = 0.0f;
}

StereoSample TickReverb(ReverbNetwork& network, float x) {
  switch (network.variant) {
    case ReverbVariant::Lite: return TickLite(network, x);
    case ReverbVariant::TwiLite: return TickTwiLite(network, x);
    case ReverbVariant::Deep: return TickDeep(network, x);
  }
  return {0.0f, 0.0f};
}

}  // namespace velto
