// The buffer steps of the mix: clearing, scanning, adding, the fader and
// pan stage and the stereo mix with gain and balance.
#include <algorithm>
#include <bit>
#include <cmath>

#include "realtime/mix/AudioMix.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto {
namespace {

constexpr int kFaderIndexCount = 128;

// A pan or balance from project data: kept inside 0 to 1, NaN as 0.
float UnitValue(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

// Capacity counts frames, so the limit is applied before multiplying by the channels. A negative
// capacity yields no samples, and a channel count below one is taken as one.
std::int32_t SampleCount(const AudioBuffer& buffer, std::int32_t frames) {
  const std::int32_t usable = std::clamp(frames, 0, std::max(buffer.capacity, 0));
  return usable * std::max<std::int32_t>(buffer.channels, 1);
}

// Source and destination may be the same array, which ApplyStripFader uses to scale a side in
// place.
void CopyScaled(const float* source, float* destination, std::int32_t count, float gain) {
  for (std::int32_t i = 0; i < count; ++i) destination[i] = source[i] * gain;
}

void AddScaled(const float* source, float* destination, std::int32_t count, float gain) {
  for (std::int32_t i = 0; i < count; ++i) destination[i] += source[i] * gain;
}

void AddPlain(const float* source, float* destination, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) destination[i] += source[i];
}

// One side of MixPairWithGainBalance.
void MixSide(const AudioBuffer& source, AudioBuffer& destination, std::int32_t frames, float gain) {
  if (!IsAudible(source) || gain == 0.0f || destination.data == nullptr) return;
  const std::int32_t count = std::min(SampleCount(source, frames), SampleCount(destination, frames));
  // Gain 1 is handled separately below, because an unscaled copy into a silent destination can
  // take over the state and peak of its source and needs no new scan.
  if (gain != 1.0f) {
    AddBufferScaled(source, destination, frames, gain);
    return;
  }
  if (IsAudible(destination)) {
    AddPlain(source.data, destination.data, count);
    return;
  }
  std::copy_n(source.data, count, destination.data);
  destination.state = source.state;
  destination.peak = source.peak;
}

// A gain too small to be heard becomes an exact zero.
float MatrixEntry(float gain) { return gain < SilenceLevel ? 0.0f : gain; }

}  // namespace

float FaderValueGain(float value) {
  // Written as a negated comparison so that NaN, for which every comparison is false, also ends at
  // index 0.
  if (!(value > 0.0f)) return FaderGain(0);
  if (value >= 1.0f) return FaderGain(kFaderIndexCount - 1);
  // Adding 0.5 rounds to the nearest index: 0.5 gives 64.0 and so entry 64, a gain of 0.64 * 0.64
  // = 0.4096. The value 100/127 gives entry 100, which is unity.
  return FaderGain(static_cast<int>(127.0f * value + 0.5f));
}

// Each input is first split between the two outputs by its own pan, then the balance lowers one
// output, and the main volume scales all four gains. With left pan 0, right pan 1, unity faders
// and balance 0.75, ll is 0.5, rr is 1 and the cross gains are 0.
PanMatrix ComputePanMatrix(const StripSettings& settings) {
  const float leftGain = FaderValueGain(settings.leftVolume);
  const float rightGain = FaderValueGain(settings.rightVolume);
  const float leftPan = UnitValue(settings.leftPan);
  const float rightPan = UnitValue(settings.rightPan);
  PanMatrix m{(1.0f - leftPan) * leftGain, leftPan * leftGain, (1.0f - rightPan) * rightGain,
              rightPan * rightGain};
  const float balance = UnitValue(settings.mainPan);
  if (balance > 0.5f) {
    // ll and rl both feed the left output, so a balance to the right lowers exactly these two; lr
    // and rr are the counterpart for the right.
    m.ll *= (1.0f - balance) * 2.0f;
    m.rl *= (1.0f - balance) * 2.0f;
  } else if (balance < 0.5f) {
    m.lr *= balance * 2.0f;
    m.rr *= balance * 2.0f;
  }
  const float volume = FaderValueGain(settings.mainVolume);
  return {MatrixEntry(m.ll * volume), MatrixEntry(m.lr * volume), MatrixEntry(m.rl * volume),
          MatrixEntry(m.rr * volume)};
}

void ApplyStripFader(const StripSettings& settings, AudioBuffer& left, AudioBuffer& right, std::int32_t frames) {
  const bool leftOn = IsAudible(left);
  const bool rightOn = IsAudible(right);
  if (!leftOn && !rightOn) return;
  const PanMatrix m = ComputePanMatrix(settings);
  const std::int32_t count = std::min(SampleCount(left, frames), SampleCount(right, frames));
  float* l = left.data;
  float* r = right.data;
  if (!leftOn) {
    // The left side is written first because it needs the unscaled right samples; in the other
    // order m.rr would be applied to them as well. The silent left samples may be stale and are
    // not read.
    CopyScaled(r, l, count, m.rl);
    CopyScaled(r, r, count, m.rr);
  } else if (!rightOn) {
    CopyScaled(l, r, count, m.lr);
    CopyScaled(l, l, count, m.ll);
  } else {
    for (std::int32_t i = 0; i < count; ++i) {
      // Both old samples are saved since each output needs both inputs and the work is done in
      // place.
      const float oldLeft = l[i];
      const float oldRight = r[i];
      l[i] = oldRight * m.rl + oldLeft * m.ll;
      r[i] = oldRight * m.rr + oldLeft * m.lr;
    }
  }
  // Both sides are marked even if a gain was zero; a later scan finds out whether anything audible
  // remains.
  left.state = kBufferUnscannedSignal;
  right.state = kBufferUnscannedSignal;
}

