#pragma once
// A stream on a file of the host, through the standard library's buffered
// file handle. A small file opened only for reading is read whole at open
// and served from memory: its probe, tag check and decoding seek back and
// forth, and each such seek of the file handle costs a system call.
#include <cstdio>
#include <memory>
#include <vector>

#include "files/streams/Stream.h"

namespace velto {

class FileStream : public Stream {
 public:
  FileStream() = default;
  ~FileStream() override;
  // Open mode bits 0-1: 0 read, 1 write, 2 read with random access, 3 read and
  // write; bit 2 appends, bit 3 truncates. Failed when refused.
  Outcome Open(const char* hostPath, std::int32_t openMode);

 protected:
  std::int32_t CloseDevice() override;
  std::int32_t RawRead(void* buffer, std::int32_t count) override;
  std::int32_t RawPeek(void* buffer, std::int32_t count) override;
  std::int32_t RawWrite(const void* buffer, std::int32_t count) override;
  std::int32_t RawSeek(std::int32_t position) override;

 private:
  // Reads a small file opened for reading into whole_ and closes the
  // handle; false, with the handle read from, for any other file.
  bool ReadWholeIfSmall();
  // Copies up to count bytes of whole_ from the position, without moving it.
  std::int32_t PeekWhole(void* buffer, std::int32_t count) const;

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;  // the file handle's, kept while it is open
  // A small read-only file's bytes, and the position in them (past the
  // end after a seek there, as with a file handle).
  std::unique_ptr<char[]> whole_;
  std::int32_t wholeLength_ = 0, wholeAt_ = 0;
};

}  // namespace velto
