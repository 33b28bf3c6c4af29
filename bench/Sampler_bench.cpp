// The sampler's cost for one rendered block: sixteen looping mono voices at
// different pitches with cubic interpolation and the filter, 1,024 frames at
// 44,100 Hz into the eight channel strips. The counter block_share_percent
// is the render's time as a share of the block's 23.2 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kernel/ObjectMemory.h"
#include "kernel/RawMemory.h"
#include "model/ModelSeams.h"
#include "model/ObjectTypes.h"
#include "model/Patch.h"
#include "model/Project.h"
#include "model/Wave.h"
#include "realtime/RealTimeModule.h"
#include "realtime/Sampler.h"
#include "realtime/SamplerTables.h"

namespace velto {
namespace {

constexpr std::int32_t kBlockFrames = 1024;
constexpr double kSampleRate = 44100.0;
constexpr std::int32_t kWaveFrames = 44100;

// One object memory, one project with a looping wave, the sampler started.
class Sampler {
 public:
  Sampler() : area_(16u << 20), samples_(2 * kChannelStripCount * kMaxEngineBlockFrames) {
    TheObjectMemory().Init(area_.data(), area_.data() + area_.size(), kBlockAlignment, false);
    RegisterObjectTypes();
    ResetModelSeams();
    Project* project = NewProjectObject();
    SetCurrentProjectPointer(project);
    TheRawMemory().Allocate(RealTimeAreaBytes(kBlockFrames) + SamplerAreaBytes() + (1u << 20));
    InitRealTimeModule(MakeCode("COLD"));
    InitAdioModule(MakeCode("COLD"));
    InitRealTimeModule(MakeCode("HOT!"));
    InitAdioModule(MakeCode("HOT!"));
    InterpolationType = 2;
    BuildBuffers();
    StartVoices(project);
  }
  ~Sampler() {
    ResetSamplerVoices();
    ExitAdioModule();
    ResetSamplerSettings();
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    ResetModelSeams();
    TheObjectMemory().Reset();
    TheRawMemory().Release();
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

  // A second of a rich tone looping from its tenth of a second on; sixteen
  // voices on eight patches (one per strip) at different keys, filtered.
  static void StartVoices(Project* project) {
    Wave* wave = NewWave(project, "Tone", kWaveFrames * 2);
    auto* data = reinterpret_cast<std::int16_t*>(wave->Samples());
    for (std::int32_t f = 0; f < kWaveFrames; ++f) {
      const double t = f / kSampleRate;
      data[f] = static_cast<std::int16_t>(9000.0 * std::sin(2 * M_PI * 220.0 * t) + 4000.0 * std::sin(2 * M_PI * 661.0 * t));
    }
    wave->locators[0].frame = kWaveFrames / 10;
    for (int voice = 0; voice < kVoiceCount; ++voice) {
      Patch* patch = voice < kChannelStripCount ? NewPatch(project, true) : project->slots.patches[voice - kChannelStripCount];
      patch->wave = wave;
      patch->loopStart = 0;
      patch->filter = 70;
      patch->interpolation = 2;
      patch->output = static_cast<std::uint8_t>(voice % kChannelStripCount);
      patch->pan = static_cast<std::int8_t>(voice * 8 - 64);
      StartVoice(EventSource::Audio, patch, SemitoneRatioOf(52 + voice), 0.8f, kPlayRegion);
    }
  }

  std::vector<std::byte> area_;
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

}  // namespace
}  // namespace velto
