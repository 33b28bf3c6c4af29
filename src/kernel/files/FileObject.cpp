// The core of the file object: state, opening, closing, buffered and
// unbuffered reads, writes and seeks. Text lines live in FileObjectText.cpp,
// chunks and audio headers in FileObjectChunks.cpp, paths in
// FileObjectPaths.cpp.
#include "kernel/files/FileObject.h"

#include <algorithm>
#include <system_error>

#include "kernel/bytes/PlatformCode.h"
#include "kernel/messages/Errors.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/FileTypes.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Question.h"
#include "platform/files/HostFiles.h"

namespace velto {

namespace {

constexpr FourCC kKernel = MakeCode("KRNL");
constexpr int kTypeChangedWhileOpen = 727;
constexpr int kBufferRefused = 739;
constexpr int kDestroyedWhileOpen = 788;

std::uint32_t ClampedSize(std::int64_t size) {
  return size < 0 ? 0 : size > 0xFFFFFFFF ? 0xFFFFFFFFu : std::uint32_t(size);
}

std::uint32_t ClampedSize(std::uint64_t size) { return size > 0xFFFFFFFF ? 0xFFFFFFFFu : std::uint32_t(size); }

// Text files end their lines with CR LF, or CR alone on the MAC and BOS
// platform codes.
bool LineEndIsCrAlone() { return PlatformCode == MakeCode("MAC") || PlatformCode == MakeCode("BOS"); }

}  // namespace

FileObject::FileObject() = default;

FileObject::~FileObject() {
  if (open_) {
    ReportError(1, kKernel, kDestroyedWhileOpen);
    IgnoreOutcome(Close(), "only read: closing loses nothing");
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
  if (buffer_ != nullptr) IgnoreOutcome(GiveBackFileBuffer(buffer_), "a buffer not taken from the pool is forgotten all the same");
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
  return CreateFile(overwrite, type_);
}

Outcome FileObject::CreateUnderItsName(int overwrite) { return CreateFile(overwrite, 0); }

Outcome FileObject::CreateFile(int overwrite, FileTypeCode type) {
  if (open_) return Outcome::Failed;
  error_ = 0;
  if (image_ != nullptr) {
    imageSize_ = 0;
    imagePos_ = 0;
    knownSize_ = 0;
    return Outcome::Done;
  }
  char finalPath[256];
  PathOfType(path_, type, finalPath);
  if (FileExists(finalPath) && FoundFile.folder == 0) {
    // Refusal (with the raw layer's own message) or the question come first;
    // the old file is not touched by either.
    if (overwrite == 0) {
      return Succeeded(OsCreateFile(path_, type, handle_, 0, messages_)) ? Opened(0, false) : Outcome::Failed;
    }
    if (overwrite == '?' && !UserAllowsOverwrite(finalPath)) return Outcome::Failed;
  }
  // Never written in place: when the new file cannot be made beside the old
  // one, the save fails and the old file stays as it was.
  int error = 0;
  const bool begun = Succeeded(OsBeginReplacement(path_, type, replacement_, handle_, messages_, error));
  if (!begun) NoteFailure(error);
  return begun ? Opened(0, false) : Outcome::Failed;
}

Outcome FileObject::Opened(std::uint32_t knownSize, bool readOnly) {
  knownSize_ = knownSize;
  EmptyBuffer(0);
  writeFailed_ = false;
  error_ = 0;
  readOnly_ = readOnly;
  open_ = true;
  return Outcome::Done;
}

Outcome FileObject::Open() { return OpenExisting(platform::HostAccess::kReadWrite); }

Outcome FileObject::OpenForReading() { return OpenExisting(platform::HostAccess::kRead); }

// The opening itself answers whether the file is there: a missing file
// fails without a message, one that is there but cannot be opened says why.
// Only a failure the system's reason leaves open (a folder on the way that
// may not be searched) looks the path up.
Outcome FileObject::OpenExisting(platform::HostAccess access) {
  foundNoFile_ = false;
  if (open_) return Outcome::Done;
  if (image_ != nullptr) {
    imagePos_ = 0;
    return Opened(imageSize_, false);
  }
  int error = 0;
  const std::optional<std::uint64_t> size = OsOpenExisting(path_, access, handle_, error);
  if (!size) {
    error_ = error;
    foundNoFile_ = platform::HostErrorMeansMissing(error) || !FileExists(path_);
    if (messages_ && !foundNoFile_) TellCouldNotOpen(path_, error);
    return Outcome::Failed;
  }
  replacement_ = {};
  return Opened(ClampedSize(*size), access == platform::HostAccess::kRead);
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
  bool ok = FlushBuffer();
  int error = 0;
  // A replacement must be on the disk before it takes the old file's place.
  if (Replacing() && ok && Failed(OsSyncFile(handle_, error))) {
    NoteFailure(error);
    ok = false;
  }
  if (Failed(OsCloseFile(handle_, error))) {
    NoteFailure(error);
    ok = false;
  }
  handle_ = kNoFileHandle;
  ReleaseBuffer();
  if (Replacing()) ok = Succeeded(FinishReplacement(ok && !writeFailed_));
  if (!ok && messages_) Message("Couldn't close %s%s", ShownFileName(path_).text, FailureNote());
  return OutcomeOf(ok);
}

Outcome FileObject::Abandon() {
  if (!open_ || image_ != nullptr) return Close();
  writeFailed_ = true;
  dirty_ = false;
  open_ = false;
  IgnoreOutcome(OsCloseFile(handle_, false), "what was written is dropped anyway");
  handle_ = kNoFileHandle;
  ReleaseBuffer();
  if (Replacing()) IgnoreOutcome(FinishReplacement(false), "dropping the new file keeps the old one whatever it answers");
  return Outcome::Done;
}

// Puts the fully written temporary file in place of the final one, or
// removes it when the writing failed; the old file stays whole either way
// until the rename replaces it at once.
Outcome FileObject::FinishReplacement(bool written) {
  int error = 0;
  if (written) {
    written = platform::HostFinishReplacement(replacement_, error);
    if (!written) NoteFailure(error);
  } else {
    platform::HostAbandonReplacement(replacement_);
  }
  replacement_ = {};
  return OutcomeOf(written);
}

std::string FileObject::FailureNote() const { return velto::FailureNote(error_); }

bool FileObject::Exists() const {
  if (image_ != nullptr) return true;
  return FileExists(path_);
}

bool FileObject::IsFolder() const {
  if (image_ != nullptr) return false;
  return FileExists(path_) && FoundFile.folder != 0;
}

std::int32_t FileObject::Size() {
  if (image_ != nullptr) {
    knownSize_ = imageSize_;
  } else if (open_ && readOnly_) {
    // Nothing was written through it: the size at the opening stands.
  } else if (open_) {
    const std::int64_t written = buffer_ != nullptr ? bufferStart_ + fill_ : 0;
    knownSize_ = ClampedSize(std::max<std::int64_t>(OsFileSize(handle_), written));
  } else if (FileExists(path_)) {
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

bool FileObject::AtEnd() const {
  if (!open_) return true;
  return std::uint32_t(Tell()) >= knownSize_;
}

// ---- Reading ----

Outcome FileObject::Read(std::uint32_t n, void* destination) {
  if (!open_ && Failed(Open())) return Outcome::Failed;
  if (image_ != nullptr) return OutcomeOf(ReadFromImage(n, destination));
  if (buffer_ != nullptr) return OutcomeOf(ReadBuffered(n, destination));
  return OutcomeOf(ReadUnbuffered(n, destination));
}

bool FileObject::ReadFromImage(std::uint32_t n, void* destination) {
  if (std::uint64_t(imagePos_) + n > imageSize_) return false;
  if (destination != nullptr) std::memcpy(destination, image_ + imagePos_, n);
  imagePos_ += n;
  return true;
}

bool FileObject::ReadUnbuffered(std::uint32_t n, void* destination) {
  if (n > 0x7FFFFFFF) return false;
  if (destination == nullptr) return OsSeek(handle_, 'C', std::int32_t(n)) >= 0;
  auto* out = static_cast<std::uint8_t*>(destination);
  std::uint32_t done = 0;
  while (done < n) {
    const std::int32_t got = OsReadFile(handle_, std::int32_t(n - done), out + done);
    if (got <= 0) return false;
    done += std::uint32_t(got);
  }
  return true;
}

bool FileObject::ReadBuffered(std::uint32_t n, void* destination) {
  auto* out = static_cast<std::uint8_t*>(destination);
  while (n > 0) {
    if (bufferPos_ == fill_ && out != nullptr && n >= bufferCapacity_) return ReadPastBuffer(n, out);
    if (bufferPos_ == fill_ && !RefillBuffer()) return false;
    const std::uint32_t take = std::min(fill_ - bufferPos_, n);
    if (out != nullptr) {
      std::memcpy(out, buffer_ + bufferPos_, take);
      out += take;
    }
    bufferPos_ += take;
    n -= take;
  }
  return true;
}

// A read of a buffer or more, once the buffer is used up, goes straight to
// its destination: passing it through the buffer would only copy it twice.
// The buffer starts again empty where the read ended.
bool FileObject::ReadPastBuffer(std::uint32_t n, std::uint8_t* destination) {
  if (!FlushBuffer()) return false;
  const std::int64_t start = bufferStart_ + fill_;
  const bool read = ReadUnbuffered(n, destination);
  // After a short read the system's position says where the file ended.
  const std::int64_t end = read ? start + n : OsTell(handle_);
  EmptyBuffer(end < 0 ? start : end);
  return read;
}

// The system's position stands at buffer start + fill whenever the buffer
// holds no unwritten bytes, so the next block follows at once, and the read
// need not ask the system where it stands.
bool FileObject::RefillBuffer() {
  if (!FlushBuffer()) return false;
  const std::int64_t start = bufferStart_ + fill_;
  const std::int32_t got = OsReadFileAt(handle_, start, std::int32_t(bufferCapacity_), buffer_);
  EmptyBuffer(start);
  if (got <= 0) return false;
  fill_ = std::uint32_t(got);
  return true;
}

// Writes unwritten bytes where they belong; afterwards the system's position
// is buffer start + fill.
bool FileObject::FlushBuffer() {
  if (!dirty_) return true;
  dirty_ = false;
  int error = 0;
  if (OsSeek(handle_, 'A', std::int32_t(bufferStart_)) != bufferStart_ ||
      OsWriteFile(handle_, std::int32_t(fill_), buffer_, error) != std::int32_t(fill_)) {
    NoteFailure(error);
    writeFailed_ = true;
    return false;
  }
  return true;
}

Outcome FileObject::Skip(std::uint32_t n) {
  if (!open_) return Outcome::Failed;
  if (image_ != nullptr) return OutcomeOf(ReadFromImage(n, nullptr));
  if (buffer_ != nullptr) return n > bufferCapacity_ ? SeekBy(n) : Read(n, nullptr);
  return OutcomeOf(n <= 0x7FFFFFFF && OsSeek(handle_, 'C', std::int32_t(n)) >= 0);
}

Outcome FileObject::Seek(std::int64_t position) {
  if (!open_ || position < 0) return Outcome::Failed;
  if (image_ != nullptr) {
    if (position > imageCapacity_) return Outcome::Failed;
    imagePos_ = std::uint32_t(position);
    return Outcome::Done;
  }
  if (position > kLargestFilePosition) return Outcome::Failed;
  if (buffer_ == nullptr) return OutcomeOf(OsSeek(handle_, 'A', std::int32_t(position)) == position);
  if (position >= bufferStart_ && position < bufferStart_ + fill_) {
    bufferPos_ = std::uint32_t(position - bufferStart_);
    return Outcome::Done;
  }
  if (!FlushBuffer()) return Outcome::Failed;
  if (OsSeek(handle_, 'A', std::int32_t(position)) != position) return Outcome::Failed;
  EmptyBuffer(position);
  return Outcome::Done;
}

Outcome FileObject::SeekBy(std::int64_t distance) {
  if (!open_) return Outcome::Failed;
  return Seek(Tell() + distance);
}

void FileObject::StepBack() { IgnoreOutcome(SeekBy(-1), "at the start there is nothing to step back over"); }

Outcome FileObject::ReadLongAs(std::uint32_t& value, const ByteOrder* order) {
  std::uint32_t raw;
  if (!TakeInPlace(4, &raw) && Failed(Read(4, &raw))) return Outcome::Failed;
  value = Swaps(order != nullptr ? *order : byteOrder_) ? Reversed(raw) : raw;
  return Outcome::Done;
}

Outcome FileObject::ReadFloat(float& value) {
  std::uint32_t bits;
  if (Failed(ReadLong(bits))) return Outcome::Failed;
  std::memcpy(&value, &bits, sizeof value);
  return Outcome::Done;
}

// ---- Writing ----

Outcome FileObject::Write(std::uint32_t n, const void* source) {
  if (!open_) return Outcome::Failed;
  if (image_ != nullptr) {
    if (std::uint64_t(imagePos_) + n > imageCapacity_) return Outcome::Failed;
    std::memcpy(image_ + imagePos_, source, n);
    imagePos_ += n;
    imageSize_ = std::max(imageSize_, imagePos_);
    knownSize_ = imageSize_;
    return Outcome::Done;
  }
  bool ok = true;
  int error = 0;
  if (buffer_ != nullptr) {
    ok = WriteBuffered(n, source);
  } else if (n > 0x7FFFFFFF || OsWriteFile(handle_, std::int32_t(n), source, error) != std::int32_t(n)) {
    NoteFailure(n > 0x7FFFFFFF ? static_cast<int>(std::errc::file_too_large) : error);
    ok = false;
  }
  if (!ok) writeFailed_ = true;
  return OutcomeOf(ok);
}

bool FileObject::WriteBuffered(std::uint32_t n, const void* source) {
  const auto* in = static_cast<const std::uint8_t*>(source);
  while (n > 0) {
    if (bufferPos_ == bufferCapacity_) {
      if (!FlushBuffer()) return false;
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
  return true;
}

Outcome FileObject::WriteLongAs(std::uint32_t value, const ByteOrder* order) {
  if (Swaps(order != nullptr ? *order : byteOrder_)) value = Reversed(value);
  return Write(4, &value);
}

Outcome FileObject::WriteFloat(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return WriteLong(bits);
}

Outcome FileObject::WriteChars(const char* text, int n) {
  if (n == 0) return Outcome::Done;
  return Write(n < 0 ? std::uint32_t(std::strlen(text)) : std::uint32_t(n), text);
}

Outcome FileObject::WriteText(const char* text, int n) {
  if (n == 0) return Outcome::Done;
  return Write(n < 0 ? std::uint32_t(std::strlen(text) + 1) : std::uint32_t(n), text);
}

Outcome FileObject::WriteLine(const char* text, int n) {
  return OutcomeOf(Succeeded(WriteChars(text, n < 0 ? -1 : n)) && Succeeded(WriteLineEnd()));
}

Outcome FileObject::WriteLineEnd() {
  static constexpr char kCrLf[] = "\r\n";
  return Write(LineEndIsCrAlone() ? 1 : 2, kCrLf);
}

}  // namespace velto
