// The built-in effects' cost in processor time (the machine may be shared)
// at 48 kHz in 256-frame blocks of noise, denormals flushed as in the render
// thread:
// - each effect's ns_per_frame (per stereo frame; goals: filters, equalisers,
//   distortion, Lo-Fi and Volume & Panning under 10 ns, the delay under 15 ns,
//   each reverb under 60 ns);
// - side by side with sox's effect of the same kind over the same noise:
//   sox's time with the effect less its time without it (reading the file
//   and writing nothing), per frame; ratio = ours / sox's (goal at or
//   below 1.0). Each side is warmed first (our effect runs 200 blocks
//   untimed, sox's time is the least of three runs). The two are effects of
//   one kind, not one design, so their outputs are not compared; the
//   reverbs are paired by equal work instead: on stereo noise sox's reverb
//   runs 24 delay lines (eight combs and four all-passes a channel) against
//   our 4, 9 or 12, so their ratio is of the time per delay line;
// - the mixing desk's 24 strips, each carrying sound and two effects, as a
//   share of the 256-frame period (goal under 15 %). A project holds 15
//   plug-in instances, so the 48 inserts take turns over 15 instances: each
//   is processed three or four times a block, which costs what 48 would.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchFolder.h"
#include "PairTiming.h"
#include "StereoBlock.h"
#include "model/objects/SoundObjectSeams.h"
#include "platform/system/FloatMode.h"
#include "plugins/effects/EffectCatalogue.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/PlugInOffers.h"
#include "plugins/effects/ReverbNetwork.h"
#include "realtime/core/AudioPlugIns.h"

namespace velto::bench {
namespace {

constexpr std::int32_t kRate = 48000;
constexpr std::int32_t kFrames = 256;
constexpr std::int32_t kSoxSeconds = 30;

FourCC CodeOf(const char* code) {
  FourCC c = 0;
  for (int i = 0; i < 4; ++i) c = (c << 8) | static_cast<unsigned char>(code[i]);
  return c;
}

std::vector<float> Noise(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> spread(-0.5f, 0.5f);
  std::vector<float> samples(count);
  for (float& s : samples) s = spread(random);
  return samples;
}

// Two channels of one block of noise in, two out.
StereoBlock NoiseBlock() { return StereoBlock(Noise(kFrames, 1), Noise(kFrames, 2)); }

// One instance of a built-in effect at its defaults, always processed.
class OneEffect {
 public:
  explicit OneEffect(FourCC code) : world_(8u << 20, 1u << 20) {
    EffectsForSoundObjects(TheSoundObjectSeams());
    SetEngineRate(kRate);
    const std::int32_t slot = InsertPlugIn(world_.project(), code);
    instance_ = slot >= 0 ? world_.project()->slots.plugIns[slot] : nullptr;
    if (instance_ != nullptr) StoreShared(AsEffect(*instance_).common.tailMs, -1);
  }
  ~OneEffect() {
    for (int slot = 0; slot < kPlugInSlotCount; ++slot) RemovePlugIn(world_.project(), slot);
    SetEngineRate(44100);
  }
  AudioPlugIn* instance() const { return instance_; }

