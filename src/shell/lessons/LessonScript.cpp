/*
 * Turns lessons into big-endian file bytes and back, and edits the step list in between. Loading
 * reads a bounded part of the file into a buffer, checks header, count and times, and appends the
 * steps in file order; saving builds the complete byte image first and then hands it to SaveFile.
 * Loading clears the script before it starts, so a failed load leaves it empty. Names taken from a
 * file pass the plain-name check, which keeps a step from pointing outside its folder.
 */
#include "shell/lessons/LessonScript.h"

#include <algorithm>
#include <cstring>

#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/PathHost.h"
#include "kernel/text/Text.h"
#include "kernel/files/WholeFile.h"

namespace velto {
namespace {

constexpr char kLessonMagic[] = "VLT!LESN";
constexpr std::int32_t kLessonMagicBytes = 8;
// 12 + 46 * 665 = 30602 bytes, the bound for the read buffer in ReadLessonBytes.
constexpr std::int32_t kLargestLessonFile = kLessonHeaderBytes + kLessonFileRecordBytes * kMaxLessonStepsRead;

std::int32_t BigEndian(const std::uint8_t* at, std::int32_t bytes) {
  std::uint32_t value = 0;
  for (std::int32_t i = 0; i < bytes; ++i) value = (value << 8) | at[i];
  // Two-byte values are signed: FF FE gives -2, and a step count of 0x8000 or more turns negative,
  // which ParseLesson refuses as below 1.
  if (bytes == 2) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(value);
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, std::int32_t bytes) {
  for (std::int32_t i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

LessonStep StepFromRecord(const std::uint8_t* record) {
  LessonStep step;
  step.time = BigEndian(record, 4);
  step.command = static_cast<LessonCommand>(BigEndian(record + 4, 2));
  step.name = LessonNameFromField({record + 6, kLessonNameBytes});
  step.y = static_cast<std::int16_t>(BigEndian(record + 38, 2));
  step.x = static_cast<std::int16_t>(BigEndian(record + 40, 2));
  step.height = static_cast<std::int16_t>(BigEndian(record + 42, 2));
  step.width = static_cast<std::int16_t>(BigEndian(record + 44, 2));
  return step;
}

void AppendRecord(std::vector<std::uint8_t>& out, const LessonStep& step) {
  PutBigEndian(out, static_cast<std::uint32_t>(step.time), 4);
  PutBigEndian(out, static_cast<std::uint16_t>(step.command), 2);
  std::array<std::uint8_t, kLessonNameBytes> field{};
  const std::size_t length = strnlen(step.name.data(), kLessonNameBytes - 1);
  std::memcpy(field.data(), step.name.data(), length);  // the 32nd byte stays the terminator
  out.insert(out.end(), field.begin(), field.end());
  for (const std::int16_t value : {step.y, step.x, step.height, step.width}) {
    PutBigEndian(out, static_cast<std::uint16_t>(value), 2);
  }
}

// The file name part of a program path (after the last "\" or "/").
const char* NamePart(const char* path) {
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  return name;
}

// The size of the file, or -1 when there is none.
std::int64_t FileSize(const char* path) {
  // FileExists must run first, since FoundFile is read for its result; a folder of that name
  // counts as no file.
  if (!FileExists(path) || FoundFile.folder != 0) return -1;
  return (std::int64_t{FoundFile.sizeHigh} << 32) | FoundFile.sizeLow;
}

// Reads at most the largest lesson a file may hold; the rest of a longer file
// carries no steps.
bool ReadLessonBytes(const char* path, std::vector<std::uint8_t>& bytes) {
  FileObject file;
  file.SetName(path);
  file.SetMessages(-1);
  if (!Succeeded(file.Open())) return false;
  const std::int32_t size = file.Size();
  // A negative size becomes 0, which skips the read and leaves an empty buffer for ParseLesson to
  // refuse.
  const std::int32_t wanted = std::clamp(size, 0, kLargestLessonFile);
  bytes.assign(static_cast<std::size_t>(wanted), 0);
  const bool read = wanted == 0 || Succeeded(file.Read(static_cast<std::uint32_t>(wanted), bytes.data()));
  // Close stands before the read result so that the file is closed after a failed read too.
  return Succeeded(file.Close()) && read;
}

}  // namespace

bool LessonScript::Insert(const LessonStep& step) {
  if (count_ >= kLessonStepCapacity) return false;
  const auto end = steps_.begin() + count_;
  // The first step strictly later than the new one, found by binary search, so the steps must
  // already ascend: with times 0, 100, 100, 200 a new 100 lands at index 3.
  const auto at = std::upper_bound(steps_.begin(), end, step.time,
                                   [](std::int32_t time, const LessonStep& s) { return time < s.time; });
  // The ranges overlap, so the tail moves from its last step backwards; the capacity check leaves
  // room for end + 1.
  std::move_backward(at, end, end + 1);
  *at = step;
  ++count_;
  return true;
}

bool LessonScript::Append(const LessonStep& step) {
  if (count_ >= kLessonStepCapacity) return false;
  steps_[static_cast<std::size_t>(count_++)] = step;
  return true;
}

bool IsPlainLessonName(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strstr(name, "..") != nullptr) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    // Unsigned, because a signed char above 0x7F would be negative and fall under the 0x20 test.
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F || *c == '/' || *c == '\\' || *c == ':') return false;
  }
  return true;
}

