// Decoding ten minutes of 192 kbit/s joint-stereo MP3 to 16-bit PCM, next
// to the reference decoder (mpg123) decoding the same file in the same run.
// The file is made once per run with sox and lame in a temporary folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "files/Mp3Decode.h"
#include "kernel/PathHost.h"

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

std::int32_t CountBytes(void* user, const std::uint8_t*, std::int32_t bytes) {
  *static_cast<std::int64_t*>(user) += bytes;
  return 1;
}

void BM_Mp3DecodeOurs(benchmark::State& state) {
  const BenchFile& file = TheBenchFile();
  if (!file.ok()) {
    state.SkipWithError("sox or lame missing");
    return;
  }
  char path[1024];
  HostToProgramPath(file.mp3().string().c_str(), path);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    Mp3Decode(path, CountBytes, &bytes);
  }
  state.counters["pcm_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Mp3DecodeOurs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Mp3DecodeMpg123(benchmark::State& state) {
  const BenchFile& file = TheBenchFile();
  if (!file.ok() || std::system("command -v mpg123 >/dev/null 2>&1") != 0) {
    state.SkipWithError("mpg123 missing");
    return;
  }
  const std::string command = "mpg123 -q --no-gapless -e s16 -o raw -a /dev/null '" + file.mp3().string() + "'";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) state.SkipWithError("mpg123 failed");
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_Mp3DecodeMpg123)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velto
