// A whole dirty 1920 x 1080 screen sent to the window (goal: under 4 ms).
// Runs on the display SDL finds (under Xvfb for the X server's figure), or on
// SDL's dummy driver when there is none.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gui/canvas/Canvas.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/system/ScreenMetrics.h"
#include "platform/window/MainWindow.h"

namespace velto {
namespace {

constexpr int kHeight = 1080;
constexpr int kWidth = 1920;

void OpenWindow() {
  // Without an X or a Wayland display SDL is pointed at its dummy driver. The last argument 0
  // keeps a driver already named in the environment.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
  }
  platform::OpenMainWindow("Velto", platform::WindowPlacement{platform::WindowMode::Fixed, 0, 0, kHeight, kWidth});
  // The metrics take the client area the window reports, not the size asked for, since the two may
  // differ.
  const platform::ClientArea area = platform::MainWindowClientArea();
  ScreenMetrics.clientHeight = area.height;
  ScreenMetrics.clientWidth = area.width;
}

// Opens and closes its own window on each call, because the benchmark library may call a function
// several times while it settles on an iteration count. The setting is written before the canvas
// is made, so no run depends on the one before.
void FullScreenTransfer(benchmark::State& state, PixelType type, std::int32_t smooth) {
  OpenWindow();
  SmoothGrafixTransfers = smooth;
  auto canvas = Canvas::Create(type, kHeight, kWidth);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) canvas->StoreRawPixel(y, x, static_cast<std::uint32_t>(x * 7 + y));
  }
  for (auto _ : state) UpdateScreenRect(*canvas, 0, 0, kHeight, kWidth, 0, 0);
  // Counts four bytes a pixel at every canvas depth, 1080 * 1920 * 4 = 8,294,400 an iteration, so
  // equal rates mean equal times.
  state.SetBytesProcessed(state.iterations() * std::int64_t{kHeight} * kWidth * 4);
  platform::CloseMainWindow();
}

void BM_Transfer32(benchmark::State& state) { FullScreenTransfer(state, PixelType::Rgb32, 0); }
void BM_Transfer16(benchmark::State& state) { FullScreenTransfer(state, PixelType::Rgb15, 0); }
void BM_Transfer8(benchmark::State& state) { FullScreenTransfer(state, PixelType::Index8, 0); }
void BM_Transfer32InStrips(benchmark::State& state) {
  FullScreenTransfer(state, PixelType::Rgb32, static_cast<std::int32_t>(state.range(0)));
}

BENCHMARK(BM_Transfer32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transfer16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transfer8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transfer32InStrips)->Arg(1)->Arg(5)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
