/*
 * Renders into a wave of its own through a write position and a written mark, then joins the
 * rendering with the untouched parts of an edited wave. Opening comes first and sets the capacity;
 * adds then go to position_, and frames from cleared_ on count as holding nothing until they are
 * zeroed or stored. Finish comes after the last add: it shifts the rendering behind the head,
 * fills in the surroundings with CopyFrames, and only then scales to 16 bits, shrinks and checks
 * the locators. Release hands the finished wave to the caller; otherwise the destructor deletes
 * it.
 */
#include "wavelabo/processing/WaveResult.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "wavelabo/processing/WaveRange.h"

namespace velto {
namespace {

std::int32_t SampleBytes(const Wave* wave) { return wave->bitsPerSample / 8; }

// The caller picks Sample to match bitsPerSample; nothing here checks that the two agree.
template <class Sample>
Sample* SamplesAs(Wave* wave) {
  return reinterpret_cast<Sample*>(wave->Samples());
}

template <class Sample>
const Sample* SamplesAs(const Wave* wave) {
  return reinterpret_cast<const Sample*>(wave->Samples());
}

// The sum is taken in 64 bits, so even two 32-bit values cannot overflow before the clamp. In a
// 16-bit wave 30000 plus 5000 is stored as 32767.
template <class Sample>
void AddSaturated(Sample& to, std::int64_t value) {
  const std::int64_t sum = std::int64_t{to} + value;
  to = static_cast<Sample>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<Sample>::min(), std::numeric_limits<Sample>::max()));
}

// Even channels take the left value and odd ones the right, so a mono wave hears only the left.
template <class Sample>
void AddToFrame(Wave* wave, std::int32_t frame, std::int32_t left, std::int32_t right) {
  Sample* s = SamplesAs<Sample>(wave) + static_cast<std::int64_t>(frame) * wave->channels;
  for (int c = 0; c < wave->channels; ++c) AddSaturated(s[c], c % 2 == 0 ? left : right);
}

// In stereo the pairs have the same layout as the samples, so one flat loop of 2 * count values
// does. Otherwise the wave is taken as mono and the left value of each pair is used.
template <class Sample>
void AddFrames(Wave* wave, std::int32_t first, const std::int32_t* pairs, std::int32_t count) {
  Sample* s = SamplesAs<Sample>(wave) + static_cast<std::int64_t>(first) * wave->channels;
  if (wave->channels == 2) {
    for (std::int32_t k = 0; k < 2 * count; ++k) AddSaturated(s[k], pairs[k]);
    return;
  }
  for (std::int32_t k = 0; k < count; ++k) AddSaturated(s[k], pairs[2 * k]);
}

// Plain minimum and maximum of 32-bit values: a loop of them vectorises.
template <class Sample>
Sample Saturated(std::int32_t value) {
  // A 32-bit sample holds every input value, so only narrower samples need the limits.
  if constexpr (sizeof(Sample) >= sizeof(std::int32_t)) {
    return static_cast<Sample>(value);
  } else {
    constexpr std::int32_t kLow = std::numeric_limits<Sample>::min();
    constexpr std::int32_t kHigh = std::numeric_limits<Sample>::max();
    return static_cast<Sample>(std::min(std::max(value, kLow), kHigh));
  }
}

// The frames are new: the values are stored as they saturate.
template <class Sample>
void PutFrames(Wave* wave, std::int32_t first, const std::int32_t* pairs, std::int32_t count) {
  Sample* s = SamplesAs<Sample>(wave) + static_cast<std::int64_t>(first) * wave->channels;
  if (wave->channels == 2) {
    for (std::int32_t k = 0; k < 2 * count; ++k) s[k] = Saturated<Sample>(pairs[k]);
    return;
  }
  for (std::int32_t k = 0; k < count; ++k) s[k] = Saturated<Sample>(pairs[2 * k]);
}

