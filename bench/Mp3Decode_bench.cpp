// Decoding ten minutes of 192 kbit/s joint-stereo MP3 to 16-bit PCM, next
// to libmpg123 decoding the same file in the same run, in processor time.
// The file is made once per run with sox and lame in a temporary folder; a
// file named on the command line (Mp3Decode_bench [options] FILE.mp3) is
// decoded the same way beside it.
//
// What makes the pairing fair: both decode at the stream's own rate and
// channel count (libmpg123 is offered every rate, 16-bit, in the channels
// of the first frame, so it converts no more than ours: only a stream that
// changes its channel count is mixed, by both), libmpg123 with its own choice of the
// fastest code for this processor; both run once untimed, and their PCM is
// compared over the length both give (within 2 LSB: each rounds its own
// floats; libmpg123 ends a frame or two earlier). libmpg123 starts afresh
// where the channel count changes and gives silence, fading in, for that
// frame (checked against the reference decoding of l3-he_mode: ours agrees
// with it there), so frames whose channel count differs from the frame
// before are left out of the comparison and counted (`changed_frames`).
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMust.h"
#include "BenchFolder.h"
#include "PairTiming.h"
#include "files/mp3/Mp3Decode.h"
#include "kernel/files/PathHost.h"

namespace velto {
namespace {

class BenchFile {
 public:
  BenchFile() : folder_("velto-mp3-bench"), mp3_(folder_.path() / "ten-minutes.mp3") {
    const std::string wav = (folder_.path() / "in.wav").string();
    const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + wav +
                             "' synth 600 sine 110-4400 pinknoise vol 0.4 2>/dev/null && lame --quiet -b 192 -m j '" +
                             wav + "' '" + mp3_.string() + "' && rm '" + wav + "'";
    ok_ = std::system(make.c_str()) == 0;
  }
  bool ok() const { return ok_; }
  const std::filesystem::path& mp3() const { return mp3_; }

 private:
  bench::BenchFolder folder_;
  std::filesystem::path mp3_;
  bool ok_ = false;
};

const BenchFile& TheBenchFile() {
  static const BenchFile file;
  return file;
}

// What a decoder gave: its bytes, and its samples when asked to keep them.
struct Pcm {
  std::int64_t bytes = 0;
  bool keep = false;
  std::vector<std::int16_t> samples;

