/*
 * Gives buffered reading, writing, peeking and seeking over a device that is reached only through
 * RawRead, RawPeek, RawWrite and RawSeek. A random-access stream uses the read buffer for both
 * directions, with dirty_ marking bytes not yet written; a sequential one has a separate write
 * buffer. While a random-access stream is buffered, position_ equals readBase_ + readOffset_, and
 * each path that moves one must keep the others in step. With a child attached, Read, Peek, Write,
 * the seeks and Ctrl go to the child instead. Short transfers set readError_ or writeError_, which
 * stay set until Ctrl or Init clears them.
 */
#include "files/streams/Stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velto {

namespace {
constexpr std::int32_t kSkipPiece = 256;  // a skip reads through this much scratch at a time
}

// Virtual calls made from here reach Stream's own versions, so a derived stream must close itself
// earlier if its buffered bytes are to reach its device.
Stream::~Stream() { Close(); }

// Starts unbuffered, without child or tee. Nothing is flushed, so bytes still waiting from an
// earlier use are lost. A fillByte_ of -1 means that short reads leave the rest of the caller's
// buffer alone.
void Stream::Init(std::int32_t modeFlags, std::int32_t position, std::int32_t length) {
  mode_ = modeFlags | kStreamOpen;
  position_ = position;
  length_ = length;
  written_ = 0;
  read_ = Buffer{};
  write_ = Buffer{};
  readOffset_ = readBase_ = 0;
  dirty_ = false;
  readBitOrder_ = readBitIndex_ = readBitCache_ = 0;
  writeBitOrder_ = writeBitCount_ = writeBitAccumulator_ = 0;
  padBit_ = 0;
  fillByte_ = -1;
  readError_ = writeError_ = 0;
  child_ = nullptr;
  ownedChild_.reset();
  tee_ = nullptr;
}

// With a child attached, one call closes and detaches only the child; this stream stays open until
// the next call. A negative result keeps the child, or the open mode, so that the close can be
// tried again.
std::int32_t Stream::Close() {
  if (child_ != nullptr) {
    const std::int32_t result = child_->Close();
    if (result < 0) return result;
    child_ = nullptr;
    ownedChild_.reset();
    return 0;
  }
  if ((mode_ & kStreamOpen) == 0) return 0;
  const std::int32_t result = CloseDevice();
  if (result >= 0) {
    mode_ = 0;
    position_ = 0;
    length_ = 0;
  }
  return result;
}

std::int32_t Stream::CloseDevice() {
  FlushBits();
  FlushReadBuffer(FlushMode::Force);
  // A sequential stream keeps its unread bytes through the flush, and SetReadBufferSize refuses to
  // work while there are some, so they are dropped here.
  read_.fill = 0;
  SetReadBufferSize(0);
  if (IsRandomAccess()) {
    RawSeek(position_);
  } else {
    FlushWriteBuffer(FlushMode::Force);
    SetWriteBufferSize(0);
  }
  return 0;
}

// A device that overrides none of these moves no bytes: its reads look like the end of the data,
// its writes like short ones.
std::int32_t Stream::RawRead(void*, std::int32_t) { return 0; }
std::int32_t Stream::RawPeek(void*, std::int32_t) { return 0; }
std::int32_t Stream::RawWrite(const void*, std::int32_t) { return 0; }
std::int32_t Stream::RawSeek(std::int32_t) { return 0; }

std::int32_t Stream::Mode() const { return child_ != nullptr ? child_->Mode() : mode_; }

// A value of -1 leaves that field of the child as it is. The reset destroys the child owned so
// far, so the same child must not be passed again while it is owned.
void Stream::AttachChild(Stream* child, bool owns, std::int32_t childPosition,
                         std::int32_t childWritten, std::int32_t childLength,
                         std::int32_t clearFlags) {
  if (childPosition != -1) child->position_ = childPosition;
  if (childWritten != -1) child->written_ = childWritten;
  if (childLength != -1) child->length_ = childLength;
  child->mode_ &= ~clearFlags;
  ownedChild_.reset();
  child_ = child;
  if (owns) ownedChild_.reset(child);
}

void Stream::CopyToTee(const std::uint8_t* bytes, std::int32_t count) {
  if (tee_ != nullptr && count > 0) tee_->Write(bytes, count);
}

// ---- reading ----

void Stream::FinishShortRead(std::uint8_t* buffer, std::int32_t count, std::int32_t got) {
  if (got >= count) return;
  // A short read is noted here and the count returned stays the true one: 5 bytes got of 8 with
  // fill byte 0 return 5, with bytes 5 to 7 set to 0.
  readError_ = 1;
  if (fillByte_ >= 0 && buffer != nullptr)
    std::memset(buffer + got, fillByte_, static_cast<std::size_t>(count - got));
}

