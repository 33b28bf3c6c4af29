// The decoder's input: a 16 KB buffer topped up from the source, the search
// for the next frame header and the checks that keep a stream on one format.
#include <algorithm>
#include <cstring>

#include "files/MpegAudioStream.h"

namespace velto {

namespace {
constexpr std::int32_t kSequentialTopUp = 2048;  // more than the longest frame
// The fields ParseHeader reads: 2 + 2 + 1 + 4 + 2 + 1 + 1 + 2 + 2 + 4 bits, which with the 11 sync
// bits make the 32-bit header.
constexpr int kHeaderBitsAfterSync = 21;
}  // namespace

void MpegAudioStream::ResetInput() {
  // With the full capacity as threshold a sequential source is asked at every Refill; others only
  // once 2048 bytes or fewer remain.
  refillThreshold_ = sequentialSource_ ? kInputCapacity : kSequentialTopUp;
  inputFill_ = 0;
  inputBit_ = 0;
  input_.fill(0);
}

void MpegAudioStream::Refill() {
  inputBit_ = std::clamp(inputBit_, 0, inputFill_ * 8);
  const std::int32_t byte = inputBit_ >> 3;
  const std::int32_t remaining = inputFill_ - byte;
  if (remaining > refillThreshold_) return;
  std::memmove(input_.data(), input_.data() + byte, static_cast<std::size_t>(remaining));
  inputFill_ = remaining;
  // The whole bytes already used are gone from the front, so only the offset within the byte
  // stays: bit 8003 becomes bit 3 after dropping 1000 bytes.
  inputBit_ &= 7;
  do {
    const std::int32_t got = source_->Read(input_.data() + inputFill_, kInputCapacity - inputFill_);
    if (got <= 0) break;
    inputFill_ += got;
  } while (source_->Ctrl(StreamCtrl::kInputExhausted) == 0 && inputFill_ < kSequentialTopUp);
  // Bits read beyond the input are then zeros and not leftovers of earlier data.
  std::fill(input_.begin() + inputFill_, input_.end(), std::uint8_t{0});
}

// Searches from the next whole byte. True only offers a place to examine; ParseHeader decides
// whether a header stands there.
bool MpegAudioStream::FindSync() {
  inputBit_ = (inputBit_ + 7) & ~7;
  Refill();
  std::int32_t p = inputBit_ >> 3;
  if (inputFill_ - p < 4) return false;
  const std::uint8_t* in = input_.data();
  while (p < inputFill_ - 1 && !(in[p] == 0xFF && in[p + 1] >= 0xE0)) ++p;
  // Within a run of 0xFF bytes the header starts at the last one.
  while (p + 2 < inputFill_ && in[p] == 0xFF && in[p + 1] == 0xFF && in[p + 2] >= 0xE0) ++p;
  // Just behind the 11 sync bits: a header at byte 100 gives bit 811, from which ParseHeader gets
  // the frame start 800.
  inputBit_ = (p + 1) * 8 + 3;
  Refill();
  return true;
}

bool MpegAudioStream::ParseHeader(bool first) {
  while (FindSync()) {
    frameStartBit_ = inputBit_ - 11;
    UseInputBits();
    MpegHeader h;
    h.version = MpegVersionOf(static_cast<int>(ReadBits(2)));
    h.layer = 3 - static_cast<int>(ReadBits(2));
    h.crc = ReadBits(1) == 0;
    h.bitRateIndex = static_cast<int>(ReadBits(4));
    h.sampleRateIndex = static_cast<int>(ReadBits(2));
    h.padding = static_cast<int>(ReadBits(1));
    ReadBits(1);  // private bit
    h.mode = static_cast<int>(ReadBits(2));
    h.modeExtension = static_cast<int>(ReadBits(2));
    ReadBits(4);  // copyright, original, emphasis
    const bool sane = h.version != 3 && h.layer != 3 && h.sampleRateIndex != 3 &&
                      (h.version != kMpeg25 || h.layer == kMpegLayer3);
    // While first is set, each sane header becomes the reference, even one then refused for its
    // bit rate. Joint stereo is stored as stereo, so frames may switch between the two.
    if (first && sane) {
      reference_ = h;
      reference_.mode = h.mode == kModeJoint ? kModeStereo : h.mode;
    }
    const int modeClass = h.mode == kModeJoint ? kModeStereo : h.mode;
    // The bit rate may change from frame to frame, so it is not compared with the reference.
    const bool taken = sane && h.version == reference_.version && h.layer == reference_.layer &&
                       h.sampleRateIndex == reference_.sampleRateIndex && h.bitRateIndex != 0 &&
                       h.bitRateIndex != 15 && modeClass == reference_.mode;
    if (taken) {
      if (h.crc) ReadBits(16);  // the check word is not compared
      header_ = h;
      KeepInputBits();
      return true;
    }
    // Steps back to one bit behind the sync: from 832 to 812, which FindSync rounds up to 816, the
    // byte after the refused sync pair.
    bits_.position -= kHeaderBitsAfterSync - 1;
    KeepInputBits();
  }
  // Makes BitRateKbps and FrameBytes return 0 once the input has ended.
  header_.bitRateIndex = 0;
  return false;
}

std::int32_t MpegAudioStream::BitRateKbps() const {
  return MpegBitRateKbps(header_.version, header_.layer, header_.bitRateIndex);
}

std::int32_t MpegAudioStream::SampleRateHz() const {
  return MpegSampleRate(header_.version, header_.sampleRateIndex);
}

std::int32_t MpegAudioStream::FrameBytes() const { return MpegFrameBytes(header_); }

}  // namespace velto
