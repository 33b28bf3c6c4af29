#pragma once
// An AudioBuffer over storage of its own, for tests of the buffer steps.
#include <cstdint>
#include <vector>

#include "realtime/core/AudioBuffer.h"

namespace velto::test {

struct TestBuffer {
  explicit TestBuffer(std::int32_t frames, float value = 0.0f, std::uint8_t state = kBufferUnscannedSignal)
      : samples(static_cast<std::size_t>(frames), value) {
    buffer.frames = frames;
    buffer.capacity = frames;
    buffer.data = samples.data();
    buffer.state = state;
  }
  TestBuffer(const TestBuffer&) = delete;  // the buffer points into the samples
  TestBuffer& operator=(const TestBuffer&) = delete;
  // New samples of the same length.
  void Set(const std::vector<float>& values) {
    samples = values;
    buffer.data = samples.data();
  }
  std::vector<float> samples;
  AudioBuffer buffer;
};

}  // namespace velto::test
