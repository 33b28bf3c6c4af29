#pragma once
// What the engine benchmarks stand on: one object memory with one current
// project, the start-up arena for the engine's modules, and the sampler's
// sixteen looping voices.
#include <cmath>
#include <cstring>
#include <cstddef>
#include <vector>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/RawMemory.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "platform/system/VirtualMemory.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto::bench {

// Memory fresh from the system, never touched: what a program's first use
// of a large block meets (a fault per page on its first touch).
class FreshPages {
 public:
  explicit FreshPages(std::size_t bytes)
      : bytes_(bytes), start_(static_cast<std::byte*>(platform::MapAnonymous(bytes))) {}
  ~FreshPages() { static_cast<void>(platform::UnmapAnonymous(start_, bytes_)); }
  FreshPages(const FreshPages&) = delete;
  FreshPages& operator=(const FreshPages&) = delete;

  std::byte* data() const { return start_; }
  std::size_t size() const { return start_ != nullptr ? bytes_ : 0; }

 private:
  std::size_t bytes_;
  std::byte* start_;
};

// The heap's memory: touched before (as in a program that has run a while)
// or fresh from the system.
enum class HeapMemory { Touched, Fresh };

class BenchWorld {
 public:
  BenchWorld(std::size_t heapBytes, std::size_t arenaBytes, HeapMemory memory = HeapMemory::Touched)
      : touched_(memory == HeapMemory::Touched ? heapBytes : 0), fresh_(memory == HeapMemory::Fresh ? heapBytes : 0) {
    std::byte* const area = memory == HeapMemory::Touched ? touched_.data() : fresh_.data();
    const std::size_t areaBytes = memory == HeapMemory::Touched ? touched_.size() : fresh_.size();
    TheObjectMemory().Init(area, area + areaBytes, kBlockAlignment, false);
    RegisterObjectTypes();
    ResetModelSeams();
    project_ = NewProjectObject();
    SetCurrentProjectPointer(project_);
    TheRawMemory().Allocate(arenaBytes);
  }
  ~BenchWorld() {
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    ResetModelSeams();
    TheObjectMemory().Reset();
    TheRawMemory().Release();
  }
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  Project* project() const { return project_; }

 private:
  std::vector<std::byte> touched_;
  FreshPages fresh_;
  Project* project_ = nullptr;
};

// A second of a rich tone looping from its tenth of a second on; sixteen
// voices on eight patches (one per strip) at different keys, filtered, with
// cubic interpolation.
// One second of a two-partial tone at 44,100 Hz, looping from its tenth.
inline constexpr std::int32_t kSixteenVoicesLoopStart = 44100 / 10;
inline std::vector<std::int16_t> SixteenVoicesWave() {
  constexpr std::int32_t kWaveFrames = 44100;
  constexpr double kSampleRate = 44100.0;
  std::vector<std::int16_t> data(kWaveFrames);
  for (std::int32_t f = 0; f < kWaveFrames; ++f) {
    const double t = f / kSampleRate;
    data[static_cast<std::size_t>(f)] =
        static_cast<std::int16_t>(9000.0 * std::sin(2 * M_PI * 220.0 * t) + 4000.0 * std::sin(2 * M_PI * 661.0 * t));
  }
  return data;
}

inline void StartSixteenVoices(Project* project) {
  const std::vector<std::int16_t> samples = SixteenVoicesWave();
  Wave* wave = NewWave(project, "Tone", static_cast<std::int32_t>(samples.size()) * 2);
  std::memcpy(wave->Samples(), samples.data(), samples.size() * sizeof(std::int16_t));
  wave->locators[0].frame = kSixteenVoicesLoopStart;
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

}  // namespace velto::bench
