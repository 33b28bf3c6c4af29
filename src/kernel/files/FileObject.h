#pragma once
// The one record through which every file is read and written, and through
// which a few memory areas are read as if they were files: a path, a file-type
// code, a byte order, an optional 32 KB buffer from the pool of two shared
// buffers (FileBuffers.h) and a position.
//
// A FileObject lives on the stack of the function that uses it; it starts
// closed and is closed again before it goes. Opening, closing, reading,
// writing, seeking, the whole-file save and the state changes answer with an
// Outcome; questions and searches answer yes or no (a bool), positions and
// sizes are returned as numbers.
//
// Files created with Create are written under a temporary name beside the
// final one and put in its place only by a successful Close, so a save that
// fails half-way leaves the previous file whole.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/files/FileTypes.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/files/OsFiles.h"
#include "kernel/base/Outcome.h"

namespace velto {

// Byte order of a file's numbers: big-endian (the default of the program's
// own files), little-endian (WAVE files) or the host's own (never swapped).
enum class ByteOrder : char { Big = 'B', Little = 'L', Native = 'N' };

// The byte order of this host.
constexpr ByteOrder NativeByteOrder() {
  return std::endian::native == std::endian::big ? ByteOrder::Big : ByteOrder::Little;
}

class FileObject {
 public:
  static constexpr std::uint32_t kBufferCapacity = 32768;

  FileObject();
  // An object still open is reported (KRNL 788) and closed, which writes its
  // pending bytes.
  ~FileObject();
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  // ---- Path (program notation, at most 255 characters) ----
  void SetName(const char* path);
  const char* Name() const { return path_; }
  void SetExtension(const char* extension);
  void SetJoinedPath(const char* folder, const char* name);
  void SetAppPath(const char* name);
  void SetGrafPath(const char* name, int kind);
  void GetName(char* destination, int n, std::int32_t withExtension) const;
  void GetExtension(char* destination, std::int32_t upperCase) const;
  void FolderOf(char* destination) const;
  void DriveOf(char* destination) const;
  // Whole-file operations on this object's path (WholeFile.h).
  Outcome Load(void* start, void* end, std::int32_t& size, std::int32_t messages) const;
  Outcome Save(FileTypeCode type, const void* start, const void* end, int overwrite,
           std::int32_t messages);

  // ---- State ----
  // Refused while open (KRNL 727).
  Outcome SetType(FileTypeCode type);
  FileTypeCode Type() const { return type_; }
  FileTypeCode TypeFromName() const;
  void SetMessages(std::int32_t on) { messages_ = on != 0; }
  void SetByteOrder(ByteOrder order) { byteOrder_ = order; }
  ByteOrder GetByteOrder() const { return byteOrder_; }
  // Takes (on) or gives back (off) one of the two shared buffers; only while
  // closed (KRNL 739, also when no buffer is free).
  Outcome UseBuffer(std::int32_t on);
  bool HasBuffer() const { return buffer_ != nullptr; }
  // Makes the object read and write [address, address + capacity) holding
  // `size` bytes of data; refused while open.
  Outcome UseMemoryImage(void* address, std::uint32_t size, std::uint32_t capacity);
  // The data size of a memory image (the highest position written).
  std::uint32_t ImageSize() const { return imageSize_; }

  // ---- Opening and closing ----
  // Creates the file for writing. `overwrite`: 0 refuses an existing file,
  // '?' asks, anything else (callers pass -1) overwrites.
  Outcome Create(int overwrite);
  // The same under the path as it stands, whatever the type: a name the
  // user typed keeps the extension as typed ("out.wav" stays "out.wav").
  Outcome CreateUnderItsName(int overwrite);
  // Opens an existing file for reading and writing (reading only when
  // writing is refused). A missing file fails without a message; one that is
  // there but cannot be opened says why when messages are on.
  Outcome Open();
  // The same for a file that is only read: no writing is asked of the
  // system, and the size it had when opened stays the known size.
  Outcome OpenForReading();
  // After an opening failed: true when no file of that name was there (in
  // any case), so that a caller need not look the path up once more.
  bool OpeningFoundNoFile() const { return foundNoFile_; }
  Outcome Close();
  // Closes without keeping what was written: a file being created is
  // dropped and the previous file stays as it was.
  Outcome Abandon();
  bool IsOpen() const { return open_; }
  // The system's reason why the last failing call of this file failed, as a
  // message adds it behind its text (" (No space left on device)"); empty
  // when none failed or the system gave no reason.
  std::string FailureNote() const;
  bool Exists() const;
  bool IsFolder() const;
  // The size in bytes (kept as the known size), -1 when the file is missing.
  std::int32_t Size();
  // The position, -1 when closed.
  std::int32_t Tell() const;
  // True when the position has reached the known size, and when closed.
  bool AtEnd() const;

