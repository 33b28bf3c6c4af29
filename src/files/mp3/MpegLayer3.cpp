// Layer III units: set-up, the frames of a unit, Huffman decoding straight
// into the IMDCT's line order, requantisation, joint stereo, the pre-roll
// after a seek and the line equaliser.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "files/mp3/MpegAudioStream.h"
#include "files/mp3/MpegHuffman.h"
#include "files/mp3/MpegLayer3Tables.h"

namespace velto {

namespace {
constexpr float kRootHalf = 0.70710678118654752f;
}

void MpegAudioStream::SetUpLayer3(std::int32_t averageBitRate) {
  TheLayer3Tables();
  TheHuffmanSet();
  bands_ = &Layer3BandsFor(reference_.version, reference_.sampleRateIndex);
  if (averageBitRate != 0) {
    slotSize_ = 1;
    const std::int64_t product = 144LL * averageBitRate;
    slotsPerUnit_ = static_cast<std::int32_t>(product / sampleRate_);
    slotRemainder_ = static_cast<std::int32_t>(product % sampleRate_);
    const int reach = reference_.version == kMpeg1 ? 510 : 254;
    preRollUnits_ = reach / std::max(1, slotsPerUnit_ - 38) + 3;
  }
  // Short bands: window j, line k of a band goes to start + 3k + j.
  for (int i = 0; i < kMpegLines; ++i) shortMap_[i] = mixedMap_[i] = static_cast<std::int16_t>(i);
  for (int b = 0; b < 13; ++b) {
    const int width = bands_->shortBands[b + 1] - bands_->shortBands[b];
    const int start = 3 * bands_->shortBands[b];
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < width; ++k) {
        const auto target = static_cast<std::int16_t>(start + 3 * k + j);
        shortMap_[start + width * j + k] = target;
        if (b >= 3) mixedMap_[start + width * j + k] = target;
      }
    }
  }
  reservoirFill_ = 0;
  reservoirHeld_ = 0;
  std::memset(overlap_, 0, sizeof overlap_);
  lineEqOn_ = false;
}

namespace {

// Line order of long blocks, so that every block type stores through a map.
struct IdentityOrder {
  std::int16_t lines[kMpegLines];
  IdentityOrder() {
    for (int i = 0; i < kMpegLines; ++i) lines[i] = static_cast<std::int16_t>(i);
  }
};
const IdentityOrder kIdentityOrder;

// A magnitude with the sign bit that follows a value that is not zero (zero
// has none). Without a branch: the signs are a coin toss to the processor.
float WithSign(MpegBitCache& bits, float magnitude, bool hasSign) {
  const std::uint32_t sign = bits.PeekReserved(1) & static_cast<std::uint32_t>(hasSign);
  bits.Skip(static_cast<int>(hasSign));
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) | sign << 31);
}

// One past the last line that is not zero, looked for below `end`.
int NonZeroEnd(const float* lines, int end) {
  while (end > 0 && lines[end - 1] == 0.0f) --end;
  return end;
}

// The most bits one pair can take: a code of up to 19 bits, two values'
// linbits of up to 13 and two signs. A quadruple takes at most 6 + 4.
constexpr int kLongestPairBits = 19 + 2 * 13 + 2;
constexpr int kLongestQuadBits = 6 + 4;

}  // namespace

