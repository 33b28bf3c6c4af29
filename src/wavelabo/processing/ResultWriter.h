#pragma once
// The one result wave a wave function renders into, and how the rendered
// frames become the new version of the edited wave: joined with the
// untouched head and tail of the edited wave by a mode, converted to 16
// bits, its locators moved with the change. Frames are counted from the
// result's first frame; the writer never writes outside the result's room.
// GUI thread only; one result exists at a time.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct Wave;

// How FinishResult puts n rendered frames over a selection of s frames.
inline constexpr FourCC kResultFixed = MakeCode("FIXD");   // the selection keeps its length
inline constexpr FourCC kResultMerge = MakeCode("MERG");   // a longer result sounds over what follows
inline constexpr FourCC kResultResize = MakeCode("RSIZ");  // the wave grows or shrinks by n - s

// Kinds of MoveResultLocators and CopyFrames.
inline constexpr char kMoveBy = '+';
inline constexpr char kScaleBy = '*';
inline constexpr char kCheckOnly = 'C';
inline constexpr char kCopyWrite = '=';
inline constexpr char kCopyAdd = '+';

struct ResultWriter {
  Wave* wave = nullptr;
  std::int32_t position = 0;  // the frame the next add goes to
  std::int32_t cleared = 0;   // frames zeroed and written: the rendered length
  std::int32_t capacity = 0;  // frames of room
  bool progressShown = false;
  std::uint32_t lastProgress = 0;
};
const ResultWriter& TheResultWriter();

// A result wave of the current project with room for `frames` frames; null
// (the object model's "Not enough memory for '<name>'" shown) when that room
// cannot be had, a size beyond what a wave can hold included.
Wave* NewResultWave(const char* name, std::int32_t rate, std::int32_t channels, std::int32_t bits, std::int64_t frames);
// Named after the wave, with its flags, source path, view offset, selection
// and locators.
Wave* NewResultFor(const Wave* wave, std::int32_t rate, std::int32_t channels, std::int32_t bits, std::int64_t frames);
// With the wave's own format and frame count.
Wave* NewResultLike(const Wave* wave);

// Adds the value to every channel (the left one to channels 0, 2 ... and the
// right one to 1, 3 ...) of the frame at the position, zeroing it first when
// it lies beyond what was written; sums saturate at the sample width. False
// and nothing written when the result is full. The position stays.
bool AddToResult(std::int32_t value);
bool AddStereoToResult(std::int32_t left, std::int32_t right);
// The same for `count` frames of left and right values, one pair a frame,
// from the position on; the position moves past them. The frames that fit.
std::int32_t AddStereoFrames(const std::int32_t* pairs, std::int32_t count);
// The position one frame on; false at the end.
bool NextResultFrame();
std::int32_t ResultPosition();
// The position on frame n, clamped to 0 .. capacity.
void SeekResult(std::int32_t n);
std::int32_t ResultWrittenFrames();
void SetResultWritten(std::int32_t n);
// "Resulting %l samples" in the status box at most every 50 ms; a key
// pressed meanwhile asks "Abort ?": true when the user answered Yes, or
// the program is asked to end.
bool ShowResultProgress();

// Joins the rendered frames with the edited wave (none: the result is
// complete by itself) by the mode, converts a 32-bit result to full-scale
// 16 bits, shrinks the result to its length and closes the progress box.
void FinishResult(const Wave* edited, FourCC mode, bool moveLocators);
// On the result: copies `from`'s locators first (when given), then moves
// locators and selection at or after frame a by x (kMoveBy), scales them
// around a by x (kScaleBy) or only checks them (kCheckOnly); those that
// leave the result are freed, a selection bound outside becomes 0.
void MoveResultLocators(const Wave* from, char kind, std::int32_t a, double x);
// The same on any wave, against its own frame count.
void MoveWaveLocators(Wave& wave, char kind, std::int32_t a, double x);
void SetResultSelection(std::int32_t start, std::int32_t end);
// The result is dropped: deleted, the writer empty, the progress box closed.
void DeleteResult();
// The result is kept as a wave of the project: the writer lets go of it.
Wave* ReleaseResult();

// Copies (kCopyWrite) or adds (kCopyAdd) `count` frames of a 16-bit wave
// into a 16 or 32-bit one, converting mono and stereo; the count is cut to
// both waves. Sums into 16 bits are clipped.
void CopyFrames(const Wave* source, std::int32_t first, std::int32_t count, Wave* destination, std::int32_t to,
                char kind);

}  // namespace velto
