// The decoder's input: a 16 KB buffer topped up from the source, the search
// for the next frame header and the checks that keep a stream on one format.
#include <algorithm>
#include <cstring>

#include "files/mp3/MpegAudioStream.h"

namespace velto {

namespace {
// Input kept ahead of a header: the frame, the next one (a free-format
// frame is measured by the header after it, which is checked by the one
// after that) and their headers.
constexpr std::int32_t kSequentialTopUp = 3 * kMpegLongestFrame;
constexpr int kHeaderBitsAfterSync = 21;
}  // namespace

void MpegAudioStream::ResetInput() {
  refillThreshold_ = sequentialSource_ ? kInputCapacity : kSequentialTopUp;
  inputFill_ = 0;
  inputBit_ = 0;
  inputBase_ = 0;
  input_.fill(0);
}

void MpegAudioStream::Refill() {
  inputBit_ = std::clamp(inputBit_, 0, inputFill_ * 8);
  const std::int32_t byte = inputBit_ >> 3;
  const std::int32_t remaining = inputFill_ - byte;
  if (remaining > refillThreshold_) return;
  std::memmove(input_.data(), input_.data() + byte, static_cast<std::size_t>(remaining));
  inputBase_ += byte;
  inputFill_ = remaining;
  inputBit_ &= 7;
  do {
    const std::int32_t got = source_->Read(input_.data() + inputFill_, kInputCapacity - inputFill_);
    if (got <= 0) break;
    inputFill_ += got;
  } while (source_->Ctrl(StreamCtrl::kInputExhausted) == 0 && inputFill_ < kSequentialTopUp);
  std::fill(input_.begin() + inputFill_, input_.end(), std::uint8_t{0});
}

bool MpegAudioStream::FindSync() {
  inputBit_ = (inputBit_ + 7) & ~7;
  Refill();
  std::int32_t p = inputBit_ >> 3;
  if (inputFill_ - p < 4) return false;
  const std::uint8_t* in = input_.data();
  while (p < inputFill_ - 1 && !(in[p] == 0xFF && in[p + 1] >= 0xE0)) ++p;
  // Within a run of 0xFF bytes the header starts at the last one.
  while (p + 2 < inputFill_ && in[p] == 0xFF && in[p + 1] == 0xFF && in[p + 2] >= 0xE0) ++p;
  // The refill keeps the header's first byte in the buffer, so the whole
  // header can be looked at; the position then goes past the sync bits.
  inputBit_ = p * 8;
  Refill();
  inputBit_ += 11;
  return true;
}

bool MpegAudioStream::ParseHeader(bool first) {
  while (FindSync()) {
    frameStartBit_ = inputBit_ - 11;
    const std::int32_t at = frameStartBit_ >> 3;
    MpegHeader h;
    const bool sane = ParseMpegHeaderBytes(input_.data() + at, h);
    UseInputBits();
    bits_.Skip(kHeaderBitsAfterSync);
    bool taken = false;
    if (first) {
      // The first frame must be followed by a frame of the same stream, so
      // that bytes before the stream that happen to look like a header are
      // passed over; that also measures a free-format frame.
      taken = sane && MpegFrameConfirmed(input_.data(), inputFill_, at, h);
      if (taken) reference_ = h;
    } else {
      // The channel mode may change from frame to frame; the format may not.
      if (h.bitRateIndex == 0) h.freeSlots = reference_.bitRateIndex == 0 ? reference_.freeSlots : 0;
      taken = sane && h.version == reference_.version && h.layer == reference_.layer &&
              h.sampleRateIndex == reference_.sampleRateIndex && (h.bitRateIndex != 0 || h.freeSlots > 0);
    }
    if (taken) {
      if (h.crc) ReadBits(16);  // the check word is not compared
      header_ = h;
      KeepInputBits();
      return true;
    }
    bits_.position -= kHeaderBitsAfterSync - 1;
    KeepInputBits();
  }
  return false;
}

std::int32_t MpegAudioStream::FrameBytes() const { return MpegFrameBytes(header_); }

}  // namespace velto