void MixPairWithGainBalance(const AudioBuffer& sourceLeft, const AudioBuffer& sourceRight, std::int32_t frames,
                            AudioBuffer& destinationLeft, AudioBuffer& destinationRight, float gain, float balance) {
  const float g = gain < 0.0f ? 1.0f : FaderValueGain(gain);
  float leftGain = g;
  float rightGain = g;
  // NaN fails this test and so means no balance. With g = 1, balance 0.75 gives left 0.5 and right
  // 1, and balance 0 gives right 0, which MixSide skips.
  if (balance >= 0.0f) {
    const float b = std::min(balance, 1.0f);
    if (b > 0.5f) leftGain = g * (1.0f - b) / 0.5f;
    if (b < 0.5f) rightGain = g * b / 0.5f;
  }
  MixSide(sourceLeft, destinationLeft, frames, leftGain);
  MixSide(sourceRight, destinationRight, frames, rightGain);
}

void AddBuffer(const AudioBuffer& source, AudioBuffer& destination, std::int32_t frames) {
  if (!IsAudible(source) || destination.data == nullptr) return;
  const std::int32_t count = std::min(SampleCount(source, frames), SampleCount(destination, frames));
  if (IsAudible(destination)) {
    AddPlain(source.data, destination.data, count);
    return;
  }
  // A silent destination may still hold samples of an earlier block, so they are overwritten, not
  // added to.
  std::copy_n(source.data, count, destination.data);
  destination.state = kBufferUnscannedSignal;
}

void AddBufferScaled(const AudioBuffer& source, AudioBuffer& destination, std::int32_t frames, float gain) {
  if (!IsAudible(source) || destination.data == nullptr) return;
  const std::int32_t count = std::min(SampleCount(source, frames), SampleCount(destination, frames));
  if (IsAudible(destination)) {
    AddScaled(source.data, destination.data, count, gain);
    return;
  }
  CopyScaled(source.data, destination.data, count, gain);
  destination.state = kBufferUnscannedSignal;
}

// Clears buffer.frames frames, not the whole capacity, and leaves state and peak to the caller.
void ClearAudioBuffer(AudioBuffer& buffer) {
  if (buffer.borrowed != 0 || buffer.data == nullptr) return;
  std::fill_n(buffer.data, SampleCount(buffer, buffer.frames), 0.0f);
}

void ScanAudioBuffer(AudioBuffer& buffer) {
  // The test depends on the order of the state constants: those below kBufferScannedSignal count
  // as silent, and those above it are still to be scanned.
  if (buffer.state < kBufferScannedSignal) {
    buffer.peak = 0.0f;
    return;
  }
  if (buffer.state == kBufferScannedSignal) return;
  // Samples that belong to someone else are not touched.
  if (buffer.borrowed != 0 || buffer.data == nullptr) {
    buffer.state = kBufferScannedSilent;
    buffer.peak = 0.0f;
    return;
  }
  float peak = 0.0f;
  const std::int32_t count = SampleCount(buffer, buffer.frames);
  for (std::int32_t i = 0; i < count; ++i) {
    const float magnitude = std::fabs(buffer.data[i]);
    // NaN needs its own test because it is not smaller than anything; left in place it would
    // spread through every later sum.
    if (magnitude < SilenceLevel || std::isnan(magnitude)) {
      buffer.data[i] = 0.0f;
    } else {
      peak = std::max(peak, magnitude);
    }
  }
  buffer.peak = peak;
  buffer.state = peak > 0.0f ? kBufferScannedSignal : kBufferScannedSilent;
}

void ConvertVoiceMix(const std::int32_t* sums, AudioBuffer& left, AudioBuffer& right, std::int32_t frames) {
  const std::int32_t count = std::min(SampleCount(left, frames), SampleCount(right, frames));
  for (std::int32_t i = 0; i < count; ++i) {
    // A sum of 32768 becomes 1.0 and larger sums exceed it without clipping, so 65536 becomes 2.0.
    // `sums` must hold two values for each converted sample.
    left.data[i] = static_cast<float>(sums[2 * i]) / 32768.0f;
    right.data[i] = static_cast<float>(sums[2 * i + 1]) / 32768.0f;
  }
  left.state = kBufferUnscannedSignal;
  right.state = kBufferUnscannedSignal;
}

void ClearSilentBuffer(AudioBuffer& buffer, std::int32_t frames) {
  // The length has to be set first, since ClearAudioBuffer reads it to know how much to zero.
  buffer.frames = std::clamp(frames, 0, std::max(buffer.capacity, 0));
  ClearAudioBuffer(buffer);
  buffer.state = kBufferScannedSilent;
  buffer.peak = 0.0f;
}

void ClearStereoBuffers(AudioBuffer& left, AudioBuffer& right, std::int32_t frames) {
  ClearSilentBuffer(left, frames);
  ClearSilentBuffer(right, frames);
}

std::int32_t CountDeviceChannels(std::uint32_t mask) { return std::popcount(mask); }

void FramePeakPair(const std::int16_t* frame, const std::int16_t* end, std::int32_t channels, std::int32_t& largest,
                   std::int32_t& smallest, std::int32_t& endFlag) {
  // Starting at zero keeps the pair on both sides of the zero line: a single sample of 200 gives
  // 200 and 0, while -300 and 500 give 500 and -300.
  largest = 0;
  smallest = 0;
  if (frame == nullptr || end == nullptr || frame >= end) return;
  const std::int32_t count = std::clamp<std::int32_t>(channels, 1, 2);
  // The second test stops at `end` when the last stereo frame has only one sample left.
  for (std::int32_t c = 0; c < count && frame + c < end; ++c) {
    largest = std::max<std::int32_t>(largest, frame[c]);
    smallest = std::min<std::int32_t>(smallest, frame[c]);
  }
  endFlag = -1;
}

}  // namespace velto
