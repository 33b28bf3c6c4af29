#pragma once
// Times our code against a peer library doing the same work, one run of each
// per iteration, in alternating order so that neither always finds the
// caches warmed by the other. Reports both mean times and ours / peer.
// The times are the thread's processor time: on a shared machine the wall
// clock also counts the time other programs held the core.
#include <benchmark/benchmark.h>
#include <time.h>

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

}  // namespace velto::bench