  void Take(const void* data, std::size_t count) {
    bytes += static_cast<std::int64_t>(count);
    if (!keep) return;
    const auto* first = static_cast<const std::int16_t*>(data);
    samples.insert(samples.end(), first, first + count / 2);
  }
};

bool TakeBlock(void* user, const std::uint8_t* data, std::int32_t bytes) {
  static_cast<Pcm*>(user)->Take(data, static_cast<std::size_t>(bytes));
  return true;
}

void DecodeOurs(const char* programPath, Pcm& pcm) {
  velto::bench::Must(Mp3Decode(programPath, TakeBlock, &pcm), "Mp3Decode");
}

// The same file decoded by libmpg123 into 16-bit samples at the stream's own
// rate, as the mpg123 program decodes it, in `channels` (those of the
// stream's first frame, as ours gives them all through).
void DecodeMpg123(const std::filesystem::path& file, int channels, Pcm& pcm) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  if (handle == nullptr) return;
  mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) {
    mpg123_format(handle, rates[i], channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open(handle, file.string().c_str()) == MPG123_OK) {
    static unsigned char buffer[1 << 16];
    std::size_t done = 0;
    for (int status = MPG123_OK; status == MPG123_OK || status == MPG123_NEW_FORMAT;) {
      status = mpg123_read(handle, buffer, sizeof buffer, &done);
      pcm.Take(buffer, done);
    }
    mpg123_close(handle);
  }
  mpg123_delete(handle);
}

// The samples (first value and count) of each layer III frame whose channel
// count differs from the frame before, found by walking the frame headers
// from the first one; the walk stops at anything it does not know (free
// format, other layers).
struct FrameValues {
  std::size_t first, count;
};

std::vector<FrameValues> FramesAfterChannelChanges(const std::filesystem::path& file, int channels) {
  std::vector<std::uint8_t> bytes;
  if (FILE* stream = std::fopen(file.c_str(), "rb")) {
    std::uint8_t chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) {
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(stream);
  }
  static constexpr int kKbits[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  static constexpr int kRates[3] = {44100, 48000, 32000};
  std::vector<FrameValues> changed;
  std::size_t value = 0;
  std::size_t at = 0;
  while (at + 1 < bytes.size() && !(bytes[at] == 0xFF && (bytes[at + 1] & 0xE0) == 0xE0)) ++at;
  int lastChannels = 0;
  while (at + 4 <= bytes.size()) {
    const std::uint8_t* header = bytes.data() + at;
    const int version = (header[1] >> 3) & 3, layer = (header[1] >> 1) & 3;
    const int bitRate = header[2] >> 4, rateIndex = (header[2] >> 2) & 3;
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitRate == 0 ||
        bitRate == 15 || rateIndex == 3) {
      break;
    }
    const bool mpeg1 = version == 3;
    const int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int frameChannels = (header[3] >> 6) == 3 ? 1 : 2;
    const std::size_t samples = mpeg1 ? 1152 : 576;
    const std::size_t count = samples * std::size_t(channels);
    if (lastChannels != 0 && frameChannels != lastChannels) changed.push_back({value, count});
    value += count;
    lastChannels = frameChannels;
    at += std::size_t((mpeg1 ? 144 : 72) * kKbits[mpeg1 ? 0 : 1][bitRate] * 1000 / rate + ((header[2] >> 1) & 1));
  }
  return changed;
}

// Ours in the place of the peer's samples in each given frame; answers how
// many frames that was.
std::size_t TakeOursInFrames(const std::vector<FrameValues>& frames, const std::vector<std::int16_t>& ours,
                             std::vector<std::int16_t>& peer) {
  std::size_t taken = 0;
  for (const FrameValues& frame : frames) {
    if (frame.first + frame.count > std::min(ours.size(), peer.size())) continue;
    std::copy_n(ours.begin() + static_cast<std::ptrdiff_t>(frame.first), frame.count,
                peer.begin() + static_cast<std::ptrdiff_t>(frame.first));
    ++taken;
  }
  return taken;
}

// Processor time of both, one after the other in each iteration (goal: a
// ratio at or below 0.9).
void DecodeBoth(benchmark::State& state, const std::filesystem::path& file) {
  char path[1024];
  HostToProgramPath(file.string().c_str(), path);
  std::int32_t channels = 2;
  velto::bench::Must(Mp3GetInfo(path, nullptr, &channels, nullptr), "Mp3GetInfo");
  Pcm ours, peer;
  ours.keep = peer.keep = true;
  const std::vector<FrameValues> changes = FramesAfterChannelChanges(file, channels);
  const auto differs = [&] {
    if (ours.samples.empty() || peer.samples.empty()) return std::string("a decoder gave nothing");
    const std::size_t common = std::min(ours.samples.size(), peer.samples.size());
    state.counters["changed_frames"] = static_cast<double>(TakeOursInFrames(changes, ours.samples, peer.samples));
    std::string why = bench::DifferenceBeyond(ours.samples.data(), peer.samples.data(), common, 2);
    ours = Pcm{};
    peer = Pcm{};
    return why;
  };
  bench::TimeComparedPair(
      state, [&] { ours.bytes = 0, DecodeOurs(path, ours); }, [&] { peer.bytes = 0, DecodeMpg123(file, channels, peer); },
      differs, 1e3, "ms");
  state.counters["pcm_MB"] = static_cast<double>(ours.bytes) / 1e6;
  state.counters["peer_pcm_MB"] = static_cast<double>(peer.bytes) / 1e6;
}

void BM_Mp3DecodeNextToMpg123(benchmark::State& state) {
  const BenchFile& file = TheBenchFile();
  if (!file.ok()) {
    state.SkipWithError("sox or lame missing");
    return;
  }
  DecodeBoth(state, file.mp3());
}
BENCHMARK(BM_Mp3DecodeNextToMpg123)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
}  // namespace velto

// The benchmark's own options first; an argument left over names a file.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path given = argv[i];
    if (!std::filesystem::is_regular_file(given)) {
      std::fprintf(stderr, "%s: no such file\n", argv[i]);
      return 1;
    }
    benchmark::RegisterBenchmark(("BM_Mp3DecodeGivenFile/" + given.filename().string()).c_str(),
                                 [given](benchmark::State& state) { velto::DecodeBoth(state, given); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  }
  return velto::bench::RunBenchmarksFailingOnErrors();
}
