// The sample editor's wave view on a ten-minute stereo wave at 44.1 kHz:
// building the overview of its peaks (goal: under 50 ms) and drawing the
// whole wave into 1920 pixel columns from it (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "model/objects/Wave.h"
#include "shell/sounds/WaveOverview.h"
#include "wavelabo/view/WaveView.h"

namespace velto {
namespace {

constexpr std::int32_t kFrames = 10 * 60 * 44100;
constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 400;

// A wave outside the object memory: its header, then its samples.
class LongWave {
 public:
  LongWave() : bytes_(sizeof(Wave) + static_cast<std::size_t>(kFrames) * 4) {
    wave_ = reinterpret_cast<Wave*>(bytes_.data());
    InitWave(wave_);
    wave_->channels = 2;
    wave_->dataSize = kFrames * 4;
    auto* s = reinterpret_cast<std::int16_t*>(wave_->Samples());
    std::uint32_t noise = 12345;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(kFrames) * 2; ++i) {
      noise = noise * 1664525u + 1013904223u;
      s[i] = static_cast<std::int16_t>(noise >> 16);
    }
  }
  Wave* wave() const { return wave_; }

 private:
  std::vector<std::byte> bytes_;
  Wave* wave_ = nullptr;
};

LongWave& TheLongWave() {
  static LongWave wave;
  return wave;
}

void BM_WaveOverviewBuild(benchmark::State& state) {
  Wave* wave = TheLongWave().wave();
  for (auto _ : state) {
    ForgetAllWaveOverviews();
    BuildWaveOverview(wave);
  }
  state.SetLabel("10 min stereo; goal < 50 ms");
}
BENCHMARK(BM_WaveOverviewBuild)->Unit(benchmark::kMillisecond);

void BM_WaveViewWholeWave(benchmark::State& state) {
  Wave* wave = TheLongWave().wave();
  BuildWaveOverview(wave);
  const std::unique_ptr<Canvas> canvas = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  WaveView view;
  view.wave = wave;
  view.waveArea = MakeRect(0, 0, kHeight, kWidth);
  view.span = WaveViewSpan{kFrames, kWidth, 1, 0};
  ZoomSpanToRange(view.span, 0, kFrames);
  wave->selectionStart = kFrames / 4;
  wave->selectionEnd = kFrames / 2;
  for (auto _ : state) {
    PushCanvas(canvas.get());
    ResetPen(canvas->pen);
    DrawWaveArea(view);
    PopCanvas();
    benchmark::ClobberMemory();
  }
  state.SetLabel("1920 columns from the overview; goal < 2 ms");
}
BENCHMARK(BM_WaveViewWholeWave)->Unit(benchmark::kMillisecond);

// The peaks alone, without drawing: what the overview costs of the frame.
void BM_WavePeaksOfEveryColumn(benchmark::State& state) {
  Wave* wave = TheLongWave().wave();
  BuildWaveOverview(wave);
  WaveViewSpan span{kFrames, kWidth, 1, 0};
  ZoomSpanToRange(span, 0, kFrames);
  for (auto _ : state) {
    std::int32_t sum = 0;
    const WavePeakReader reader(wave);
    for (std::int32_t k = 0; k < kWidth; ++k) {
      const SamplePeaks p = reader.Peaks(FrameAtColumn(span, k), FrameAtColumn(span, k + 1));
      sum += p.high - p.low;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WavePeaksOfEveryColumn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
