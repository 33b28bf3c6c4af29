/*
 * Presents a stretch of a parent stream as a stream of its own, with positions counted from the
 * start of the window. Transfers are cut to the room left in the window and then passed to the
 * parent, which is borrowed and must outlive its use here.
 */
#include "files/streams/StreamWindow.h"

#include <algorithm>

namespace velto {

SubStream::~SubStream() { Close(); }

Outcome SubStream::Open(Stream* parent, std::int32_t offset, std::int32_t length) {
  Close();
  if (parent == nullptr) return Outcome::Failed;
  std::int32_t flags = parent->Mode() & ~(kStreamExtendable | kStreamOpen);
  if (flags == 0) return Outcome::Failed;
  if ((flags & kStreamRandomAccess) != 0) {
    const std::int32_t parentLength = parent->Ctrl(StreamCtrl::kLength);
    // The offset is clamped first because the length limit depends on it: in a parent of 100
    // bytes, offset 90 and length 50 give a window of 10.
    offset = std::clamp(offset, 0, parentLength);
    length = std::clamp(length, 0, parentLength - offset);
  } else {
    flags &= ~kStreamWritable;
    if ((flags & kStreamReadable) == 0) return Outcome::Failed;
    // A sequential parent cannot be moved to the window's start, so it must already stand there.
    if (offset != parent->Ctrl(StreamCtrl::kPosition)) return Outcome::Failed;
    length = std::max(0, length);
  }
  parent_ = parent;
  offset_ = offset;
  windowLength_ = length;
  windowPosition_ = 0;
  Init(flags, 0, length);
  return Outcome::Done;
}

std::int32_t SubStream::Room(std::int32_t count) const {
  return std::clamp(count, 0, windowLength_ - windowPosition_);
}

std::int32_t SubStream::RawRead(void* buffer, std::int32_t count) {
  count = Room(count);
  if (count == 0) return 0;
  // The parent's position is shared with its other users, so it is set again before reading.
  if (IsRandomAccess()) parent_->Seek(offset_ + windowPosition_);
  const std::int32_t got = parent_->Read(buffer, count);
  // Advances by what the parent delivered, which may be less than asked.
  windowPosition_ += got;
  return got;
}

std::int32_t SubStream::RawPeek(void* buffer, std::int32_t count) {
  count = Room(count);
  return count == 0 ? 0 : parent_->Peek(buffer, count);
}

std::int32_t SubStream::RawWrite(const void* buffer, std::int32_t count) {
  count = Room(count);
  if (count == 0) return 0;
  parent_->Seek(offset_ + windowPosition_);
  const std::int32_t put = parent_->Write(buffer, count);
  windowPosition_ += put;
  return put;
}

std::int32_t SubStream::RawSeek(std::int32_t position) {
  windowPosition_ = std::clamp(position, 0, windowLength_);
  return windowPosition_;
}

}  // namespace velto