std::int32_t Stream::ReadCore(std::uint8_t* buffer, std::int32_t count) {
  if (read_.size == 0) {
    const std::int32_t got = std::max(0, RawRead(buffer, count));
    position_ += got;
    FinishShortRead(buffer, count, got);
    return got;
  }
  const std::int32_t got = ReadBuffered(buffer, count);
  FinishShortRead(buffer, count, got);
  return got;
}

// Takes what the buffer holds, topped up once, then gets the rest after a flush. With a full
// buffer of 100 and 30 unread, a read of 80 takes 30, refills and copies 50; a read of 250 takes
// 30 and reads the other 220 straight into the caller's memory.
std::int32_t Stream::ReadBuffered(std::uint8_t* buffer, std::int32_t count) {
  if (read_.fill - readOffset_ < count && read_.fill < read_.size) {
    // Buffered writes do not move the device, so it must first be put behind the last byte held.
    if (dirty_) RawSeek(readBase_ + read_.fill);
    read_.fill += std::max(0, RawRead(read_.data + read_.fill, read_.size - read_.fill));
  }
  std::int32_t taken = std::min(read_.fill - readOffset_, count);
  if (buffer != nullptr) std::memcpy(buffer, read_.data + readOffset_, static_cast<std::size_t>(taken));
  readOffset_ += taken;
  position_ += taken;
  if (taken == count) return taken;

  FlushReadBuffer(FlushMode::Keep);
  if (!IsRandomAccess()) readOffset_ = read_.fill = 0;
  // A nonzero offset means that the flush could not write all dirty bytes. They still occupy the
  // buffer, so the read ends short instead of overwriting them.
  if (readOffset_ != 0) return taken;
  const std::int32_t rest = count - taken;
  std::uint8_t* target = buffer != nullptr ? buffer + taken : nullptr;
  if (rest >= read_.size) {
    const std::int32_t got = std::max(0, RawRead(target, rest));
    readBase_ += got;
    position_ += got;
    return taken + got;
  }
  read_.fill = std::max(0, RawRead(read_.data, read_.size));
  const std::int32_t more = std::min(read_.fill, rest);
  if (target != nullptr) std::memcpy(target, read_.data, static_cast<std::size_t>(more));
  readOffset_ = more;
  position_ += more;
  return taken + more;
}

std::int32_t Stream::Read(void* buffer, std::int32_t count) {
  if (child_ != nullptr) return child_->Read(buffer, count);
  if (!IsReadable() || count <= 0) return 0;
  if (buffer != nullptr) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    const std::int32_t got = ReadCore(bytes, count);
    CopyToTee(bytes, got);
    return got;
  }
  // A null buffer means skipping. The bytes are still read, so that the tee receives them: a skip
  // of 600 runs as 256, 256 and 88, and a short piece ends it.
  std::uint8_t scratch[kSkipPiece];
  std::int32_t total = 0;
  while (total < count) {
    const std::int32_t piece = std::min(kSkipPiece, count - total);
    const std::int32_t got = ReadCore(scratch, piece);
    CopyToTee(scratch, got);
    total += got;
    if (got < piece) break;
  }
  return total;
}

// The device cannot go back, so peeked bytes must stay in the buffer, and a peek can give no more
// than its size. With size 16 and 6 unread bytes at offset 10, a peek of 8 moves those 6 to the
// front and reads up to 10 behind them.
std::int32_t Stream::PeekSequential(std::uint8_t* buffer, std::int32_t count) {
  if (read_.size == 0) {
    const std::int32_t got = std::max(0, RawPeek(buffer, count));
    FinishShortRead(buffer, count, got);
    return got;
  }
  if (read_.fill - readOffset_ < count) {
    const std::int32_t unread = read_.fill - readOffset_;
    std::memmove(read_.data, read_.data + readOffset_, static_cast<std::size_t>(unread));
    readOffset_ = 0;
    read_.fill = unread;
    read_.fill += std::max(0, RawRead(read_.data + unread, read_.size - unread));
  }
  const std::int32_t held = std::min(read_.fill - readOffset_, count);
  std::memcpy(buffer, read_.data + readOffset_, static_cast<std::size_t>(held));
  FinishShortRead(buffer, count, held);
  return held;
}

