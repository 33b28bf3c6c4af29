// Loading a minute of stereo audio into a wave, for every sample format a
// file commonly has, next to libsndfile reading the same file into 16-bit
// samples in the same run (goal: at or below libsndfile's time). The files
// are made once per run with sox in a temporary folder.
//
// Both sides convert into memory that was touched before, so the pairing
// times the reading and converting and not the system's first touches of
// fresh pages (here dearer than the conversion): our wave takes the block
// of the object memory the previous round's wave gave back (the memory is
// cleared once, before the rounds, when the world is made), libsndfile
// fills a vector kept between rounds. Neither side clears its samples
// before filling them.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "PairTiming.h"
#include "files/audio/AudioFiles.h"
#include "kernel/files/PathHost.h"

namespace velto {
namespace {

struct Kind {
  const char* name;
  const char* soxOptions;
};
constexpr Kind kKinds[] = {
    {"wav16", "-b 16 -e signed-integer"}, {"wav24", "-b 24 -e signed-integer"},
    {"wav32f", "-b 32 -e floating-point"}, {"aiff16", "-b 16 -e signed-integer"},
    {"aiff24", "-b 24 -e signed-integer"},
};

// One file per kind, made on first use.
class BenchFiles {
 public:
  BenchFiles() : folder_("velto-wave-bench") {}
  // Empty when sox could not make it.
  std::filesystem::path Of(const Kind& kind) {
    auto found = made_.find(kind.name);
    if (found != made_.end()) return found->second;
    const std::string name(kind.name);
    const std::filesystem::path file =
        folder_.path() / (name + (name.rfind("aiff", 0) == 0 ? ".aiff" : ".wav"));
    const std::string make = "sox -n -r 44100 -c 2 " + std::string(kind.soxOptions) + " '" + file.string() +
                             "' synth 60 sine 110-4400 vol 0.4";
    const bool ok = std::system(make.c_str()) == 0;
    return made_[kind.name] = ok ? file : std::filesystem::path();
  }

 private:
  bench::BenchFolder folder_;
  std::map<std::string, std::filesystem::path> made_;
};

BenchFiles& TheBenchFiles() {
  static BenchFiles files;
  return files;
}

bool ReadWithLibsndfile(const std::filesystem::path& file, std::vector<short>& samples) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) return false;
  samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_short(sound, samples.data(), info.frames);
  sf_close(sound);
  return read == info.frames;
}

void BM_LoadAMinuteOfAudio(benchmark::State& state) {
  const Kind& kind = kKinds[state.range(0)];
  state.SetLabel(kind.name);
  const std::filesystem::path file = TheBenchFiles().Of(kind);
  if (file.empty()) {
    state.SkipWithError("sox missing");
    return;
  }
  bench::BenchWorld world(std::size_t(32) << 20, 1 << 20);
  char path[1024];
  HostToProgramPath(file.string().c_str(), path);
  std::vector<short> peerSamples;
  bool failed = false;
  bench::TimePair(
      state,
      [&] {
        Wave* wave = LoadAudioFile(world.project(), path, "bench", true);
        if (wave == nullptr) {
          failed = true;
          return;
        }
        benchmark::DoNotOptimize(wave->Samples()[wave->dataSize - 1]);
        DeleteWave(wave);
      },
      [&] {
        failed |= !ReadWithLibsndfile(file, peerSamples);
        benchmark::DoNotOptimize(peerSamples.data());
      },
      1e3, "ms");
  if (failed) state.SkipWithError("a load failed");
}
BENCHMARK(BM_LoadAMinuteOfAudio)->DenseRange(0, std::size(kKinds) - 1)->Iterations(10);

}  // namespace
}  // namespace velto
