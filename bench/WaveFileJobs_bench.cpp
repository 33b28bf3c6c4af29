// The sample editor's work on a file beside sox's: a ten-minute 44.1 kHz
// stereo 16-bit WAVE loaded, changed and written back, against
// `sox in.wav out.wav <effect>` run as a process on the same file (goal: at
// or below sox's processor time). Jobs: the copy (load and write alone),
// reverse, gain -6 dB and normalize. It also times a level function on a
// freshly loaded wave against the next one (goals: the first within 1.5
// times the next, and under 100 ms).
//
// What makes the pairing fair:
// - Our side is the program's own path: the wave is loaded as the program
//   loads a file, the function renders its result and that result takes the
//   wave's place as the sample editor's commands put it there (the old wave
//   held as the undo copy), and the result is saved as the editor saves a
//   wave to its own file (a new file beside the old one, on the disk before
//   it takes its place).
// - Each round starts a program's memory anew (the arena mapped as the
//   program maps it, its object memory laid over it as at the start), as
//   sox starts as a new process: neither finds the other's pages touched.
// - sox runs as a whole process, its processor time (user and system) taken
//   from its rusage; ours is the processor time of the thread doing the job.
//   sox runs with -D: it adds no dither, which the program does not either.
// - After a first round the outputs are compared: equal for the copy and the
//   reverse, within 1 for the gain (the program adds a half and cuts the
//   fraction off, which puts a negative value up to 1.5 above the product;
//   sox rounds to the nearest), within 2 for normalize (the same rounding,
//   and sox's factor brings the peak to 32768 where the program's brings it
//   to 32767). A pairing whose outputs disagree shows an error and the run
//   fails.
// - `ratio` is the median of the rounds' own ours / sox ratios, each round
//   timing both back to back in alternating order (PairTiming.h). The
//   median matters here: on a virtual machine memory the system took back
//   from the program costs its next first touch several times as much again
//   (the host fills it anew), and a round that meets such memory for its
//   wave and result is slowed by hundreds of ms where sox, which holds
//   little memory, is not.
// - The label gives a checksum of the file the program wrote: equal from
//   build to build while what the program writes does not change.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchMust.h"
#include "PairTiming.h"
#include "files/audio/AudioFiles.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/PathHost.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/RawMemory.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "model/objects/WaveUndo.h"
#include "shell/sounds/WaveOverview.h"
#include "wavelabo/processing/WaveFunctions.h"
#include "wavelabo/processing/WaveProgress.h"
#include "wavelabo/processing/WaveReplace.h"
#include "wavelabo/processing/WaveResult.h"

extern char** environ;

namespace velto {
namespace {

constexpr int kSeconds = 10 * 60;
constexpr std::uint64_t kWaveBytes = std::uint64_t{kSeconds} * 44100 * 4;

// The input file, made once per run by sox, and the two outputs beside it.
class JobFiles {
 public:
  JobFiles() : folder_("velto-wave-jobs") {
    // Without dither the file is the same in every run, and so is what the
    // program writes of it (its checksum in the label).
    const std::string make = "sox -D -q -n -r 44100 -c 2 -b 16 -e signed-integer '" + Input().string() + "' synth " +
                             std::to_string(kSeconds) + " sine 110-4400 sine 220-330 vol 0.4";
    made_ = std::system(make.c_str()) == 0;
  }
  bool Made() const { return made_; }
  std::filesystem::path Input() const { return folder_.path() / "in.wav"; }
  // The program gives a WAVE file it writes its own extension.
  std::filesystem::path Ours() const { return folder_.path() / "ours.Wav"; }
  std::filesystem::path Sox() const { return folder_.path() / "sox.wav"; }

