/*
 * Opens an MP3 file by its path and either reports its format from a probe or decodes it block by
 * block into a callback. Each call opens its own source, and decoding makes its own stream on top
 * of it.
 */
#include "files/mp3/Mp3Decode.h"

#include <memory>

#include "files/mp3/Mp3Probe.h"
#include "files/mp3/Mp3Source.h"
#include "files/mp3/MpegAudioStream.h"

namespace velto {

// The outputs are written only after the probe succeeds, and each may be null.
Outcome Mp3GetInfo(const char* path, std::int32_t* sampleRate, std::int32_t* channels,
                   std::int32_t* bitsPerSample) {
  Mp3Source source;
  if (!source.Open(path)) return Outcome::Failed;
  std::int32_t layer = 0, version = 0, rate = 0, stereo = 0, bitRate = 0;
  if (!ProbeMpegAudio(source.Get(), &layer, &version, &rate, &stereo, &bitRate)) return Outcome::Failed;
  if (sampleRate != nullptr) *sampleRate = rate;
  if (channels != nullptr) *channels = stereo != 0 ? 2 : 1;
  if (bitsPerSample != nullptr) *bitsPerSample = 16;
  return Outcome::Done;
}

Outcome Mp3Decode(const char* path, Mp3BlockCallback callback, void* user, Mp3DecodeNotes* notes) {
  Mp3Source source;
  if (!source.Open(path)) return Outcome::Failed;
  auto decoder = std::make_unique<MpegAudioStream>();
  std::int32_t rate = 0, stereo = 0;
  if (Failed(decoder->Open(source.Get(), &rate, &stereo, true, 0, 0))) return Outcome::Failed;
  static constexpr float kIdentity[9] = {1, 0, 1, 0, 1, 1, 0.5f, 0.5f, 1};
  decoder->Ctrl(MpegCtrl::kSetMixMatrix, const_cast<float*>(kIdentity));
  std::uint8_t block[kMp3BlockBytes];
  while (decoder->Ctrl(StreamCtrl::kInputExhausted) == 0) {
    const std::int32_t got = decoder->Read(block, kMp3BlockBytes);
    // A read of zero or less ends the loop, and the result is still Done.
    if (got <= 0) break;
    // A callback that stops early still gets its notes filled in below.
    if (!callback(user, block, got)) break;
  }
  if (notes != nullptr) {
    notes->passedOver = decoder->Ctrl(MpegCtrl::kGetPassedOverFrames);
    notes->silenced = decoder->Ctrl(MpegCtrl::kGetSilencedFrames);
  }
  decoder->Close();
  return Outcome::Done;
}

}  // namespace velto
