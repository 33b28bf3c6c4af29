// Loading the default skin's graphics, which lies on the path to the first
// window: once as the program does at start-up (the first load in the
// process) and again and again with the files in the system's cache.
// Goal: under 30 ms warm.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "BenchMust.h"
#include "gui/regions/Region.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Errors.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"

namespace velto {
namespace {

void UseDefaultSkin() {
  static const bool ready = [] {
    // The build's program folder holds the default skin.
    ::setenv("VELTO_HOME", VELTO_APP_DIR, 1);
    std::strcpy(GrafXFolder, "Skins\\Default");
    ErrorTreshold = 32000;
    velto::bench::Must(InitFileBuffers(), "InitFileBuffers");
    InitRegionPool(16384);
    return true;
  }();
  (void)ready;
}

void LoadAndFree(benchmark::State& state) {
  UseDefaultSkin();
  for (auto _ : state) {
    if (!Succeeded(LoadGraphics())) state.SkipWithError("the default skin does not load");
    state.PauseTiming();
    FreeGraphics();
    state.ResumeTiming();
  }
}

void BM_LoadGraphicsCold(benchmark::State& state) { LoadAndFree(state); }
BENCHMARK(BM_LoadGraphicsCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadGraphicsWarm(benchmark::State& state) { LoadAndFree(state); }
BENCHMARK(BM_LoadGraphicsWarm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
