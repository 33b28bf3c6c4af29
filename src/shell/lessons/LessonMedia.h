#pragma once
// The media of a played lesson: one buffer taken from the object memory when
// the Teacher starts, into which each sound and each picture is loaded in
// turn (nothing is allocated per step), and the sound rate of the lessons.
#include <cstdint>

#include "gui/skin/Bitmap.h"
#include "kernel/memory/ObjectMemory.h"

namespace velto {

inline constexpr const char* kLessonFolder = "@AF\\Lessons\\";
inline constexpr const char* kLessonRatePath = "@AF\\Lessons\\ASR.Bin";
inline constexpr std::int32_t kDefaultLessonRate = 11025;

// The decimal number of the rate file's first 16 bytes when it is 11025,
// 22050 or 44100; 11025 otherwise (a missing file too).
std::int32_t ReadLessonSampleRate();
// Milliseconds of a sound of that many bytes (16-bit mono) at the rate,
// rounded to the nearest.
std::int32_t LessonSoundMilliseconds(std::int64_t bytes, std::int32_t rate);
// The byte offset of a time into such a sound, rounded to the nearest and
// lowered to a whole sample.
std::int32_t LessonSoundOffset(std::int32_t milliseconds, std::int32_t rate);

// Where a sound step of that time and file size is to start playing at a
// lesson time: its byte offset, or -1 when it has ended by then.
std::int32_t LessonSoundStart(std::int32_t stepTime, std::int64_t fileBytes, std::int32_t time, std::int32_t rate);

class LessonMedia {
 public:
  LessonMedia() = default;
  ~LessonMedia() { Release(); }
  LessonMedia(const LessonMedia&) = delete;
  LessonMedia& operator=(const LessonMedia&) = delete;

  // Takes the buffer: false when the memory cannot hold one of `bytes`.
  bool Reserve(std::int64_t bytes);
  void Release();
  bool Reserved() const { return handle_ != nullptr; }

  // After a lesson was loaded: no sound in the buffer.
  void ForgetSound() { soundBytes_ = 0; }
  // The sound file of the lesson folder at the buffer's start, as 16-bit
  // host-order samples; its size in bytes, or -1 after "Couldn't load %s".
  std::int32_t LoadSound(const char* name);
  const std::uint8_t* SoundData() const;
  std::int32_t SoundBytes() const { return soundBytes_; }
  // The picture file (plain BMP, or run-length packed behind "CBMP") of the
  // lesson folder, loaded behind the sound and decoded at the screen's
  // depth; null after "Couldn't load %s".
  BitmapHandle LoadPicture(const char* name);

 private:
  std::uint8_t* Start() const;
  std::int64_t Capacity() const;
  Handle handle_ = nullptr;
  std::int32_t soundBytes_ = 0;  // -1 after a failed sound load
};

}  // namespace velto
