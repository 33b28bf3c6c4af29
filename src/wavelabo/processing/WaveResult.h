#pragma once
// The result wave a wave function renders into, owned by whoever runs the
// function, and how the rendered frames become the new version of the
// edited wave: joined with the untouched head and tail of the edited wave
// by a mode, converted to 16 bits, its locators moved with the change.
// Frames are counted from the result's first frame; the result never
// writes outside its room. A result not released is deleted with it.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct Wave;

// How Finish puts n rendered frames over a selection of s frames.
inline constexpr FourCC kResultFixed = MakeCode("FIXD");   // the selection keeps its length
inline constexpr FourCC kResultMerge = MakeCode("MERG");   // a longer result sounds over what follows
inline constexpr FourCC kResultResize = MakeCode("RSIZ");  // the wave grows or shrinks by n - s

// Kinds of MoveLocators and CopyFrames.
inline constexpr char kMoveBy = '+';
inline constexpr char kScaleBy = '*';
inline constexpr char kCheckOnly = 'C';
inline constexpr char kCopyWrite = '=';
inline constexpr char kCopyAdd = '+';

class WaveResult {
 public:
  WaveResult() = default;
  WaveResult(const WaveResult&) = delete;
  WaveResult& operator=(const WaveResult&) = delete;
  ~WaveResult() { Drop(); }

  // A new result wave of the current project with room for `frames`
  // frames, replacing any result held; false (nothing made, nothing said)
  // when that room cannot be had, a size beyond what a wave can hold
  // included.
  [[nodiscard]] bool Open(const char* name, std::int32_t rate, std::int32_t channels, std::int32_t bits,
                          std::int64_t frames);
  // Named after the wave, with its flags, source path, view offset,
  // selection and locators.
  [[nodiscard]] bool OpenFor(const Wave* wave, std::int32_t rate, std::int32_t channels, std::int32_t bits,
                             std::int64_t frames);
  // With the wave's own format and frame count.
  [[nodiscard]] bool OpenLike(const Wave* wave);

  // The result wave; null before Open and after Drop or Release.
  Wave* Get() const { return wave_; }

  // Adds the value to every channel (the left one to channels 0, 2 ... and
  // the right one to 1, 3 ...) of the frame at the position, zeroing it
  // first when it lies beyond what was written; sums saturate at the sample
  // width. False and nothing written when the result is full. The position
  // stays.
  bool Add(std::int32_t value) { return AddStereo(value, value); }
  bool AddStereo(std::int32_t left, std::int32_t right);
  // The same for `count` frames of left and right values, one pair a
  // frame, from the position on; the position moves past them. The frames
  // that fit.
  std::int32_t AddStereoFrames(const std::int32_t* pairs, std::int32_t count);
  // The position one frame on; false at the end.
  bool Next();
  std::int32_t Position() const { return position_; }
  // The position on frame n, clamped to 0 .. capacity.
  void Seek(std::int32_t n);
  std::int32_t Written() const { return cleared_; }
  void SetWritten(std::int32_t n);

  // Joins the rendered frames with the edited wave (none: the result is
  // complete by itself) by the mode, converts a 32-bit result to
  // full-scale 16 bits and shrinks the result to its length.
  void Finish(const Wave* edited, FourCC mode, bool moveLocators);
  // Copies `from`'s locators first (when given), then moves locators and
  // selection at or after frame a by x (kMoveBy), scales them around a by
  // x (kScaleBy) or only checks them (kCheckOnly); those that leave the
  // result are freed, a selection bound outside becomes 0.
  void MoveLocators(const Wave* from, char kind, std::int32_t a, double x);
  void SetSelection(std::int32_t start, std::int32_t end);
  // The result is deleted and this target empty.
  void Drop();
  // The result is kept as a wave of the project: the target lets go of it.
  [[nodiscard]] Wave* Release();

 private:
  // Zeroes the frames from the written mark up to and with the frame at
  // the position, so an add never meets what an older result left there.
  void ClearUpToPosition();

  Wave* wave_ = nullptr;
  std::int32_t position_ = 0;  // the frame the next add goes to
  std::int32_t cleared_ = 0;   // frames zeroed and written: the rendered length
  std::int32_t capacity_ = 0;  // frames of room
};

// MoveLocators on any wave, against its own frame count.
void MoveWaveLocators(Wave& wave, char kind, std::int32_t a, double x);

// Copies (kCopyWrite) or adds (kCopyAdd) `count` frames of a 16-bit wave
// into a 16 or 32-bit one, converting mono and stereo; the count is cut to
// both waves. Sums into 16 bits are clipped.
void CopyFrames(const Wave* source, std::int32_t first, std::int32_t count, Wave* destination, std::int32_t to,
                char kind);

}  // namespace velto
