// Feeds arbitrary bytes to the MPEG audio decoder as the contents of an MP3
// file, from a random-access and from a sequential source: frame search,
// headers of every layer and version, side information, the bit reservoir,
// Huffman data, seeks, and the output choices.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "files/mp3/MpegAudioStream.h"
#include "files/streams/StreamMemory.h"

VELTO_FUZZ_TARGET(MpegAudio) {
  using namespace velto;
  // The last byte picks the output: channels, rate reduction and sample kind.
  const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
  static constexpr std::int32_t kChannels[4] = {0, 1, 2, -2};
  for (const bool randomAccess : {true, false}) {
    MemoryStream source;
    IgnoreOutcome(source.Open(data, size, randomAccess), "hostile input may fail; only a crash or a leak is a finding");
    auto decoder = std::make_unique<MpegAudioStream>();
    std::int32_t rate = 0, stereo = 0;
    if (Failed(decoder->Open(&source, &rate, &stereo, (choice & 1) != 0, (choice >> 1) & 3, kChannels[(choice >> 3) & 3])))
      continue;
    std::vector<std::uint8_t> block(4608 * 2);
    int rounds = 0;
    while (decoder->Read(block.data(), static_cast<std::int32_t>(block.size() / 2 + (rounds % 3) * 100)) > 0) {
      if (++rounds > 2000) __builtin_trap();  // more units than a small input can hold
    }
    if (randomAccess) {
      decoder->Seek(decoder->Ctrl(StreamCtrl::kLength) / 2);
      decoder->Read(block.data(), static_cast<std::int32_t>(block.size()));
    }
  }
  return 0;
}