 private:
  bench::BenchFolder folder_;
  bool made_ = false;
};

JobFiles& Files() {
  static JobFiles files;
  return files;
}

// A program's memory as the start lays it out: the arena mapped fresh, its
// first pages backed large, the object memory over the rest, one project.
class ProgramMemory {
 public:
  ProgramMemory() {
    bench::Must(OutcomeOf(TheRawMemory().Allocate(4 * kWaveBytes + (std::uint64_t{64} << 20))), "raw memory");
    TheRawMemory().BackNextWithLargePages(std::size_t{2} << 20);
    bench::Must(OutcomeOf(InitObjectMemory(kDefaultHandleTableSize)), "object memory");
    RegisterObjectTypes();
    ResetModelSeams();
    project_ = NewProjectObject();
    SetCurrentProjectPointer(project_);
    bench::Must(InitFileBuffers(), "InitFileBuffers");
  }
  ~ProgramMemory() {
    DiscardWaveLaboUndo();
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    ResetModelSeams();
    ReleaseRawMemory();
  }
  ProgramMemory(const ProgramMemory&) = delete;
  ProgramMemory& operator=(const ProgramMemory&) = delete;

  Project* project() const { return project_; }

 private:
  Project* project_ = nullptr;
};

using Render = std::function<WaveOutcome(const Wave*, WaveResult&, WaveProgress&)>;

struct Job {
  const char* name;
  std::vector<std::string> soxEffect;
  Render render;  // none: load and write alone
  double tolerance;
};

const std::vector<Job>& Jobs() {
  static const std::vector<Job> jobs = {
      {"copy", {}, nullptr, 0},
      {"reverse", {"reverse"}, RenderReversed, 0},
      {"gain -6 dB", {"vol", "-6dB"}, [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderGainFade(w, {-6, -6, 0}, r, p); }, 1},
      {"normalize", {"norm"}, RenderNormalized, 2},
  };
  return jobs;
}

std::string ProgramPath(const std::filesystem::path& host) {
  char path[1024];
  HostToProgramPath(host.string().c_str(), path);
  return path;
}

// The result of the function in the wave's place, as the editor's commands
// put it there; null when the function made none.
Wave* ApplyAsTheEditor(const Render& render, Wave* wave) {
  WaveResult result;
  UnwatchedProgress progress;
  if (render(wave, result, progress) != WaveOutcome::kDone) return nullptr;
  return PutResultInPlace(result, wave);
}

// The whole job as the program does it: false when a step failed.
bool OurJob(Project* project, const Job& job) {
  Wave* wave = LoadAudioFile(project, ProgramPath(Files().Input()).c_str(), "bench", true);
  if (wave == nullptr) return false;
  if (job.render != nullptr && (wave = ApplyAsTheEditor(job.render, wave)) == nullptr) return false;
  // Saved to its own file, which is here the output.
  const std::string out = ProgramPath(Files().Ours());
  std::snprintf(wave->sourcePath, sizeof wave->sourcePath, "%s", out.c_str());
  return Succeeded(SaveWaveFile(wave));
}

// sox's processor time in seconds, or -1 when it failed.
double SoxJob(const Job& job) {
  std::vector<std::string> arguments = {"sox", "-D", "-V1", Files().Input().string(), Files().Sox().string()};
  arguments.insert(arguments.end(), job.soxEffect.begin(), job.soxEffect.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::vector<short> SamplesOf(const std::filesystem::path& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) return {};
  std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
  if (sf_readf_short(sound, samples.data(), info.frames) != info.frames) samples.clear();
  sf_close(sound);
  return samples;
}

// Why the two outputs disagree; empty when they agree.
std::string OutputsDiffer(const Job& job) {
  const std::vector<short> ours = SamplesOf(Files().Ours());
  const std::vector<short> sox = SamplesOf(Files().Sox());
  if (ours.empty()) return "our output could not be read";
  if (sox.empty()) return "sox's output could not be read";
  if (ours.size() != sox.size()) return "the outputs hold different counts of samples";
  return bench::DifferenceBeyond(ours.data(), sox.data(), ours.size(), job.tolerance);
}

// FNV-1a of the file's bytes.
std::uint32_t FileChecksum(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> block(1 << 20);
  std::uint32_t hash = 2166136261u;
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    for (std::streamsize k = 0; k < in.gcount(); ++k) hash = (hash ^ static_cast<std::uint8_t>(block[k])) * 16777619u;
  }
  return hash;
}

void RemoveOutputs() {
  std::filesystem::remove(Files().Ours());
  std::filesystem::remove(Files().Sox());
}

// One round: our job on fresh program memory and sox's, in the order asked.
bench::RoundTimes JobRound(const Job& job, bool oursFirst, bool& failed) {
  RemoveOutputs();
  ProgramMemory memory;
  bench::RoundTimes times;
  for (int turn = 0; turn < 2; ++turn) {
    if ((turn == 0) == oursFirst) {
      const double start = bench::ThreadCpuSeconds();
      failed |= !OurJob(memory.project(), job);
      times.ours = bench::ThreadCpuSeconds() - start;
    } else {
      times.peer = SoxJob(job);
      failed |= times.peer < 0;
    }
  }
  return times;
}

void BM_FileJob(benchmark::State& state) {
  const Job& job = Jobs()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(job.name) + ", ours beside sox; goal: ratio <= 1");
  if (!bench::Holds(state, Files().Made(), "sox could not make the input")) return;
  bool failed = false;
  JobRound(job, true, failed);
  if (!bench::Holds(state, !failed, "a job failed")) return;
  if (const std::string why = OutputsDiffer(job); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  char checksum[40];
  std::snprintf(checksum, sizeof checksum, "; ours written fnv %08x", FileChecksum(Files().Ours()));
  state.SetLabel(std::string(job.name) + ", ours beside sox; goal: ratio <= 1" + checksum);
  std::vector<bench::RoundTimes> rounds;
  bool oursFirst = false;
  for (auto _ : state) {
    rounds.push_back(JobRound(job, oursFirst, failed));
    oursFirst = !oursFirst;
  }
  RemoveOutputs();
  if (!bench::Holds(state, !failed, "a job failed")) return;
  bench::ReportRounds(state, rounds, 1e3, "ms");
}
BENCHMARK(BM_FileJob)->DenseRange(0, 3)->Iterations(8)->Unit(benchmark::kMillisecond);

struct LevelFunction {
  const char* name;
  Render render;
};

const std::vector<LevelFunction>& LevelFunctions() {
  static const std::vector<LevelFunction> functions = {
      {"gain -6 dB", [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderGainFade(w, {-6, -6, 0}, r, p); }},
      {"normalize", RenderNormalized},
      {"fade out", [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderGainFade(w, {0, -60, 0}, r, p); }},
  };
  return functions;
}

// A level function on a freshly loaded wave, shown as the sample editor
// shows it (its overview built, timed apart), then twice more as the user
// would repeat it after an undo: the second result still lands beside the
// two waves held, the third on memory a result used before. Times of the
// function with its result put in place, each round on fresh program memory;
// the first is judged against the third.
void BM_FirstFunction(benchmark::State& state) {
  const LevelFunction& function = LevelFunctions()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(function.name) + "; goals: first < 100 ms, first / next <= 1.5");
  if (!bench::Holds(state, Files().Made(), "sox could not make the input")) return;
  std::vector<double> overview, first, second, next, ratios;
  bool failed = false;
  for (auto _ : state) {
    ProgramMemory memory;
    Wave* wave = LoadAudioFile(memory.project(), ProgramPath(Files().Input()).c_str(), "bench", true);
    if (wave == nullptr) {
      failed = true;
      break;
    }
    // The sample editor shows the wave before a function can be chosen:
    // its overview is built from every sample first.
    const double overviewStart = bench::ThreadCpuSeconds();
    BuildWaveOverview(wave);
    overview.push_back(bench::ThreadCpuSeconds() - overviewStart);
    double times[3] = {};
    for (double& time : times) {
      bool shown = false;
      const double start = bench::ThreadCpuSeconds();
      failed |= ApplyAsTheEditor(function.render, wave) == nullptr;
      time = bench::ThreadCpuSeconds() - start;
      // Back to the loaded wave, the result held as the undo copy.
      failed |= UndoWaveChange(nullptr, shown) != WaveUndoResult::Swapped;
    }
    first.push_back(times[0]);
    second.push_back(times[1]);
    next.push_back(times[2]);
    ratios.push_back(times[0] / times[2]);
  }
  if (!bench::Holds(state, !failed, "a function failed")) return;
  state.counters["overview_ms"] = bench::Median(overview) * 1e3;
  state.counters["first_ms"] = bench::Median(first) * 1e3;
  state.counters["second_ms"] = bench::Median(second) * 1e3;
  state.counters["next_ms"] = bench::Median(next) * 1e3;
  state.counters["first_over_next"] = bench::Median(ratios);
}
BENCHMARK(BM_FirstFunction)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
