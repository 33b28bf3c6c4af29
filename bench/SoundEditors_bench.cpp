// The Patch and Program Editors' lists in a full-HD Sound Frame with the
// default skin, over 64 patches and over the most a project holds (1,024),
// over 64 programs and over the most (128), the list scrolled near its
// start or near its end: a redraw of the list and a
// scroll step of a row with its redraw cost what the rows show, so the long
// list's time stays within 1.2x of the short's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchScreen.h"
#include "BenchSkin.h"
#include "BenchWorld.h"
#include "SizeRatio.h"
#include "controls/choosers/Chooser.h"
#include "gui/screen/Frame.h"
#include "gui/objects/Iactor.h"
#include "gui/screen/Screen.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "sound/patch/PatchEditor.h"
#include "sound/program/ProgramEditor.h"

namespace velto {
namespace {

constexpr std::int32_t kHeight = 1080;
constexpr std::int32_t kWidth = 1920;

enum class Editor { Patch, Program };

// The editor over a full-screen frame, `count` patches or programs made,
// the one shown near the list's start (place 0) or its end (1).
class SoundEditorScene {
 public:
  SoundEditorScene(Editor editor, std::int64_t count, std::int64_t place)
      : editor_(editor), world_(std::size_t{64} << 20, 1u << 20), frameArea_(std::size_t{64} << 20) {
    bench::SetUpBenchScreen(frameArea_, kHeight, kWidth);
    bench::OpenBenchHost(host_, kHeight, kWidth);
    const std::int64_t shown = place == 0 ? 3 : count - 3;
    for (std::int64_t i = 0; i < count; ++i) {
      if (editor_ == Editor::Patch) {
        Patch* patch = NewPatch(world_.project(), true);
        if (i == shown) SetEditedPatch(patch);
      } else {
        std::string name = std::to_string(1000000 + i);  // names sort as made
        name[0] = 'P';
        Program* program = NewProgram(world_.project(), name.c_str());
        if (i == shown) SetEditedProgram(program);
      }
    }
    if (editor_ == Editor::Patch) {
      ThePatchEditor().shown = EditedPatch();
      Open(ThePatchEditor(), LayOutPatchEditor);
    } else {
      TheProgramEditor().shown = EditedProgram();
      Open(TheProgramEditor(), LayOutProgramEditor);
    }
    // The list scrolled to the shown one, as the user scrolls it there.
    SetChooserPosition(List(), -1, static_cast<std::int32_t>(shown), false);
    ShowIactor(host_, true, true);
    List().Draw(0);
  }
  ~SoundEditorScene() {
    if (editor_ == Editor::Patch) {
      CloseIactor(ThePatchEditor());
      ThePatchEditor().shown = nullptr;
    } else {
      CloseIactor(TheProgramEditor());
      TheProgramEditor().shown = nullptr;
    }
    CloseIactor(host_);
    TheFrameMemory().Reset();
  }
  SoundEditorScene(const SoundEditorScene&) = delete;
  SoundEditorScene& operator=(const SoundEditorScene&) = delete;

  Chooser& List() { return editor_ == Editor::Patch ? ThePatchEditor().list : TheProgramEditor().list; }

 private:
  template <class Window>
  void Open(Window& w, void (*layOut)(std::int32_t, std::int32_t)) {
    SetIactorSize(w, kHeight, kWidth);
    OpenIactor(w, &host_, 0, 0);
    layOut(kHeight, kWidth);
  }

  Editor editor_;
  bench::BenchWorld world_;
  std::vector<std::byte> frameArea_;
  Frame host_;
};

const char* NameOf(Editor editor) { return editor == Editor::Patch ? "Patch Editor list" : "Program Editor list"; }

void ListRedraw(benchmark::State& state, Editor editor) {
  if (!bench::LoadDefaultSkin()) return state.SkipWithError("the default skin does not load");
  SoundEditorScene scene(editor, state.range(0), state.range(1));
  bench::SizeTimer timer(state, std::string(NameOf(editor)) + " redraw" + bench::PlaceName(state.range(1)));
  for (auto _ : state) scene.List().Draw(0);
  timer.Stop();
  state.counters["first row"] = scene.List().firstRow;
}

// A row down and back up, as the scroll bar moves the list: the rows
// drawn again, the bar set.
void ListScrollStep(benchmark::State& state, Editor editor) {
  if (!bench::LoadDefaultSkin()) return state.SkipWithError("the default skin does not load");
  SoundEditorScene scene(editor, state.range(0), state.range(1));
  Chooser& list = scene.List();
  std::int32_t step = list.firstRow > 0 ? -1 : 1;
  bench::SizeTimer timer(state, std::string(NameOf(editor)) + " scroll step" + bench::PlaceName(state.range(1)));
  for (auto _ : state) {
    SetChooserPosition(list, list.firstRow + step, list.current, false);
    DrawChooserRow(list, static_cast<std::int32_t>(kAllRows), kNoEntry);
    step = -step;
  }
  timer.Stop();
}

// A list that fills the rows (about 50 fit), and the longest a project has.
template <std::int64_t most>
void FilledAndLongest(benchmark::internal::Benchmark* b) {
  for (const std::int64_t place : {0, 1}) {
    for (const std::int64_t count : {std::int64_t{64}, most}) b->Args({count, place});
  }
}

void BM_PatchListRedraw(benchmark::State& state) { ListRedraw(state, Editor::Patch); }
void BM_PatchListScrollStep(benchmark::State& state) { ListScrollStep(state, Editor::Patch); }
void BM_ProgramListRedraw(benchmark::State& state) { ListRedraw(state, Editor::Program); }
void BM_ProgramListScrollStep(benchmark::State& state) { ListScrollStep(state, Editor::Program); }
BENCHMARK(BM_PatchListRedraw)->Apply(FilledAndLongest<kPatchSlotCount>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchListScrollStep)->Apply(FilledAndLongest<kPatchSlotCount>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramListRedraw)->Apply(FilledAndLongest<kProgramSlotCount>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramListScrollStep)->Apply(FilledAndLongest<kProgramSlotCount>)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto
