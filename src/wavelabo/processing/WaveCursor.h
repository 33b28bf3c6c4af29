#pragma once
// The reader every wave function reads the edited wave with: a range of a
// wave's 16-bit frames (one or two channels), a current frame and a
// position between it and the next in 12.20 fixed point, read with linear
// interpolation. A plain value owned by the function that reads; it
// allocates nothing and never moves outside its range.
#include <cstdint>

namespace velto {

struct Wave;

// One frame in 12.20 fixed point: the step of every wave function.
inline constexpr std::int32_t kCursorUnitStep = 0x100000;
inline constexpr std::int32_t kCursorFractionMask = 0xFFFFF;

struct WaveCursor {
  const std::uint8_t* start = nullptr;    // first frame of the range
  const std::uint8_t* end = nullptr;      // one past its last frame
  const std::uint8_t* current = nullptr;  // null once run out
  std::int32_t step = kCursorUnitStep;    // frames per output frame, 12.20
  std::int32_t fraction = 0;              // 0 .. 0xFFFFF towards the next frame
  bool interpolate = true;
  std::uint8_t channels = 1;
  std::uint8_t bits = 16;
  std::int16_t left = 0;   // the frame last read
  std::int16_t right = 0;  // = left for one channel
};

// Over [first, end); a format other than 16 bits with one or two channels,
// or an empty range, is run out from the start.
void InitWaveCursor(WaveCursor& cursor, const std::uint8_t* first, const std::uint8_t* end, std::int32_t channels,
                    std::int32_t bits, std::int32_t step, bool interpolate);
// Over the wave's selection, or the whole wave when it is empty.
void InitCursorOnSelection(WaveCursor& cursor, const Wave* wave, std::int32_t step, bool interpolate);
void InitCursorOnWave(WaveCursor& cursor, const Wave* wave, std::int32_t step, bool interpolate);

// True with left and right read from the current frame; false (both 0)
// once run out.
bool ReadWaveCursor(WaveCursor& cursor);
// Frame n of the range read at `fraction`, current and fraction kept; false
// (values 0) outside the range.
bool PeekWaveCursor(WaveCursor& cursor, std::int32_t n, std::int32_t fraction);
// One step on or back: false once the cursor has left its range.
bool AdvanceWaveCursor(WaveCursor& cursor);
bool StepWaveCursorBack(WaveCursor& cursor);
// Frames from the range's start to the current frame; -1 once run out.
std::int32_t WaveCursorPosition(const WaveCursor& cursor);
// The cursor on frame n at `fraction`; false and run out outside the range.
bool SeekWaveCursor(WaveCursor& cursor, std::int32_t n, std::int32_t fraction);
std::int32_t WaveCursorLength(const WaveCursor& cursor);

}  // namespace velto
