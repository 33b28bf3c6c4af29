/*
 * Gives byte, bit and typed access over a device that a derived class supplies. Callers use the
 * public operations, which are not virtual; the derived class overrides the protected device
 * calls, and its own open ends with Init, as FileStream::Open does. The bit operations are built
 * on Read, Peek, Write and SeekBy, so they share one byte position with the byte operations, and
 * the random access flag picks between two ways of keeping a partly used byte. While child_ is
 * set, they pass to that stream and leave the bit state here alone.
 */
#pragma once
// The byte-stream library under MP3 import: one interface for files, windows
// onto other streams, decoders and demultiplexers. Opens answer Outcome, as
// the rest of the program does; the stream operations follow C-library
// conventions: queries answer 1 or 0, transfers the bytes moved, seeks the
// position reached.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/base/Outcome.h"

namespace velto {

// Mode flags of a stream.
inline constexpr std::int32_t kStreamOpen = 1;
// The flags are single bits joined with |: a file opened to read and write hands Init 2 | 4 | 8 |
// 0x10 = 0x1E.
inline constexpr std::int32_t kStreamReadable = 2;
inline constexpr std::int32_t kStreamWritable = 4;
// Also decides how bits are handled: with it a partly used byte is revisited by seeking back,
// without it the byte is held in the object.
inline constexpr std::int32_t kStreamRandomAccess = 8;
inline constexpr std::int32_t kStreamExtendable = 0x10;

// How a buffer flush treats bytes that cannot go out.
enum class FlushMode : std::int32_t { Keep = 0, Force = 1, Discard = 2 };

// Control codes of Stream::Ctrl that callers use by name.
namespace StreamCtrl {
inline constexpr int kPosition = 0;
inline constexpr int kInputExhausted = 2;
inline constexpr int kNoRoomForOutput = 3;
inline constexpr int kLength = 4;
inline constexpr int kReadError = 9;
inline constexpr int kTakeReadError = 10;
inline constexpr int kWriteError = 11;
inline constexpr int kTakeWriteError = 12;
inline constexpr int kSetFillByte = 21;
inline constexpr int kSetReadBitOrder = 23;
inline constexpr int kSetWriteBitOrder = 25;
inline constexpr int kSetPadBit = 27;
inline constexpr int kAtEnd = 49;
inline constexpr int kOutputFull = 50;
inline constexpr int kSetTee = 51;
inline constexpr int kFirstDerived = 4096;
}  // namespace StreamCtrl

class Stream {
 public:
  Stream() = default;
  // A copy would share the plain child_ and tee_ pointers, and ownedChild_ cannot be copied at
  // all.
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  // Virtual because ownedChild_ deletes through a Stream pointer. By the time this destructor runs
  // the derived part is gone and virtual calls reach only the versions here, so a derived class
  // has to call Close in its own destructor, as FileStream does.
  virtual ~Stream();

  // Has to work on a stream that is not open: FileStream calls it at the start of Open and again
  // on destruction.
  std::int32_t Close();
  std::int32_t Read(void* buffer, std::int32_t count);
  std::int32_t Peek(void* buffer, std::int32_t count);
  std::int32_t Write(const void* buffer, std::int32_t count);
  std::int32_t Seek(std::int32_t position);
  std::int32_t SeekBy(std::int32_t delta);
  std::int32_t SeekFromEnd(std::int32_t delta);
  std::int32_t Mode() const;
  std::int32_t Ctrl(int code, void* pointer = nullptr, std::int32_t value = 0);

  std::int32_t SetReadBufferSize(std::int32_t size);
  std::int32_t SetWriteBufferSize(std::int32_t size);
  std::int32_t FlushReadBuffer(FlushMode mode);
  std::int32_t FlushWriteBuffer(FlushMode mode);
  // Makes this stream a front for `child`; numbers of -1 are left as they are.
  void AttachChild(Stream* child, bool owns, std::int32_t childPosition,
                   std::int32_t childWritten, std::int32_t childLength, std::int32_t clearFlags);

