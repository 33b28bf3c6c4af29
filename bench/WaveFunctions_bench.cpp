// The sample editor's wave functions on a ten-minute stereo wave at
// 44.1 kHz, its selection empty so the whole wave is processed: each level
// function (goal: under 100 ms), the fade also where it takes values past
// full scale (folded back or limited), and Mix With of two such waves (goal:
// under 200 ms). Each run makes the result and drops it again. The time stretch
// of one minute of stereo music-like signal by 1.5 (goal: under 0.5 s) is
// reported beside sox's tempo effect on the same signal in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>

#include "BenchWorld.h"
#include "model/objects/Wave.h"
#include "wavelabo/processing/WaveResult.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {
namespace {

constexpr std::int32_t kFrames = 10 * 60 * 44100;
constexpr std::size_t kWaveBytes = static_cast<std::size_t>(kFrames) * 4;

// Two long noise waves in a heap with room for a result beside them.
class LongWaves {
 public:
  LongWaves() : world_(4 * (kWaveBytes + (1u << 20)), 1u << 20) {
    edited_ = Noise("Edited", 12345);
    source_ = Noise("Source", 777);
    minute_ = Tones("Minute", 60 * 44100);
  }
  Wave* minute() const { return minute_; }
  Wave* edited() const { return edited_; }
  Wave* source() const { return source_; }

 private:
  Wave* Noise(const char* name, std::uint32_t seed) {
    Wave* wave = NewWave(world_.project(), name, static_cast<std::int32_t>(kWaveBytes));
    wave->channels = 2;
    auto* s = reinterpret_cast<std::int16_t*>(wave->Samples());
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(kFrames) * 2; ++i) {
      seed = seed * 1664525u + 1013904223u;
      s[i] = static_cast<std::int16_t>(static_cast<std::int16_t>(seed >> 16) / 2);  // half scale: Normalize has work to do
    }
    return wave;
  }
  // Three tones at 44.1 kHz: music-like zero crossings for the stretch.
  Wave* Tones(const char* name, std::int32_t frames) {
    Wave* wave = NewWave(world_.project(), name, frames * 4);
    wave->channels = 2;
    wave->sampleRate = 44100;
    auto* s = reinterpret_cast<std::int16_t*>(wave->Samples());
    for (std::int32_t f = 0; f < frames; ++f) {
      const double t = f / 44100.0;
      const double v = 0.3 * std::sin(2 * std::numbers::pi * 220.0 * t) + 0.2 * std::sin(2 * std::numbers::pi * 331.0 * t) +
                       0.1 * std::sin(2 * std::numbers::pi * 552.0 * t);
      s[2 * f] = s[2 * f + 1] = static_cast<std::int16_t>(v * 32767.0);
    }
    return wave;
  }
  bench::BenchWorld world_;
  Wave* minute_ = nullptr;
  Wave* edited_ = nullptr;
  Wave* source_ = nullptr;
};

LongWaves& Waves() {
  static LongWaves waves;
  return waves;
}

template <class Render>
void RunFunction(benchmark::State& state, Render render, const char* label) {
  Wave* wave = Waves().edited();
  UnwatchedProgress progress;
  for (auto _ : state) {
    WaveResult result;
    if (render(wave, result, progress) != WaveOutcome::kDone) state.SkipWithError("no result");
  }
  state.SetLabel(label);
}

void BM_Normalize(benchmark::State& state) { RunFunction(state, RenderNormalized, "goal < 100 ms"); }
void BM_Mute(benchmark::State& state) { RunFunction(state, RenderMuted, "goal < 100 ms"); }
void BM_Reverse(benchmark::State& state) { RunFunction(state, RenderReversed, "goal < 100 ms"); }
void BM_GainFade(benchmark::State& state) {
  RunFunction(
      state, [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderGainFade(w, {0, -60, 1}, r, p); },
      "goal < 100 ms");
}
// Louder than full scale in places: each value folded back or limited.
void BM_GainFolded(benchmark::State& state) {
  RunFunction(
      state, [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderGainFade(w, {0, 12, 1}, r, p); },
      "goal < 100 ms");
}
void BM_GainLimited(benchmark::State& state) {
  RunFunction(
      state, [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderGainFade(w, {0, 12, 0}, r, p); },
      "goal < 100 ms");
}
// The loop's last ten seconds faded into the ten before its start.
void BM_CrossFade(benchmark::State& state) {
  RunFunction(state, [](const Wave* w, WaveResult& r, WaveProgress& p) {
                return RenderCrossFade(w, kFrames / 4, kFrames - 44100, 10 * 44100, r, p);
              },
              "goal < 100 ms");
}
// A second in the middle of the long wave: the rest is copied around it.
void BM_ReverseSecond(benchmark::State& state) {
  Wave* wave = Waves().edited();
  wave->selectionStart = kFrames / 2;
  wave->selectionEnd = kFrames / 2 + 44100;
  RunFunction(state, RenderReversed, "goal < 100 ms");
  wave->selectionStart = wave->selectionEnd = 0;
}
void BM_MixWith(benchmark::State& state) {
  RunFunction(
      state,
      [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderMix(w, {Waves().source(), 50, -3}, r, p); },
      "goal < 200 ms");
}
// Milliseconds sox takes to make the raw minute 1.5 times as long; -1
// without sox.
double SoxTempoMs(const std::filesystem::path& raw) {
  const std::filesystem::path out = raw.parent_path() / "velto-bench-minute-sox.raw";
  const std::string command = "sox -t raw -r 44100 -e signed -b 16 -c 2 '" + raw.string() + "' -t raw '" +
                              out.string() + "' tempo 0.6667 2> /dev/null";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const auto end = std::chrono::steady_clock::now();
  std::filesystem::remove(out);
  return status == 0 ? std::chrono::duration<double, std::milli>(end - start).count() : -1.0;
}

// The minute's samples as a raw file for sox.
std::filesystem::path RawMinute() {
  const Wave* wave = Waves().minute();
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "velto-bench-minute.raw";
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(wave->Samples(), 1, static_cast<std::size_t>(wave->dataSize), out);
    std::fclose(out);
  }
  return path;
}

void BM_TimeStretch(benchmark::State& state) {
  const Wave* minute = Waves().minute();  // made before the timing starts
  UnwatchedProgress progress;
  for (auto _ : state) {
    WaveResult result;
    if (RenderTimeStretch(minute, {15000, 25, 25}, result, progress) != WaveOutcome::kDone) {
      state.SkipWithError("no result");
    }
  }
  const std::filesystem::path raw = RawMinute();
  const double sox = SoxTempoMs(raw);
  std::filesystem::remove(raw);
  state.counters["sox_ms"] = sox;
  state.SetLabel("goal < 500 ms; sox tempo beside it");
}

BENCHMARK(BM_Normalize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reverse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GainFade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GainFolded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GainLimited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossFade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReverseSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixWith)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeStretch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
