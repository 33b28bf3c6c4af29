/*
 * Tells from the first four bytes whether a stream is MPEG audio and reports its format. For Layer
 * III with random access it also walks eight frames to average the bit rate, and rewinds
 * afterwards.
 */
#include "files/Mp3Probe.h"

#include "files/MpegHeader.h"
#include "files/Stream.h"

namespace velto {

namespace {

struct ProbedFrame {
  MpegHeader header;
  std::int32_t sampleRate = 0;
  std::int32_t bitRate = 0;
};

bool CheckProbedHeader(const std::uint8_t* bytes, ProbedFrame& frame) {
  if (!ParseMpegHeaderBytes(bytes, frame.header)) return false;
  frame.sampleRate = MpegSampleRate(frame.header.version, frame.header.sampleRateIndex);
  frame.bitRate = MpegBitRateKbps(frame.header.version, frame.header.layer, frame.header.bitRateIndex) * 1000;
  // Bit rate indices 0 and 15 give 0 and are refused, since no frame length follows from them.
  return frame.bitRate != 0;
}

}  // namespace

std::int32_t ProbeMpegAudio(Stream* source, std::int32_t* layer, std::int32_t* version,
                            std::int32_t* sampleRate, std::int32_t* stereo, std::int32_t* bitRate) {
  const bool randomAccess = (source->Mode() & kStreamRandomAccess) != 0;
  if (randomAccess) source->Seek(0);
  std::uint8_t bytes[4] = {};
  if (source->Peek(bytes, 4) != 4) return 0;
  ProbedFrame frame;
  if (!CheckProbedHeader(bytes, frame)) return 0;
  *layer = frame.header.layer;
  *version = frame.header.version;
  *sampleRate = frame.sampleRate;
  *stereo = frame.header.mode != kModeSingle ? 1 : 0;
  *bitRate = frame.bitRate;
  if (!randomAccess || frame.header.layer != kMpegLayer3) return 1;

  // Layer III: the mean rate of the first eight frames (a shorter file
  // counts its last frame again).
  std::int64_t sum = frame.bitRate;
  // Each step goes from one header to the next: MPEG 1 at 128000 and 44100 gives 144 * 128000 /
  // 44100 = 417 bytes, plus padding. If a header fails, the result is 0 although the outputs
  // already hold the first frame's values.
  for (int n = 1; n < 8; ++n) {
    const int factor = frame.header.version == kMpeg1 ? 144 : 72;
    source->SeekBy(factor * frame.bitRate / frame.sampleRate + frame.header.padding);
    source->Peek(bytes, 4);  // bytes that do not come keep the previous header's values
    if (!CheckProbedHeader(bytes, frame)) {
      source->Seek(0);
      return 0;
    }
    sum += frame.bitRate;
  }
  *bitRate = static_cast<std::int32_t>(sum / 8);
  source->Seek(0);
  return 1;
}

}  // namespace velto
