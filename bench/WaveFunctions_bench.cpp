// The sample editor's wave functions on a ten-minute stereo wave at
// 44.1 kHz, its selection empty so the whole wave is processed: each level
// function (goal: under 100 ms) and Mix With of two such waves (goal: under
// 200 ms). Each run makes the result and drops it again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "BenchWorld.h"
#include "model/Wave.h"
#include "wavelabo/processing/ResultWriter.h"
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
  }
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
  bench::BenchWorld world_;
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
  for (auto _ : state) {
    if (render(wave) == nullptr) state.SkipWithError("no result");
    DeleteResult();
  }
  state.SetLabel(label);
}

void BM_Normalize(benchmark::State& state) { RunFunction(state, RenderNormalized, "goal < 100 ms"); }
void BM_Mute(benchmark::State& state) { RunFunction(state, RenderMuted, "goal < 100 ms"); }
void BM_Reverse(benchmark::State& state) { RunFunction(state, RenderReversed, "goal < 100 ms"); }
void BM_GainFade(benchmark::State& state) {
  RunFunction(state, [](const Wave* w) { return RenderGainFade(w, {0, -60, 1}); }, "goal < 100 ms");
}
void BM_MixWith(benchmark::State& state) {
  RunFunction(state, [](const Wave* w) { return RenderMix(w, {Waves().source(), 50, -3}); }, "goal < 200 ms");
}
BENCHMARK(BM_Normalize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reverse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GainFade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixWith)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