bool MpegAudioStream::DecodeHuffmanLines(int granule, int channel) {
  const GranuleInfo& gi = granules_[granule][channel];
  const HuffmanSet& huffman = TheHuffmanSet();
  const float* pow43 = TheLayer3Tables().pow43;
  const bool shortOrder = gi.blockType == 2;
  const std::int16_t* order = !shortOrder ? kIdentityOrder.lines : (gi.mixed != 0 ? mixedMap_ : shortMap_);
  float* lines = lines_[channel];
  std::memset(lines, 0, sizeof lines_[channel]);
  MpegBitCache bits(bits_);

  int line = 0;
  const int regionEnds[3] = {gi.region1Start, gi.region2Start, gi.bigValues};
  for (int region = 0; region < 3; ++region) {
    const int table = gi.tableSelect[region];
    const HuffmanLookup& lookup = huffman.pairs[table];
    const int linbits = HuffmanPairSource(table).linbits;
    const int end = std::max(line, regionEnds[region]);
    if (lookup.Empty()) {  // tables 0, 4 and 14 send nothing
      line = end;
      continue;
    }
    // A value with its linbits and sign, stored at once as sign x |x|^(4/3)
    // (|x| is at most 15 + 2^13 - 1 = 8206, the table's last entry).
    auto put = [&](int at, int value) {
      if (value == 15 && linbits != 0) value += static_cast<int>(bits.ReadReserved(linbits));
      lines[order[at]] = WithSign(bits, pow43[value], value != 0);
    };
    for (; line < end; line += 2) {
      bits.Reserve(kLongestPairBits);
      ReservedBits reserved{bits};
      const int symbol = lookup.Decode(reserved);
      put(line, symbol >> 4);
      put(line + 1, symbol & 15);
    }
  }
  // Scale factors and big values past the granule's end have read data
  // that is not theirs.
  if (bits.Position() > gi.end) {
    bits.Finish(bits_);
    nonZeroEnd_[channel] = 0;
    return false;
  }
  const HuffmanLookup& quads = huffman.quads[gi.count1Table];
  while (line + 4 <= kMpegLines && bits.Position() < gi.end) {
    bits.Reserve(kLongestQuadBits);
    ReservedBits reserved{bits};
    const int symbol = quads.Decode(reserved);
    float values[4];
    for (int i = 0; i < 4; ++i) {
      const int one = (symbol >> (3 - i)) & 1;
      values[i] = WithSign(bits, pow43[one], one != 0);
    }
    if (bits.Position() > gi.end) break;  // a quadruple past the granule's end is not taken
    for (int i = 0; i < 4; ++i) lines[order[line + i]] = values[i];
    line += 4;
  }
  bits.Finish(bits_);
  nonZeroEnd_[channel] = NonZeroEnd(lines, shortOrder ? kMpegLines : line);
  return true;
}

void MpegAudioStream::RequantiseLines(int granule, int channel) {
  const GranuleInfo& gi = granules_[granule][channel];
  const Layer3Tables& tables = TheLayer3Tables();
  float* lines = lines_[channel];
  const int end = nonZeroEnd_[channel];
  const float gain = tables.globalGain[gi.globalGain & 255];
  const int shift = 1 + gi.scalefacScale;
  auto factor = [&](int exponent) { return tables.pow2Half[std::clamp(exponent, 0, 64)]; };

  int longBands = 22;
  if (gi.blockType == 2) longBands = gi.mixed != 0 ? (header_.version == kMpeg1 ? 8 : 6) : 0;
  for (int b = 0; b < longBands && bands_->longBands[b] < end; ++b) {
    const int scale = scaleLong_[channel][b] + gi.preflag * tables.pretab[b];
    const float f = gain * factor(shift * scale);
    for (int i = bands_->longBands[b]; i < bands_->longBands[b + 1]; ++i) lines[i] *= f;
  }
  if (gi.blockType != 2) return;
  for (int b = gi.mixed != 0 ? 3 : 0; b < 13 && 3 * bands_->shortBands[b] < end; ++b) {
    const int start = 3 * bands_->shortBands[b];
    const int width = bands_->shortBands[b + 1] - bands_->shortBands[b];
    for (int w = 0; w < 3; ++w) {
      // The subblock gain is kept as 4 x its coded value: 2^(-2 g) = 2^(-4g / 2).
      const float f = gain * factor(gi.subblockGain[w]) * factor(shift * scaleShort_[channel][b][w]);
      for (int k = 0; k < width; ++k) lines[start + 3 * k + w] *= f;
    }
  }
}

