// The decoder as a stream: opening, decode units, reads, peeks, seeks and the
// control codes. The layers' bit streams and the synthesis live in their own
// files.
#include "files/mp3/MpegAudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/mp3/Mp3Probe.h"

namespace velto {

MpegAudioStream::MpegAudioStream() = default;

MpegAudioStream::~MpegAudioStream() { Close(); }

Outcome MpegAudioStream::Open(Stream* source, std::int32_t* sampleRate, std::int32_t* stereo, bool sixteenBit,
                              std::int32_t rateReduction, std::int32_t outputChannels) {
  Close();
  if (source == nullptr) return Outcome::Failed;
  source_ = source;
  sequentialSource_ = (source->Mode() & kStreamRandomAccess) == 0;
  ResetInput();
  const bool knownChannels = outputChannels == 0 || outputChannels == 1 || outputChannels == 2 ||
                             outputChannels == -2;
  outputChannels_ = knownChannels ? outputChannels : 0;
  downsampleShift_ = std::clamp(rateReduction, 0, 2);
  bytesPerSample_ = sixteenBit ? 2 : 4;
  heldUnit_ = 0;
  blockUnit_ = 0;
  readPosition_ = 0;
  firstUnit_ = true;
  passedOverFrames_ = 0;
  silencedFrames_ = 0;
  blockFill_ = DecodeUnit(block_.data());
  if (blockFill_ == 0) {
    source_ = nullptr;
    return Outcome::Failed;
  }
  if (sampleRate != nullptr) *sampleRate = MpegSampleRate(reference_.version, reference_.sampleRateIndex) >> downsampleShift_;
  if (stereo != nullptr) *stereo = outputChannels_ == 2 ? 1 : 0;
  fastSeek_ = false;
  const std::int64_t length = static_cast<std::int64_t>(unitCount_) * blockSize_;
  Init(kStreamReadable | (sequentialSource_ ? 0 : kStreamRandomAccess), 0,
       static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX)));
  return Outcome::Done;
}

std::int32_t MpegAudioStream::CloseDevice() {
  // The base steps end with a device seek to the position, which would
  // decode again; a closing decoder has nothing to move.
  closing_ = true;
  Stream::CloseDevice();
  closing_ = false;
  return 0;
}

std::int32_t MpegAudioStream::DecodeUnit(std::uint8_t* output) {
  std::int32_t averageBitRate = 0;
  if (firstUnit_) {
    sequentialSource_ = (source_->Mode() & kStreamRandomAccess) == 0;
    std::int32_t layer = 0, version = 0, rate = 0, stereo = 0;
    if (!ProbeMpegAudio(source_, &layer, &version, &rate, &stereo, &averageBitRate)) return 0;
    if (sequentialSource_) averageBitRate = 0;
    endOfInput_ = false;
  }
  if (endOfInput_) return 0;
  if (firstUnit_) {
    if (!ParseHeader(true)) return 0;
    if (SkipInfoFrame() && !ParseHeader(false)) return 0;
    // Seeks count from here: bytes before the stream and an Info frame are not audio.
    streamStart_ = inputBase_ + (frameStartBit_ >> 3);
  } else if (!ParseHeader(false)) {
    // The stream ends with its last frame, as the standard's decoder ends
    // it: the last granule's overlap is not played out as a unit of its own.
    endOfInput_ = true;
    return 0;
  }
  if (firstUnit_) {
    preRollUnits_ = 0;
    sampleRate_ = MpegSampleRate(reference_.version, reference_.sampleRateIndex);
    if (reference_.layer == kMpegLayer3) SetUpLayer3(averageBitRate);
    else if (reference_.layer <= kMpegLayer2) SetLayer12UnitSize(averageBitRate);
    else return 0;
    unitCount_ = 0;
    if (averageBitRate != 0) {
      const double length = source_->Ctrl(StreamCtrl::kLength);
      const double perUnit = (static_cast<double>(slotsPerUnit_) * sampleRate_ + slotRemainder_) * slotSize_;
      const double count = std::floor((length + slotSize_) * sampleRate_ / perUnit + 0.5);
      unitCount_ = perUnit > 0 ? static_cast<std::int32_t>(std::clamp(count, 0.0, 1.0e9)) : 0;
    }
  }
  unitChannels_ = 0;
  unitSlots_ = kMpegSlots;
  switch (reference_.layer) {
    case kMpegLayer1: DecodeLayer1Unit(); break;
    case kMpegLayer2: DecodeLayer2Unit(); break;
    default: DecodeLayer3Unit(); break;
  }
  if (!firstUnit_ && unitChannels_ != 0 && unitChannels_ != sourceChannels_) {
    sourceChannels_ = unitChannels_;
    ConfigureChannels();
    if (MixesIntoOne()) RemakeMixedHistory();
  }
  if (firstUnit_) {
    sourceChannels_ = unitChannels_ != 0 ? unitChannels_ : (header_.mode == kModeSingle ? 1 : 2);
    SetUpSynthesis();
    readPosition_ = 0;
    blockSize_ = (bytesPerSample_ * kMpegUnitSamples * outputChannels_) >> downsampleShift_;
    heldUnit_ = 1;
    firstUnit_ = false;
    if (output == block_.data()) blockUnit_ = 1;
  }
  Synthesize(output);
  return blockSize_ / kMpegSlots * unitSlots_;
}

