#pragma once
// The screen a window benchmark draws on: the frame memory in an area the
// scene owns, 32-bit screen canvases of the scene's size, and a host frame
// over all of it for the window to open in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/screen/Frame.h"
#include "gui/objects/Iactor.h"
#include "gui/screen/Screen.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto::bench {

inline void SetUpBenchScreen(std::vector<std::byte>& frameArea, std::int32_t height, std::int32_t width) {
  TheFrameMemory().Init(frameArea.data(), frameArea.data() + frameArea.size(), 4, true, 1024);
  ScreenMetrics.clientHeight = height;
  ScreenMetrics.clientWidth = width;
  ScreenMetrics.bitsPerPixel = 32;
  SetUpScreenCanvases(height, width, 32, false);
}

inline void OpenBenchHost(Frame& host, std::int32_t height, std::int32_t width) {
  SetupFrameSized(host, nullptr, nullptr, height, width, nullptr);
  OpenIactor(host, nullptr, 0, 0);
}

}  // namespace velto::bench
