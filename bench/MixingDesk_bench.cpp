// The Audio Mixing Desk drawing in a full-HD frame with the default skin:
// a full redraw of the hot strip and seven narrow strips (goal under 3 ms),
// and the periodic redraw while the song plays, the eight meters moving and
// one pad marker dragged (goal under 1 ms a frame). Both again in a project
// of 8 patches and a song of 100 parts, and in one of the most patches a
// project holds (1,024) and a song of 100,000 parts over all 128 tracks:
// the desk shows its strips, not the song, so the large project's time
// stays within 1.2x of the small one's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchScreen.h"
#include "BenchSkin.h"
#include "BenchWorld.h"
#include "SizeRatio.h"
#include "gui/screen/Frame.h"
#include "gui/objects/Iactor.h"
#include "gui/regions/Region.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Errors.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/Sequence.h"
#include "realtime/mix/PeakMeter.h"
#include "shell/ShellSettings.h"
#include "shell/frames/MainPictures.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/SoundSettings.h"

namespace velto {
namespace {

constexpr std::int32_t kHeight = 1080;
constexpr std::int32_t kWidth = 1920;

bool UseDefaultSkin() {
  static const bool loaded = [] {
    if (!bench::LoadDefaultSkin()) return false;
    LoadMainTemplates();
    SoundLayouts[kAudioMixingDeskLayout] = 35;  // as the default skin's settings name them
    return HotStripSheet().fieldCount > 0;
  }();
  return loaded;
}

// The desk over a full-screen frame, the send knobs, slots and pad in use.
class DeskScene {
 public:
  explicit DeskScene(std::int64_t patches = 0, std::int64_t parts = 0)
      : world_(std::size_t{128} << 20, 1u << 20), frameArea_(std::size_t{64} << 20) {
    FillProject(patches, parts);
    bench::SetUpBenchScreen(frameArea_, kHeight, kWidth);
    bench::OpenBenchHost(host_, kHeight, kWidth);
    MixerStripSettings& m = world_.project()->mixer;
    for (int slot = 0; slot < kMixerSlotCount; ++slot) {
      m.slots[0][0][slot] = kSlotSendEntry + static_cast<std::uint32_t>(slot);
      m.sendVolume[0][0][slot] = 0.1f * static_cast<float>(slot);
    }
    AudioMixingDesk& desk = TheAudioMixingDesk();
    LayoutAudioMixingDesk(kHeight, kWidth);
    OpenIactor(desk, &host_, 0, 0);
    OpenMixingDeskChildren();
    ShowIactor(host_, true, true);
  }
  ~DeskScene() {
    CloseIactor(TheAudioMixingDesk());
    CloseIactor(host_);
    TheFrameMemory().Reset();
  }
  DeskScene(const DeskScene&) = delete;
  DeskScene& operator=(const DeskScene&) = delete;

  Project* project() const { return world_.project(); }

 private:
  // Patches on every strip in turn, and a song whose one-bar parts fill the
  // tracks bar after bar, each playing a one-note loop.
  void FillProject(std::int64_t patches, std::int64_t parts) {
    Project* project = world_.project();
    for (std::int64_t i = 0; i < patches; ++i) {
      if (Patch* patch = NewPatch(project, true)) patch->output = static_cast<std::uint8_t>(i % kMixerStripCount);
    }
    if (parts == 0) return;
    constexpr Ticks kBar = 3840;
    constexpr int kTracks = 128;
    Composition* song = NewComposition(project, kSongComposition, "Big");
    Sequence* loop = NewSequence(project, "Loop");
    loop->length = kBar;
    InsertEvent(loop, NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, 60, 100), 100), nullptr);
    Part* last = nullptr;
    for (std::int64_t i = 0; i < parts; ++i) {
      Part* part = NewPart();
      InitPart(part);
      part->track = static_cast<std::uint8_t>(i % kTracks);
      part->start = static_cast<Ticks>(i / kTracks) * kBar;
      part->end = part->start + kBar;
      part->sequence = loop;
      InsertPart(song, part, last);
      last = part;
    }
    SetCurrentComposition(song);
  }

  bench::BenchWorld world_;
  std::vector<std::byte> frameArea_;
  Frame host_;
};

void BM_MixingDeskFullRedraw(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  DeskScene scene;
  for (auto _ : state) TheAudioMixingDesk().strips.Draw(0);
}
BENCHMARK(BM_MixingDeskFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_MixingDeskPlayingFrame(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  DeskScene scene;
  TheAudioMixingDesk().strips.Draw(0);
  MixerStripPad& pad = scene.project()->mixer.pads[0][0];
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int strip = 0; strip < kMixerStripCount; ++strip) {
      const float level = static_cast<float>((frame * 7 + strip * 13) % 100) / 100.0f;
      PutPeakMeter(MixerStripMeters().meters[static_cast<std::size_t>(strip)], level, 1.0f - level);
    }
    pad.mainVolume = static_cast<float>(frame % 50) / 50.0f;
    RefreshMixingDesk();
  }
}
BENCHMARK(BM_MixingDeskPlayingFrame)->Unit(benchmark::kMicrosecond);

// ---- a small project against a large one

void SmallAndLargeProjects(benchmark::internal::Benchmark* b) {
  b->Args({8, 100});
  b->Args({kPatchSlotCount, 100000});
}

std::string ProjectLabel(const benchmark::State& state) {
  return std::to_string(state.range(0)) + " patches, " + std::to_string(state.range(1)) + " parts";
}

void BM_MixingDeskFullRedrawBySize(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  DeskScene scene(state.range(0), state.range(1));
  TheAudioMixingDesk().strips.Draw(0);
  bench::SizeTimer timer(state, "Mixing desk full redraw");
  for (auto _ : state) TheAudioMixingDesk().strips.Draw(0);
  timer.Stop();
  state.SetLabel(ProjectLabel(state));
}
BENCHMARK(BM_MixingDeskFullRedrawBySize)->Apply(SmallAndLargeProjects)->Unit(benchmark::kMicrosecond);

void BM_MixingDeskMeterStepBySize(benchmark::State& state) {
  if (!UseDefaultSkin()) return state.SkipWithError("the default skin does not load");
  DeskScene scene(state.range(0), state.range(1));
  TheAudioMixingDesk().strips.Draw(0);
  int frame = 0;
  bench::SizeTimer timer(state, "Mixing desk meter step");
  for (auto _ : state) {
    ++frame;
    for (int strip = 0; strip < kMixerStripCount; ++strip) {
      const float level = static_cast<float>((frame * 7 + strip * 13) % 100) / 100.0f;
      PutPeakMeter(MixerStripMeters().meters[static_cast<std::size_t>(strip)], level, 1.0f - level);
    }
    RefreshMixingDesk();
  }
  timer.Stop();
  state.SetLabel(ProjectLabel(state));
}
BENCHMARK(BM_MixingDeskMeterStepBySize)->Apply(SmallAndLargeProjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto
