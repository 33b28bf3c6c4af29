#include "files/mp3/Mp3Probe.h"

#include <algorithm>
#include <vector>

#include "files/mp3/MpegHeader.h"
#include "files/streams/Stream.h"

namespace velto {

namespace {

// How far into a file the first frame is looked for.
constexpr std::int32_t kProbeWindow = 256 * 1024;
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

}  // namespace

bool ProbeMpegAudio(Stream* source, std::int32_t* layer, std::int32_t* version, std::int32_t* sampleRate,
                    std::int32_t* stereo, std::int32_t* bitRate) {
  const bool randomAccess = (source->Mode() & kStreamRandomAccess) != 0;
  MpegHeader header;
  if (!randomAccess) {
    // A sequential source shows only its first bytes: they must be a header.
    std::uint8_t bytes[4] = {};
    if (source->Peek(bytes, 4) != 4 || !ParseMpegHeaderBytes(bytes, header)) return false;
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
