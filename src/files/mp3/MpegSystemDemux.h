#pragma once
// A read-only sequential stream of the payload of one elementary stream of
// an MPEG-1 system stream (packs of packets, each packet tagged with its
// stream id).
#include "files/streams/Stream.h"

namespace velto {

class SystemStreamDemux : public Stream {
 public:
  SystemStreamDemux() = default;
  ~SystemStreamDemux() override;
  // Failed when the source is not readable or holds no packet of the
  // stream. With skipListCheck 0 a system header must list the stream.
  Outcome Open(Stream* source, std::uint8_t streamId, std::int32_t skipListCheck);

 protected:
  std::int32_t RawRead(void* buffer, std::int32_t count) override;
  std::int32_t RawPeek(void* buffer, std::int32_t count) override;
  std::int32_t DoCtrl(int code, void* pointer, std::int32_t value) override;

 private:
  bool NextPacket();
  bool StartPayload();
  bool CheckSystemHeader();
  Stream* source_ = nullptr;
  std::uint8_t streamId_ = 0;
  std::int32_t payloadLeft_ = 0;
  bool end_ = false;
  std::int32_t skipListCheck_ = 0;
};

}  // namespace velto