  // ---- Reading (opens the file first when needed) ----
  // n bytes into `destination`, or skips them when it is null.
  Outcome Read(std::uint32_t n, void* destination);
  Outcome ReadByte(std::uint8_t& value) { return ReadValue(value); }
  Outcome ReadByte(std::int8_t& value) { return ReadValue(value); }
  Outcome ReadWord(std::uint16_t& value) { return ReadValue(value); }
  Outcome ReadWord(std::int16_t& value) { return ReadValue(value); }
  Outcome ReadLong(std::uint32_t& value) { return ReadValue(value); }
  Outcome ReadLong(std::int32_t& value) { return ReadValue(value); }
  Outcome ReadFloat(float& value);
  // 32 bits in the given byte order (the file's when `order` is null).
  Outcome ReadLongAs(std::uint32_t& value, const ByteOrder* order);
  Outcome ReadLongAs(std::uint32_t& value, ByteOrder order) { return ReadLongAs(value, &order); }
  Outcome ReadCode(FourCC& code) { return ReadLongAs(code, ByteOrder::Big); }
  // n characters and a terminator (destination holds n + 1 bytes).
  Outcome ReadChars(char* destination, int n);
  // A zero-terminated text; at most n characters kept (n + 1 bytes).
  Outcome ReadText(char* destination, int n);
  // One text line ended by CR, LF, CR LF or LF CR (or the end of the file);
  // control characters dropped, at most n characters kept (n + 1 bytes).
  // False when no line was left: at the end of the file.
  bool ReadLine(char* destination, int n);
  // One name=value line: the name trimmed and lower-cased, the value as it
  // stands (both destinations hold 256 bytes). Lines without "=" are passed
  // over; false when no setting was left: at the end of the file.
  bool ReadSettingLine(char* name, char* value);
  // From the start of the file, the value of the first line whose key (the
  // text before "=") equals `name` without regard to case; false when no
  // line has that key.
  bool FindSetting(const char* name, char* value);
  Outcome Skip(std::uint32_t n);
  Outcome Seek(std::int64_t position);
  Outcome SeekBy(std::int64_t distance);
  // A 12-byte group header: group code, 32-bit size, form code
  // ("RIFF" size "WAVE", "FORM" size "AIFF").
  Outcome ReadFormHeader(FourCC group, FourCC form, std::uint32_t* size);
  // Positions the file at the data of the first chunk `code` behind the
  // group header; odd chunk sizes are padded to even. False when the file
  // holds no such chunk (or ends inside the walk).
  bool FindChunk(FourCC code, std::uint32_t* size);

  // ---- Writing (the object must be open) ----
  Outcome Write(std::uint32_t n, const void* source);
  Outcome WriteByte(std::int32_t value) { return WriteValue(std::uint8_t(value)); }
  Outcome WriteWord(std::int32_t value) { return WriteValue(std::uint16_t(value)); }
  Outcome WriteLong(std::uint32_t value) { return WriteValue(value); }
  Outcome WriteFloat(float value);
  Outcome WriteLongAs(std::uint32_t value, const ByteOrder* order);
  Outcome WriteLongAs(std::uint32_t value, ByteOrder order) { return WriteLongAs(value, &order); }
  Outcome WriteCode(FourCC code) { return WriteLongAs(code, ByteOrder::Big); }
  // n characters; n < 0 the whole text without its terminator; 0 nothing.
  Outcome WriteChars(const char* text, int n);
  // n bytes; n < 0 the whole text with its terminator; 0 nothing.
  Outcome WriteText(const char* text, int n);
  Outcome WriteLine(const char* text, int n = -1);
  Outcome WriteLineEnd();
  // The canonical 44-byte PCM header of a WAVE file (byte order L).
  Outcome WriteWaveHeader(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits,
                          std::uint32_t frames);
  // The 54-byte header of an AIFF file up to the sound data (byte order B).
  Outcome WriteAiffHeader(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits,
                          std::uint32_t frames);