// A layer III frame that carries a Xing, Info or VBRI header instead of
// audio. At the start it is passed over, so the sound starts where the
// encoder put it; further on (files joined one after another) it is a silent
// frame whatever its side information says.
bool MpegAudioStream::IsInfoFrame() const {
  if (header_.layer != kMpegLayer3) return false;
  const bool mpeg1 = header_.version == kMpeg1;
  const bool single = header_.mode == kModeSingle;
  const int sideInfo = mpeg1 ? (single ? 17 : 32) : (single ? 9 : 17);
  const std::int32_t at = frameStartBit_ >> 3;
  const std::int32_t bytes = std::min(FrameBytes(), inputFill_ - at);
  auto tagAt = [&](int offset, const char* tag) {
    return offset + 4 <= bytes && std::memcmp(input_.data() + at + offset, tag, 4) == 0;
  };
  // Encoders write the tag straight after the side information as if the
  // frame had no check word, even where its header says it has one.
  auto tagsAt = [&](int offset) { return tagAt(offset, "Xing") || tagAt(offset, "Info"); };
  const int xing = 4 + sideInfo;
  return tagsAt(xing) || (header_.crc && tagsAt(xing + 2)) || tagAt(36, "VBRI");
}

bool MpegAudioStream::SkipInfoFrame() {
  if (!IsInfoFrame()) return false;
  inputBit_ = frameStartBit_ + FrameBytes() * 8;
  return true;
}

// A frame of one channel also fills the second channel's slots, so that a
// unit whose frames differ in their channels synthesises both.
void MpegAudioStream::NoteFrameChannels(int firstSlot, int slots) {
  if (header_.mode != kModeSingle) {
    unitChannels_ = 2;
    return;
  }
  unitChannels_ = std::max(unitChannels_, 1);
  std::copy(subbands_[0].begin() + firstSlot, subbands_[0].begin() + firstSlot + slots, subbands_[1].begin() + firstSlot);
}

// The stream ends inside the unit, after `slots` slots: the rest is silence
// that no reader gets.
void MpegAudioStream::EndUnitAt(int slots) {
  endOfInput_ = true;
  unitSlots_ = slots;
  for (auto& channel : subbands_)
    for (auto slot = channel.begin() + slots; slot != channel.end(); ++slot) slot->fill(0.0f);
}

bool MpegAudioStream::DecodeNextIntoBlock() {
  const std::int32_t bytes = DecodeUnit(block_.data());
  if (bytes == 0) return false;
  blockFill_ = bytes;
  readPosition_ = 0;
  ++heldUnit_;
  blockUnit_ = heldUnit_;
  return true;
}

std::int32_t MpegAudioStream::RawRead(void* buffer, std::int32_t count) {
  if (source_ == nullptr || blockSize_ <= 0) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int32_t delivered = 0;
  while (delivered < count) {
    if (readPosition_ >= blockFill_) {
      if (count - delivered >= blockSize_ && out != nullptr) {
        // Whole units go straight into the caller's buffer.
        const std::int32_t bytes = DecodeUnit(out + delivered);
        if (bytes == 0) break;
        ++heldUnit_;
        delivered += bytes;
        continue;
      }
      if (!DecodeNextIntoBlock()) break;
    }
    const std::int32_t take = std::min(blockFill_ - readPosition_, count - delivered);
    if (out != nullptr) std::memcpy(out + delivered, block_.data() + readPosition_, static_cast<std::size_t>(take));
    readPosition_ += take;
    delivered += take;
  }
  return delivered;
}

