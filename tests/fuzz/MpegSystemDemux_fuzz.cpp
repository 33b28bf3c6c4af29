// Feeds arbitrary bytes to the MPEG-1 system stream demultiplexer and the
// audio decoder behind it: start codes, pack and system headers, packet
// lengths, stuffing and time stamps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "files/mp3/MpegAudioStream.h"
#include "files/mp3/MpegSystemDemux.h"
#include "files/streams/StreamMemory.h"

VELTO_FUZZ_TARGET(MpegSystemDemux) {
  using namespace velto;
  for (const std::int32_t skipListCheck : {0, 1}) {
    MemoryStream file;
    IgnoreOutcome(file.Open(data, size, true), "hostile input may fail; only a crash or a leak is a finding");
    SystemStreamDemux demux;
    if (Failed(demux.Open(&file, 0xC0, skipListCheck))) continue;
    if (skipListCheck == 0) {
      std::uint8_t bytes[1000];
      std::size_t total = 0;
      for (std::int32_t got; (got = demux.Read(bytes, sizeof bytes)) > 0;) {
        total += static_cast<std::size_t>(got);
        if (total > size) __builtin_trap();  // the payload is part of the input
      }
      continue;
    }
    auto decoder = std::make_unique<MpegAudioStream>();
    std::int32_t rate = 0, stereo = 0;
    if (Failed(decoder->Open(&demux, &rate, &stereo, true, 0, 0))) continue;
    std::vector<std::uint8_t> block(4608);
    for (int rounds = 0; decoder->Read(block.data(), 4608) > 0; ++rounds)
      if (rounds > 2000) __builtin_trap();
  }
  return 0;
}
