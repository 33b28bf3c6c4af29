#pragma once
// A stream on a file of the host, through the standard library's buffered
// file handle.
#include <cstdio>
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
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;  // the file handle's, kept while it is open
};

}  // namespace velto