void MpegAudioStream::ProcessJointStereo3(int granule) {
  const int limit = kMpegLines >> downsampleShift_;
  const bool midSide = (header_.modeExtension & 2) != 0;
  const int end = std::min(limit, std::max(nonZeroEnd_[0], nonZeroEnd_[1]));
  if ((header_.modeExtension & 1) != 0) {
    ProcessIntensity(granule, limit);
    return;
  }
  if (!midSide) return;
  float* left = lines_[0];
  float* right = lines_[1];
  for (int i = 0; i < end; ++i) {
    const float m = left[i], s = right[i];
    left[i] = (m + s) * kRootHalf;
    right[i] = (m - s) * kRootHalf;
  }
  nonZeroEnd_[0] = nonZeroEnd_[1] = end;
}

void MpegAudioStream::ProcessIntensity(int granule, int limit) {
  const GranuleInfo& gi = granules_[granule][1];
  const Layer3Tables& tables = TheLayer3Tables();
  const bool midSide = (header_.modeExtension & 2) != 0;
  const bool mpeg1 = header_.version == kMpeg1;
  float* left = lines_[0];
  float* right = lines_[1];
  // Lines past both channels' last values stay zero: every factor below is
  // at least zero, and the middle and side of two zeros are zero.
  const int end = std::min(limit, std::max(nonZeroEnd_[0], nonZeroEnd_[1]));
  auto middleSide = [&](int i) {
    if (!midSide || i >= limit) return;
    const float m = left[i], s = right[i];
    left[i] = (m + s) * kRootHalf;
    right[i] = (m - s) * kRootHalf;
  };
  auto intensity = [&](int i, int position) {
    if (i >= limit) return;
    if (position == 7) return middleSide(i);  // not intensity-coded
    float kl = 1, kr = 1;
    if (mpeg1) {
      if (position < 0 || position > 6) return middleSide(i);
      kl = tables.intensity1[position][0];
      kr = tables.intensity1[position][1];
    } else {
      const int p = std::clamp(position, 0, 31);
      kl = tables.intensity2[gi.intensityScale > 0 ? 1 : 0][p][0];
      kr = tables.intensity2[gi.intensityScale > 0 ? 1 : 0][p][1];
    }
    const float value = left[i];
    left[i] = value * kl;
    right[i] = value * kr;
  };

  const auto& longs = bands_->longBands;
  const auto& shorts = bands_->shortBands;
  bool shortNonZero = false;
  if (gi.blockType == 2) {
    const int firstShort = gi.mixed != 0 ? 3 : 0;
    for (int w = 0; w < 3; ++w) {
      int lastBand = firstShort - 1;  // highest short band with a right value in this window
      for (int b = firstShort; b < 13; ++b)
        for (int k = 0; k < shorts[b + 1] - shorts[b]; ++k)
          if (right[3 * shorts[b] + 3 * k + w] != 0.0f) lastBand = b;
      if (lastBand >= firstShort) shortNonZero = true;
      for (int b = firstShort; b < 13; ++b) {
        const int position = scaleShort_[1][b == 12 ? 11 : b][w];
        for (int k = 0; k < shorts[b + 1] - shorts[b]; ++k) {
          const int i = 3 * shorts[b] + 3 * k + w;
          if (b > lastBand) intensity(i, position);
          else middleSide(i);
        }
      }
    }
    if (gi.mixed == 0) {
      nonZeroEnd_[0] = nonZeroEnd_[1] = end;
      return;
    }
  }
  // The long part: all 22 bands, or those below the short part of a mixed block.
  const int longEnd = gi.blockType == 2 ? (mpeg1 ? 8 : 6) : 22;
  int lastBand = -1;
  for (int b = 0; b < longEnd; ++b)
    for (int i = longs[b]; i < longs[b + 1]; ++i)
      if (right[i] != 0.0f) lastBand = b;
  if (shortNonZero) lastBand = longEnd;
  for (int b = 0; b < longEnd; ++b) {
    const int position = scaleLong_[1][b == 21 ? 20 : b];
    for (int i = longs[b]; i < longs[b + 1]; ++i) {
      if (b > lastBand) intensity(i, position);
      else middleSide(i);
    }
  }
  nonZeroEnd_[0] = nonZeroEnd_[1] = end;
}

