// Loading ten minutes of 16-bit stereo WAVE into a wave, next to sox copying
// the same file in the same run (goal: within twice sox's time). The file
// is made once per run with sox in a temporary folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "files/AudioFiles.h"
#include "kernel/PathHost.h"

namespace velto {
namespace {

class BenchFile {
 public:
  BenchFile() : folder_("velto-wave-bench"), wav_(folder_.path() / "ten-minutes.wav") {
    const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + wav_.string() + "' synth 600 sine 110-4400 vol 0.4";
    ok_ = std::system(make.c_str()) == 0;
  }
  bool ok() const { return ok_; }
  const std::filesystem::path& wav() const { return wav_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  bench::BenchFolder folder_;
  std::filesystem::path wav_;
  bool ok_ = false;
};

const BenchFile& TheBenchFile() {
  static const BenchFile file;
  return file;
}

void BM_LoadTenMinuteWave(benchmark::State& state) {
  const BenchFile& file = TheBenchFile();
  if (!file.ok()) {
    state.SkipWithError("sox missing");
    return;
  }
  bench::BenchWorld world(std::size_t(160) << 20, 1 << 20);
  char path[1024];
  HostToProgramPath(file.wav().string().c_str(), path);
  for (auto _ : state) {
    Wave* wave = LoadAudioFile(world.project(), path, "bench", true);
    if (wave == nullptr) {
      state.SkipWithError("load failed");
      return;
    }
    benchmark::DoNotOptimize(wave->Samples()[wave->dataSize - 1]);
    state.PauseTiming();
    DeleteWave(wave);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadTenMinuteWave)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SoxCopiesTenMinuteWave(benchmark::State& state) {
  const BenchFile& file = TheBenchFile();
  if (!file.ok()) {
    state.SkipWithError("sox missing");
    return;
  }
  const std::string command = "sox '" + file.wav().string() + "' '" + (file.folder() / "copy.wav").string() + "'";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) state.SkipWithError("sox failed");
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_SoxCopiesTenMinuteWave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace velto
