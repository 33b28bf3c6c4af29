#pragma once
// A listening JACK client's ear: running counts over its first input (the
// frames heard, the sign changes, the sum of squares), kept by JACK's
// thread and read by the test as it goes, so level and pitch can be taken
// over any stretch.
#include <atomic>
#include <cstdint>

#include "platform/audio/JackAudio.h"

namespace velto::test {

struct Ear {
  std::atomic<std::int64_t> frames{0};
  std::atomic<std::int64_t> crossings{0};
  std::atomic<double> squares{0.0};
  bool negative = false;  // the listening thread's own
};

// The client's process callback; its context is the Ear.
inline void ListenToCycle(void* context, const platform::JackCycle& cycle) {
  auto& ear = *static_cast<Ear*>(context);
  if (cycle.inputCount < 1) return;
  std::int64_t crossings = 0;
  double squares = 0.0;
  for (std::uint32_t f = 0; f < cycle.frames; ++f) {
    const float s = cycle.inputs[0][f];
    if ((s < 0.0f) != ear.negative) ++crossings;
    ear.negative = s < 0.0f;
    squares += static_cast<double>(s) * s;
  }
  ear.crossings.fetch_add(crossings, std::memory_order_relaxed);
  ear.squares.fetch_add(squares, std::memory_order_relaxed);
  ear.frames.fetch_add(cycle.frames, std::memory_order_release);
}

}  // namespace velto::test