// A double made a frame position: truncated toward zero, held inside what a
// 64-bit number takes so the conversion is defined.
std::int64_t TruncatedFrame(double value) {
  // The limit lies a little below 2^63, about 9.22e18, which a conversion to a signed 64-bit
  // number could not take.
  constexpr double kLimit = 9.0e18;
  return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

// A 32-bit result made 16-bit in place, scaled so that its loudest value
// reaches full scale over the first `frames` frames.
void ScaleTo16Bits(Wave* wave, std::int32_t frames) {
  std::int32_t* wide = SamplesAs<std::int32_t>(wave);
  const std::int64_t count = static_cast<std::int64_t>(frames) * wave->channels;
  std::int64_t peak = 0;
  // The first pass finds the peak over all channels together, so the balance between them is kept.
  // The lowest 32-bit value has no positive counterpart and is raised by one, which holds the peak
  // to the largest positive value.
  for (std::int64_t k = 0; k < count; ++k) {
    if (wide[k] == std::numeric_limits<std::int32_t>::min()) wide[k] = -std::numeric_limits<std::int32_t>::max();
    peak = std::max<std::int64_t>(peak, std::abs(std::int64_t{wide[k]}));
  }
  std::int16_t* narrow = SamplesAs<std::int16_t>(wave);
  // Quiet results are raised as well as loud ones lowered: a peak of 65534 gives a factor of 0.5
  // and a peak of 100 gives 327.67. Silence has no peak to divide by, so its factor is 0 and it
  // stays silent.
  const double factor = peak == 0 ? 0.0 : 32767.0 / static_cast<double>(peak);
  // Forward in place: sample k of 16 bits lies at or before sample k of 32.
  for (std::int64_t k = 0; k < count; ++k) {
    narrow[k] = static_cast<std::int16_t>(static_cast<std::int32_t>(wide[k] * factor + 0.5));
  }
  wave->bitsPerSample = 16;
}

void SilenceFrames(Wave* wave, std::int32_t from, std::int32_t to) {
  const std::int32_t frames = WaveFrameCount(wave);
  // The end is clamped against the already clamped start, so the length is never negative and a
  // reversed range zeroes nothing.
  from = std::clamp(from, 0, frames);
  to = std::clamp(to, from, frames);
  const std::int32_t frameBytes = WaveFrameBytes(wave);
  std::memset(wave->Samples() + static_cast<std::int64_t>(from) * frameBytes, 0,
              static_cast<std::size_t>(to - from) * static_cast<std::size_t>(frameBytes));
}

std::int32_t CappedFrames(std::int64_t frames) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(frames, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool WaveResult::Open(const char* name, std::int32_t rate, std::int32_t channels, std::int32_t bits,
                      std::int64_t frames) {
  // The old result goes first, even if the new one then cannot be made. This also resets the
  // position and the written mark to 0, so only the capacity is left to set below.
  Drop();
  // Both factors are at least 1, so the division by frameBytes further down is always defined.
  // Stereo at 16 bits gives 4, and 1000 frames then ask for 4000 bytes.
  const std::int64_t frameBytes = static_cast<std::int64_t>(std::max(channels, 1)) * std::max(bits / 8, 1);
  // Room for one frame at least: a result of no frames (all of a wave
  // deleted) is still a wave, not a shortage of memory.
  const std::int64_t bytes = std::max<std::int64_t>(frames, 1) * frameBytes;
  // A wave counts its bytes in 32 bits: more is as much memory as none.
  const std::int64_t most = std::numeric_limits<std::int32_t>::max() - static_cast<std::int64_t>(sizeof(Wave));
  if (bytes > most) return false;
  Wave* wave = NewWaveUntold(CurrentProject(), name, static_cast<std::int32_t>(bytes));
  if (wave == nullptr) return false;
  wave->sampleRate = rate;
  wave->channels = static_cast<std::uint8_t>(channels);
  wave->bitsPerSample = static_cast<std::uint8_t>(bits);
  // The size is cut to the bytes asked for and rounded down to whole frames, so the capacity never
  // counts a partial frame.
  wave->dataSize = static_cast<std::int32_t>(std::min<std::int64_t>(wave->dataSize, bytes) / frameBytes * frameBytes);
  wave_ = wave;
  capacity_ = WaveFrameCount(wave);
  return true;
}

// The wave must not be the result held now, because Open deletes that one before the fields below
// are read. Selection and locators are copied in the source's frame numbers even if the new frame
// count differs; the check at the end of Finish brings them into range.
bool WaveResult::OpenFor(const Wave* wave, std::int32_t rate, std::int32_t channels, std::int32_t bits,
                         std::int64_t frames) {
  if (!Open(wave->name, rate, channels, bits, frames)) return false;
  wave_->flags = wave->flags;
  std::memcpy(wave_->sourcePath, wave->sourcePath, sizeof wave_->sourcePath);
  wave_->viewOffset = wave->viewOffset;
  wave_->selectionStart = wave->selectionStart;
  wave_->selectionEnd = wave->selectionEnd;
  CopyWaveLocators(wave_, wave);
  return true;
}

bool WaveResult::OpenLike(const Wave* wave) {
  return OpenFor(wave, wave->sampleRate, wave->channels, wave->bitsPerSample, WaveFrameCount(wave));
}

void WaveResult::ClearUpToPosition() {
  // Frames before the mark hold rendered sound that the next add mixes with, so they must not be
  // zeroed. With 10 frames cleared and the position on 14, frames 10 to 14 are zeroed and the mark
  // becomes 15.
  if (position_ < cleared_) return;
  const std::int32_t frameBytes = WaveFrameBytes(wave_);
  std::memset(wave_->Samples() + static_cast<std::int64_t>(cleared_) * frameBytes, 0,
              static_cast<std::size_t>(position_ + 1 - cleared_) * static_cast<std::size_t>(frameBytes));
  cleared_ = position_ + 1;
}

bool WaveResult::AddStereo(std::int32_t left, std::int32_t right) {
  if (wave_ == nullptr || position_ >= capacity_) return false;
  ClearUpToPosition();
  if (wave_->bitsPerSample == 32) {
    AddToFrame<std::int32_t>(wave_, position_, left, right);
  } else {
    AddToFrame<std::int16_t>(wave_, position_, left, right);
  }
  return true;
}

// There are two paths: a block that starts at or after the written mark is stored directly, while
// one that starts before it must be summed with what is there.
std::int32_t WaveResult::AddStereoFrames(const std::int32_t* pairs, std::int32_t count) {
  if (wave_ == nullptr || count <= 0 || position_ >= capacity_) return 0;
  const std::int32_t fit = std::min(count, capacity_ - position_);
  const std::int32_t first = position_;
  const bool wide = wave_->bitsPerSample == 32;
  if (first >= cleared_) {
    // Frames never written: the gap before them is zeroed, they are stored.
    SilenceFrames(wave_, cleared_, first);
    wide ? PutFrames<std::int32_t>(wave_, first, pairs, fit) : PutFrames<std::int16_t>(wave_, first, pairs, fit);
    cleared_ = first + fit;
  } else {
    // The position is put on the block's last frame so that ClearUpToPosition zeroes just the part
    // not yet written. With 100 frames cleared, a block of 50 from frame 80 zeroes 100 to 129,
    // then adds into 80 to 129.
    position_ = first + fit - 1;
    ClearUpToPosition();
    wide ? AddFrames<std::int32_t>(wave_, first, pairs, fit) : AddFrames<std::int16_t>(wave_, first, pairs, fit);
  }
  position_ = first + fit;
  return fit;
}

// The position may come to rest on capacity_, one past the last frame, where adds are refused.
bool WaveResult::Next() {
  if (position_ >= capacity_) return false;
  ++position_;
  return true;
}

void WaveResult::Seek(std::int32_t n) { position_ = std::clamp(n, 0, capacity_); }

// Frames below the mark are taken as valid sound that adds mix with; frames from it on are zeroed
// or overwritten when next reached. Finish takes the mark as the rendered length.
void WaveResult::SetWritten(std::int32_t n) { cleared_ = std::clamp(n, 0, capacity_); }

void MoveWaveLocators(Wave& wave, char kind, std::int32_t a, double x) {
  const std::int64_t m = WaveFrameCount(&wave);
  // Scaling keeps frame a in place: with a = 100 and x = 0.5, frame 300 goes to 100 + 0.5 * 200 =
  // 200. Moving by -200 takes frame 600 to 400.
  const auto moved = [&](std::int64_t p) -> std::int64_t {
    if (kind == kMoveBy) return TruncatedFrame(static_cast<double>(p) + x);
    if (kind == kScaleBy) return TruncatedFrame(a + x * static_cast<double>(p - a));
    return p;
  };
  const auto touched = [&](std::int64_t p) { return kind == kCheckOnly || p >= a; };
  for (int k = 0; k < kWaveLocatorCount; ++k) {
    const std::int64_t p = wave.locators[k].frame;
    // A negative frame marks a locator not in use.
    if (p < 0) continue;
    const std::int64_t q = touched(p) ? moved(p) : p;
    // A locator may stand on m, just behind the last frame, and so may the selection's end; the
    // selection's start must lie on a real frame.
    if (q < 0 || q > m) {
      ClearWaveLocator(&wave, k);
    } else {
      wave.locators[k].frame = static_cast<std::int32_t>(q);
    }
  }
  const std::int64_t start = touched(wave.selectionStart) ? moved(wave.selectionStart) : wave.selectionStart;
  const std::int64_t end = touched(wave.selectionEnd) ? moved(wave.selectionEnd) : wave.selectionEnd;
  wave.selectionStart = start < 0 || start >= m ? 0 : static_cast<std::int32_t>(start);
  wave.selectionEnd = end < 0 || end > m ? 0 : static_cast<std::int32_t>(end);
}

void WaveResult::MoveLocators(const Wave* from, char kind, std::int32_t a, double x) {
  if (wave_ == nullptr) return;
  if (from != nullptr) CopyWaveLocators(wave_, from);
  MoveWaveLocators(*wave_, kind, a, x);
}

// The bounds are treated differently: a start outside the wave falls back to 0, while an end is
// pulled to the nearest limit.
void WaveResult::SetSelection(std::int32_t start, std::int32_t end) {
  Wave* r = wave_;
  if (r == nullptr) return;
  const std::int32_t m = WaveFrameCount(r);
  r->selectionStart = start >= 0 && start < m ? start : 0;
  r->selectionEnd = std::clamp(end, 0, m);
}

// Below, n is the rendered length, a and e are the selection's start and end, and s is its length.
// The variable total grows as parts are joined, and tail is the first frame of the edited wave
// still to be copied behind them.
void WaveResult::Finish(const Wave* edited, FourCC mode, bool moveLocators) {
  Wave* r = wave_;
  if (r == nullptr) return;
  std::int32_t n = cleared_;
  std::int64_t total = n;
  FrameRange selection = WaveSelection(edited);
  // Without a selection the whole wave keeps its length as a selection
  // would: a result cut short (an abort) is padded, not a shorter wave.
  if (edited != nullptr && selection.Empty() && mode != kResultResize) selection = {0, WaveFrameCount(edited)};
  if (edited == nullptr || selection.Empty()) {
    const std::int32_t frames = edited != nullptr ? WaveFrameCount(edited) : 0;
    if (edited != nullptr && moveLocators && frames > 0) {
      // The whole wave was replaced, so the locators keep their relative places: a wave of 1000
      // frames rendered to 500 moves a locator from 300 to 150. The test for frames above avoids a
      // division by zero.
      MoveLocators(nullptr, kScaleBy, 0, static_cast<double>(total) / frames);
    }
  } else {
    const std::int32_t a = selection.start;
    const std::int32_t e = selection.end;
    const std::int32_t s = e - a;
    const std::int32_t frames = WaveFrameCount(edited);
    const std::int32_t frameBytes = WaveFrameBytes(r);
    if (a > 0) {
      // Rendered frames that would no longer fit behind the head are cut. They must be moved
      // before the head is copied, as the head lands where they lie, and the two ranges may
      // overlap.
      n = std::clamp(n, 0, std::max(capacity_ - a, 0));
      std::memmove(r->Samples() + static_cast<std::int64_t>(a) * frameBytes, r->Samples(),
                   static_cast<std::size_t>(n) * static_cast<std::size_t>(frameBytes));
      CopyFrames(edited, 0, a, r, 0, kCopyWrite);
    }
    total = std::min<std::int64_t>(static_cast<std::int64_t>(a) + n, capacity_);
    std::int64_t tail = e;
    if (n < s && mode != kResultResize) {
      // A rendering shorter than the selection is followed by silence up to e, so that what comes
      // after keeps its place.
      SilenceFrames(r, static_cast<std::int32_t>(total), e);
      total = std::min(e, capacity_);
    } else if (n > s && mode == kResultFixed) {
      // The surplus beyond e is left out of the length, and the tail is written over it.
      total = std::min(e, capacity_);
    } else if (n > s && mode == kResultMerge) {
      // The surplus is mixed with the edited frames it covers, and the tail then starts behind
      // them. With a = 100, e = 300 and n = 260, frames 300 to 359 are added and copying goes on
      // from 360.
      CopyFrames(edited, e, n - s, r, e, kCopyAdd);
      tail = std::min<std::int64_t>(static_cast<std::int64_t>(e) + (n - s), frames);
    } else if (n != s && moveLocators) {
      // Locators from the selection's end on follow the tail: if 200 selected frames become 50,
      // they move back by 150.
      MoveLocators(nullptr, kMoveBy, e, static_cast<double>(n) - s);
    }
    const std::int64_t tailFrames = frames - tail;
    if (tailFrames > 0 && total < capacity_) {
      CopyFrames(edited, static_cast<std::int32_t>(tail), static_cast<std::int32_t>(tailFrames), r,
                 static_cast<std::int32_t>(total), kCopyWrite);
      total = std::min<std::int64_t>(total + tailFrames, capacity_);
    }
  }
  const auto length = CappedFrames(std::min<std::int64_t>(total, capacity_));
  // Scaling waits until head, rendering and tail are joined, so that one factor applies to them
  // all. It also halves the frame size, so the byte count below has to be worked out after it.
  if (r->bitsPerSample == 32) ScaleTo16Bits(r, length);
  const std::int32_t bytes = length * WaveFrameBytes(r);
  // The object keeps its room when it cannot shrink; the wave ends here all the same.
  ShrinkWave(r, bytes);
  r->dataSize = std::min(r->dataSize, bytes);
  capacity_ = WaveFrameCount(r);
  position_ = std::min(position_, capacity_);
  cleared_ = std::min(cleared_, capacity_);
  // Nothing may point past the new end, whatever the rendering left there.
  MoveLocators(nullptr, kCheckOnly, 0, 0.0);
}

// The fields are emptied by Release before the deletion, so wave_ never points to a deleted wave.
void WaveResult::Drop() {
  Wave* wave = Release();
  if (wave != nullptr) DeleteWave(wave);
}

Wave* WaveResult::Release() {
  Wave* wave = wave_;
  // With position and capacity both 0, an empty target refuses Next and every add.
  wave_ = nullptr;
  position_ = 0;
  cleared_ = 0;
  capacity_ = 0;
  return wave;
}

// A request that cannot be met, such as a source that is not 16-bit or a start outside either
// wave, copies nothing and reports nothing.
void CopyFrames(const Wave* source, std::int32_t first, std::int32_t count, Wave* destination, std::int32_t to,
                char kind) {
  if (source == nullptr || destination == nullptr || first < 0 || to < 0) return;
  count = std::min({count, WaveFrameCount(source) - first, WaveFrameCount(destination) - to});
  if (count <= 0 || source->bitsPerSample != 16) return;
  const int in = source->channels;
  const int out = destination->channels;
  // Mono may be spread over any number of channels, but stereo goes only to mono or stereo.
  const bool known = in == 1 || (in == 2 && (out == 1 || out == 2));
  if (!known || (SampleBytes(destination) != 2 && SampleBytes(destination) != 4)) return;
  const std::int16_t* from = SamplesAs<std::int16_t>(source) + static_cast<std::int64_t>(first) * in;
  if (kind != kCopyAdd && in == out && SampleBytes(destination) == 2) {
    // Frames as they are: one block copy (the two may be one wave).
    std::memmove(SamplesAs<std::int16_t>(destination) + static_cast<std::int64_t>(to) * out, from,
                static_cast<std::size_t>(count) * static_cast<std::size_t>(in) * 2);
    return;
  }
  // One loop for each pairing of channels and kind, so none tests them per
  // sample.
  const auto put = [&](auto* samples) {
    auto* at = samples + static_cast<std::int64_t>(to) * out;
    using Sample = std::remove_reference_t<decltype(*at)>;
    const auto store = [kind](Sample& to, std::int32_t value) {
      if (kind == kCopyAdd) {
        AddSaturated(to, value);
      } else {
        // No clamp is needed, as the value is a 16-bit sample or the mean of two.
        to = static_cast<Sample>(value);
      }
    };
    const auto frames = static_cast<std::int64_t>(count);
    if (in == 1) {
      for (std::int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < out; ++c) store(at[f * out + c], from[f]);
      }
    } else if (out == 1) {
      // The two samples are summed as int, so the sum cannot overflow, and the mean is truncated
      // toward zero: 100 and -51 give 24.
      for (std::int64_t f = 0; f < frames; ++f) store(at[f], (from[2 * f] + from[2 * f + 1]) / 2);
    } else {
      for (std::int64_t k = 0; k < 2 * frames; ++k) store(at[k], from[k]);
    }
  };
  if (SampleBytes(destination) == 4) {
    put(SamplesAs<std::int32_t>(destination));
  } else {
    put(SamplesAs<std::int16_t>(destination));
  }
}

}  // namespace velto
