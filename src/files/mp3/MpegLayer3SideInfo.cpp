// Layer III side information, the bit reservoir and the scale factors.
#include <algorithm>
#include <cstring>

#include "files/mp3/MpegAudioStream.h"
#include "files/mp3/MpegLayer3Tables.h"

namespace velto {

namespace {

// Scale factor partitions of the lower sampling rates: [table][block kind][part],
// block kind 0 long, 1 short, 2 mixed.
constexpr std::uint8_t kPartitionSizes[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
    {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}},
    {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},
    {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

struct Partition {
  int table = 0;
  int slen[4] = {};
};

Partition PartitionOf(int compress, bool intensityChannel) {
  Partition p;
  if (!intensityChannel) {
    if (compress < 400) {
      p = {0, {(compress >> 4) / 5, (compress >> 4) % 5, (compress % 16) >> 2, compress % 4}};
    } else if (compress < 500) {
      const int x = compress - 400;
      p = {1, {(x >> 2) / 5, (x >> 2) % 5, x % 4, 0}};
    } else {
      const int x = compress - 500;
      p = {2, {x / 3, x % 3, 0, 0}};
    }
  } else if (compress < 180) {
    p = {3, {compress / 36, (compress % 36) / 6, (compress % 36) % 6, 0}};
  } else if (compress < 244) {
    const int x = compress - 180;
    p = {4, {(x % 64) >> 4, (x % 16) >> 2, x % 4, 0}};
  } else {
    const int x = compress - 244;
    p = {5, {x / 3, x % 3, 0, 0}};
  }
  return p;
}

}  // namespace

bool MpegAudioStream::ReadGranuleInfo(int granule, int channel, std::int32_t& bitStart) {
  GranuleInfo& gi = granules_[granule][channel];
  const bool mpeg1 = header_.version == kMpeg1;
  const std::int32_t part23 = static_cast<std::int32_t>(ReadBits(12));
  gi.start = bitStart;
  gi.end = bitStart + part23;
  bitStart = gi.end;
  const auto bigValuePairs = static_cast<std::int32_t>(ReadBits(9));
  gi.bigValues = std::min<std::int32_t>(bigValuePairs * 2, kMpegLines);
  gi.globalGain = static_cast<std::int32_t>(ReadBits(8));
  gi.scalefacCompress = static_cast<std::int32_t>(ReadBits(mpeg1 ? 4 : 9));
  gi.intensityScale = -1;
  if (!mpeg1 && channel == 1 && header_.mode == kModeJoint && (header_.modeExtension & 1) != 0) {
    gi.intensityScale = gi.scalefacCompress & 1;
    gi.scalefacCompress >>= 1;
  }
  const bool windowSwitching = ReadBits(1) != 0;
  if (windowSwitching) {
    gi.blockType = static_cast<std::int32_t>(ReadBits(2));
    gi.mixed = static_cast<std::int32_t>(ReadBits(1));
    gi.tableSelect[0] = static_cast<std::int32_t>(ReadBits(5));
    gi.tableSelect[1] = static_cast<std::int32_t>(ReadBits(5));
    gi.tableSelect[2] = 0;
    for (auto& gain : gi.subblockGain) gain = 4 * static_cast<std::int32_t>(ReadBits(3));
    gi.region1Start = gi.blockType == 2 ? bands_->shortBands[3] * 3 : bands_->longBands[8];
    // The flag stays for start and stop blocks too: their two lowest
    // subbands then take the normal window.
    gi.region2Start = kMpegLines;
  } else {
    for (auto& table : gi.tableSelect) table = static_cast<std::int32_t>(ReadBits(5));
    const int region0 = static_cast<int>(ReadBits(4));
    const int region1 = static_cast<int>(ReadBits(3));
    gi.region1Start = bands_->longBands[std::min(region0 + 1, 22)];
    gi.region2Start = bands_->longBands[std::min(region0 + region1 + 2, 22)];
    gi.blockType = 0;
    gi.mixed = 0;
    for (auto& gain : gi.subblockGain) gain = 0;
  }
  gi.region1Start = std::min(gi.region1Start, gi.bigValues);
  gi.region2Start = std::min(gi.region2Start, gi.bigValues);
  gi.preflag = mpeg1 ? static_cast<std::int32_t>(ReadBits(1)) : (gi.scalefacCompress >= 500 ? 1 : 0);
  gi.scalefacScale = static_cast<std::int32_t>(ReadBits(1));
  gi.count1Table = static_cast<std::int32_t>(ReadBits(1));
  if (gi.blockType == 2) std::fill(std::begin(gi.scfsi), std::end(gi.scfsi), 0);
  // More pairs than a granule has lines, and a switched window of the normal
  // block type, are not in the standard: the rest of such a record is no
  // more to be believed than these fields.
  return bigValuePairs <= kMpegLines / 2 && !(windowSwitching && gi.blockType == 0);
}

std::int32_t MpegAudioStream::MainDataBytes() const {
  const bool mpeg1 = header_.version == kMpeg1;
  const bool single = header_.mode == kModeSingle;
  const int sideInfo = mpeg1 ? (single ? 17 : 32) : (single ? 9 : 17);
  return FrameBytes() - 4 - (header_.crc ? 2 : 0) - sideInfo;
}

bool MpegAudioStream::ReadLayer3SideInfo(bool keep) {
  UseInputBits();
  const bool mpeg1 = header_.version == kMpeg1;
  const bool single = header_.mode == kModeSingle;
  const int channels = single ? 1 : 2;
  const auto mainDataBegin = static_cast<std::int32_t>(ReadBits(mpeg1 ? 9 : 8));
  ReadBits(mpeg1 ? (single ? 5 : 3) : (single ? 1 : 2));  // private bits
  // A frame too short for its own side information has read the next
  // frame's bytes as its own.
  bool trusted = MainDataBytes() >= 0;
  std::int32_t dataEnd = 0;  // where the granules' data ends, in bits
  if (keep) {
    if (mpeg1) {
      for (int ch = 0; ch < channels; ++ch) {
        for (auto& bit : granules_[1][ch].scfsi) bit = static_cast<std::int32_t>(ReadBits(1));
        std::fill(std::begin(granules_[0][ch].scfsi), std::end(granules_[0][ch].scfsi), 0);
      }
    }
    const int granules = mpeg1 ? 2 : 1;
    for (int gr = 0; gr < granules; ++gr)
      for (int ch = 0; ch < channels; ++ch) trusted = ReadGranuleInfo(gr, ch, dataEnd) && trusted;
  } else {
    bits_.Skip(mpeg1 ? (single ? 122 : 244) : (single ? 63 : 126));
  }
  KeepInputBits();
  // The granules' data ends within this frame's main data: what lies beyond
  // it is the next frame's.
  return FillReservoir(mainDataBegin) >= dataEnd && trusted;
}

std::int32_t MpegAudioStream::FillReservoir(std::int32_t mainDataBegin) {
  const std::int32_t mainSize = std::clamp(MainDataBytes(), 0, kReservoirCapacity - mainDataBegin);

  // Keep the last main_data_begin bytes. When fewer of them came from the
  // stream (its start, or a frame lost before), the frame's granules lack
  // their data and are not decoded.
  reservoirMissing_ = mainDataBegin > reservoirHeld_;
  std::uint8_t* res = reservoir_.data();
  const std::int32_t kept = std::min(reservoirFill_, mainDataBegin);
  std::memmove(res + (mainDataBegin - kept), res + (reservoirFill_ - kept), static_cast<std::size_t>(kept));
  std::memset(res, 0, static_cast<std::size_t>(mainDataBegin - kept));

  const std::int32_t from = inputBit_ >> 3;
  const std::int32_t available = std::clamp(kInputCapacity - from, 0, mainSize);
  std::memcpy(res + mainDataBegin, input_.data() + from, static_cast<std::size_t>(available));
  reservoirFill_ = mainDataBegin + mainSize;
  reservoirHeld_ = std::min(reservoirHeld_, mainDataBegin) + available;
  std::fill(reservoir_.begin() + mainDataBegin + available, reservoir_.end(), std::uint8_t{0});
  // On to the frame's end, which its length gives also where the main data
  // is cut to the reservoir or the side information runs past it.
  inputBit_ = frameStartBit_ + FrameBytes() * 8;
  bits_.Set(res, kReservoirCapacity, 0);
  return reservoirFill_ * 8;
}

void MpegAudioStream::ReadScaleFactorsMpeg1(int granule, int channel) {
  const GranuleInfo& gi = granules_[granule][channel];
  const Layer3Tables& tables = TheLayer3Tables();
  const int slen1 = tables.slen[0][gi.scalefacCompress & 15];
  const int slen2 = tables.slen[1][gi.scalefacCompress & 15];
  std::int32_t* longs = scaleLong_[channel];
  auto& shorts = scaleShort_[channel];
  if (gi.blockType == 2) {
    int firstShort = 0;
    if (gi.mixed != 0) {
      for (int b = 0; b < 8; ++b) longs[b] = static_cast<std::int32_t>(ReadBits(slen1));
      firstShort = 3;
    }
    for (int b = firstShort; b < 12; ++b)
      for (int w = 0; w < 3; ++w) shorts[b][w] = static_cast<std::int32_t>(ReadBits(b < 6 ? slen1 : slen2));
    for (int w = 0; w < 3; ++w) shorts[12][w] = 0;
    return;
  }
  static constexpr int kGroupStart[5] = {0, 6, 11, 16, 21};
  for (int group = 0; group < 4; ++group) {
    if (granule == 1 && gi.scfsi[group] != 0) continue;  // granule 0's values stand
    const int bits = group < 2 ? slen1 : slen2;
    for (int b = kGroupStart[group]; b < kGroupStart[group + 1]; ++b) longs[b] = static_cast<std::int32_t>(ReadBits(bits));
  }
  longs[21] = longs[22] = 0;
}

void MpegAudioStream::ReadScaleFactorsMpeg2(int granule, int channel) {
  const GranuleInfo& gi = granules_[granule][channel];
  const Partition partition = PartitionOf(gi.scalefacCompress, gi.intensityScale >= 0);
  const int kind = gi.blockType != 2 ? 0 : (gi.mixed != 0 ? 2 : 1);
  std::int32_t* longs = scaleLong_[channel];
  auto& shorts = scaleShort_[channel];
  std::fill(longs, longs + 23, 0);
  for (auto& band : shorts) std::fill(std::begin(band), std::end(band), 0);
  // Values run over the long bands (six of them in a mixed block), then
  // over the short bands window by window.
  int index = 0;
  const int longCount = kind == 0 ? 22 : (kind == 2 ? 6 : 0);
  const int firstShort = kind == 2 ? 3 : 0;
  for (int part = 0; part < 4; ++part) {
    const int count = kPartitionSizes[partition.table][kind][part];
    const int bits = partition.slen[part];
    for (int i = 0; i < count; ++i, ++index) {
      const auto value = static_cast<std::int32_t>(ReadBits(bits));
      if (index < longCount) {
        longs[index] = value;
      } else {
        const int s = index - longCount;
        const int band = firstShort + s / 3;
        if (band < 13) shorts[band][s % 3] = value;
      }
    }
  }
}

void MpegAudioStream::ReadScaleFactors(int granule, int channel) {
  bits_.position = granules_[granule][channel].start;
  bits_.Clamp();
  if (header_.version == kMpeg1) ReadScaleFactorsMpeg1(granule, channel);
  else ReadScaleFactorsMpeg2(granule, channel);
}

}  // namespace velto
