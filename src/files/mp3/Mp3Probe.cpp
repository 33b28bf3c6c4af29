#include "files/mp3/Mp3Probe.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/mp3/MpegHeader.h"
#include "files/streams/Stream.h"

namespace velto {

namespace {

// How far into a file the first frame is looked for; on a sequential source
// (which can only be peeked) the decoder's input buffer's worth.
constexpr std::int32_t kProbeWindow = 256 * 1024;
constexpr std::int32_t kSequentialProbeWindow = 16 * 1024;
constexpr std::int32_t kId3v2HeaderBytes = 10;
constexpr int kAveragedFrames = 8;

void Report(const MpegHeader& header, std::int32_t* layer, std::int32_t* version, std::int32_t* sampleRate,
            std::int32_t* stereo) {
  *layer = header.layer;
  *version = header.version;
  *sampleRate = MpegSampleRate(header.version, header.sampleRateIndex);
  *stereo = header.mode != kModeSingle ? 1 : 0;
}

// The mean bit rate of the first eight frames from `at` (a shorter stream
// counts its last frame again; a damaged header ends the count).
std::int32_t MeanBitRate(const std::vector<std::uint8_t>& bytes, std::int32_t size, std::int32_t at,
                         MpegHeader frame) {
  std::int64_t sum = 0;
  int counted = 0;
  for (; counted < kAveragedFrames; ++counted) {
    sum += MpegBitRate(frame);
    const std::int32_t next = at + MpegFrameBytes(frame);
    if (next + 4 > size) continue;  // past the end: the last frame again
    MpegHeader following;
    if (!ParseMpegHeaderBytes(bytes.data() + next, following) || following.layer != frame.layer ||
        following.version != frame.version || following.sampleRateIndex != frame.sampleRateIndex) {
      ++counted;
      break;
    }
    if (following.bitRateIndex == 0) following.freeSlots = frame.freeSlots;
    at = next;
    frame = following;
  }
  return static_cast<std::int32_t>(sum / counted);
}

// Reads past an ID3v2 tag at the start of a sequential source.
void SkipId3v2Tag(Stream* source) {
  std::uint8_t header[kId3v2HeaderBytes] = {};
  if (source->Peek(header, kId3v2HeaderBytes) != kId3v2HeaderBytes) return;
  const std::int32_t tag = Id3v2TagBytes(header);
  if (tag > 0) source->Read(nullptr, tag);
}

}  // namespace

std::int32_t Id3v2TagBytes(const std::uint8_t (&header)[10]) {
  if (std::memcmp(header, "ID3", 3) != 0) return 0;
  std::int32_t body = 0;
  for (int i = 6; i < 10; ++i) body = body << 7 | (header[i] & 0x7F);  // seven bits a byte
  const bool footer = (header[5] & 0x10) != 0;
  return kId3v2HeaderBytes + body + (footer ? kId3v2HeaderBytes : 0);
}

bool ProbeMpegAudio(Stream* source, std::int32_t* layer, std::int32_t* version, std::int32_t* sampleRate,
                    std::int32_t* stereo, std::int32_t* bitRate) {
  const bool randomAccess = (source->Mode() & kStreamRandomAccess) != 0;
  MpegHeader header;
  if (!randomAccess) {
    // Bytes before the stream are left to the decoder, which passes over
    // them as it does on a random-access source.
    SkipId3v2Tag(source);
    std::vector<std::uint8_t> bytes(kSequentialProbeWindow + 4, 0);
    const std::int32_t size = std::max(0, source->Peek(bytes.data(), kSequentialProbeWindow));
    if (FindFirstMpegFrame(bytes.data(), size, header) < 0) return false;
    Report(header, layer, version, sampleRate, stereo);
    *bitRate = MpegBitRate(header);
    return true;
  }
  // The first frame that the next one confirms, also behind bytes that are
  // not a stream (as some files begin).
  source->Seek(0);
  const std::int32_t length = source->Ctrl(StreamCtrl::kLength);
  const std::int32_t window = length > 0 ? std::min(length, kProbeWindow) : kProbeWindow;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(window) + 4, 0);
  const std::int32_t size = std::max(0, source->Read(bytes.data(), static_cast<std::int32_t>(bytes.size() - 4)));
  source->Seek(0);
  const std::int32_t at = FindFirstMpegFrame(bytes.data(), size, header);
  if (at < 0) return false;
  Report(header, layer, version, sampleRate, stereo);
  *bitRate = header.layer == kMpegLayer3 ? MeanBitRate(bytes, size, at, header) : MpegBitRate(header);
  return true;
}

}  // namespace velto
