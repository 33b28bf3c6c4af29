// The sampler's cost for one rendered block: sixteen looping mono voices at
// different pitches with cubic interpolation and the filter, 1,024 frames at
// 44,100 Hz into the eight channel strips. The counter block_share_percent
// is the render's time as a share of the block's 23.2 ms. The same block
// from FluidSynth, playing the same wave at the same pitches, is the peer;
// before the timing the first blocks of both are compared, and the pairing
// fails when ours is silent or plainly a different sound.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "BenchMust.h"
#include "BenchWorld.h"
#include "FluidSynthPeer.h"
#include "PairTiming.h"
#include "realtime/RealTimeModule.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto {
namespace {

constexpr std::int32_t kBlockFrames = 1024;
constexpr double kSampleRate = 44100.0;
// The two differ in pan law, filter shape and level; the same notes of the
// same wave still correlate well above this, and anything else far below.
constexpr double kLeastCorrelation = 0.5;

// One object memory, one project with a looping wave, the sampler started.
class Sampler {
 public:
  Sampler()
      : world_(16u << 20, RealTimeAreaBytes(kBlockFrames) + SamplerAreaBytes() + (1u << 20)),
        samples_(2 * kChannelStripCount * kMaxEngineBlockFrames) {
    velto::bench::Must(InitRealTimeModule(MakeCode("COLD")), "InitRealTimeModule");
    velto::bench::Must(InitAdioModule(MakeCode("COLD")), "InitAdioModule");
    velto::bench::Must(InitRealTimeModule(MakeCode("HOT!")), "InitRealTimeModule");
    velto::bench::Must(InitAdioModule(MakeCode("HOT!")), "InitAdioModule");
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

  // The last block's strips summed, left plus right.
  void AddMonoMix(std::vector<float>& mix) const {
    const std::size_t at = mix.size();
    mix.resize(at + kBlockFrames, 0.0f);
    for (const AudioBuffer& buffer : buffers_) {
      if (buffer.state == kBufferSilent) continue;
      for (std::int32_t f = 0; f < kBlockFrames; ++f) mix[at + static_cast<std::size_t>(f)] += buffer.data[f];
    }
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

// How alike two renderings of the same notes are: the correlation of the
// two signals at the best lag of a few frames, and the ratio of their
// levels (the two scale a voice differently, so only gross faults show).
struct Likeness {
  double correlation = 0;
  double levelRatio = 0;
  int lag = 0;
};

double Rms(const std::vector<float>& signal) {
  double sum = 0;
  for (const float v : signal) sum += static_cast<double>(v) * v;
  return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

Likeness Compare(const std::vector<float>& ours, const std::vector<float>& peer) {
  constexpr int kMaxLag = 64;
  Likeness likeness;
  const double oursRms = Rms(ours), peerRms = Rms(peer);
  if (oursRms == 0.0 || peerRms == 0.0) return likeness;
  likeness.levelRatio = oursRms / peerRms;
  likeness.correlation = -2;
  const std::size_t n = std::min(ours.size(), peer.size()) - kMaxLag;
  for (int lag = -kMaxLag; lag <= kMaxLag; ++lag) {
    double sum = 0;
    for (std::size_t i = kMaxLag; i < n; ++i) sum += static_cast<double>(ours[i]) * peer[i + static_cast<std::size_t>(lag)];
    const double correlation = sum / static_cast<double>(n - kMaxLag) / (oursRms * peerRms);
    if (correlation > likeness.correlation) likeness = {correlation, likeness.levelRatio, lag};
  }
  return likeness;
}

// Renders the first blocks of both and compares them; false (with the
// benchmark marked failed) when ours is silent or plainly not the same sound.
bool OutputsAgree(benchmark::State& state, Sampler& sampler, bench::FluidSynthPeer& peer) {
  constexpr int kBlocks = 16;
  std::vector<float> ours, theirs;
  for (int block = 0; block < kBlocks; ++block) {
    sampler.Render();
    sampler.AddMonoMix(ours);
    peer.Render();
    peer.AddMonoMix(theirs);
  }
  const Likeness likeness = Compare(ours, theirs);
  state.counters["correlation"] = likeness.correlation;
  state.counters["level_ratio"] = likeness.levelRatio;
  state.counters["lag_frames"] = likeness.lag;
  if (Rms(ours) < 1e-4) {
    state.SkipWithError("OUR SAMPLER IS SILENT");
    return false;
  }
  if (likeness.correlation < kLeastCorrelation) {
    state.SkipWithError("OUR OUTPUT IS NOT THE PEER'S SOUND (correlation below the least accepted)");
    return false;
  }
  return true;
}

void BM_SixteenVoicesVsFluidSynth(benchmark::State& state) {
  Sampler sampler;
  bench::FluidSynthPeer peer(bench::SixteenVoicesWave(), bench::kSixteenVoicesLoopStart, kSampleRate, 9000, kBlockFrames);
  if (!peer.Loaded()) {
    state.SkipWithError("FluidSynth did not load the sound font");
    return;
  }
  for (int voice = 0; voice < kVoiceCount; ++voice) peer.NoteOn(52 + voice);
  if (!OutputsAgree(state, sampler, peer)) return;
  bench::TimePair(state, [&] { sampler.Render(); }, [&] { peer.Render(); });
  state.counters["voices"] = ActiveVoiceCount();
  state.counters["peer_voices"] = peer.Voices();
}
BENCHMARK(BM_SixteenVoicesVsFluidSynth)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto
