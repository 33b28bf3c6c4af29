// The audio engine's cost for one rendered block: sixteen looping voices
// with cubic interpolation and the filter, then the mixing desk's 24 strips
// with faders, a send from every Channels strip and every aux group, meters
// on the shown section and routing to the device outputs; 1,024 frames at
// 44,100 Hz. block_share_percent is the render's time as a share of the
// block's 23.2 ms (goal: under 2 %); ns_per_voice_second is the cost of one
// voice for one second of sound.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchEngine.h"
#include "BenchMust.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/AudioMix.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/RealTimeModule.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto {
namespace {

constexpr std::int32_t kBlockFrames = 1024;
constexpr double kSampleRate = 44100.0;

class Engine {
 public:
  Engine() : engine_(kBlockFrames) {
    InterpolationType = 2;
    SetUpDesk(*engine_.project());
    bench::StartSixteenVoices(engine_.project());
  }

 private:
  // Every Channels strip sends to an aux group, every aux group below the
  // last sends upwards; aux groups and channels route to Outputs strips,
  // which route to the device pairs; strips are panned apart.
  static void SetUpDesk(Project& project) {
    bench::RouteEveryStrip(project);
    MixerStripSettings& mixer = project.mixer;
    for (int section = 0; section < kMixerSectionCount; ++section) {
      for (int strip = 0; strip < kMixerStripCount; ++strip) {
        mixer.pads[section][strip].leftPan = 0.1f * static_cast<float>(strip);
      }
    }
    for (int strip = 0; strip + 1 < kMixerStripCount; ++strip) {
      mixer.slots[kAuxSection][strip][1] = kSlotSendEntry | static_cast<std::uint32_t>(strip + 1);
      mixer.sendVolume[kAuxSection][strip][1] = 0.3f;
    }
    MixerStripMeters().section.store(kChannelsSection);
  }

  bench::BenchEngine engine_;
};

void BM_BlockWithSixteenVoicesAndTheDesk(benchmark::State& state) {
  Engine engine;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) RenderAudioBlock(kBlockFrames);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  const double perBlock = elapsed.count() / static_cast<double>(state.iterations());
  const double blockSeconds = kBlockFrames / kSampleRate;
  state.counters["block_share_percent"] = 100.0 * perBlock / blockSeconds;
  state.counters["ns_per_voice_second"] = 1e9 * perBlock / (blockSeconds * ActiveVoiceCount());
  state.counters["voices"] = ActiveVoiceCount();
  bench::Holds(state, ActiveVoiceCount() == kVoiceCount,
               "the voices did not all sound to the end: the figures count work that was not done");
}
BENCHMARK(BM_BlockWithSixteenVoicesAndTheDesk)->Unit(benchmark::kMicrosecond);

// The desk alone: what 24 strips cost when the voices are silent.
void BM_DeskWithSilentStrips(benchmark::State& state) {
  Engine engine;
  ResetSamplerVoices();
  for (auto _ : state) RenderAudioBlock(kBlockFrames);
}
BENCHMARK(BM_DeskWithSilentStrips)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto
