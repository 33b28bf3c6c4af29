// Loading stereo audio into a wave, one minute for every sample format a
// file commonly has and ten minutes of the 16-bit ones, next to libsndfile
// reading the same file into 16-bit samples in the same run (goal: at or
// below libsndfile's time). The files are made once per run with sox in a
// temporary folder.
//
// What makes the pairing fair:
// - Both sides convert into memory that was touched before, so the pairing
//   times the reading and converting and not the system's first touches of
//   fresh pages (here dearer than the conversion): each side runs once
//   untimed first; afterwards our wave takes the block of the object memory
//   the previous round's wave gave back, libsndfile fills a vector kept
//   between rounds. Neither side clears its samples before filling them.
// - libsndfile reads integer files with sf_readf_short, its own fast path
//   (16-bit data read straight into the caller's buffer). For float files it
//   has no 16-bit read at full scale (without scaling it rounds the values
//   of ±1.0 to 0, 1 or -1; scaled, it first scans the whole file for its
//   peak), so it reads floats, its plain copy, a block at a time and the
//   bench rounds them to 16 bits as ours does.
// - The outputs are compared after the untimed runs: equal for 16-bit and
//   float files, within 1 for 24 bits (libsndfile drops the lowest byte,
//   ours rounds).
// - The figure is robust to a shared machine: 40 short rounds, each timing
//   both sides back to back in alternating order, and `ratio` is the median
//   of the rounds' own ours / libsndfile ratios (TimePairByRounds). A
//   single run used to be the ratio of 10 rounds' sums, which one round
//   slowed by another program could swing by 5-10 % either way;
//   `mean_ratio` still gives that figure.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BenchFolder.h"
#include "BenchMust.h"
#include "BenchWorld.h"
#include "PairTiming.h"
#include "files/audio/AudioFiles.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/PathHost.h"

namespace velto {
namespace {

struct Kind {
  const char* name;
  const char* soxOptions;
  double tolerance;  // the largest difference of one sample allowed between the two outputs
  bool floats;
};
constexpr Kind kKinds[] = {
    {"wav16", "-b 16 -e signed-integer", 0, false}, {"wav24", "-b 24 -e signed-integer", 1, false},
    {"wav32f", "-b 32 -e floating-point", 0, true}, {"aiff16", "-b 16 -e signed-integer", 0, false},
    {"aiff24", "-b 24 -e signed-integer", 1, false},
};

// One file per kind, made on first use.
class BenchFiles {
 public:
  BenchFiles() : folder_("velto-wave-bench") {}
  // Empty when sox could not make it.
  std::filesystem::path Of(const Kind& kind, int minutes) {
    const std::string name = std::string(kind.name) + "-" + std::to_string(minutes);
    auto found = made_.find(name);
    if (found != made_.end()) return found->second;
    const std::filesystem::path file =
        folder_.path() / (name + (name.rfind("aiff", 0) == 0 ? ".aiff" : ".wav"));
    const std::string make = "sox -n -r 44100 -c 2 " + std::string(kind.soxOptions) + " '" + file.string() +
                             "' synth " + std::to_string(60 * minutes) + " sine 110-4400 vol 0.4";
    const bool ok = std::system(make.c_str()) == 0;
    return made_[name] = ok ? file : std::filesystem::path();
  }

 private:
  bench::BenchFolder folder_;
  std::map<std::string, std::filesystem::path> made_;
};

BenchFiles& TheBenchFiles() {
  static BenchFiles files;
  return files;
}

// Floats rounded to 16 bits as our reader does: times 32768, halves to
// even, saturated.
void RoundFloats(const float* floats, std::size_t count, short* samples) {
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<short>(std::clamp(std::lrintf(floats[i] * 32768.0f), -32768L, 32767L));
  }
}

// Float frames read a block at a time, a block that stays in the cache.
sf_count_t ReadFloatsAsShorts(SNDFILE* sound, const SF_INFO& info, short* samples) {
  constexpr sf_count_t kFramesPerBlock = 8192;
  static std::vector<float> block;
  block.resize(static_cast<std::size_t>(kFramesPerBlock * info.channels));
  sf_count_t done = 0;
  while (done < info.frames) {
    const sf_count_t got = sf_readf_float(sound, block.data(), std::min(kFramesPerBlock, info.frames - done));
    if (got <= 0) break;
    RoundFloats(block.data(), static_cast<std::size_t>(got * info.channels), samples + done * info.channels);
    done += got;
  }
  return done;
}

// The file's samples into the memory `place` gives for a count of samples
// (null when it has no room for them).
template <class Place>
bool ReadWithLibsndfileInto(const std::filesystem::path& file, bool floats, Place&& place) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) return false;
  short* const samples = place(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = samples == nullptr ? 0
                          : floats           ? ReadFloatsAsShorts(sound, info, samples)
                                             : sf_readf_short(sound, samples, info.frames);
  sf_close(sound);
  return read == info.frames;
}

bool ReadWithLibsndfile(const std::filesystem::path& file, bool floats, std::vector<short>& samples) {
  return ReadWithLibsndfileInto(file, floats, [&](std::size_t count) {
    samples.resize(count);
    return samples.data();
  });
}

// Room for the wave and the heap's own objects.
std::size_t HeapBytesFor(int minutes) {
  return (std::size_t(12) << 20) * static_cast<std::size_t>(minutes) + (std::size_t(8) << 20);
}

