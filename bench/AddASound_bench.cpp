// Adding sounds and comparing waves at the sizes users reach: "Compare
// Waves" over 200 one-second waves (goal: under 1 s), and a hundred WAVE
// files added at once (goal: under 2 s more than loading the same files
// into waves alone, measured beside it). Then the Wave Manager's list of 100
// and of 10,000 waves, shown near its start and near its end: a redraw and
// a scroll step by a row cost what the rows show, so the long list's time
// stays within 1.2x of the short's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchMust.h"
#include "BenchSkin.h"
#include "SizeRatio.h"
#include "BenchFolder.h"
#include "BenchWorld.h"
#include "files/audio/AudioFiles.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "kernel/files/PathHost.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Wave.h"
#include "sound/addasound/AddASound.h"
#include "support/SoundFileFixture.h"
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
      velto::bench::Must(velto::test::WriteSoundFixture(path, kWaveType, kRate, 1, samples.data(),
                                                        static_cast<std::int32_t>(samples.size() * 2)),
                         "WriteSoundFixture");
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
      const std::string path = std::string(Files().Folder()) + "\\" + name;
      benchmark::DoNotOptimize(LoadAudioFile(world.project(), path.c_str(), "Sound", true));
    }
    state.PauseTiming();
    ClearSounds(world.project());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadHundredFiles)->Unit(benchmark::kMillisecond);

// ---- the Wave Manager's list at two lengths

// `count` short waves, named in order, the window's measures for a full-HD
// screen and the rows near the list's start or its end.
class WaveManagerScene {
 public:
  WaveManagerScene(std::int64_t count, std::int64_t place)
      : world_(std::size_t{64} << 20, std::size_t{1} << 20), canvas_(Canvas::Create(PixelType::Rgb32, 1080, 1920)) {
    for (std::int64_t i = 0; i < count; ++i) {
      std::string name = std::to_string(1000000 + i);  // names sort as made
      name[0] = 'W';
      Wave* wave = NewWave(world_.project(), name.c_str(), 64);
      wave->sampleRate = kRate;
    }
    window_.layout = MeasureWaveManager(1080, 1920, 0);
    const std::int32_t rows = window_.layout.visibleRows;
    window_.firstRow = place == 0 ? 2 : static_cast<std::int32_t>(count) - rows - 2;
    Draw();
  }
  void Draw() {
    PushCanvas(canvas_.get());
    ResetPen(canvas_->pen);
    DrawWaveManager(window_);
    PopCanvas();
    benchmark::ClobberMemory();
  }
  WaveManagerWindow& window() { return window_; }

 private:
  bench::BenchWorld world_;
  std::unique_ptr<Canvas> canvas_;
  WaveManagerWindow window_;
};

void HundredAndTenThousandWaves(benchmark::internal::Benchmark* b) {
  for (const std::int64_t place : {0, 1}) {
    for (const std::int64_t count : {100, 10000}) b->Args({count, place});
  }
}

void BM_WaveManagerRedraw(benchmark::State& state) {
  if (!bench::LoadDefaultSkin()) return state.SkipWithError("the default skin does not load");
  WaveManagerScene scene(state.range(0), state.range(1));
  bench::SizeTimer timer(state, std::string("Wave Manager redraw") + bench::PlaceName(state.range(1)));
  for (auto _ : state) scene.Draw();
  timer.Stop();
}
BENCHMARK(BM_WaveManagerRedraw)->Apply(HundredAndTenThousandWaves)->Unit(benchmark::kMillisecond);

// A row down and back up, each with its redraw.
void BM_WaveManagerScrollStep(benchmark::State& state) {
  if (!bench::LoadDefaultSkin()) return state.SkipWithError("the default skin does not load");
  WaveManagerScene scene(state.range(0), state.range(1));
  std::int32_t step = 1;
  bench::SizeTimer timer(state, std::string("Wave Manager scroll step") + bench::PlaceName(state.range(1)));
  for (auto _ : state) {
    scene.window().firstRow += step;
    scene.Draw();
    step = -step;
  }
  timer.Stop();
}
BENCHMARK(BM_WaveManagerScrollStep)->Apply(HundredAndTenThousandWaves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