std::int32_t Stream::Peek(void* buffer, std::int32_t count) {
  if (child_ != nullptr) return child_->Peek(buffer, count);
  if (!IsReadable() || count <= 0) return 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  if (!IsRandomAccess()) return PeekSequential(bytes, count);
  // ReadCore is used instead of Read so that peeked bytes do not reach the tee; they go there when
  // they are really read.
  const std::int32_t got = ReadCore(bytes, count);
  SeekBy(-got);
  return got;
}

// ---- writing ----

void Stream::AfterRandomWrite(std::int32_t written) {
  position_ += written;
  // Only a write past the end lengthens the stream: at position 90 of 100, 20 bytes make it 110,
  // and 5 leave it at 100.
  length_ = std::max(length_, position_);
}

std::int32_t Stream::Write(const void* buffer, std::int32_t count) {
  if (child_ != nullptr) return child_->Write(buffer, count);
  if (!IsWritable() || count <= 0) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  if (IsRandomAccess() ? read_.size == 0 : write_.size == 0) {
    const std::int32_t put = std::max(0, RawWrite(bytes, count));
    if (put < count) writeError_ = 1;
    if (IsRandomAccess()) AfterRandomWrite(put);
    else written_ += put;
    return put;
  }
  return IsRandomAccess() ? WriteRandomBuffered(bytes, count) : WriteSequentialBuffered(bytes, count);
}

// Bytes count as written once they are in the buffer. With size 100 and 60 held, a write of 90
// buffers 40, flushes and buffers 50; one of 250 buffers 40 and sends 210 directly. If the flush
// leaves bytes behind, only what fits beside them is taken.
std::int32_t Stream::WriteSequentialBuffered(const std::uint8_t* bytes, std::int32_t count) {
  auto bufferSome = [&](const std::uint8_t* from, std::int32_t n) {
    const std::int32_t fits = std::min(n, write_.size - write_.fill);
    std::memcpy(write_.data + write_.fill, from, static_cast<std::size_t>(fits));
    write_.fill += fits;
    written_ += fits;
    return fits;
  };
  std::int32_t taken = bufferSome(bytes, count);
  const std::int32_t rest = count - taken;
  if (rest > 0) {
    FlushWriteBuffer(FlushMode::Keep);
    if (write_.fill == 0 && rest > write_.size) {
      const std::int32_t put = std::max(0, RawWrite(bytes + taken, rest));
      written_ += put;
      taken += put;
    } else {
      taken += bufferSome(bytes + taken, rest);
    }
  }
  if (taken < count) writeError_ = 1;
  return taken;
}

std::int32_t Stream::PutIntoRandomBuffer(const std::uint8_t* bytes, std::int32_t count) {
  if (readOffset_ + count > read_.size) {
    // Clean bytes can be dropped to restart the buffer at position_, which gives the write its
    // whole size. Dirty ones must stay: with size 100 and offset 80, a write of 30 then puts in
    // 20, and the caller flushes before it places the other 10.
    if (!dirty_) FlushReadBuffer(FlushMode::Keep);
  }
  const std::int32_t fits = std::min(count, read_.size - readOffset_);
  std::memcpy(read_.data + readOffset_, bytes, static_cast<std::size_t>(fits));
  readOffset_ += fits;
  read_.fill = std::max(read_.fill, readOffset_);
  if (fits > 0) dirty_ = true;
  AfterRandomWrite(fits);
  return fits;
}

std::int32_t Stream::WriteRandomBuffered(const std::uint8_t* bytes, std::int32_t count) {
  std::int32_t taken = 0;
  if (count >= read_.size) {
    FlushReadBuffer(FlushMode::Force);
    // The flush may leave the device behind the bytes it wrote, which need not be position_.
    RawSeek(position_);
    taken = std::max(0, RawWrite(bytes, count));
    readBase_ = position_ + taken;
    AfterRandomWrite(taken);
  } else {
    taken = PutIntoRandomBuffer(bytes, count);
    const std::int32_t rest = count - taken;
    if (rest > 0) {
      FlushReadBuffer(FlushMode::Keep);
      if (readOffset_ == 0 && rest >= read_.size) {
        RawSeek(position_);
        const std::int32_t put = std::max(0, RawWrite(bytes + taken, rest));
        readBase_ += put;
        AfterRandomWrite(put);
        taken += put;
      } else {
        taken += PutIntoRandomBuffer(bytes + taken, rest);
      }
    }
  }
  if (taken < count) writeError_ = 1;
  return taken;
}

// ---- seeking ----

