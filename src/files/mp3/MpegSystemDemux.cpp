/*
 * Picks one elementary stream out of an MPEG-1 system stream and offers its payload as one
 * continuous stream. NextPacket scans the source for start codes, steps over packs and foreign
 * packets, and lets StartPayload strip the header of a matching packet. What remains of that
 * packet is counted in payloadLeft_, which RawRead uses up before it asks for the next one. Open
 * has to find a first packet before anything can be read.
 */
#include "files/mp3/MpegSystemDemux.h"

#include <algorithm>

namespace velto {

namespace {
constexpr std::uint8_t kEndCode = 0xB9;
constexpr std::uint8_t kPackHeader = 0xBA;
constexpr std::uint8_t kSystemHeader = 0xBB;
}  // namespace

SystemStreamDemux::~SystemStreamDemux() { Close(); }

// An earlier source is closed first, even when this call then fails. The new source is kept as a
// pointer for later reads, so it must outlive the reading.
Outcome SystemStreamDemux::Open(Stream* source, std::uint8_t streamId, std::int32_t skipListCheck) {
  Close();
  if (source == nullptr || (source->Mode() & kStreamReadable) == 0) return Outcome::Failed;
  source_ = source;
  streamId_ = streamId;
  skipListCheck_ = skipListCheck;
  payloadLeft_ = 0;
  end_ = false;
  if (!NextPacket()) {
    source_ = nullptr;
    return Outcome::Failed;
  }
  Init(kStreamReadable, 0, 0);
  return Outcome::Done;
}

// After the packet length: stuffing, the buffer field and the time stamps.
bool SystemStreamDemux::StartPayload() {
  // The packet length counts everything after itself, so each header byte passed is taken off. A
  // length of 2000 with two stuffing bytes, the buffer field and a 5-byte time stamp leaves 2000 -
  // 2 - 2 - 5 = 1991 payload bytes.
  std::int32_t length = source_->ReadU16BE();
  while (source_->PeekU8() == 0xFF && source_->Ctrl(StreamCtrl::kInputExhausted) == 0) {
    source_->ReadU8();
    --length;
  }
  if ((source_->PeekU8() & 0xC0) == 0x40) {
    source_->Read(nullptr, 2);
    length -= 2;
  }
  const std::uint8_t marker = source_->PeekU8();
  int skip = 0;
  if ((marker >> 4) == 2) skip = 5;
  else if ((marker >> 4) == 3) skip = 10;
  else if (marker == 0x0F) skip = 1;
  else {
    if (length > 0) source_->Read(nullptr, length);
    return false;
  }
  source_->Read(nullptr, skip);
  // A header longer than its packet claims to be gives 0, so payloadLeft_ is never negative.
  payloadLeft_ = std::max(0, length - skip);
  return true;
}

bool SystemStreamDemux::CheckSystemHeader() {
  std::int32_t rest = source_->ReadU16BE() - 6;
  if (skipListCheck_ != 0) {
    if (rest > 0) source_->Read(nullptr, rest);
    return true;
  }
  source_->Read(nullptr, 6);
  // List entries are 3 bytes with the top bit of the first set. A length of 12 gives rest 6, so
  // two entries: a match on the second stops at rest 3, no match runs down to 0.
  while (rest >= 3 && (source_->PeekU8() & 0x80) != 0) {
    if (source_->PeekU8() == streamId_) break;
    source_->Read(nullptr, 3);
    rest -= 3;
  }
  if (rest <= 0) return false;  // the stream is not listed
  source_->Read(nullptr, rest);
  return true;
}

bool SystemStreamDemux::NextPacket() {
  while (source_->Ctrl(StreamCtrl::kInputExhausted) == 0) {
    // Without a 00 00 01 prefix only one byte is dropped, so a start code is found at any
    // alignment.
    if ((source_->PeekU32BE() >> 8) != 0x000001) {
      source_->ReadU8();
      continue;
    }
    const auto code = static_cast<std::uint8_t>(source_->ReadU32BE() & 0xFF);
    if (code == streamId_) return StartPayload();
    if (code == kEndCode) {
      source_->ReadU8();
      return false;
    }
    if (code == kPackHeader) {
      source_->Read(nullptr, 8);
    } else if (code == kSystemHeader) {
      if (!CheckSystemHeader()) return false;
    } else if (code > kSystemHeader) {
      const std::int32_t length = source_->ReadU16BE();
      if (length > 0) source_->Read(nullptr, length);
    }
  }
  return false;
}

std::int32_t SystemStreamDemux::RawRead(void* buffer, std::int32_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int32_t delivered = 0;
  while (delivered < count && !end_) {
    if (source_->Ctrl(StreamCtrl::kInputExhausted) != 0) end_ = true;
    const std::int32_t want = std::min(count - delivered, payloadLeft_);
    const std::int32_t got = want > 0 ? source_->Read(out != nullptr ? out + delivered : nullptr, want) : 0;
    delivered += got;
    // Compared before the subtraction. An empty packet counts as used up too (0 == 0), so the loop
    // goes on to the next one.
    const bool usedUp = got == payloadLeft_;
    payloadLeft_ -= got;
    if (usedUp && !NextPacket()) end_ = true;
    else if (got == 0 && want > 0) end_ = true;  // the source gave nothing: no endless loop
  }
  return delivered;
}

std::int32_t SystemStreamDemux::RawPeek(void* buffer, std::int32_t count) {
  // A peek stops at the end of the current packet and can give fewer bytes than RawRead would.
  const std::int32_t want = std::min(count, payloadLeft_);
  return want > 0 ? source_->Peek(buffer, want) : 0;
}

std::int32_t SystemStreamDemux::DoCtrl(int code, void* pointer, std::int32_t value) {
  if (code == StreamCtrl::kAtEnd) return end_ ? 1 : 0;
  return Stream::DoCtrl(code, pointer, value);
}

}  // namespace velto
