// The VST host's cost: a block through an insert's adaptor against the same
// plug-in's processReplacing called directly (goal: under 2 % more at 256
// frames), and probing a folder of 20 plug-ins in child processes (goal:
// under 3 s). Uses the plug-ins of dpf-plugins-vst and zam-plugins.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "PairTiming.h"
#include "StereoBlock.h"
#include "model/objects/SoundObjectSeams.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/PlugInOffers.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstHost.h"
#include "realtime/mix/AudioEngine.h"

namespace velto::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kFrames = 256;
const fs::path kSystemFolder = "/usr/lib/vst";
const char* const kMeasured = "ZamComp-vst.so";

struct PlugInWorld {
  explicit PlugInWorld(const std::vector<std::string>& names) : world(64u << 20, 64u << 20), folder("velto-vst") {
    ::setenv("VST_PATH", folder.path().c_str(), 1);
    EffectsForSoundObjects(TheSoundObjectSeams());
    ClearPlugInDatabase();
    for (const std::string& name : names) {
      if (fs::exists(kSystemFolder / name)) fs::copy_file(kSystemFolder / name, folder.path() / name);
    }
  }
  ~PlugInWorld() {
    for (int slot = 0; slot < kPlugInSlotCount; ++slot) RemovePlugIn(world.project(), slot);
    ClearPlugInDatabase();
  }
  BenchWorld world;
  BenchFolder folder;
};

// `clearFirst`: the database entry's switch that clears the outputs before
// each processReplacing (on as a probe leaves it).
AudioPlugIn* MakeInstance(PlugInWorld& world, benchmark::State& state, bool clearFirst) {
  if (AddPlugInEntry((world.folder.path() / kMeasured).c_str()) == nullptr) {
    state.SkipWithError("zam-plugins is not installed");
    return nullptr;
  }
  const std::int32_t index = FindPlugInByName("ZamComp-vst");
  GetPlugInEntry(index)->clearBeforeProcessReplacing = clearFirst ? 255 : 0;
  const std::int32_t slot = InsertPlugIn(world.world.project(), kVstEffectType);
  AudioPlugIn* instance = world.world.project()->slots.plugIns[slot];
  if (CreateVstPlugIn(index, *instance) == 0) {
    state.SkipWithError("the plug-in could not be made");
    return nullptr;
  }
  StoreShared(AsEffect(*instance).common.tailMs, -1);  // always processed
  return instance;
}

// The two side by side, alternating, in processor time: ratio is the host's
// block over the direct one (goal: under 1.02), with the outputs cleared
// first (argument 1, as probed) and without (0). A turn is 64 blocks, about
// 0.2 ms: on a shared machine one turn in a few meets a switch to another
// program and its cold caches, so the ratio is the median of the rounds'
// own ratios (mean_ratio, over the sums, stands beside it).
void BM_HostAgainstDirect(benchmark::State& state) {
  PlugInWorld world({kMeasured});
  AudioPlugIn* instance = MakeInstance(world, state, state.range(0) != 0);
  if (instance == nullptr) return;
  vst::AEffect* effect = VstEffectOf(*instance);
  StereoBlock block(std::vector<float>(kFrames, 0.25f), std::vector<float>(kFrames, -0.25f));
  float* inputs[2] = {block.left.data(), block.right.data()};
  float* outputs[2] = {block.outLeft.data(), block.outRight.data()};
  constexpr int kBlocksPerTurn = 64;
  // Both drive the same instance, the input a constant level: once its
  // envelope has settled, a block through the host and one called directly
  // come out alike (within 1e-5, the settling left).
  std::vector<float> hostLeft;
  const auto differs = [&]() -> std::string {
    // Silence on both sides would agree and time nothing worth timing.
    if (std::all_of(hostLeft.begin(), hostLeft.end(), [](float v) { return v == 0.0f; })) return "the host's block is silent";
    std::vector<float> direct(block.outLeft);
    direct.insert(direct.end(), block.outRight.begin(), block.outRight.end());
    return DifferenceBeyond(hostLeft.data(), direct.data(), direct.size(), 1e-5);
  };
  const auto throughHost = [&] {
    for (int i = 0; i < kBlocksPerTurn; ++i) {
      ProcessEffect(*instance, block.In(), block.Out(), kFrames);
    }
    if (hostLeft.empty()) {
      hostLeft = block.outLeft;
      hostLeft.insert(hostLeft.end(), block.outRight.begin(), block.outRight.end());
    }
    benchmark::DoNotOptimize(block.outLeft.data());
  };
  const auto direct = [&] {
    for (int i = 0; i < kBlocksPerTurn; ++i) effect->processReplacing(effect, inputs, outputs, kFrames);
    benchmark::DoNotOptimize(block.outLeft.data());
  };
  if (!WarmedAndAgreeing(state, throughHost, direct, differs)) return;
  TimePairByRounds(state, throughHost, direct);
}
BENCHMARK(BM_HostAgainstDirect)->Arg(1)->Arg(0);

void BM_ProbeTwentyPlugIns(benchmark::State& state) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSystemFolder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("-vst.so") && names.size() < 20) names.push_back(name);
  }
  PlugInWorld world(names);
  if (names.size() < 20) {
    state.SkipWithError("fewer than 20 plug-ins in /usr/lib/vst");
    return;
  }
  const auto childSeconds = [] {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  };
  const double before = childSeconds();
  for (auto _ : state) {
    ClearPlugInDatabase();
    std::int32_t added = 0;
    for (const std::string& name : names) added += AddPlugInEntry((world.folder.path() / name).c_str()) != nullptr;
    state.counters["added"] = added;
  }
  // What the probes' child processes spent (the wall time also waits for
  // the machine when it is shared).
  state.counters["probes_cpu_s"] = childSeconds() - before;
}
BENCHMARK(BM_ProbeTwentyPlugIns)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velto::bench