std::int32_t Stream::Seek(std::int32_t target) {
  if (child_ != nullptr) return child_->Seek(target);
  if (!IsRandomAccess() || target == position_) return position_;
  target = std::max(0, target);
  if (read_.size == 0) {
    position_ = RawSeek(target);
  } else if (target >= readBase_ && target < readBase_ + read_.fill) {
    // Inside the held bytes only the offset moves, and dirty bytes may stay. With base 1000 and
    // 256 held, 1100 gives offset 100, while 1256 already takes the flushing path.
    readOffset_ = target - readBase_;
    position_ = target;
  } else {
    FlushReadBuffer(FlushMode::Force);
    // The length is read after the flush, since a failed one can shorten the stream.
    position_ = readBase_ = RawSeek(std::min(target, length_));
  }
  if (tee_ != nullptr) tee_->Seek(position_);
  return position_;
}

std::int32_t Stream::SeekBy(std::int32_t delta) {
  // Forwarded as a distance, because the child counts from its own position.
  if (child_ != nullptr) return child_->SeekBy(delta);
  return Seek(position_ + delta);
}

std::int32_t Stream::SeekFromEnd(std::int32_t delta) {
  if (child_ != nullptr) return child_->SeekFromEnd(delta);
  return Seek(length_ + delta);
}

// ---- buffers ----

bool Stream::SetBufferSize(Buffer& buffer, std::int32_t size) {
  // The contents are lost, so callers flush first. The size is set last: when the allocation fails
  // it is still 0, and the stream works unbuffered.
  buffer.heap.clear();
  buffer.heap.shrink_to_fit();
  buffer.data = nullptr;
  buffer.size = 0;
  buffer.fill = 0;
  if (size <= 0) return true;
  if (size <= static_cast<std::int32_t>(buffer.inlineArea.size())) {
    buffer.data = buffer.inlineArea.data();
  } else {
    try {
      buffer.heap.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      return false;
    }
    buffer.data = buffer.heap.data();
  }
  buffer.size = size;
  return true;
}

std::int32_t Stream::SetReadBufferSize(std::int32_t size) {
  FlushReadBuffer(FlushMode::Keep);
  // Unread sequential bytes or dirty bytes that the flush could not write exist only in this
  // buffer, so the change is refused and the old buffer stays.
  if (read_.fill - readOffset_ > 0 || dirty_) return 0;
  readOffset_ = 0;
  readBase_ = position_;
  return SetBufferSize(read_, size) ? 1 : 0;
}

std::int32_t Stream::SetWriteBufferSize(std::int32_t size) {
  FlushWriteBuffer(FlushMode::Keep);
  if (write_.fill > 0) return 0;
  return SetBufferSize(write_, size) ? 1 : 0;
}

// Dirty bytes are written in every mode, even Discard. If only 60 of 100 go out, Keep moves the
// other 40 to the front, raises readBase_ by 60 and lowers an offset of 80 to 20; the other modes
// give them up and set writeError_.
std::int32_t Stream::FlushReadBuffer(FlushMode mode) {
  std::int32_t answer = 1;
  if (dirty_) {
    RawSeek(readBase_);
    const std::int32_t put = std::max(0, RawWrite(read_.data, read_.fill));
    if (put < read_.fill) {
      if (mode == FlushMode::Keep) {
        std::memmove(read_.data, read_.data + put, static_cast<std::size_t>(read_.fill - put));
        read_.fill -= put;
        readOffset_ = std::max(0, readOffset_ - put);
        readBase_ += put;
        return 0;
      }
      writeError_ = 1;
      answer = 0;
      // The held bytes reached the end of the stream, so those that were not written never became
      // part of it, and length and position are drawn back.
      if (readBase_ + read_.fill == length_) {
        length_ = readBase_ + put;
        position_ = std::min(position_, length_);
      }
    }
    dirty_ = false;
  }
  // A sequential device cannot deliver unread bytes a second time, so they stay unless Discard is
  // asked for, and the answer is 0 while there are some.
  if (!IsRandomAccess() && mode != FlushMode::Discard) return read_.fill - readOffset_ == 0 ? answer : 0;
  const bool wasEmpty = read_.fill - readOffset_ == 0;
  // Unread bytes are dropped: the device must stand where the stream does.
  if (IsRandomAccess() && readBase_ + read_.fill != position_ && read_.fill > 0) RawSeek(position_);
  readBase_ = position_;
  readOffset_ = 0;
  read_.fill = 0;
  if (!IsRandomAccess()) return wasEmpty ? 1 : 0;
  return answer;
}