  // Bits (StreamBits.cpp).
  std::int32_t ReadBit();
  std::int32_t PeekBit();
  // n is held to 0..32 and then to 32 less the current bit index, so at index 3 a request for 32
  // bits yields 29 and moves on by 29.
  std::uint32_t ReadBits(int n);
  std::uint32_t PeekBits(int n);
  void SkipBits(std::int32_t n);
  void AlignRead();
  std::int32_t WriteBit(std::int32_t bit);
  std::int32_t WriteBits(std::uint32_t value, int n);
  // Ends a run of bit writes. A sequential stream holds back up to 7 bits until this pads them to
  // a whole byte.
  std::int32_t FlushBits();
  std::int32_t ReadBitIndex() const;
  std::int32_t WriteBitIndex() const;

  // Typed access (StreamTyped.cpp): missing bytes read as 0 (or the fill byte).
  std::int8_t ReadS8();
  std::int8_t PeekS8();
  std::uint8_t ReadU8();
  std::uint8_t PeekU8();
  std::int16_t ReadS16LE();
  std::int16_t PeekS16LE();
  std::int16_t ReadS16BE();
  std::int16_t PeekS16BE();
  std::uint16_t ReadU16LE();
  std::uint16_t PeekU16LE();
  std::uint16_t ReadU16BE();
  std::uint16_t PeekU16BE();
  std::int32_t ReadS32LE();
  std::int32_t PeekS32LE();
  std::uint32_t ReadU32LE();
  std::uint32_t PeekU32LE();
  std::int32_t ReadS32BE();
  std::int32_t PeekS32BE();
  std::uint32_t ReadU32BE();
  std::uint32_t PeekU32BE();
  std::int64_t ReadS64LE();
  std::uint64_t ReadU64LE();
  std::uint64_t PeekU64LE();
  std::int64_t ReadS64BE();
  std::uint64_t ReadU64BE();
  std::uint64_t PeekU64BE();
  std::int32_t WriteU8(std::uint32_t value);
  std::int32_t WriteU16LE(std::uint32_t value);
  std::int32_t WriteU16BE(std::uint32_t value);
  std::int32_t WriteU32LE(std::uint32_t value);
  std::int32_t WriteU32BE(std::uint32_t value);
  std::int32_t WriteU64LE(std::uint64_t value);
  std::int32_t WriteU64BE(std::uint64_t value);

  char ReadChar();
  char PeekChar();
  std::int32_t WriteChar(char c);
  // Widened from an unsigned byte, so the answer is 0 to 255 and the end of the data does not show
  // as a negative number.
  std::int32_t ReadByte() { return ReadU8(); }
  std::int32_t PeekByte() { return PeekU8(); }
  std::int32_t WriteByte(std::uint32_t byte) { return WriteU8(byte); }
  std::int32_t ReadUntil(char* buffer, std::int32_t size, char delimiter);
  std::int32_t ReadCString(char* buffer, std::int32_t size);
  std::int32_t WriteCString(const char* text);
  std::int32_t WriteString(const char* text);

 protected:
  // The device: file, parent stream or decoder. Each answers the bytes moved
  // or, for RawSeek, the device position reached.
  virtual std::int32_t CloseDevice();
  // A null buffer asks for a skip: SkipBits passes one to Read, and FileStream moves its position
  // without copying.
  virtual std::int32_t RawRead(void* buffer, std::int32_t count);
  // Must leave the device position where it was; FileStream seeks back by the number of bytes it
  // got.
  virtual std::int32_t RawPeek(void* buffer, std::int32_t count);
  virtual std::int32_t RawWrite(const void* buffer, std::int32_t count);
  virtual std::int32_t RawSeek(std::int32_t position);
  virtual std::int32_t DoCtrl(int code, void* pointer, std::int32_t value);

