#pragma once
// A window onto part of another stream (used to cut tags off an MP3 file).
#include "files/streams/Stream.h"

namespace velto {

class SubStream : public Stream {
 public:
  SubStream() = default;
  ~SubStream() override;
  // Failed without a parent, or on a sequential parent that cannot be read
  // or stands elsewhere than `offset`.
  Outcome Open(Stream* parent, std::int32_t offset, std::int32_t length);

 protected:
  std::int32_t RawRead(void* buffer, std::int32_t count) override;
  std::int32_t RawPeek(void* buffer, std::int32_t count) override;
  std::int32_t RawWrite(const void* buffer, std::int32_t count) override;
  std::int32_t RawSeek(std::int32_t position) override;

 private:
  std::int32_t Room(std::int32_t count) const;
  Stream* parent_ = nullptr;
  std::int32_t offset_ = 0;
  std::int32_t windowPosition_ = 0;
  std::int32_t windowLength_ = 0;
};

}  // namespace velto