std::int32_t Stream::FlushWriteBuffer(FlushMode mode) {
  if (IsRandomAccess()) return FlushReadBuffer(mode);
  if (write_.fill == 0) return 1;
  if (mode == FlushMode::Discard) {
    write_.fill = 0;
    return 0;
  }
  const std::int32_t put = std::max(0, RawWrite(write_.data, write_.fill));
  if (put >= write_.fill) {
    write_.fill = 0;
    return 1;
  }
  // Keep holds the unwritten bytes for another try, while Force empties the buffer whatever the
  // device took.
  if (mode == FlushMode::Keep) {
    std::memmove(write_.data, write_.data + put, static_cast<std::size_t>(write_.fill - put));
    write_.fill -= put;
  } else {
    write_.fill = 0;
  }
  return 0;
}

// ---- control ----

std::int32_t Stream::Ctrl(int code, void* pointer, std::int32_t value) {
  if (child_ != nullptr) return child_->Ctrl(code, pointer, value);
  return DoCtrl(code, pointer, value);
}

std::int32_t Stream::DoCtrl(int code, void* pointer, std::int32_t value) {
  return BaseCtrl(code, pointer, value);
}

// Codes that build on others ask through Ctrl, not directly, so a derived stream that answers 49
// or 50 in DoCtrl also changes what 2 and 3 report. Unknown codes give 0. The setters that use old
// return the value before the change.
std::int32_t Stream::BaseCtrl(int code, void* pointer, std::int32_t value) {
  auto old = [](std::int32_t& field, std::int32_t now) {
    const std::int32_t before = field;
    field = now;
    return before;
  };
  switch (code) {
    case 0: return position_;
    case 1: return IsRandomAccess() ? position_ : written_;
    case 2:
      if (!IsReadable()) return 1;
      // Bytes still in the buffer are not yet the end, even when the device has no more.
      if (Ctrl(17) > 0) return 0;
      return Ctrl(49);
    case 3:
      if (!IsWritable()) return 1;
      if (IsRandomAccess()) return position_ == length_ && (mode_ & kStreamExtendable) == 0 ? 1 : 0;
      return Ctrl(50);
    case 4: return length_;
    case 9: return readError_;
    case 10: return old(readError_, 0);
    case 11: return writeError_;
    case 12: return old(writeError_, 0);
    case 13:
    case 14: return length_ - position_;
    case 15: return SetReadBufferSize(value);
    case 16: return read_.size;
    case 17: return read_.fill - readOffset_;
    case 18: return IsRandomAccess() ? SetReadBufferSize(value) : SetWriteBufferSize(value);
    case 19: return IsRandomAccess() ? read_.size : write_.size;
    case 20: return IsRandomAccess() ? readOffset_ : write_.fill;
    case 21: return old(fillByte_, value);
    case 22: return fillByte_;
    case 23: return old(readBitOrder_, value != 0 ? 1 : 0);
    case 24: return readBitOrder_;
    case 25: return IsRandomAccess() ? old(readBitOrder_, value != 0 ? 1 : 0)
                                     : old(writeBitOrder_, value != 0 ? 1 : 0);
    case 26: return IsRandomAccess() ? readBitOrder_ : writeBitOrder_;
    case 27: return old(padBit_, value != 0 ? -1 : 0);
    case 28: return padBit_;
    case 29: return FlushReadBuffer(FlushMode::Keep);
    case 30: return FlushReadBuffer(FlushMode::Force);
    case 31: return FlushReadBuffer(FlushMode::Discard);
    case 32: return FlushWriteBuffer(FlushMode::Keep);
    case 33: return FlushWriteBuffer(FlushMode::Force);
    case 34: return FlushWriteBuffer(FlushMode::Discard);
    case 42:
      if (!IsReadable()) return 1;
      AlignRead();
      if (Ctrl(31) == 0) return 0;
      if (!IsRandomAccess()) mode_ &= ~kStreamReadable;
      return 1;
    case 43:
      if (!IsWritable()) return 1;
      // The writable flag goes only after the bits and the buffer are out; on a failure the stream
      // stays writable and the call can be repeated.
      if (FlushBits() == 0 || Ctrl(32) == 0) return 0;
      mode_ &= ~kStreamWritable;
      return 1;
    case 44:
      if (!IsWritable()) return 1;
      FlushBits();
      Ctrl(33);
      return 1;
    case 49: return position_ == length_ ? 1 : 0;
    case 50: return 0;
    // The tee is only borrowed: nothing here closes or frees it, and a null pointer detaches it.
    case 51: tee_ = static_cast<Stream*>(pointer); return 0;
    default: return 0;
  }
}

}  // namespace velto
