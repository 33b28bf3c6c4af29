#pragma once
// One block of two input channels and two output channels as the desk hands
// them to an insert.
#include <cstdint>
#include <vector>

#include "realtime/core/AudioBuffer.h"

namespace velto::bench {

struct StereoBlock {
  std::vector<float> left;
  std::vector<float> right;
  std::vector<float> outLeft;
  std::vector<float> outRight;
  AudioBuffer buffers[4];

  StereoBlock(std::vector<float> leftIn, std::vector<float> rightIn)
      : left(std::move(leftIn)), right(std::move(rightIn)), outLeft(left.size()), outRight(left.size()) {
    float* data[4] = {left.data(), right.data(), outLeft.data(), outRight.data()};
    for (int i = 0; i < 4; ++i) {
      buffers[i].frames = static_cast<std::int32_t>(left.size());
      buffers[i].capacity = buffers[i].frames;
      buffers[i].data = data[i];
      buffers[i].state = kBufferUnscannedSignal;
    }
  }
  StereoBlock(const StereoBlock&) = delete;
  StereoBlock& operator=(const StereoBlock&) = delete;

  StripBuffers In() { return {&buffers[0], &buffers[1]}; }
  StripBuffers Out() { return {&buffers[2], &buffers[3]}; }
  // Marks every buffer as signal again (an effect may mark its outputs).
  void MarkSignal() {
    for (AudioBuffer& b : buffers) b.state = kBufferUnscannedSignal;
  }
};

}  // namespace velto::bench
