// The sampler's cost for one rendered block: sixteen looping mono voices at
// different pitches with cubic interpolation and the filter, 1,024 frames at
// 44,100 Hz into the eight channel strips. The counter block_share_percent
// is the render's time as a share of the block's 23.2 ms. The same block
// from FluidSynth, playing the same wave at the same pitches, is the peer.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "BenchWorld.h"
#include "FluidSynthPeer.h"
#include "PairTiming.h"
#include "realtime/RealTimeModule.h"
#include "realtime/Sampler.h"
#include "realtime/SamplerTables.h"

namespace velto {
namespace {

constexpr std::int32_t kBlockFrames = 1024;
constexpr double kSampleRate = 44100.0;

// One object memory, one project with a looping wave, the sampler started.
class Sampler {
 public:
  Sampler()
      : world_(16u << 20, RealTimeAreaBytes(kBlockFrames) + SamplerAreaBytes() + (1u << 20)),
        samples_(2 * kChannelStripCount * kMaxEngineBlockFrames) {
    InitRealTimeModule(MakeCode("COLD"));
    InitAdioModule(MakeCode("COLD"));
    InitRealTimeModule(MakeCode("HOT!"));
    InitAdioModule(MakeCode("HOT!"));
    InterpolationType = 2;
    BuildBuffers();
    bench::StartSixteenVoices(world_.project());
  }
  ~Sampler() {
    ResetSamplerVoices();
    ExitAdioModule();
    ResetSamplerSettings();
  }

  void Render() {
    for (AudioBuffer& buffer : buffers_) {
      buffer.state = kBufferSilent;
      buffer.frames = kBlockFrames;
    }
    PlayVoiceEvents(kBlockFrames, strips_);
  }

 private:
  void BuildBuffers() {
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
      buffers_[i].capacity = kMaxEngineBlockFrames;
      buffers_[i].data = samples_.data() + i * kMaxEngineBlockFrames;
    }
    for (std::size_t strip = 0; strip < strips_.size(); ++strip) {
      strips_[strip] = {&buffers_[2 * strip], &buffers_[2 * strip + 1]};
    }
  }

  bench::BenchWorld world_;
  std::vector<float> samples_;
  std::array<AudioBuffer, 2 * kChannelStripCount> buffers_{};
  ChannelStrips strips_{};
};

void BM_SixteenCubicFilteredVoices(benchmark::State& state) {
  Sampler sampler;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) sampler.Render();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  const double blockSeconds = kBlockFrames / kSampleRate;
  state.counters["block_share_percent"] =
      100.0 * elapsed.count() / static_cast<double>(state.iterations()) / blockSeconds;
  state.counters["voices"] = ActiveVoiceCount();
}
BENCHMARK(BM_SixteenCubicFilteredVoices)->Unit(benchmark::kMicrosecond);

void BM_SixteenVoicesVsFluidSynth(benchmark::State& state) {
  Sampler sampler;
  bench::FluidSynthPeer peer(bench::SixteenVoicesWave(), bench::kSixteenVoicesLoopStart, kSampleRate, 9000, kBlockFrames);
  if (!peer.Loaded()) {
    state.SkipWithError("FluidSynth did not load the sound font");
    return;
  }
  for (int voice = 0; voice < kVoiceCount; ++voice) peer.NoteOn(52 + voice);
  bench::TimePair(state, [&] { sampler.Render(); }, [&] { peer.Render(); });
  state.counters["voices"] = ActiveVoiceCount();
  state.counters["peer_voices"] = peer.Voices();
}
BENCHMARK(BM_SixteenVoicesVsFluidSynth)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto
