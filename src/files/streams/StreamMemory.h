#pragma once
// A read-only stream over bytes the caller keeps, random access or
// sequential (tests and fuzz targets feed the decoder through it).
#include <cstddef>
#include <cstdint>

#include "files/streams/Stream.h"

namespace velto {

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  ~MemoryStream() override;
  // Always opens (Done): the bytes are the caller's.
  Outcome Open(const std::uint8_t* bytes, std::size_t size, bool randomAccess);

 protected:
  std::int32_t RawRead(void* buffer, std::int32_t count) override;
  std::int32_t RawPeek(void* buffer, std::int32_t count) override;
  std::int32_t RawSeek(std::int32_t position) override;

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::int32_t size_ = 0;
  std::int32_t at_ = 0;
};

}  // namespace velto
