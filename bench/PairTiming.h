#pragma once
// Times our code against a peer library doing the same work, one run of each
// per iteration, in alternating order so that neither always finds the
// caches warmed by the other. Reports both mean times and ours / peer.
// The times are the thread's processor time: on a shared machine the wall
// clock also counts the time other programs held the core.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

namespace velto::bench {

// The calling thread's processor time in seconds.
inline double ThreadCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + 1e-9 * static_cast<double>(time.tv_nsec);
}

template <class Ours, class Peer>
void TimePair(benchmark::State& state, Ours&& ours, Peer&& peer, double unitsPerSecond = 1e6,
              const char* unit = "us") {
  const auto now = ThreadCpuSeconds;
  double oursTime = 0, peerTime = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool runOurs = (turn == 0) == oursFirst;
      const double start = now();
      if (runOurs) {
        ours();
      } else {
        peer();
      }
      (runOurs ? oursTime : peerTime) += now() - start;
    }
    oursFirst = !oursFirst;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters[std::string("ours_") + unit] = oursTime * unitsPerSecond / runs;
  state.counters[std::string("peer_") + unit] = peerTime * unitsPerSecond / runs;
  state.counters["ratio"] = oursTime / peerTime;
}

// Why two outputs of `count` values differ by more than `tolerance` (the
// first such value, where, and how many values differ at all); empty when
// they agree.
template <class Value>
std::string DifferenceBeyond(const Value* ours, const Value* peer, std::size_t count, double tolerance) {
  std::size_t beyond = 0, first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::fabs(static_cast<double>(ours[i]) - static_cast<double>(peer[i])) > tolerance && beyond++ == 0) first = i;
  }
  if (beyond == 0) return {};
  char why[200];
  std::snprintf(why, sizeof why, "outputs differ by more than %g at %zu of %zu values (first at %zu: %g against %g)",
                tolerance, beyond, count, first, static_cast<double>(ours[first]), static_cast<double>(peer[first]));
  return why;
}

// Runs each side once before any timing, so both find their memory touched
// and their tables made, then compares what they made: `differs` answers why
// the outputs disagree beyond the pairing's stated tolerance, empty when they
// agree. A pairing whose outputs disagree is not timed (a peer doing other
// work, or none, makes any ratio meaningless): the run shows an error.
template <class Ours, class Peer, class Differs>
bool WarmedAndAgreeing(benchmark::State& state, Ours&& ours, Peer&& peer, Differs&& differs) {
  ours();
  peer();
  const std::string why = differs();
  if (why.empty()) return true;
  state.SkipWithError(why.c_str());
  return false;
}

// TimePair after WarmedAndAgreeing, when the outputs agree.
template <class Ours, class Peer, class Differs>
bool TimeComparedPair(benchmark::State& state, Ours&& ours, Peer&& peer, Differs&& differs,
                      double unitsPerSecond = 1e6, const char* unit = "us") {
  if (!WarmedAndAgreeing(state, ours, peer, differs)) return false;
  TimePair(state, ours, peer, unitsPerSecond, unit);
  return true;
}

}  // namespace velto::bench
