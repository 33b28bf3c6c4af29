#pragma once
// Times our code against a peer library doing the same work, one run of each
// per iteration, in alternating order so that neither always finds the
// caches warmed by the other. Reports both mean times and ours / peer.
// The times are the thread's processor time: on a shared machine the wall
// clock also counts the time other programs held the core.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace velto::bench {

// The calling thread's processor time in seconds.
inline double ThreadCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + 1e-9 * static_cast<double>(time.tv_nsec);
}

struct RoundTimes {
  double ours = 0;
  double peer = 0;
};

// One round: both sides timed back to back, `oursFirst` choosing the order.
template <class Ours, class Peer>
RoundTimes TimedRound(Ours& ours, Peer& peer, bool oursFirst) {
  RoundTimes times;
  for (int turn = 0; turn < 2; ++turn) {
    const bool runOurs = (turn == 0) == oursFirst;
    const double start = ThreadCpuSeconds();
    if (runOurs) {
      ours();
    } else {
      peer();
    }
    (runOurs ? times.ours : times.peer) = ThreadCpuSeconds() - start;
  }
  return times;
}

template <class Ours, class Peer>
void TimePair(benchmark::State& state, Ours&& ours, Peer&& peer, double unitsPerSecond = 1e6,
              const char* unit = "us") {
  double oursTime = 0, peerTime = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    const RoundTimes times = TimedRound(ours, peer, oursFirst);
    oursTime += times.ours;
    peerTime += times.peer;
    oursFirst = !oursFirst;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters[std::string("ours_") + unit] = oursTime * unitsPerSecond / runs;
  state.counters[std::string("peer_") + unit] = peerTime * unitsPerSecond / runs;
  state.counters["ratio"] = oursTime / peerTime;
}

// The middle value (the mean of the two middle ones for an even count).
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
  const double upper = values[half];
  if (values.size() % 2 != 0) return upper;
  return (upper + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half))) / 2;
}

// The figures of paired rounds, robust to the load other programs put on
// a shared machine: `ratio` is the median of the rounds' own ratios, so a
// round slowed by someone else decides nothing, whichever side it hit (each
// round timed the two sides back to back, so both met the same load). The
// times reported are the medians of each side's rounds; `mean_ratio` (ours
// / peer summed over the rounds, TimePair's figure) stands beside it for
// comparison. An even count of rounds lets each side go first equally often.
inline void ReportRounds(benchmark::State& state, const std::vector<RoundTimes>& rounds, double unitsPerSecond,
                         const char* unit) {
  std::vector<double> oursTimes, peerTimes, ratios;
  double oursTotal = 0, peerTotal = 0;
  for (const RoundTimes& round : rounds) {
    oursTimes.push_back(round.ours);
    peerTimes.push_back(round.peer);
    if (round.peer > 0) ratios.push_back(round.ours / round.peer);
    oursTotal += round.ours;
    peerTotal += round.peer;
  }
  state.counters[std::string("ours_") + unit] = Median(oursTimes) * unitsPerSecond;
  state.counters[std::string("peer_") + unit] = Median(peerTimes) * unitsPerSecond;
  state.counters["ratio"] = Median(ratios);
  state.counters["mean_ratio"] = peerTotal > 0 ? oursTotal / peerTotal : 0.0;
}

// TimePair judged by ReportRounds, for pairings whose rounds swing with the
// machine's load.
template <class Ours, class Peer>
void TimePairByRounds(benchmark::State& state, Ours&& ours, Peer&& peer, double unitsPerSecond = 1e6,
                      const char* unit = "us") {
  std::vector<RoundTimes> rounds;
  rounds.reserve(static_cast<std::size_t>(state.max_iterations));
  bool oursFirst = true;
  for (auto _ : state) {
    rounds.push_back(TimedRound(ours, peer, oursFirst));
    oursFirst = !oursFirst;
  }
  ReportRounds(state, rounds, unitsPerSecond, unit);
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
