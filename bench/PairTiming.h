#pragma once
// Times our code against a peer library doing the same work, one run of each
// per iteration, in alternating order so that neither always finds the
// caches warmed by the other. Reports both mean times and ours / peer.
#include <benchmark/benchmark.h>

#include <chrono>

namespace velto::bench {

template <class Ours, class Peer>
void TimePair(benchmark::State& state, Ours&& ours, Peer&& peer, double unitsPerSecond = 1e6,
              const char* unit = "us") {
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTime{}, peerTime{};
  bool oursFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool runOurs = (turn == 0) == oursFirst;
      const auto start = Clock::now();
      if (runOurs) {
        ours();
      } else {
        peer();
      }
      (runOurs ? oursTime : peerTime) += Clock::now() - start;
    }
    oursFirst = !oursFirst;
  }
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  const double runs = static_cast<double>(state.iterations());
  state.counters[std::string("ours_") + unit] = seconds(oursTime) * unitsPerSecond / runs;
  state.counters[std::string("peer_") + unit] = seconds(peerTime) * unitsPerSecond / runs;
  state.counters["ratio"] = seconds(oursTime) / seconds(peerTime);
}

}  // namespace velto::bench
