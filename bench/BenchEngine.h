#pragma once
// The audio engine's modules started as the program starts them (sampler,
// engine, real-time module; cold, then hot) on a bench world with room for
// blocks of `blockFrames`, and ended in reverse at the end.
#include <cstdint>

#include "BenchWorld.h"
#include "realtime/AudioEngine.h"
#include "realtime/RealTimeModule.h"
#include "realtime/Sampler.h"
#include "realtime/SamplerTables.h"

namespace velto::bench {

class BenchEngine {
 public:
  explicit BenchEngine(std::int32_t blockFrames)
      : world_(16u << 20, RealTimeAreaBytes(blockFrames) + SamplerAreaBytes() +
                              AudioEngineAreaBytes(kMaxEngineBlockFrames) + (1u << 20)) {
    for (const FourCC phase : {MakeCode("COLD"), MakeCode("HOT!")}) {
      InitAdioModule(phase);
      InitAengModule(phase);
      InitRealTimeModule(phase);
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
