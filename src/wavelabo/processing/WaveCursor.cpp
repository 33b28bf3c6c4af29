/*
 * Walks a bounded run of 16-bit frames with a pointer to the current frame and a fraction towards
 * the next. Initialising validates the format and sets the bounds, reading fills left and right
 * without moving, and advancing, stepping back or seeking moves the pointer. A null current
 * pointer is the shared sign of having run out: reads then give silence and steps fail until a
 * seek inside the range revives the cursor. Lengths and positions are derived from the pointers on
 * demand, so no separate counter has to be kept in step.
 */
#include "wavelabo/processing/WaveCursor.h"

#include <cstring>

#include "model/objects/Wave.h"
#include "wavelabo/processing/WaveRange.h"

namespace velto {
namespace {

// Never zero, even for a rejected format, because channels keeps its default of 1; the divisions
// by it rely on that.
std::int32_t CursorFrameBytes(const WaveCursor& c) { return c.channels * 2; }

bool CursorFormatKnown(std::int32_t channels, std::int32_t bits) {
  return bits == 16 && (channels == 1 || channels == 2);
}

// Copied bytewise, so the address needs no 16-bit alignment.
std::int16_t SampleAt(const std::uint8_t* at) {
  std::int16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The frame `n` frames on from the range's start; only called for
// 0 <= n < length, so no address outside the range is ever formed.
const std::uint8_t* FrameAddress(const WaveCursor& c, std::int64_t n) {
  return c.start + n * CursorFrameBytes(c);
}

std::int16_t Blend(std::int32_t a, std::int32_t b, std::int32_t fraction) {
  // At fraction 0 the frame itself, so a straight read changes no sample.
  if (fraction == 0) return static_cast<std::int16_t>(a);
  // The product is formed in double because a fraction near 2^20 times a difference of up to 65535
  // would overflow 32 bits. Halfway (0x80000) from 100 to 200 gives 150.5, cut to 150.
  const double value = a + fraction * static_cast<double>(b - a) / 1048576.0 + 0.5;
  return static_cast<std::int16_t>(static_cast<std::int32_t>(value));
}

// Start, end and step stay as they are, which lets a later seek bring the cursor back.
void RunOut(WaveCursor& c) {
  c.current = nullptr;
  c.fraction = 0;
}

}  // namespace

void InitWaveCursor(WaveCursor& cursor, const std::uint8_t* first, const std::uint8_t* end, std::int32_t channels,
                    std::int32_t bits, std::int32_t step, bool interpolate) {
  cursor = WaveCursor{};
  cursor.step = step;
  cursor.interpolate = interpolate;
  if (!CursorFormatKnown(channels, bits) || first == nullptr || end == nullptr || first >= end) {
    // Equal bounds make the length 0, so every seek fails as well and the cursor can never be
    // revived.
    cursor.start = cursor.end = first;
    return;
  }
  // Has to be set before the end is computed below, since the frame size depends on it.
  cursor.channels = static_cast<std::uint8_t>(channels);
  cursor.bits = static_cast<std::uint8_t>(bits);
  cursor.start = first;
  // Whole frames only.
  cursor.end = first + (end - first) / CursorFrameBytes(cursor) * CursorFrameBytes(cursor);
  // A range shorter than one frame, such as 3 bytes of stereo, is cut to nothing and starts run
  // out.
  cursor.current = cursor.start < cursor.end ? cursor.start : nullptr;
}

void InitCursorOnSelection(WaveCursor& cursor, const Wave* wave, std::int32_t step, bool interpolate) {
  const FrameRange range = SelectionOrWave(wave);
  const std::int32_t frameBytes = wave != nullptr ? WaveFrameBytes(wave) : 0;
  const std::uint8_t* samples = wave != nullptr ? wave->Samples() : nullptr;
  // Offsets are widened to 64 bits before multiplying. A null wave or missing samples pass null
  // bounds, which the initialiser turns into an empty cursor.
  InitWaveCursor(cursor, samples == nullptr ? nullptr : samples + static_cast<std::int64_t>(range.start) * frameBytes,
                 samples == nullptr ? nullptr : samples + static_cast<std::int64_t>(range.end) * frameBytes,
                 wave != nullptr ? wave->channels : 0, wave != nullptr ? wave->bitsPerSample : 0, step, interpolate);
}

void InitCursorOnWave(WaveCursor& cursor, const Wave* wave, std::int32_t step, bool interpolate) {
  if (wave == nullptr) return InitWaveCursor(cursor, nullptr, nullptr, 0, 0, step, interpolate);
  const std::uint8_t* samples = wave->Samples();
  InitWaveCursor(cursor, samples, samples + static_cast<std::int64_t>(WaveFrameCount(wave)) * WaveFrameBytes(wave),
                 wave->channels, wave->bitsPerSample, step, interpolate);
}

// Independent of the current frame: a cursor that has run out still reports its full length.
std::int32_t WaveCursorLength(const WaveCursor& cursor) {
  if (cursor.start == nullptr || cursor.end <= cursor.start) return 0;
  return static_cast<std::int32_t>((cursor.end - cursor.start) / CursorFrameBytes(cursor));
}

std::int32_t WaveCursorPosition(const WaveCursor& cursor) {
  if (cursor.current == nullptr) return -1;
  return static_cast<std::int32_t>((cursor.current - cursor.start) / CursorFrameBytes(cursor));
}

bool ReadWaveCursor(WaveCursor& c) {
  if (c.current == nullptr) {
    c.left = c.right = 0;
    return false;
  }
  const bool stereo = c.channels == 2;
  const std::int32_t l = SampleAt(c.current);
  const std::int32_t r = stereo ? SampleAt(c.current + 2) : l;
  if (!c.interpolate) {
    c.left = static_cast<std::int16_t>(l);
    c.right = static_cast<std::int16_t>(r);
    return true;
  }
  // The frame after the range's last counts as silence.
  const std::int32_t next = WaveCursorPosition(c) + 1;
  const bool inside = next < WaveCursorLength(c);
  const std::uint8_t* after = inside ? FrameAddress(c, next) : nullptr;
  // The last frame therefore fades towards 0: a final sample of 1000 read at half a frame gives
  // 500.
  const std::int32_t nl = inside ? SampleAt(after) : 0;
  const std::int32_t nr = inside && stereo ? SampleAt(after + 2) : nl;
  c.left = Blend(l, nl, c.fraction);
  c.right = stereo ? Blend(r, nr, c.fraction) : c.left;
  return true;
}

bool SeekWaveCursor(WaveCursor& c, std::int32_t n, std::int32_t fraction) {
  if (n < 0 || n >= WaveCursorLength(c)) {
    RunOut(c);
    return false;
  }
  c.current = FrameAddress(c, n);
  // Whole frames in the fraction are dropped, not carried into n: 0x180000 becomes 0x80000.
  c.fraction = fraction & kCursorFractionMask;
  return true;
}

bool PeekWaveCursor(WaveCursor& c, std::int32_t n, std::int32_t fraction) {
  // The seek below moves or clears both values, so they are saved first; this also lets a cursor
  // that has run out be peeked without reviving it.
  const std::uint8_t* current = c.current;
  const std::int32_t kept = c.fraction;
  const bool inside = SeekWaveCursor(c, n, fraction);
  if (inside) {
    ReadWaveCursor(c);
  } else {
    c.left = c.right = 0;
  }
  c.current = current;
  c.fraction = kept;
  return inside;
}

bool AdvanceWaveCursor(WaveCursor& c) {
  if (c.current == nullptr) return false;
  const std::int64_t total = static_cast<std::int64_t>(c.fraction) + c.step;
  // With fraction 0xC0000 and step 0x180000 the total is 0x240000: two frames on, and 0x40000 left
  // as the new fraction.
  const std::int64_t frames = total > kCursorFractionMask ? total >> 20 : 0;
  const std::int64_t target = WaveCursorPosition(c) + frames;
  if (target >= WaveCursorLength(c)) {
    RunOut(c);
    return false;
  }
  c.current = FrameAddress(c, target);
  c.fraction = static_cast<std::int32_t>(total - frames * kCursorUnitStep);
  return true;
}

bool StepWaveCursorBack(WaveCursor& c) {
  if (c.current == nullptr) return false;
  std::int64_t total = static_cast<std::int64_t>(c.fraction) - c.step;
  std::int64_t frames = 0;
  // Borrows whole frames until the fraction is no longer negative: from 0x40000 back by 0x180000
  // gives -0x140000, which takes two frames and leaves 0xC0000.
  while (total < 0) {
    total += kCursorUnitStep;
    ++frames;
  }
  const std::int64_t target = WaveCursorPosition(c) - frames;
  if (target < 0) {
    RunOut(c);
    return false;
  }
  c.current = FrameAddress(c, target);
  c.fraction = static_cast<std::int32_t>(total);
  return true;
}

}  // namespace velto