  // Every open ends here.
  void Init(std::int32_t modeFlags, std::int32_t position, std::int32_t length);
  bool IsRandomAccess() const { return (mode_ & kStreamRandomAccess) != 0; }
  bool IsReadable() const { return (mode_ & kStreamReadable) != 0; }
  bool IsWritable() const { return (mode_ & kStreamWritable) != 0; }
  // Lengths and positions are signed 32-bit, which is why FileStream caps a larger file at
  // INT_MAX.
  std::int32_t length_ = 0;
  std::int32_t position_ = 0;

 private:
  struct Buffer {
    std::array<std::uint8_t, 8> inlineArea{};
    std::vector<std::uint8_t> heap;
    std::uint8_t* data = nullptr;
    std::int32_t size = 0;
    std::int32_t fill = 0;
  };
  bool SetBufferSize(Buffer& buffer, std::int32_t size);
  std::int32_t ReadCore(std::uint8_t* buffer, std::int32_t count);
  std::int32_t ReadBuffered(std::uint8_t* buffer, std::int32_t count);
  void FinishShortRead(std::uint8_t* buffer, std::int32_t count, std::int32_t got);
  std::int32_t PeekSequential(std::uint8_t* buffer, std::int32_t count);
  std::int32_t WriteRandomBuffered(const std::uint8_t* buffer, std::int32_t count);
  std::int32_t WriteSequentialBuffered(const std::uint8_t* buffer, std::int32_t count);
  std::int32_t PutIntoRandomBuffer(const std::uint8_t* buffer, std::int32_t count);
  std::int32_t BaseCtrl(int code, void* pointer, std::int32_t value);
  void AfterRandomWrite(std::int32_t written);
  void CopyToTee(const std::uint8_t* bytes, std::int32_t count);
  std::uint32_t TakeBitsSequential(int n, bool consume);
  std::uint32_t TakeBitsRandom(int n, bool consume);
  std::int32_t PutBitsRandom(std::uint32_t value, int n);
  std::int32_t PutBitsSequential(std::uint32_t value, int n);
  std::int32_t PeekPadded(std::uint8_t* bytes, std::int32_t count);
  std::uint64_t TakeBytes(int count, bool bigEndian, bool consume);
  std::int32_t PutBytes(std::uint64_t value, int count, bool bigEndian);

  Buffer read_;
  std::int32_t readOffset_ = 0;
  std::int32_t readBase_ = 0;
  bool dirty_ = false;
  Buffer write_;
  // Nonzero takes bits from the top of each byte down, 0 from the bottom up. Random access writes
  // follow this order too, not writeBitOrder_.
  std::int32_t readBitOrder_ = 0;
  // Bits already used of the current byte, 0 to 7. On a random access stream reading and writing
  // share it, as they share the position.
  std::int32_t readBitIndex_ = 0;
  // The partly read byte of a sequential stream, meaningful only while readBitIndex_ is not 0; the
  // byte position is already past it.
  std::int32_t readBitCache_ = 0;
  std::int32_t writeBitOrder_ = 0;
  // Bits waiting in writeBitAccumulator_, 0 to 7; used by sequential writing only.
  std::int32_t writeBitCount_ = 0;
  // The waiting bits, already at their final places in the byte, so the next write can simply OR
  // them in.
  std::int32_t writeBitAccumulator_ = 0;
  // Used as a pattern: FlushBits takes as many low bits as the byte lacks, and PeekPadded takes
  // the low 8 as its fill byte.
  std::int32_t padBit_ = 0;
  // The initial -1 lies outside 0 to 255, so it cannot be mistaken for a fill byte. PeekPadded
  // replaces the value for the length of one Peek.
  std::int32_t fillByte_ = -1;
  std::int32_t readError_ = 0;
  std::int32_t writeError_ = 0;
  std::int32_t written_ = 0;
  // A plain pointer: a child that ownedChild_ does not hold must be kept alive by its owner while
  // it is attached.
  Stream* child_ = nullptr;
  std::unique_ptr<Stream> ownedChild_;
  Stream* tee_ = nullptr;
  // While this is 0 the three queries above answer false, so WriteBits without a child returns 0.
  std::int32_t mode_ = 0;
};

}  // namespace velto
