// MixDown's offline render: three minutes of sixteen sampler voices (cubic
// interpolation, filter) through the mixing desk with four built-in effects
// (reverb, equaliser, filter, distortion), rendered block by block with the
// device locked and summed into 16-bit stereo as the file takes it.
// realtime_factor is the song's length over the processor time the render
// took (goal: at least 50 on one core); last_block_peak shows the render
// still sounds at its end (a silent one ends with an error instead).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "BenchEngine.h"
#include "BenchMust.h"
#include "PairTiming.h"
#include "model/objects/SoundObjectSeams.h"
#include "plugins/base/EffectInstance.h"
#include "plugins/PlugInOffers.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/backends/OfflineRender.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto {
namespace {

constexpr std::int32_t kRate = 44100;
constexpr std::int32_t kBlock = 1024;
constexpr std::int64_t kSongFrames = std::int64_t{180} * kRate;
constexpr std::array<FourCC, 4> kEffects = {MakeCode("Rvb1"), MakeCode("MfEq"), MakeCode("Lpf2"), MakeCode("DstB")};

void BM_MixDownOfThreeMinutesWithSixteenVoicesAndFourEffects(benchmark::State& state) {
  bench::BenchEngine engine(kBlock);
  SetEngineRate(kRate);
  EffectsForSoundObjects(TheSoundObjectSeams());
  EffectsForAudioPlugIns(TheAudioPlugInSeams());
  InterpolationType = 2;
  Project& project = *engine.project();
  bench::RouteEveryStrip(project);
  for (std::size_t i = 0; i < kEffects.size(); ++i) {
    const std::int32_t slot = InsertPlugIn(&project, kEffects[i]);
    if (slot < 0) {
      state.SkipWithError("the effects could not be made");
      return;
    }
    StoreShared(AsEffect(*project.slots.plugIns[slot]).common.tailMs, std::int32_t{-1});
    project.mixer.slots[kChannelsSection][i][1] = kSlotPlugInEntry | static_cast<std::uint32_t>(slot);
  }
  std::vector<std::uint8_t> file(static_cast<std::size_t>(kBlock) * 4);
  double cpu = 0.0;
  for (auto _ : state) {
    // The render starts from a quiet engine: voices started before it would
    // be stopped, and three minutes of silence timed.
    const OfflineRenderScope scope;
    bench::StartSixteenVoices(&project);
    const double started = 1e9 * bench::ThreadCpuSeconds();
    for (std::int64_t done = 0; done < kSongFrames; done += kBlock) {
      const OfflineBlock block = RenderOfflineBlock(kBlock, kEndless);
      WriteOfflineStereo16(block.frames, file.data(), 'L');
      benchmark::DoNotOptimize(file.data());
    }
    cpu += 1e9 * bench::ThreadCpuSeconds() - started;
  }
  state.counters["realtime_factor"] = 180.0 * static_cast<double>(state.iterations()) / (cpu * 1e-9);
  // The last block's loudest sample: a render of silence would be no measure.
  std::int32_t peak = 0;
  for (std::size_t i = 0; i + 1 < file.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(file[i] | file[i + 1] << 8);
    peak = std::max(peak, std::abs(static_cast<std::int32_t>(sample)));
  }
  state.counters["last_block_peak"] = peak;
  for (int slot = 0; slot < kPlugInSlotCount; ++slot) RemovePlugIn(&project, slot);
  SetEngineRate(44100);
  bench::Holds(state, peak > 0, "the render's last block is silent: its speed measures no mixing");
}
BENCHMARK(BM_MixDownOfThreeMinutesWithSixteenVoicesAndFourEffects)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velto
