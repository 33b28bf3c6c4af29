// Adding sounds and comparing waves at the sizes users reach: "Compare
// Waves" over 200 one-second waves (goal: under 1 s), and a hundred WAVE
// files added at once (goal: under 2 s more than loading the same files
// into waves alone, measured beside it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchMust.h"
#include "BenchFolder.h"
#include "BenchWorld.h"
#include "files/audio/AudioFiles.h"
#include "kernel/files/PathHost.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Wave.h"
#include "sound/addasound/AddASound.h"
#include "sound/wavemanager/WaveManager.h"

namespace velto {
namespace {

constexpr std::int32_t kRate = 44100;

std::vector<std::int16_t> Tone(double hertz, std::int32_t frames) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
  for (std::int32_t f = 0; f < frames; ++f) {
    samples[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(12000.0 * std::cos(2 * M_PI * hertz * f / kRate));
  }
  return samples;
}

void ClearSounds(Project* project) {
  while (Patch* patch = project->patches) DeletePatch(patch, 0);
  while (Wave* wave = project->waves) DeleteWave(wave);
}

// 200 waves of one second: a hundred tones, each twice, so every wave is
// compared with every later one and half of them are found equal.
void BM_CompareTwoHundredWaves(benchmark::State& state) {
  bench::BenchWorld world(std::size_t{64} << 20, std::size_t{1} << 20);
  for (int i = 0; i < 200; ++i) {
    const std::vector<std::int16_t> samples = Tone(200.0 + (i / 2) * 7.0, kRate);
    Wave* wave = NewWave(world.project(), ("Tone " + std::to_string(i)).c_str(),
                         static_cast<std::int32_t>(samples.size() * 2));
    std::memcpy(wave->Samples(), samples.data(), samples.size() * 2);
    wave->sampleRate = kRate;
  }
  std::size_t length = 0;
  for (auto _ : state) {
    const std::string report = EqualWavesReport(false);
    length = report.size();
    benchmark::DoNotOptimize(report.data());
  }
  state.counters["report bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_CompareTwoHundredWaves)->Unit(benchmark::kMillisecond);

// A hundred files of a tenth of a second each, made once per run.
class HundredFiles {
 public:
  HundredFiles() : folder_("velto-add-bench") {
    for (int i = 0; i < 100; ++i) {
      const std::string name = "Sound " + std::to_string(i) + ".wav";
      names_.push_back(name);
      const std::vector<std::int16_t> samples = Tone(300.0 + i, kRate / 10);
      char path[256];
      HostToProgramPath((folder_.path() / name).c_str(), path);
      velto::bench::Must(WriteAudioFile(path, kWaveType, kRate, 1, 16, samples.data(), static_cast<std::int32_t>(samples.size() * 2), -1), "WriteAudioFile");
    }
    HostToProgramPath(folder_.path().c_str(), folder_text_);
  }
  const char* Folder() const { return folder_text_; }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  bench::BenchFolder folder_;
  std::vector<std::string> names_;
  char folder_text_[256] = {};
};

HundredFiles& Files() {
  static HundredFiles files;
  return files;
}

void BM_AddHundredFiles(benchmark::State& state) {
  bench::BenchWorld world(std::size_t{64} << 20, std::size_t{1} << 20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(AddSoundFiles(Files().Folder(), Files().Names()));
    state.PauseTiming();
    ClearSounds(world.project());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddHundredFiles)->Unit(benchmark::kMillisecond);

// The same files loaded into waves alone: what adding them costs beyond.
void BM_LoadHundredFiles(benchmark::State& state) {
  bench::BenchWorld world(std::size_t{64} << 20, std::size_t{1} << 20);
  for (auto _ : state) {
    for (const std::string& name : Files().Names()) {
      char path[256];
      std::snprintf(path, sizeof path, "%s\\%s", Files().Folder(), name.c_str());
      benchmark::DoNotOptimize(LoadAudioFile(world.project(), path, "Sound", true));
    }
    state.PauseTiming();
    ClearSounds(world.project());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadHundredFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