 private:
  template <class T>
  Outcome ReadValue(T& value);
  template <class T>
  Outcome WriteValue(T value);
  bool Swaps(ByteOrder order) const { return order != ByteOrder::Native && order != NativeByteOrder(); }
  template <class T>
  static T Reversed(T value);

  // Fast path of the small reads: the bytes are already in the buffer or
  // the memory image.
  bool TakeInPlace(std::uint32_t n, void* destination);
  bool PutInPlace(std::uint32_t n, const void* source);

  // True when the file holds at least `end` bytes.
  bool HoldsBytesTo(std::uint64_t end);
  bool ReadFromImage(std::uint32_t n, void* destination);
  bool ReadUnbuffered(std::uint32_t n, void* destination);
  bool ReadBuffered(std::uint32_t n, void* destination);
  bool ReadPastBuffer(std::uint32_t n, std::uint8_t* destination);
  bool WriteBuffered(std::uint32_t n, const void* source);
  bool FlushBuffer();
  bool RefillBuffer();
  void EmptyBuffer(std::int64_t start);
  void StepBack();
  void ReleaseBuffer();
  // `readOnly`: opened only to be read.
  Outcome Opened(std::uint32_t knownSize, bool readOnly);
  Outcome OpenExisting(platform::HostAccess access);
  // Create under the extension of `type` (0 keeps the path's extension).
  Outcome CreateFile(int overwrite, FileTypeCode type);
  // Keeps the system's reason of a failure; 0 (no reason known) keeps the one before.
  void NoteFailure(int error) {
    if (error != 0) error_ = error;
  }
  Outcome FinishReplacement(bool written);

  char path_[256] = {};
  FileTypeCode type_ = 0;
  OsFileHandle handle_ = kNoFileHandle;
  std::uint32_t knownSize_ = 0;

  std::uint8_t* buffer_ = nullptr;
  std::uint32_t bufferCapacity_ = 0;
  std::uint32_t fill_ = 0;          // bytes valid in the buffer
  std::int64_t bufferStart_ = 0;    // file position of the buffer's first byte
  std::uint32_t bufferPos_ = 0;     // position inside the buffer
  bool dirty_ = false;
  bool open_ = false;
  bool messages_ = true;
  bool writeFailed_ = false;        // a write of this session went wrong
  bool readOnly_ = false;           // opened only to be read
  bool foundNoFile_ = false;        // the last opening found nothing there
  int error_ = 0;                   // the system's reason of the last failure
  ByteOrder byteOrder_ = ByteOrder::Big;

  std::uint8_t* image_ = nullptr;
  std::uint32_t imageSize_ = 0;
  std::uint32_t imageCapacity_ = 0;
  std::uint32_t imagePos_ = 0;

  // While a created file is written under a temporary name beside the file
  // it is to replace.
  platform::HostReplacement replacement_;
  bool Replacing() const { return !replacement_.temporaryPath.empty(); }
};

// ---- Inline fast paths ----

template <class T>
T FileObject::Reversed(T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
    const std::uint8_t b = bytes[i];
    bytes[i] = bytes[sizeof(T) - 1 - i];
    bytes[sizeof(T) - 1 - i] = b;
  }
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

inline bool FileObject::TakeInPlace(std::uint32_t n, void* destination) {
  if (buffer_ != nullptr) {
    if (fill_ - bufferPos_ < n) return false;
    std::memcpy(destination, buffer_ + bufferPos_, n);
    bufferPos_ += n;
    return true;
  }
  if (image_ != nullptr && open_) {
    if (imageSize_ - imagePos_ < n) return false;
    std::memcpy(destination, image_ + imagePos_, n);
    imagePos_ += n;
    return true;
  }
  return false;
}

template <class T>
Outcome FileObject::ReadValue(T& value) {
  T raw;
  if (!TakeInPlace(sizeof(T), &raw) && Failed(Read(sizeof(T), &raw))) return Outcome::Failed;
  value = (sizeof(T) > 1 && Swaps(byteOrder_)) ? Reversed(raw) : raw;
  return Outcome::Done;
}

template <class T>
Outcome FileObject::WriteValue(T value) {
  if (sizeof(T) > 1 && Swaps(byteOrder_)) value = Reversed(value);
  return Write(sizeof(T), &value);
}

}  // namespace velto