 private:
  BenchWorld world_;
  AudioPlugIn* instance_ = nullptr;
};

// Processor time: the machine is shared, and sox's side is measured in
// processor time too.
double ThreadCpuNanoseconds() { return 1e9 * ThreadCpuSeconds(); }

// Processor nanoseconds per stereo frame of the effect, over whole blocks.
double OurNsPerFrame(FourCC code, benchmark::State* state) {
  OneEffect effect(code);
  if (effect.instance() == nullptr) return -1.0;
  StereoBlock block = NoiseBlock();
  const platform::DenormalsFlushed flushed;
  const auto run = [&] {
    block.MarkSignal();
    ProcessEffect(*effect.instance(), block.In(), block.Out(), kFrames);
    benchmark::DoNotOptimize(block.outLeft.data());
  };
  for (int i = 0; i < 200; ++i) run();  // the reverbs' lines fill first
  std::int64_t blocks = 0;
  const double started = ThreadCpuNanoseconds();
  if (state != nullptr) {
    for (auto _ : *state) {
      run();
      ++blocks;
    }
  } else {
    for (; blocks < 20000; ++blocks) run();
  }
  return (ThreadCpuNanoseconds() - started) / static_cast<double>(blocks * kFrames);
}

void BM_Effect(benchmark::State& state, FourCC code) {
  const double ns = OurNsPerFrame(code, &state);
  if (ns < 0) {
    state.SkipWithError("the effect could not be made");
    return;
  }
  state.counters["ns_per_frame"] = ns;
}

const bool kEffectsRegistered = [] {
  for (const EffectMenuItem& item : EffectMenu()) {
    benchmark::RegisterBenchmark((std::string("BM_Effect/") + item.name).c_str(), BM_Effect, item.code)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

// ---- sox side by side

// Thirty seconds of stereo noise as a 32-bit float WAVE file.
void WriteNoiseWave(const std::string& path) {
  const std::vector<float> left = Noise(static_cast<std::size_t>(kRate) * kSoxSeconds, 3);
  const std::vector<float> right = Noise(left.size(), 4);
  std::vector<float> frames(left.size() * 2);
  for (std::size_t i = 0; i < left.size(); ++i) {
    frames[2 * i] = left[i];
    frames[2 * i + 1] = right[i];
  }
  const auto dataBytes = static_cast<std::uint32_t>(frames.size() * sizeof(float));
  std::ofstream out(path, std::ios::binary);
  const auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  put32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(16);
  put16(3);  // IEEE float
  put16(2);
  put32(kRate);
  put32(kRate * 8);
  put16(8);
  put16(32);
  out.write("data", 4);
  put32(dataBytes);
  out.write(reinterpret_cast<const char*>(frames.data()), dataBytes);
}

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// sox's CPU time over the file with `effect` (empty: none), the least of
// three runs.
double SoxSeconds(const std::string& wave, const std::string& effect) {
  const std::string command = "sox -D -V1 " + wave + " -t f32 /dev/null " + effect;
  double least = 1e9;
  for (int run = 0; run < 3; ++run) {
    const double before = ChildCpuSeconds();
    if (std::system(command.c_str()) != 0) return -1.0;
    least = std::min(least, ChildCpuSeconds() - before);
  }
  return least;
}

struct SoxPair {
  const char* ours;
  const char* kind;
  const char* soxEffect;
  std::int32_t soxLines = 0;  // a reverb's delay lines on stereo input; 0 for the other kinds
};
// sox's counterparts: its reverb (a damped comb and all-pass network, like
// ours), a peaking equaliser, two-pole low- and high-pass biquads, its
// overdrive and a one-tap echo with feedback.
constexpr SoxPair kSoxPairs[] = {
    {"Rvb1", "reverb", "reverb", 24},     {"Rvb2", "reverb", "reverb", 24},
    {"Rvb3", "reverb", "reverb", 24},     {"MfEq", "equalizer", "equalizer 1000 1q 6"},
    {"MfLp", "lowpass", "lowpass 2000"},  {"MfHp", "highpass", "highpass 500"},
    {"DstA", "overdrive", "overdrive 20"}, {"DstB", "overdrive", "overdrive 20"},
    {"EDly", "echo", "echo 0.8 0.9 250 0.5"},
};

void BM_AgainstSox(benchmark::State& state, SoxPair pair) {
  const BenchFolder folder("velto-sox");
  const std::string wave = (folder.path() / "noise.wav").string();
  WriteNoiseWave(wave);
  double soxNs = -1.0;
  for (auto _ : state) {
    const double bare = SoxSeconds(wave, "");
    const double with = SoxSeconds(wave, pair.soxEffect);
    if (bare < 0 || with < 0) {
      state.SkipWithError("sox did not run");
      return;
    }
    soxNs = 1e9 * std::max(0.0, with - bare) / (static_cast<double>(kRate) * kSoxSeconds);
  }
  const double ours = OurNsPerFrame(CodeOf(pair.ours), nullptr);
  state.counters["ours_ns_per_frame"] = ours;
  state.counters["sox_ns_per_frame"] = soxNs;
  // Equal work: the time of one delay line against one of sox's.
  const double ourShare = pair.soxLines > 0 ? 1.0 / WorkingLines(VariantOf(CodeOf(pair.ours))) : 1.0;
  const double soxShare = pair.soxLines > 0 ? 1.0 / pair.soxLines : 1.0;
  if (pair.soxLines > 0) {
    state.counters["ours_ns_per_line"] = ours * ourShare;
    state.counters["sox_ns_per_line"] = soxNs * soxShare;
  }
  state.counters["ratio"] = soxNs > 0 ? (ours * ourShare) / (soxNs * soxShare) : 0.0;
  state.SetLabel(std::string(pair.ours) + " against sox " + pair.kind);
}

const bool kSoxRegistered = [] {
  for (const SoxPair& pair : kSoxPairs) {
    benchmark::RegisterBenchmark((std::string("BM_AgainstSox/") + pair.ours + "/" + pair.kind).c_str(), BM_AgainstSox,
                                 pair)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// ---- the desk

// The instances the desk's 48 inserts take turns over.
constexpr const char* kDeskEffects[kPlugInSlotCount] = {"Rvb1", "MfEq", "Lpf2", "DstB", "MfLp", "EDly", "MfHp", "LoFi",
                                                         "VlPn", "MfLs", "Rvb2", "MfBp", "DstA", "MfHs", "Rvb3"};

class Desk {
 public:
  explicit Desk(bool withEffects) : engine_(kFrames) {
    SetEngineRate(kRate);
    EffectsForSoundObjects(TheSoundObjectSeams());
    EffectsForAudioPlugIns(TheAudioPlugInSeams());
    InterpolationType = 2;
    RouteEveryStrip(*engine_.project());
    if (withEffects) FillInserts(*engine_.project());
    StartSixteenVoices(engine_.project());
  }
  ~Desk() {
    ResetSamplerVoices();
    for (int slot = 0; slot < kPlugInSlotCount; ++slot) RemovePlugIn(engine_.project(), slot);
    SetEngineRate(44100);
  }
  bool filled() const { return filled_; }

 private:
  void FillInserts(Project& project) {
    for (int slot = 0; slot < kPlugInSlotCount; ++slot) {
      const std::int32_t made = InsertPlugIn(&project, CodeOf(kDeskEffects[slot]));
      if (made < 0) return;
      StoreShared(AsEffect(*project.slots.plugIns[made]).common.tailMs, -1);
    }
    int next = 0;
    for (int section = 0; section < kMixerSectionCount; ++section) {
      for (int strip = 0; strip < kMixerStripCount; ++strip) {
        for (int insert = 1; insert <= 2; ++insert) {
          project.mixer.slots[section][strip][insert] =
              kSlotPlugInEntry | static_cast<std::uint32_t>(next++ % kPlugInSlotCount);
        }
      }
    }
    filled_ = true;
  }

  BenchEngine engine_;
  bool filled_ = false;
};

// Processor seconds of one rendered block.
double DeskBlockSeconds(benchmark::State& state) {
  const double started = ThreadCpuNanoseconds();
  for (auto _ : state) RenderAudioBlock(kFrames);
  return (ThreadCpuNanoseconds() - started) * 1e-9 / static_cast<double>(state.iterations());
}

void BM_DeskOf24StripsWithTwoEffectsEach(benchmark::State& state) {
  Desk desk(true);
  if (!desk.filled()) {
    state.SkipWithError("the effects could not be made");
    return;
  }
  state.counters["period_share_percent"] = 100.0 * DeskBlockSeconds(state) * kRate / kFrames;
}
BENCHMARK(BM_DeskOf24StripsWithTwoEffectsEach)->Unit(benchmark::kMicrosecond);

// The same desk and voices without effects: what the effects add.
void BM_DeskOf24StripsWithoutEffects(benchmark::State& state) {
  Desk desk(false);
  state.counters["period_share_percent"] = 100.0 * DeskBlockSeconds(state) * kRate / kFrames;
}
BENCHMARK(BM_DeskOf24StripsWithoutEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto::bench
