// Decoding ten minutes of 192 kbit/s joint-stereo MP3 to 16-bit PCM, next
// to libmpg123 decoding the same file in the same run, in processor time.
// The file is made once per run with sox and lame in a temporary folder; a
// file named on the command line (Mp3Decode_bench [options] FILE.mp3) is
// decoded the same way beside it.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

bool CountBytes(void* user, const std::uint8_t*, std::int32_t bytes) {
  *static_cast<std::int64_t*>(user) += bytes;
  return true;
}

std::int64_t DecodeOurs(const char* programPath) {
  std::int64_t bytes = 0;
  velto::bench::Must(Mp3Decode(programPath, CountBytes, &bytes), "Mp3Decode");
  return bytes;
}

// The same file decoded by libmpg123 into 16-bit samples, with its own choice
// of the fastest code for this processor, as the mpg123 program decodes it.
std::int64_t DecodeMpg123(const std::filesystem::path& file) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  if (handle == nullptr) return 0;
  std::int64_t bytes = 0;
  mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_format_none(handle);
  mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(handle, file.string().c_str()) == MPG123_OK) {
    static unsigned char buffer[1 << 16];
    std::size_t done = 0;
    for (int status = MPG123_OK; status == MPG123_OK || status == MPG123_NEW_FORMAT;) {
      status = mpg123_read(handle, buffer, sizeof buffer, &done);
      bytes += static_cast<std::int64_t>(done);
    }
    mpg123_close(handle);
  }
  mpg123_delete(handle);
  return bytes;
}

// Processor time of both, one after the other in each iteration (goal: a
// ratio at or below 1.2).
void DecodeBoth(benchmark::State& state, const std::filesystem::path& file) {
  char path[1024];
  HostToProgramPath(file.string().c_str(), path);
  std::int64_t ours = 0, peer = 0;
  bench::TimePair(
      state, [&] { ours = DecodeOurs(path); }, [&] { peer = DecodeMpg123(file); }, 1e3, "ms");
  state.counters["pcm_MB"] = static_cast<double>(ours) / 1e6;
  state.counters["peer_pcm_MB"] = static_cast<double>(peer) / 1e6;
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
        ->Iterations(4);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
