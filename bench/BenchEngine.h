#pragma once
// The audio engine's modules started as the program starts them (sampler,
// engine, real-time module; cold, then hot) on a bench world with room for
// blocks of `blockFrames`, and ended in reverse at the end.
#include <cstdint>

#include "BenchMust.h"
#include "BenchWorld.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/RealTimeModule.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto::bench {

// Every strip at a fader of 2, panned a little, routed to the Outputs strip
// or device pair of its number; every Channels strip sends to the aux strip
// of its number at half volume, so all 24 strips carry sound.
inline void RouteEveryStrip(Project& project) {
  MixerStripSettings& mixer = project.mixer;
  for (int section = 0; section < kMixerSectionCount; ++section) {
    for (int strip = 0; strip < kMixerStripCount; ++strip) {
      mixer.pads[section][strip].mainPan = 0.4f;
      mixer.faderPosition[section][strip] = 2;
      mixer.output[section][strip] = static_cast<std::int8_t>(strip);
    }
  }
  for (int strip = 0; strip < kMixerStripCount; ++strip) {
    mixer.slots[kChannelsSection][strip][0] = kSlotSendEntry | static_cast<std::uint32_t>(strip);
    mixer.sendVolume[kChannelsSection][strip][0] = 0.5f;
  }
}

class BenchEngine {
 public:
  explicit BenchEngine(std::int32_t blockFrames)
      : world_(16u << 20, RealTimeAreaBytes(blockFrames) + SamplerAreaBytes() +
                              AudioEngineAreaBytes(kMaxEngineBlockFrames) + (1u << 20)) {
    for (const FourCC phase : {MakeCode("COLD"), MakeCode("HOT!")}) {
      velto::bench::Must(InitAdioModule(phase), "InitAdioModule");
      velto::bench::Must(InitAengModule(phase), "InitAengModule");
      velto::bench::Must(InitRealTimeModule(phase), "InitRealTimeModule");
    }
  }
  ~BenchEngine() {
    ResetSamplerVoices();
    ExitAengModule();
    ExitAdioModule();
    ResetSamplerSettings();
  }
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  Project* project() const { return world_.project(); }

 private:
  BenchWorld world_;
};

}  // namespace velto::bench
