// The core of the file object: state, opening, closing, buffered and
// unbuffered reads, writes and seeks. Text lines live in FileObjectText.cpp,
// chunks and audio headers in FileObjectChunks.cpp, paths in
// FileObjectPaths.cpp.
#include "kernel/files/FileObject.h"

#include <algorithm>

#include "kernel/messages/Errors.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/FileTypes.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/system/PlatformIds.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Question.h"
#include "platform/HostFiles.h"

namespace velto {

namespace {

constexpr FourCC kKernel = MakeCode("KRNL");
constexpr int kTypeChangedWhileOpen = 727;
constexpr int kBufferRefused = 739;
constexpr int kDestroyedWhileOpen = 788;

std::uint32_t ClampedSize(std::int64_t size) {
  return size < 0 ? 0 : size > 0xFFFFFFFF ? 0xFFFFFFFFu : std::uint32_t(size);
}

// Text files end their lines with CR LF, or CR alone on the MAC and BOS
// platform codes.
bool LineEndIsCrAlone() { return PlatformCode == MakeCode("MAC") || PlatformCode == MakeCode("BOS"); }

}  // namespace

FileObject::FileObject() = default;

FileObject::~FileObject() {
  if (open_) {
    ReportError(1, kKernel, kDestroyedWhileOpen);
    Close();
  }
  ReleaseBuffer();
}

// ---- State ----

Outcome FileObject::SetType(FileTypeCode type) {
  if (open_) {
    ReportError(0, kKernel, kTypeChangedWhileOpen);
    return Outcome::Failed;
  }
  type_ = type;
  return Outcome::Done;
}

FileTypeCode FileObject::TypeFromName() const { return FileTypeOfPath(path_); }

Outcome FileObject::UseBuffer(std::int32_t on) {
  if (open_) {
    ReportError(0, kKernel, kBufferRefused);
    return Outcome::Failed;
  }
  if (image_ != nullptr) return Outcome::Done;
  if (on != 0) {
    if (buffer_ == nullptr) buffer_ = TakeFileBuffer();
    if (buffer_ == nullptr) {
      ReportError(0, kKernel, kBufferRefused);
      return Outcome::Failed;
    }
    bufferCapacity_ = kBufferCapacity;
    EmptyBuffer(0);
    return Outcome::Done;
  }
  if (buffer_ == nullptr) return Outcome::Done;
  if (!Succeeded(GiveBackFileBuffer(buffer_))) {
    ReportError(0, kKernel, kBufferRefused);
    return Outcome::Failed;
  }
  buffer_ = nullptr;
  return Outcome::Done;
}

void FileObject::ReleaseBuffer() {
  if (buffer_ != nullptr) GiveBackFileBuffer(buffer_);
  buffer_ = nullptr;
  EmptyBuffer(0);
}

void FileObject::EmptyBuffer(std::int64_t start) {
  fill_ = 0;
  bufferPos_ = 0;
  bufferStart_ = start;
  dirty_ = false;
}

Outcome FileObject::UseMemoryImage(void* address, std::uint32_t size, std::uint32_t capacity) {
  if (open_) return Outcome::Failed;
  ReleaseBuffer();
  image_ = static_cast<std::uint8_t*>(address);
  imageSize_ = size;
  imageCapacity_ = std::max(capacity, size);
  imagePos_ = 0;
  return Outcome::Done;
}

// ---- Opening and closing ----

Outcome FileObject::Create(int overwrite) {
  if (type_ == 0) {
    Message("Unknown file-type for %s", ShownFileName(path_).text);
    return Outcome::Failed;
  }
  return CreateFile(overwrite);
}

Outcome FileObject::CreateFile(int overwrite) {
  if (open_) return Outcome::Failed;
  if (image_ != nullptr) {
    imageSize_ = 0;
    imagePos_ = 0;
    knownSize_ = 0;
    return Outcome::Done;
  }
  char finalPath[256];
  PathOfType(path_, type_, finalPath);
  if (FileExists(finalPath) != 0 && FoundFile.folder == 0) {
    // Refusal (with the raw layer's own message) or the question come first;
    // the old file is not touched by either.
    if (overwrite == 0) return Succeeded(OsCreateFile(path_, type_, handle_, 0, messages_)) ? Opened(0) : Outcome::Failed;
    if (overwrite == '?' && !UserAllowsOverwrite(finalPath)) return Outcome::Failed;
  }
  // Never written in place: when the new file cannot be made beside the old
  // one, the save fails and the old file stays as it was.
  return Succeeded(OsBeginReplacement(path_, type_, replacement_, handle_, messages_)) ? Opened(0) : Outcome::Failed;
}

Outcome FileObject::Opened(std::uint32_t knownSize) {
  knownSize_ = knownSize;
  EmptyBuffer(0);
  writeFailed_ = false;
  open_ = true;
  return Outcome::Done;
}

Outcome FileObject::Open() {
  if (open_) return Outcome::Done;
  if (image_ != nullptr) {
    imagePos_ = 0;
    return Opened(imageSize_);
  }
  if (FileExists(path_) == 0) return Outcome::Failed;
  const std::uint32_t size = FoundFile.sizeHigh != 0 ? 0xFFFFFFFFu : FoundFile.sizeLow;
  if (!Succeeded(OsOpenFile(path_, handle_, messages_))) return Outcome::Failed;
  replacement_ = {};
  return Opened(size);
}

Outcome FileObject::Close() {
  if (!open_) {
    ReleaseBuffer();
    return Outcome::Done;
  }
  open_ = false;
  if (image_ != nullptr) {
    imageSize_ = 0;
    imageCapacity_ = 0;
    imagePos_ = 0;
    return Outcome::Done;
  }
  bool ok = FlushBuffer() != 0;
  // A replacement must be on the disk before it takes the old file's place.
  if (Replacing()) ok = ok && Succeeded(OsSyncFile(handle_));
  ok = Succeeded(OsCloseFile(handle_, false)) && ok;
  handle_ = kNoFileHandle;
  ReleaseBuffer();
  if (Replacing()) ok = Succeeded(FinishReplacement(ok && !writeFailed_));
  if (!ok && messages_) Message("Couldn't close %s", ShownFileName(path_).text);
  return OutcomeOf(ok);
}

Outcome FileObject::Abandon() {
  if (!open_ || image_ != nullptr) return Close();
  writeFailed_ = true;
  dirty_ = false;
  open_ = false;
  OsCloseFile(handle_, false);
  handle_ = kNoFileHandle;
  ReleaseBuffer();
  if (Replacing()) FinishReplacement(false);
  return Outcome::Done;
}

// Puts the fully written temporary file in place of the final one, or
// removes it when the writing failed; the old file stays whole either way
// until the rename replaces it at once.
Outcome FileObject::FinishReplacement(bool written) {
  int error = 0;
  if (written) {
    written = platform::HostFinishReplacement(replacement_, error);
  } else {
    platform::HostAbandonReplacement(replacement_);
  }
  replacement_ = {};
  return OutcomeOf(written);
}

int FileObject::Exists() const {
  if (image_ != nullptr) return -1;
  return FileExists(path_) != 0 ? -1 : 0;
}

int FileObject::IsFolder() const {
  if (image_ != nullptr) return 0;
  return FileExists(path_) != 0 && FoundFile.folder != 0 ? -1 : 0;
}

std::int32_t FileObject::Size() {
  if (image_ != nullptr) {
    knownSize_ = imageSize_;
  } else if (open_) {
    const std::int64_t written = buffer_ != nullptr ? bufferStart_ + fill_ : 0;
    knownSize_ = ClampedSize(std::max<std::int64_t>(OsFileSize(handle_), written));
  } else if (FileExists(path_) != 0) {
    knownSize_ = FoundFile.sizeHigh != 0 ? 0xFFFFFFFFu : FoundFile.sizeLow;
  } else {
    return -1;
  }
  return std::int32_t(std::min<std::uint32_t>(knownSize_, 0x7FFFFFFF));
}

std::int32_t FileObject::Tell() const {
  if (!open_) return -1;
  if (image_ != nullptr) return std::int32_t(imagePos_);
  if (buffer_ != nullptr) return std::int32_t(bufferStart_ + bufferPos_);
  return OsTell(handle_);
}

int FileObject::AtEnd() const {
  if (!open_) return -1;
  return std::uint32_t(Tell()) >= knownSize_ ? -1 : 0;
}

// ---- Reading ----

int FileObject::Read(std::uint32_t n, void* destination) {
  if (!open_ && !Succeeded(Open())) return 0;
  if (image_ != nullptr) return ReadFromImage(n, destination);
  if (buffer_ != nullptr) return ReadBuffered(n, destination);
  return ReadUnbuffered(n, destination);
}

int FileObject::ReadFromImage(std::uint32_t n, void* destination) {
  if (std::uint64_t(imagePos_) + n > imageSize_) return 0;
  if (destination != nullptr) std::memcpy(destination, image_ + imagePos_, n);
  imagePos_ += n;
  return -1;
}

int FileObject::ReadUnbuffered(std::uint32_t n, void* destination) {
  if (n > 0x7FFFFFFF) return 0;
  if (destination == nullptr) return OsSeek(handle_, 'C', std::int32_t(n)) >= 0 ? -1 : 0;
  auto* out = static_cast<std::uint8_t*>(destination);
  std::uint32_t done = 0;
  while (done < n) {
    const std::int32_t got = OsReadFile(handle_, std::int32_t(n - done), out + done);
    if (got <= 0) return 0;
    done += std::uint32_t(got);
  }
  return -1;
}

int FileObject::ReadBuffered(std::uint32_t n, void* destination) {
  auto* out = static_cast<std::uint8_t*>(destination);
  while (n > 0) {
    if (bufferPos_ == fill_ && RefillBuffer() == 0) return 0;
    const std::uint32_t take = std::min(fill_ - bufferPos_, n);
    if (out != nullptr) {
      std::memcpy(out, buffer_ + bufferPos_, take);
      out += take;
    }
    bufferPos_ += take;
    n -= take;
  }
  return -1;
}

// The system's position stands at buffer start + fill whenever the buffer
// holds no unwritten bytes, so the next block follows at once.
int FileObject::RefillBuffer() {
  if (FlushBuffer() == 0) return 0;
  const std::int64_t start = bufferStart_ + fill_;
  const std::int32_t got = OsReadFile(handle_, std::int32_t(bufferCapacity_), buffer_);
  EmptyBuffer(start);
  if (got <= 0) return 0;
  fill_ = std::uint32_t(got);
  return -1;
}

// Writes unwritten bytes where they belong; afterwards the system's position
// is buffer start + fill.
int FileObject::FlushBuffer() {
  if (!dirty_) return -1;
  dirty_ = false;
  if (OsSeek(handle_, 'A', std::int32_t(bufferStart_)) != bufferStart_ ||
      OsWriteFile(handle_, std::int32_t(fill_), buffer_) != std::int32_t(fill_)) {
    writeFailed_ = true;
    return 0;
  }
  return -1;
}

int FileObject::Skip(std::uint32_t n) {
  if (!open_) return 0;
  if (image_ != nullptr) return ReadFromImage(n, nullptr);
  if (buffer_ != nullptr) return n > bufferCapacity_ ? SeekBy(n) : Read(n, nullptr);
  return n <= 0x7FFFFFFF && OsSeek(handle_, 'C', std::int32_t(n)) >= 0 ? -1 : 0;
}

int FileObject::Seek(std::int64_t position) {
  if (!open_ || position < 0) return 0;
  if (image_ != nullptr) {
    if (position > imageCapacity_) return 0;
    imagePos_ = std::uint32_t(position);
    return -1;
  }
  if (position > kLargestFilePosition) return 0;
  if (buffer_ == nullptr) return OsSeek(handle_, 'A', std::int32_t(position)) == position ? -1 : 0;
  if (position >= bufferStart_ && position < bufferStart_ + fill_) {
    bufferPos_ = std::uint32_t(position - bufferStart_);
    return -1;
  }
  if (FlushBuffer() == 0) return 0;
  if (OsSeek(handle_, 'A', std::int32_t(position)) != position) return 0;
  EmptyBuffer(position);
  return -1;
}

int FileObject::SeekBy(std::int64_t distance) {
  if (!open_) return 0;
  return Seek(Tell() + distance);
}

int FileObject::StepBack() { return SeekBy(-1); }

int FileObject::ReadLongAs(std::uint32_t& value, const ByteOrder* order) {
  std::uint32_t raw;
  if (!TakeInPlace(4, &raw) && Read(4, &raw) == 0) return 0;
  value = Swaps(order != nullptr ? *order : byteOrder_) ? Reversed(raw) : raw;
  return -1;
}

int FileObject::ReadFloat(float& value) {
  std::uint32_t bits;
  if (ReadLong(bits) == 0) return 0;
  std::memcpy(&value, &bits, sizeof value);
  return -1;
}

// ---- Writing ----

int FileObject::Write(std::uint32_t n, const void* source) {
  if (!open_) return 0;
  int ok = -1;
  if (image_ != nullptr) {
    if (std::uint64_t(imagePos_) + n > imageCapacity_) return 0;
    std::memcpy(image_ + imagePos_, source, n);
    imagePos_ += n;
    imageSize_ = std::max(imageSize_, imagePos_);
    knownSize_ = imageSize_;
    return -1;
  }
  if (buffer_ != nullptr) {
    ok = WriteBuffered(n, source);
  } else if (n > 0x7FFFFFFF || OsWriteFile(handle_, std::int32_t(n), source) != std::int32_t(n)) {
    ok = 0;
  }
  if (ok == 0) writeFailed_ = true;
  return ok;
}

int FileObject::WriteBuffered(std::uint32_t n, const void* source) {
  const auto* in = static_cast<const std::uint8_t*>(source);
  while (n > 0) {
    if (bufferPos_ == bufferCapacity_) {
      if (FlushBuffer() == 0) return 0;
      EmptyBuffer(bufferStart_ + fill_);
    }
    const std::uint32_t take = std::min(bufferCapacity_ - bufferPos_, n);
    std::memcpy(buffer_ + bufferPos_, in, take);
    in += take;
    n -= take;
    bufferPos_ += take;
    fill_ = std::max(fill_, bufferPos_);
    knownSize_ = std::max(knownSize_, ClampedSize(bufferStart_ + bufferPos_));
    dirty_ = true;
  }
  return -1;
}

int FileObject::WriteLongAs(std::uint32_t value, const ByteOrder* order) {
  if (Swaps(order != nullptr ? *order : byteOrder_)) value = Reversed(value);
  return Write(4, &value);
}

int FileObject::WriteFloat(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return WriteLong(bits);
}

int FileObject::WriteChars(const char* text, int n) {
  if (n == 0) return -1;
  return Write(n < 0 ? std::uint32_t(std::strlen(text)) : std::uint32_t(n), text);
}

int FileObject::WriteText(const char* text, int n) {
  if (n == 0) return -1;
  return Write(n < 0 ? std::uint32_t(std::strlen(text) + 1) : std::uint32_t(n), text);
}

int FileObject::WriteLine(const char* text, int n) {
  return WriteChars(text, n < 0 ? -1 : n) != 0 && WriteLineEnd() != 0 ? -1 : 0;
}

int FileObject::WriteLineEnd() {
  static constexpr char kCrLf[] = "\r\n";
  return Write(LineEndIsCrAlone() ? 1 : 2, kCrLf);
}

}  // namespace velto
