/*
 * Keeps one buffer for a lesson's media, with the last loaded sound at its start and a picture
 * file read in behind it, and converts between sound bytes and lesson time. Reserve must succeed
 * before LoadSound or LoadPicture can load anything. LoadSound records its size in soundBytes_,
 * and LoadPicture starts after that many bytes, so a picture leaves the sound intact.
 */
#include "shell/lessons/LessonMedia.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/skin/BmpFile.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Number.h"
#include "kernel/bytes/RunLength.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/files/WholeFile.h"
#include "shell/lessons/LessonScript.h"

namespace velto {
namespace {

constexpr char kPackedMagic[] = "CBMP";
constexpr std::int32_t kPackedMagicBytes = 4;

// A name refused by IsPlainLessonName leaves path unwritten, so callers test the result before
// using it.
bool LessonFilePath(const char* name, char (&path)[256]) {
  if (!IsPlainLessonName(name)) return false;
  Format("%s%s", path, kLessonFolder, name);
  return true;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::int64_t AlignedUp(std::int64_t value) { return (value + 3) & ~std::int64_t{3}; }

// The BMP image at the screen's depth, without the reader's own messages
// (the lesson reports the step's name instead).
BitmapHandle DecodePicture(FileObject& image) {
  BmpHeader header;
  if (Failed(ReadBmpHeader(image, header, 0)) || Failed(CheckBmpDataPresent(image, header, 0))) return nullptr;
  BitmapHandle bitmap = NewBitmap(header.height, header.width, ScreenMetrics.bitsPerPixel);
  if (!bitmap) {
    IgnoreOutcome(image.Close(), "only read: closing loses nothing");
    return nullptr;
  }
  if (Failed(ReadBmpPixels(image, header, *bitmap->canvas, 0, 0, nullptr, 0))) FreeBitmap(bitmap);
  return bitmap;
}

}  // namespace

std::int32_t ReadLessonSampleRate() {
  // At most 16 bytes are read, so the last one stays zero and ends the text for TextToInt.
  char text[17] = {};
  FileObject file;
  file.SetName(kLessonRatePath);
  if (!file.Exists() || Failed(file.Open())) return kDefaultLessonRate;
  const std::int32_t size = std::clamp(file.Size(), 0, 16);
  const bool read = size > 0 && Succeeded(file.Read(static_cast<std::uint32_t>(size), text));
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (!read) return kDefaultLessonRate;
  const std::int32_t rate = TextToInt(text, -1);
  return rate == 11025 || rate == 22050 || rate == 44100 ? rate : kDefaultLessonRate;
}

std::int32_t LessonSoundMilliseconds(std::int64_t bytes, std::int32_t rate) {
  const std::int64_t perSecond = std::int64_t{rate} * 2;
  return static_cast<std::int32_t>((bytes * 1000 + perSecond / 2) / perSecond);
}

std::int32_t LessonSoundOffset(std::int32_t milliseconds, std::int32_t rate) {
  // At 11025, 100 ms gives (2205000 + 500) / 1000 = 2205, lowered to 2204. An odd offset would
  // pair the halves of two neighbouring samples.
  const std::int64_t offset = (std::int64_t{milliseconds} * rate * 2 + 500) / 1000;
  return static_cast<std::int32_t>(offset & ~std::int64_t{1});
}

std::int32_t LessonSoundStart(std::int32_t stepTime, std::int64_t fileBytes, std::int32_t time, std::int32_t rate) {
  // A step at 1000 with 22050 bytes at 11025 lasts 1000 ms and ends at 2000. Time 1500 gives 500
  // ms, so offset 11024; time 2000 gives -1, and so does a time before the step.
  const std::int64_t ends = std::int64_t{stepTime} + LessonSoundMilliseconds(fileBytes, rate);
  if (ends <= time || time < stepTime) return -1;
  return LessonSoundOffset(time - stepTime, rate);
}

bool LessonMedia::Reserve(std::int64_t bytes) {
  // The old buffer goes first, so its contents are lost even when the new one cannot be had.
  Release();
  handle_ = TheObjectMemory().NewHandle(bytes);
  soundBytes_ = 0;
  return handle_ != nullptr;
}

void LessonMedia::Release() {
  if (handle_ != nullptr) TheObjectMemory().FreeHandle(handle_);
  handle_ = nullptr;
  soundBytes_ = 0;
}

std::uint8_t* LessonMedia::Start() const {
  return handle_ != nullptr ? static_cast<std::uint8_t*>(HandleData(handle_)) : nullptr;
}

std::int64_t LessonMedia::Capacity() const {
  return handle_ != nullptr ? static_cast<std::int64_t>(HandleSize(handle_)) : 0;
}

const std::uint8_t* LessonMedia::SoundData() const { return Start(); }

std::int32_t LessonMedia::LoadSound(const char* name) {
  char path[256];
  std::int32_t size = -1;
  if (LessonFilePath(name, path) && handle_ != nullptr) {
    if (Failed(LoadFile(path, Start(), Start() + Capacity(), size, 0))) size = -1;
    // A failed load leaves -1 here; a refused name leaves the previous size standing.
    soundBytes_ = size;
  }
  if (size < 0) {
    BriefMessage("Couldn't load %s", name);
    return -1;
  }
  // The file holds big-endian samples.
  std::uint8_t* data = Start();
  // Swaps each pair in place; the odd last byte of a file with an odd size is left alone.
  for (std::int32_t i = 0; i + 1 < size; i += 2) std::swap(data[i], data[i + 1]);
  return size;
}

BitmapHandle LessonMedia::LoadPicture(const char* name) {
  char path[256];
  BitmapHandle picture;
  // After a failed sound load soundBytes_ is -1, which counts as no sound.
  const std::int64_t at = AlignedUp(std::max(soundBytes_, 0));
  if (LessonFilePath(name, path) && handle_ != nullptr && at < Capacity()) {
    std::uint8_t* load = Start() + at;
    std::uint8_t* end = Start() + Capacity();
    std::int32_t size = 0;
    if (Failed(LoadFile(path, load, end, size, 0))) size = -1;
    if (size > kPackedMagicBytes && std::memcmp(load, kPackedMagic, kPackedMagicBytes) == 0) {
      // The unpacked image goes behind the packed one, so the buffer must have room for the sound
      // and both forms of the picture.
      std::uint8_t* unpacked = load + AlignedUp(size);
      const std::int32_t bytes =
          unpacked < end ? UnpackRuns(load + kPackedMagicBytes, load + size, unpacked, end) : -1;
      size = bytes > 0 ? bytes : -1;
      // Moved down over the packed bytes, so that plain and packed pictures are both decoded from
      // load. The two ranges overlap when the image is longer than its packed form, hence memmove.
      if (size > 0) std::memmove(load, unpacked, static_cast<std::size_t>(size));
    }
    if (size > 0) {
      FileObject image;
      IgnoreOutcome(image.UseMemoryImage(load, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size)), "refused only while the file is open, which it is not here");
      picture = DecodePicture(image);
    }
  }
  if (!picture) BriefMessage("Couldn't load %s", name);
  return picture;
}

}  // namespace velto
