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
  const std::int32_t expected = inputBase_ + ((inputBit_ + 7) >> 3);  // where the last frame ended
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
      // The channel mode may change from frame to frame; the format may not,
      // free format included.
      const bool freeFormat = reference_.bitRateIndex == 0;
      taken = sane && h.version == reference_.version && h.layer == reference_.layer &&
              h.sampleRateIndex == reference_.sampleRateIndex &&
              (freeFormat ? h.bitRateIndex == 0 && SizeFreeFrame(at, h) : h.bitRateIndex != 0);
    }
    if (taken) {
      // Bytes passed over before the header may have been a frame, whose
      // main data the frames after it would take from the reservoir: they
      // are silent until it holds their data again, rather than noise.
      if (inputBase_ + at != expected) reservoirHeld_ = 0;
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

// A free-format frame is as long as the first one, unless the next header
// is not where that puts it (files of other rates joined, a damaged header):
// then it is measured again. One that cannot be is passed over and counted,
// rather than read at a length that is not its own, which turns the frames
// after it into noise.
bool MpegAudioStream::SizeFreeFrame(std::int32_t at, MpegHeader& header) {
  header.freeSlots = reference_.freeSlots;
  if (MpegFreeFrameFollowed(input_.data(), inputFill_, at, header)) return true;
  if (MpegFrameConfirmed(input_.data(), inputFill_, at, header)) {
    reference_.freeSlots = header.freeSlots;
    return true;
  }
  ++passedOverFrames_;
  reservoirHeld_ = 0;  // the frame's main data is not in the reservoir
  return false;
}

std::int32_t MpegAudioStream::FrameBytes() const { return MpegFrameBytes(header_); }

}  // namespace velto