std::int32_t MpegAudioStream::RawPeek(void* buffer, std::int32_t count) {
  if (source_ == nullptr || blockSize_ <= 0 || count <= 0) return 0;
  if (readPosition_ >= blockFill_ && !DecodeNextIntoBlock()) return 0;
  const std::int32_t take = std::min(blockFill_ - readPosition_, count);
  std::memcpy(buffer, block_.data() + readPosition_, static_cast<std::size_t>(take));
  return take;
}

std::int32_t MpegAudioStream::RawSeek(std::int32_t position) {
  if (closing_ || source_ == nullptr || blockSize_ <= 0) return position_;
  if (sequentialSource_) return 0;
  // A place inside the block that is held needs no decoding. (The unit
  // count is an estimate, so this comes before the clamp to it.)
  if (position >= 0 && blockUnit_ == heldUnit_ && blockUnit_ == position / blockSize_ + 1) {
    readPosition_ = std::min(position % blockSize_, blockFill_);
    return position - position % blockSize_ + readPosition_;
  }
  const std::int64_t end = static_cast<std::int64_t>(unitCount_) * blockSize_;
  const std::int64_t target = std::clamp<std::int64_t>(position, 0, end);
  const auto unit = static_cast<std::int32_t>(target / blockSize_);
  auto offset = static_cast<std::int32_t>(target % blockSize_);
  if (heldUnit_ != unit + 1 || blockUnit_ != heldUnit_) {
    heldUnit_ = unit;
    blockUnit_ = 0;
    std::int32_t start = unit - preRollUnits_ - (fastSeek_ ? 0 : 1);
    const std::int32_t deficit = start < 0 ? -start : 0;
    start = std::max(start, 0);
    const std::int64_t slots = static_cast<std::int64_t>(start) * slotsPerUnit_ +
                               static_cast<std::int64_t>(start) * slotRemainder_ / std::max(1, sampleRate_);
    inputBase_ = source_->Seek(static_cast<std::int32_t>(std::min<std::int64_t>(streamStart_ + slots * slotSize_, INT32_MAX)));
    inputFill_ = 0;
    inputBit_ = 0;
    endOfInput_ = false;
    if (reference_.layer == kMpegLayer3) PreRollLayer3(deficit);
    if (!fastSeek_) {
      if (deficit == preRollUnits_ + 1) ClearSynthesis();
      else DecodeUnit(nullptr);
    }
    blockFill_ = offset != 0 ? DecodeUnit(block_.data()) : 0;
    if (blockFill_ != 0) {
      blockUnit_ = heldUnit_ = unit + 1;
      offset = std::min(offset, blockFill_);  // a place past the stream's end is its end
    } else {
      offset = blockSize_;
    }
  }
  readPosition_ = offset;
  return (heldUnit_ - 1) * blockSize_ + offset;
}

std::int32_t MpegAudioStream::DoCtrl(int code, void* pointer, std::int32_t value) {
  switch (code) {
    case MpegCtrl::kSetGain: SetGain(static_cast<const float*>(pointer)); return 0;
    case MpegCtrl::kSetMixMatrix: SetMixMatrix(static_cast<const float*>(pointer)); return 0;
    case MpegCtrl::kSetSubbandEq:
      if (reference_.layer == kMpegLayer3) SetLineEq(nullptr);
      SetSubbandEq(static_cast<const float*>(pointer));
      return 0;
    case MpegCtrl::kSetLineEq: {
      const auto* gains = static_cast<const float*>(pointer);
      if (reference_.layer == kMpegLayer3 || gains == nullptr) {
        if (reference_.layer == kMpegLayer3) SetLineEq(gains);
        else SetSubbandEq(nullptr);
        return 0;
      }
      float perSubband[kMpegSubbands];
      for (int sb = 0; sb < kMpegSubbands; ++sb) {
        float sum = 0;
        for (int i = 0; i < 18; ++i) sum += gains[18 * sb + i];
        perSubband[sb] = sum / 18;
      }
      SetSubbandEq(perSubband);
      return 0;
    }
    case MpegCtrl::kSetFastSeek: {
      const std::int32_t before = fastSeek_ ? 1 : 0;
      fastSeek_ = value != 0;
      return before;
    }
    case MpegCtrl::kGetFastSeek: return fastSeek_ ? 1 : 0;
    case MpegCtrl::kGetPassedOverFrames: return passedOverFrames_;
    case MpegCtrl::kGetSilencedFrames: return silencedFrames_;
    case StreamCtrl::kAtEnd: return readPosition_ >= blockFill_ && endOfInput_ ? 1 : 0;
    default: return Stream::DoCtrl(code, pointer, value);
  }
}

}  // namespace velto