// One granule's lines of every channel; false when its data cannot be
// trusted.
bool MpegAudioStream::DecodeLayer3Granule(int granule, int channels) {
  for (int ch = 0; ch < channels; ++ch) {
    ReadScaleFactors(granule, ch);
    if (!DecodeHuffmanLines(granule, ch)) return false;
    RequantiseLines(granule, ch);
  }
  if (header_.mode == kModeJoint && channels == 2) ProcessJointStereo3(granule);
  return true;
}

void MpegAudioStream::DecodeLayer3Frame(int frame) {
  const bool infoFrame = IsInfoFrame();
  const bool trusted = ReadLayer3SideInfo(true);
  bool silent = reservoirMissing_ || infoFrame || !trusted;
  const int channels = header_.mode == kModeSingle ? 1 : 2;
  const int granules = header_.version == kMpeg1 ? 2 : 1;
  for (int gr = 0; gr < granules; ++gr) {
    if (!silent && !DecodeLayer3Granule(gr, channels)) {
      // Where one granule's data is not its own, neither is the next one's.
      silent = true;
      ++silencedFrames_;
    }
    if (silent) {
      // Silent granules, rather than noise from data that is not there or
      // that breaks the standard.
      std::memset(lines_, 0, sizeof lines_);
      nonZeroEnd_[0] = nonZeroEnd_[1] = 0;
    }
    for (int ch = 0; ch < channels; ++ch) HybridSynthesis(gr, ch, 18 * (frame + gr));
  }
  if (!trusted && !infoFrame) ++silencedFrames_;
  NoteFrameChannels(18 * frame, 18 * granules);
}

void MpegAudioStream::DecodeLayer3Unit() {
  const int frames = reference_.version == kMpeg1 ? 1 : 2;
  for (int f = 0; f < frames; ++f) {
    if (f > 0 && !ParseHeader(false)) {
      EndUnitAt(kMpegSlots / frames * f);
      return;
    }
    DecodeLayer3Frame(f);
  }
}

void MpegAudioStream::PreRollLayer3(std::int32_t deficit) {
  if (!fastSeek_ && deficit >= preRollUnits_) std::memset(overlap_, 0, sizeof overlap_);
  reservoirFill_ = 0;
  reservoirHeld_ = 0;
  const int frames = reference_.version == kMpeg1 ? 1 : 2;
  for (int u = deficit; u < preRollUnits_; ++u) {
    if (u < preRollUnits_ - 1 || fastSeek_) {
      for (int f = 0; f < frames; ++f) {
        if (!ParseHeader(false)) return;
        // Only the reservoir is filled: whether the frame can be trusted
        // matters where it is decoded.
        ReadLayer3SideInfo(false);
      }
    } else {
      if (!ParseHeader(false)) return;
      DecodeLayer3Unit();
    }
  }
}

void MpegAudioStream::SetLineEq(const float* gains) {
  lineEqOn_ = gains != nullptr && std::any_of(gains, gains + kMpegLines, [](float g) { return g != 1.0f; });
  if (!lineEqOn_) return;
  const int step = 1 << downsampleShift_;
  const int count = kMpegLines >> downsampleShift_;
  for (int i = 0; i < count; ++i) {
    float sum = 0;
    for (int j = 0; j < step; ++j) sum += gains[i * step + j];
    lineEq_[i] = sum / static_cast<float>(step);
  }
  for (int i = 0; i < count / 3; ++i) lineEqMeans_[i] = (lineEq_[3 * i] + lineEq_[3 * i + 1] + lineEq_[3 * i + 2]) / 3;
}

}  // namespace velto
