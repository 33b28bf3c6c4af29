/*
 * Serves bytes straight from the caller's buffer through a cursor, at_, kept between 0 and size_.
 * Reading is a peek plus a cursor move, so both share one bounds check; the buffer must outlive
 * the open stream.
 */
#include "files/streams/StreamMemory.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace velto {

MemoryStream::~MemoryStream() { Close(); }

Outcome MemoryStream::Open(const std::uint8_t* bytes, std::size_t size, bool randomAccess) {
  Close();
  bytes_ = bytes;
  // Positions are 32-bit, so bytes beyond INT_MAX are out of reach.
  size_ = static_cast<std::int32_t>(std::min<std::size_t>(size, INT_MAX));
  at_ = 0;
  Init(kStreamReadable | (randomAccess ? kStreamRandomAccess : 0), 0, size_);
  return Outcome::Done;
}

std::int32_t MemoryStream::RawRead(void* buffer, std::int32_t count) {
  const std::int32_t n = RawPeek(buffer, count);
  at_ += n;
  return n;
}

std::int32_t MemoryStream::RawPeek(void* buffer, std::int32_t count) {
  const std::int32_t n = std::clamp(count, 0, size_ - at_);
  // A null buffer receives nothing but still counts, so RawRead can skip bytes.
  if (buffer != nullptr && n > 0) std::memcpy(buffer, bytes_ + at_, static_cast<std::size_t>(n));
  return n;
}

std::int32_t MemoryStream::RawSeek(std::int32_t position) {
  at_ = std::clamp(position, 0, size_);
  return at_;
}

}  // namespace velto
