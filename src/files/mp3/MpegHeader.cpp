#include "files/mp3/MpegHeader.h"

#include <algorithm>
#include <cstring>

namespace velto {

namespace {

constexpr short kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
constexpr int kBaseRates[3] = {44100, 48000, 32000};
// Candidates for the next free-format header looked at from one frame:
// audio bytes can look like headers, but rarely this many within a frame.
// The bound keeps the search over bytes made of such look-alikes linear.
constexpr int kFreeFormatCandidates = 16;

// Bytes per bit per second of one frame: the K of K x bit rate / sample rate.
int SlotFactor(const MpegHeader& header) {
  if (header.layer == kMpegLayer1) return 12;
  return header.layer == kMpegLayer3 && header.version != kMpeg1 ? 72 : 144;
}

int SlotBytes(const MpegHeader& header) { return header.layer == kMpegLayer1 ? 4 : 1; }

bool SameStream(const MpegHeader& a, const MpegHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRateIndex == b.sampleRateIndex;
}

bool TagAt(const std::uint8_t* p, std::int32_t left) {
  auto is = [&](const char* tag) {
    const auto n = static_cast<std::int32_t>(std::strlen(tag));
    return left >= n && std::memcmp(p, tag, static_cast<std::size_t>(n)) == 0;
  };
  return is("TAG") || is("APETAGEX") || is("LYRICSBEGIN") || is("ID3");
}

// Slots of a free-format frame from the distance to the next free-format
// header of the same stream, one that is followed in its turn by a header
// at its own frame's distance (audio bytes may look like one header, hardly
// like two a frame apart); 0 when none lies within reach.
std::int32_t FreeFormatSlots(const std::uint8_t* data, std::int32_t size, std::int32_t at, const MpegHeader& header) {
  const std::int32_t end = std::min(size - 4, at + kMpegLongestFrame);
  int candidates = 0;
  for (std::int32_t p = at + 4; p <= end && candidates < kFreeFormatCandidates; ++p) {
    if (data[p] != 0xFF || data[p + 1] != data[at + 1]) continue;
    ++candidates;
    MpegHeader next;
    const std::int32_t distance = p - at;
    if (!ParseMpegHeaderBytes(data + p, next) || !SameStream(header, next) || next.bitRateIndex != 0 ||
        distance % SlotBytes(header) != 0) {
      continue;
    }
    const std::int32_t slots = distance / SlotBytes(header) - header.padding;
    next.freeSlots = slots;
    if (slots > 0 && MpegFreeFrameFollowed(data, size, p, next)) return slots;
  }
  return 0;
}

}  // namespace

int MpegVersionOf(int bits) {
  switch (bits & 3) {
    case 3: return kMpeg1;
    case 2: return kMpeg2;
    case 0: return kMpeg25;
    default: return 3;
  }
}

int MpegBitRateKbps(int version, int layer, int index) {
  if (version < 0 || version > 2 || layer < 0 || layer > 2 || index < 0 || index > 15) return 0;
  return kBitRates[version == kMpeg1 ? 0 : 1][layer][index];
}

int MpegSampleRate(int version, int index) {
  if (version < 0 || version > 2 || index < 0 || index > 2) return 0;
  return kBaseRates[index] >> version;
}

int MpegFrameBytes(const MpegHeader& header) {
  if (header.bitRateIndex == 0) return header.freeSlots > 0 ? (header.freeSlots + header.padding) * SlotBytes(header) : 0;
  const int rate = MpegSampleRate(header.version, header.sampleRateIndex);
  const int kbps = MpegBitRateKbps(header.version, header.layer, header.bitRateIndex);
  if (rate == 0 || kbps == 0) return 0;
  return (SlotFactor(header) * kbps * 1000 / rate + header.padding) * SlotBytes(header);
}

int MpegBitRate(const MpegHeader& header) {
  if (header.bitRateIndex != 0) return MpegBitRateKbps(header.version, header.layer, header.bitRateIndex) * 1000;
  const std::int64_t rate = MpegSampleRate(header.version, header.sampleRateIndex);
  return static_cast<int>(std::int64_t{header.freeSlots} * rate / SlotFactor(header));
}

bool ParseMpegHeaderBytes(const std::uint8_t* h, MpegHeader& header) {
  if (h[0] != 0xFF || h[1] < 0xE0) return false;
  header.version = MpegVersionOf(h[1] >> 3);
  header.layer = 3 - ((h[1] >> 1) & 3);
  header.crc = (h[1] & 1) == 0;
  header.bitRateIndex = h[2] >> 4;
  header.sampleRateIndex = (h[2] >> 2) & 3;
  header.padding = (h[2] >> 1) & 1;
  header.mode = h[3] >> 6;
  header.modeExtension = (h[3] >> 4) & 3;
  header.freeSlots = 0;
  if (header.version == 3 || header.layer == 3) return false;
  if (header.version == kMpeg25 && header.layer != kMpegLayer3) return false;
  return header.sampleRateIndex != 3 && header.bitRateIndex != 15;
}

bool MpegFreeFrameFollowed(const std::uint8_t* data, std::int32_t size, std::int32_t at, const MpegHeader& header) {
  const std::int32_t next = at + MpegFrameBytes(header);
  if (next + 4 > size) return true;
  MpegHeader following;
  if (ParseMpegHeaderBytes(data + next, following)) return SameStream(header, following) && following.bitRateIndex == 0;
  return TagAt(data + next, size - next);
}

bool MpegFrameConfirmed(const std::uint8_t* data, std::int32_t size, std::int32_t at, MpegHeader& header) {
  if (header.bitRateIndex == 0) {
    header.freeSlots = FreeFormatSlots(data, size, at, header);
    return header.freeSlots > 0;
  }
  // Audio bytes after a cut (a damaged tag, a join) can look like a header
  // followed by another one; a short chain of frames of one stream cannot.
  constexpr int kConfirmingFrames = 3;
  std::int32_t next = at + MpegFrameBytes(header);
  for (int i = 0; i < kConfirmingFrames; ++i) {
    if (next + 4 > size) return true;  // the data ends within the next header
    MpegHeader following;
    if (!ParseMpegHeaderBytes(data + next, following) || !SameStream(header, following)) {
      return TagAt(data + next, size - next);
    }
    next += MpegFrameBytes(following);
  }
  return true;
}

std::int32_t FindFirstMpegFrame(const std::uint8_t* data, std::int32_t size, MpegHeader& header) {
  for (std::int32_t at = 0; at + 4 <= size; ++at) {
    if (data[at] != 0xFF || !ParseMpegHeaderBytes(data + at, header)) continue;
    if (MpegFrameConfirmed(data, size, at, header)) return at;
  }
  return -1;
}

}  // namespace velto