// A run's case, from its arguments: the kind's index and the minutes of
// sound. The file is empty (and the run says why) when sox could not make it.
struct LoadCase {
  const Kind& kind;
  int minutes;
  std::filesystem::path file;
};

LoadCase CaseOf(benchmark::State& state, const char* labelEnd) {
  const Kind& kind = kKinds[state.range(0)];
  const int minutes = static_cast<int>(state.range(1));
  state.SetLabel(std::string(kind.name) + ", " + std::to_string(minutes) + " min" + labelEnd);
  LoadCase loadCase{kind, minutes, TheBenchFiles().Of(kind, minutes)};
  if (loadCase.file.empty()) state.SkipWithError("sox missing");
  return loadCase;
}

void BM_LoadAudio(benchmark::State& state) {
  const auto [kind, minutes, file] = CaseOf(state, "");
  if (file.empty()) return;
  bench::BenchWorld world(HeapBytesFor(minutes), 1 << 20);
  // The file buffers the program takes at start-up.
  bench::Must(InitFileBuffers(), "InitFileBuffers");
  char path[1024];
  HostToProgramPath(file.string().c_str(), path);
  std::vector<short> peerSamples;
  std::vector<std::int16_t> oursFirst;  // what the untimed run loaded
  bool failed = false;
  const auto ours = [&] {
    Wave* wave = LoadAudioFile(world.project(), path, "bench", true);
    if (wave == nullptr) {
      failed = true;
      return;
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(wave->Samples());
    if (oursFirst.empty()) oursFirst.assign(samples, samples + wave->dataSize / 2);
    benchmark::DoNotOptimize(wave->Samples()[wave->dataSize - 1]);
    DeleteWave(wave);
  };
  const auto peer = [&] {
    failed |= !ReadWithLibsndfile(file, kind.floats, peerSamples);
    benchmark::DoNotOptimize(peerSamples.data());
  };
  const auto differs = [&]() -> std::string {
    if (failed) return "a load failed";
    if (oursFirst.size() != peerSamples.size()) return "the two loads hold different counts of samples";
    return bench::DifferenceBeyond(oursFirst.data(), peerSamples.data(), oursFirst.size(), kind.tolerance);
  };
  if (!bench::WarmedAndAgreeing(state, ours, peer, differs)) return;
  bench::TimePairByRounds(state, ours, peer, 1e3, "ms");
  if (failed) state.SkipWithError("a load failed");
}
BENCHMARK(BM_LoadAudio)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kKinds) - 1, 1), {1}})
    ->Args({0, 10})
    ->Args({3, 10})
    ->Iterations(40);

// A first load: the program's heap, as after its start, has never touched
// the memory the wave lands in, so the load meets the system's first
// touches of fresh pages (dearer here than the read). libsndfile reads into
// a fresh mapping of the samples' size, never touched either. Each round
// makes both anew outside its timing; one untimed round first compares the
// outputs as BM_LoadAudio does. The figures as BM_LoadAudio's.
void BM_FirstLoadAudio(benchmark::State& state) {
  const auto [kind, minutes, file] = CaseOf(state, ", first load");
  if (file.empty()) return;
  char path[1024];
  HostToProgramPath(file.string().c_str(), path);
  bool failed = false;
  // One round on fresh memory: ours, then the peer's, in the order asked;
  // its times, and whether the two loads agree when `compare` is asked.
  const auto round = [&](bool oursFirst, bool compare) {
    bench::BenchWorld world(HeapBytesFor(minutes), 1 << 20, bench::HeapMemory::Fresh);
    bench::Must(InitFileBuffers(), "InitFileBuffers");
    bench::FreshPages peerPages(HeapBytesFor(minutes));
    Wave* wave = nullptr;
    std::size_t peerCount = 0;
    const auto ours = [&] { wave = LoadAudioFile(world.project(), path, "bench", true); };
    const auto peer = [&] {
      failed |= !ReadWithLibsndfileInto(file, kind.floats, [&](std::size_t count) -> short* {
        peerCount = count;
        return count * sizeof(short) <= peerPages.size() ? reinterpret_cast<short*>(peerPages.data()) : nullptr;
      });
    };
    const bench::RoundTimes times = bench::TimedRound(ours, peer, oursFirst);
    failed |= wave == nullptr;
    std::string why;
    if (compare && !failed) {
      why = wave->dataSize / 2 != static_cast<std::int32_t>(peerCount)
                ? "the two loads hold different counts of samples"
                : bench::DifferenceBeyond(reinterpret_cast<const std::int16_t*>(wave->Samples()),
                                          reinterpret_cast<const short*>(peerPages.data()), peerCount, kind.tolerance);
    }
    if (failed) why = "a load failed";
    return std::make_pair(times, why);
  };
  if (const std::string why = round(true, true).second; !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::vector<bench::RoundTimes> rounds;
  bool oursFirst = true;
  for (auto _ : state) {
    rounds.push_back(round(oursFirst, false).first);
    oursFirst = !oursFirst;
  }
  if (failed) {
    state.SkipWithError("a load failed");
    return;
  }
  bench::ReportRounds(state, rounds, 1e3, "ms");
}
BENCHMARK(BM_FirstLoadAudio)->Args({0, 1})->Args({0, 10})->Args({3, 1})->Args({3, 10})->Iterations(10);

}  // namespace
}  // namespace velto
