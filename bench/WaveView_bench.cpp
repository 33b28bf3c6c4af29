// The sample editor's wave view on a ten-minute stereo wave at 44.1 kHz:
// building the overview of its peaks (goal: under 50 ms) and drawing the
// whole wave into 1920 pixel columns from it (goal: under 2 ms). Then the
// view's steps on a mono wave of 10 s and of 1,000 s, zoomed in to a frame
// a column near the start and near the end, and zoomed out to the whole
// wave: a redraw, a scroll step and a zoom step each cost what the 1920
// columns show, so the long wave's time stays within 1.2x of the short's.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SizeRatio.h"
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
  explicit LongWave(std::int32_t frames = kFrames, std::int32_t channels = 2)
      : bytes_(sizeof(Wave) + static_cast<std::size_t>(frames) * 2 * static_cast<std::size_t>(channels)) {
    wave_ = reinterpret_cast<Wave*>(bytes_.data());
    InitWave(wave_);
    wave_->channels = channels;
    wave_->dataSize = frames * 2 * channels;
    auto* s = reinterpret_cast<std::int16_t*>(wave_->Samples());
    std::uint32_t noise = 12345;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(frames) * channels; ++i) {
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

// ---- steps at two lengths

constexpr std::int32_t kRate = 44100;

// One mono wave of each length, made when first asked for (the long one
// holds 88 MB).
Wave* MonoWaveOf(std::int64_t seconds) {
  static std::map<std::int64_t, std::unique_ptr<LongWave>> waves;
  std::unique_ptr<LongWave>& wave = waves[seconds];
  if (wave == nullptr) wave = std::make_unique<LongWave>(static_cast<std::int32_t>(seconds * kRate), 1);
  return wave->wave();
}

// The view over the wave, zoomed in (a frame a column, the view near the
// start or near the end) or out (the whole wave), a selection across the
// middle, the overview built before the timing as the window's first
// drawing builds it.
class WaveViewScene {
 public:
  WaveViewScene(std::int64_t seconds, bool zoomedIn, std::int64_t place)
      : canvas_(Canvas::Create(PixelType::Rgb32, kHeight, kWidth)) {
    Wave* wave = MonoWaveOf(seconds);
    const std::int32_t frames = WaveFrameCount(wave);
    view_.wave = wave;
    view_.waveArea = MakeRect(0, 0, kHeight, kWidth);
    view_.span = WaveViewSpan{frames, kWidth, 1, 0};
    if (zoomedIn) {
      view_.span.offset = place == 0 ? kRate : frames - kRate;
    } else {
      ZoomSpanToRange(view_.span, 0, frames);
    }
    wave->selectionStart = frames / 4;
    wave->selectionEnd = frames / 2;
    BuildWaveOverview(wave);
    Draw();
  }
  void Draw() {
    PushCanvas(canvas_.get());
    ResetPen(canvas_->pen);
    DrawWaveArea(view_);
    PopCanvas();
    benchmark::ClobberMemory();
  }
  WaveViewSpan& span() { return view_.span; }

 private:
  std::unique_ptr<Canvas> canvas_;
  WaveView view_;
};

std::string StepName(const char* step, const benchmark::State& state, bool zoomedIn) {
  return std::string("Wave view ") + step + (zoomedIn ? std::string(", zoomed in,") + bench::PlaceName(state.range(1))
                                                      : std::string(", zoomed out"));
}

// Lengths in seconds: 10 and 1,000, the view near the start and the end.
void ShortAndLongWaves(benchmark::internal::Benchmark* b) {
  for (const std::int64_t place : {0, 1}) {
    for (const std::int64_t seconds : {10, 1000}) b->Args({seconds, place});
  }
}
void ShortAndLongWavesWhole(benchmark::internal::Benchmark* b) {
  for (const std::int64_t seconds : {10, 1000}) b->Args({seconds, 0});
}

void WaveViewRedraw(benchmark::State& state, bool zoomedIn) {
  WaveViewScene scene(state.range(0), zoomedIn, state.range(1));
  bench::SizeTimer timer(state, StepName("redraw", state, zoomedIn));
  for (auto _ : state) scene.Draw();
  timer.Stop();
}

// An eighth of the view to the right and back, each with its redraw.
void WaveViewScroll(benchmark::State& state, bool zoomedIn) {
  WaveViewScene scene(state.range(0), zoomedIn, state.range(1));
  const std::int32_t home = scene.span().offset;
  int direction = home == 0 ? 1 : -1;
  bench::SizeTimer timer(state, StepName("scroll step", state, zoomedIn));
  for (auto _ : state) {
    ScrollSpan(scene.span(), direction, false);
    scene.Draw();
    direction = -direction;
  }
  timer.Stop();
  scene.span().offset = home;
}

// Zoomed in: out to two frames a column and in again; zoomed out: in to
// half the wave and out again. Each step with its redraw.
void WaveViewZoom(benchmark::State& state, bool zoomedIn) {
  WaveViewScene scene(state.range(0), zoomedIn, state.range(1));
  bool out = zoomedIn;
  bench::SizeTimer timer(state, StepName("zoom step", state, zoomedIn));
  for (auto _ : state) {
    if (out) {
      ZoomSpanOut(scene.span());
    } else {
      ZoomSpanIn(scene.span());
    }
    scene.Draw();
    out = !out;
  }
  timer.Stop();
}

void BM_WaveViewRedrawZoomedIn(benchmark::State& state) { WaveViewRedraw(state, true); }
void BM_WaveViewRedrawZoomedOut(benchmark::State& state) { WaveViewRedraw(state, false); }
void BM_WaveViewScrollZoomedIn(benchmark::State& state) { WaveViewScroll(state, true); }
void BM_WaveViewScrollZoomedOut(benchmark::State& state) { WaveViewScroll(state, false); }
void BM_WaveViewZoomZoomedIn(benchmark::State& state) { WaveViewZoom(state, true); }
void BM_WaveViewZoomZoomedOut(benchmark::State& state) { WaveViewZoom(state, false); }
BENCHMARK(BM_WaveViewRedrawZoomedIn)->Apply(ShortAndLongWaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveViewRedrawZoomedOut)->Apply(ShortAndLongWavesWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveViewScrollZoomedIn)->Apply(ShortAndLongWaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveViewScrollZoomedOut)->Apply(ShortAndLongWavesWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveViewZoomZoomedIn)->Apply(ShortAndLongWaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveViewZoomZoomedOut)->Apply(ShortAndLongWavesWhole)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
