#include "files/streams/StreamFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace velto {

namespace {

// The file handle's buffer; a read-only file no longer than this is kept
// whole in memory instead.
constexpr std::size_t kHandleBuffer = std::size_t{64} << 10;

constexpr std::int32_t kModeFlags[4] = {
    kStreamReadable, kStreamWritable, kStreamReadable | kStreamRandomAccess,
    kStreamReadable | kStreamWritable | kStreamRandomAccess | kStreamExtendable};

// The fopen mode of open mode bits 0-3; null where the mode is refused.
const char* FileModeOf(std::int32_t openMode) {
  switch (openMode & 15) {
    case 0: case 2: return "rb";
    case 3: return "r+b";
    case 4: case 6: return "a+b";
    case 5: return "ab";
    case 8: case 9: case 10: return "wb";
    case 11: return "w+b";
    default: return nullptr;
  }
}

}  // namespace

FileStream::~FileStream() { Close(); }

Outcome FileStream::Open(const char* hostPath, std::int32_t openMode) {
  Close();
  const char* fileMode = FileModeOf(openMode);
  if (fileMode == nullptr || hostPath == nullptr) return Outcome::Failed;
  file_ = std::fopen(hostPath, fileMode);
  if (file_ == nullptr) return Outcome::Failed;
  const std::int32_t flags = kModeFlags[openMode & 3];
  if (std::strcmp(fileMode, "rb") == 0) {
    if (ReadWholeIfSmall()) {
      Init(flags, 0, wholeLength_);
      return Outcome::Done;
    }
    // The look at its size read from the handle, so the buffer below
    // needs one that is new.
    std::fclose(file_);
    file_ = std::fopen(hostPath, fileMode);
    if (file_ == nullptr) return Outcome::Failed;
  }
  // One buffer wide enough that seeks within a file, and the look at its
  // end for a tag, mostly find their bytes already read.
  buffer_.resize(kHandleBuffer);
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  std::int32_t length = 0;
  if (flags != kStreamWritable) {
    std::fseek(file_, 0, SEEK_END);
    const long end = std::ftell(file_);
    // Positions are 32-bit: a larger file shows its first 2 GB.
    length = end < 0 ? 0 : static_cast<std::int32_t>(end > INT_MAX ? INT_MAX : end);
    std::fseek(file_, 0, SEEK_SET);
  }
  Init(flags, 0, length);
  return Outcome::Done;
}

// Memory for exactly the file's bytes and no buffer of the handle's: the
// decoder that reads a small file is taken and given back right after, and
// memory of that size comes and goes without being handed back to the
// system each time.
bool FileStream::ReadWholeIfSmall() {
  if (std::fseek(file_, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(file_);
  if (end < 0 || end > static_cast<long>(kHandleBuffer) || std::fseek(file_, 0, SEEK_SET) != 0) return false;
  const auto length = static_cast<std::size_t>(end);
  // One byte more than the file holds, to see that it did not grow.
  auto bytes = std::make_unique_for_overwrite<char[]>(length + 1);
  if (std::fread(bytes.get(), 1, length + 1, file_) != length || std::feof(file_) == 0) return false;
  std::fclose(file_);
  file_ = nullptr;
  whole_ = std::move(bytes);
  wholeLength_ = static_cast<std::int32_t>(length);
  wholeAt_ = 0;
  return true;
}

std::int32_t FileStream::CloseDevice() {
  Stream::CloseDevice();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  whole_.reset();
  wholeLength_ = wholeAt_ = 0;
  return 0;
}

std::int32_t FileStream::RawRead(void* buffer, std::int32_t count) {
  if (whole_ != nullptr && count > 0) {
    if (buffer == nullptr) {  // a skip, which may go past the end
      const std::int32_t before = wholeAt_;
      wholeAt_ = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{wholeAt_} + count, INT_MAX));
      return wholeAt_ - before;
    }
    const std::int32_t got = PeekWhole(buffer, count);
    wholeAt_ += got;
    return got;
  }
  if (file_ == nullptr || count <= 0) return 0;
  if (buffer == nullptr) {
    const long before = std::ftell(file_);
    std::fseek(file_, count, SEEK_CUR);
    return static_cast<std::int32_t>(std::ftell(file_) - before);
  }
  return static_cast<std::int32_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int32_t FileStream::PeekWhole(void* buffer, std::int32_t count) const {
  const std::int32_t left = std::max(wholeLength_ - wholeAt_, 0);
  const std::int32_t got = std::min(count, left);
  if (got > 0) std::memcpy(buffer, whole_.get() + wholeAt_, static_cast<std::size_t>(got));
  return got;
}

std::int32_t FileStream::RawPeek(void* buffer, std::int32_t count) {
  if (whole_ != nullptr) {
    if (count <= 0) return 0;
    return buffer != nullptr ? PeekWhole(buffer, count) : count;  // a skip's distance
  }
  const std::int32_t got = RawRead(buffer, count);
  if (got > 0) std::fseek(file_, -got, SEEK_CUR);
  return got;
}

std::int32_t FileStream::RawWrite(const void* buffer, std::int32_t count) {
  if (file_ == nullptr || count <= 0) return 0;
  return static_cast<std::int32_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), file_));
}

std::int32_t FileStream::RawSeek(std::int32_t position) {
  if (whole_ != nullptr) {
    // A seek before the start fails and leaves the position, as fseek does.
    if (position >= 0) wholeAt_ = position;
    return wholeAt_;
  }
  if (file_ == nullptr) return 0;
  std::fseek(file_, position, SEEK_SET);
  const long at = std::ftell(file_);
  return at < 0 ? 0 : static_cast<std::int32_t>(at > INT_MAX ? INT_MAX : at);
}

}  // namespace velto
