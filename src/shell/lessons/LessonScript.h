#pragma once
// A lesson: a timed script of steps (show a picture, play a sound, glide the
// pointer, blink a box) kept in time order, with its "VLT!LESN" file. The
// file is big-endian: the magic, version 0, the step count (1 to 665), then
// 46-byte records (time, command, 32-byte name, y, x, height, width).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velto {

enum class LessonCommand : std::int16_t {
  kDrawStart = 0,
  kDrawEnd = 1,
  kShowPicture = 2,  // "SHOW_BMP"
  kPlaySound = 3,    // "PLAY_WAV"
  kMovePointer = 4,  // "MOVE_MSE"
  kIndicateBox = 5,  // "INDCT_BX"
  kEnd = 6,
};
inline constexpr std::int32_t kLessonCommandCount = 7;
// The names the editor offers, in command order.
inline constexpr std::array<const char*, kLessonCommandCount> kLessonCommandNames = {
    "DRAW_START", "DRAW_END", "SHOW_BMP", "PLAY_WAV", "MOVE_MSE", "INDCT_BX", "END"};

inline constexpr std::int32_t kLessonNameBytes = 32;  // 31 characters and the zero

struct LessonStep {
  std::int32_t time = 0;  // milliseconds from the start of the lesson
  LessonCommand command = LessonCommand::kEnd;
  std::array<char, kLessonNameBytes> name{};  // a plain file name in the lesson folder
  std::int16_t y = 0;  // relative to the lesson area
  std::int16_t x = 0;
  std::int16_t height = 0;  // boxes only
  std::int16_t width = 0;
  bool operator==(const LessonStep&) const = default;
};

// A full picture covers the lesson area; seeking rebuilds the screen from it.
inline bool IsFullPicture(const LessonStep& step) {
  return step.command == LessonCommand::kShowPicture && step.y == 0 && step.x == 0;
}

inline constexpr std::int32_t kLessonStepAreaBytes = 32000;
inline constexpr std::int32_t kLessonStepRecordBytes = 48;  // the in-memory record the area is measured in
inline constexpr std::int32_t kLessonStepCapacity = kLessonStepAreaBytes / kLessonStepRecordBytes;  // 666
inline constexpr std::int32_t kMaxLessonStepsRead = 665;
inline constexpr std::int32_t kLessonHeaderBytes = 12;
inline constexpr std::int32_t kLessonFileRecordBytes = 46;
// The latest time a step may lie at: a day. A lesson's clock counts up
// from 0, so a step beyond that (or before 0) would hold the lesson open
// without end.
inline constexpr std::int32_t kLatestLessonStepMs = 24 * 60 * 60 * 1000;

// The steps of one lesson, in ascending time; equal times keep the order in
// which they were inserted.
class LessonScript {
 public:
  std::span<const LessonStep> Steps() const { return {steps_.data(), static_cast<std::size_t>(count_)}; }
  std::span<LessonStep> Steps() { return {steps_.data(), static_cast<std::size_t>(count_)}; }
  std::int32_t Count() const { return count_; }
  void Clear() { count_ = 0; }
  // Inserts behind every step of the same or an earlier time; false (nothing
  // inserted) when the step area is full.
  bool Insert(const LessonStep& step);
  // Appends in file order; false when full.
  bool Append(const LessonStep& step);

 private:
  std::array<LessonStep, kLessonStepCapacity> steps_{};
  std::int32_t count_ = 0;
};

// Whether a name may address a file of the lesson folder: not empty, no
// folder separators, no "..", no control characters.
bool IsPlainLessonName(const char* name);
// The name of a name field: up to its zero, at most 31 characters; a name
// that is not plain becomes empty (its step then finds no file).
std::array<char, kLessonNameBytes> LessonNameFromField(std::span<const std::uint8_t> field);

// Reads a lesson file's bytes; false for a wrong magic, a version other than
// 0, a count outside 1 to 665, fewer bytes than the count's records or a
// step whose time lies outside 0 to kLatestLessonStepMs.
bool ParseLesson(std::span<const std::uint8_t> bytes, LessonScript& script);
// The file's bytes: 12 + 46 per step.
std::vector<std::uint8_t> SerializeLesson(const LessonScript& script);

// Whether the file name part of the path, upper-cased, is "EDIT.LSN".
bool IsEditLessonPath(const char* path);

// Reads the lesson at the program path; an "Edit.Lsn" that is missing or
// empty gives an empty lesson. "Couldn't load lesson '%s'" on failure.
bool LoadLesson(const char* path, LessonScript& script);
// Writes it (extension "Lsn", asking before it replaces a file); the
// previous file stays whole when the save fails, with "Couldn't save lesson
// '%s'".
bool SaveLesson(const char* path, const LessonScript& script);

// The name with the run of digits before the extension's dot counted up by
// one, keeping its width (a carry beyond it is lost); the first character
// never counts as a digit; a name without such digits stays as it is.
std::array<char, kLessonNameBytes> NextPictureName(const char* name);

}  // namespace velto