std::array<char, kLessonNameBytes> LessonNameFromField(std::span<const std::uint8_t> field) {
  std::array<char, kLessonNameBytes> name{};
  const std::size_t limit = std::min<std::size_t>(field.size(), kLessonNameBytes - 1);
  for (std::size_t i = 0; i < limit && field[i] != 0; ++i) name[i] = static_cast<char>(field[i]);
  // A bad name is emptied whole, not trimmed, so a step cannot end up naming some other file.
  if (name[0] != '\0' && !IsPlainLessonName(name.data())) name.fill('\0');
  return name;
}

bool ParseLesson(std::span<const std::uint8_t> bytes, LessonScript& script) {
  script.Clear();
  if (bytes.size() < static_cast<std::size_t>(kLessonHeaderBytes)) return false;
  if (std::memcmp(bytes.data(), kLessonMagic, kLessonMagicBytes) != 0) return false;
  if (BigEndian(bytes.data() + 8, 2) != 0) return false;
  const std::int32_t count = BigEndian(bytes.data() + 10, 2);
  if (count < 1 || count > kMaxLessonStepsRead) return false;
  const std::size_t needed = kLessonHeaderBytes + std::size_t(count) * kLessonFileRecordBytes;
  if (bytes.size() < needed) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const LessonStep step = StepFromRecord(bytes.data() + kLessonHeaderBytes + std::size_t(i) * kLessonFileRecordBytes);
    if (step.time < 0 || step.time > kLatestLessonStepMs) {
      script.Clear();
      return false;
    }
    // Cannot fail here: the count is at most 665 and the script holds 666.
    script.Append(step);
  }
  return true;
}

std::vector<std::uint8_t> SerializeLesson(const LessonScript& script) {
  std::vector<std::uint8_t> out(kLessonMagic, kLessonMagic + kLessonMagicBytes);
  PutBigEndian(out, 0, 2);
  PutBigEndian(out, static_cast<std::uint16_t>(script.Count()), 2);
  for (const LessonStep& step : script.Steps()) AppendRecord(out, step);
  return out;
}

bool IsEditLessonPath(const char* path) { return StrEqual(NamePart(path), "EDIT.LSN", 0); }

bool LoadLesson(const char* path, LessonScript& script) {
  script.Clear();
  // Below 1 covers both a missing file (-1) and an empty one (0), and returning here avoids the
  // failure message.
  if (IsEditLessonPath(path) && FileSize(path) < 1) return true;  // a new lesson begins empty
  std::vector<std::uint8_t> bytes;
  if (ReadLessonBytes(path, bytes) && ParseLesson(bytes, script)) return true;
  script.Clear();
  BriefMessage("Couldn't load lesson '%s'", ShownPlace(path).c_str());
  return false;
}

bool SaveLesson(const char* path, const LessonScript& script) {
  const std::vector<std::uint8_t> bytes = SerializeLesson(script);
  // The path names the lesson with its own extension, as the editor gives it.
  if (Succeeded(SaveFile(path, 0, bytes.data(), bytes.data() + bytes.size(), '?', 0))) return true;
  BriefMessage("Couldn't save lesson '%s'", ShownPlace(path).c_str());
  return false;
}

// Works like an odometer from the last digit to the left: PIC09.BMP turns 9 into 0, then 0 into 1,
// and gives PIC10.BMP, while PIC99.BMP wraps to PIC00.BMP. Without a dot the digits at the very
// end count.
std::array<char, kLessonNameBytes> NextPictureName(const char* name) {
  std::array<char, kLessonNameBytes> next{};
  const std::size_t length = strnlen(name, kLessonNameBytes - 1);
  std::memcpy(next.data(), name, length);
  const char* dot = std::strrchr(next.data(), '.');
  std::size_t end = dot != nullptr ? static_cast<std::size_t>(dot - next.data()) : length;
  // The run stops at index 1, so 1.BMP has no digits to count and comes back unchanged.
  std::size_t begin = end;
  while (begin > 1 && next[begin - 1] >= '0' && next[begin - 1] <= '9') --begin;
  for (std::size_t i = end; i > begin; --i) {
    char& digit = next[i - 1];
    if (digit != '9') {
      ++digit;
      return next;
    }
    digit = '0';
  }
  return next;
}

}  // namespace velto
