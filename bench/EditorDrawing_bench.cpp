// One frame of a full-HD structure editor's shared drawing: the time bar,
// the lane background strip stamped into every lane, and every column
// mapped to a tick and back. Goal: well under 2 ms a frame.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorDrawing.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/regions/Region.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/Composition.h"
#include "model/objects/Grids.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

constexpr std::int32_t kHeight = 1080;
constexpr std::int32_t kWidth = 1920;

// A project with a song, a part on an 8-bar sequence and the 1/16 grid.
class EditorScene {
 public:
  // The object memory is laid over area_, a block of 8 MiB that the scene owns, so the objects
  // made below live no longer than the scene. The memory and the object types have to be set up
  // before the first object is made.
  EditorScene() : area_(8u << 20) {
    InitRegionPool(8192);
    TheObjectMemory().Init(area_.data(), area_.data() + area_.size(), kBlockAlignment, false);
    RegisterObjectTypes();
    Project* project = NewProjectObject();
    SetCurrentProjectPointer(project);
    BuildGrids();
    project->grid = BuiltInGrid(3);
    Composition* song = NewComposition(project, kSongComposition, "Song");
    SetCurrentComposition(song);
    song->leftLocator = 4 * 3840;
    song->rightLocator = 12 * 3840;
    Sequence* sequence = NewSequence(project, "Riff");
    sequence->length = 8 * 3840;
    Part* part = NewPart();
    part->sequence = sequence;
    // The part runs from tick 3840 to 34560, which is 30720 ticks, exactly the length of its
    // sequence.
    part->start = 3840;
    part->end = 9 * 3840;
    InsertPart(song, part, nullptr);
    TheEditModule().editedPart = part;
    PrepareLaneStrip(PixelType::Rgb32, kWidth);
    EditSession& s = TheEditSession();
    s.timeBar = MakeRect(0, 160, 18, kWidth - 176);
    // The lanes begin at row 18, where the time bar ends, and start at the same column 160, so a
    // tick lies at the same x in both.
    s.lanes = MakeRect(18, 160, kHeight - 60, kWidth - 176);
    SetTimeWindow(0, 64);
    canvas_ = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  }
  // The order matters: the global edit module outlives the scene, so it drops its part first, the
  // project goes while its memory still stands, and area_ is freed only after this body has run.
  ~EditorScene() {
    TheEditModule().editedPart = nullptr;
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(nullptr);
    TheObjectMemory().Reset();
  }
  Canvas& canvas() { return *canvas_; }

 private:
  std::vector<std::byte> area_;
  std::unique_ptr<Canvas> canvas_;
};

void BM_EditorFrame(benchmark::State& state) {
  EditorScene scene;
  EditSession& s = TheEditSession();
  const std::int32_t laneHeight = 12;
  for (auto _ : state) {
    PushCanvas(&scene.canvas());
    ResetPen(scene.canvas().pen);
    DrawTimeBar(s);
    DrawLaneBackgroundStrip(MakeColour(200, 200, 230));
    // Only whole lanes are stamped; a remainder of fewer than 12 rows at the bottom stays bare.
    // Each stamp is 11 rows high, which leaves one row between lanes.
    for (std::int32_t y = s.lanes.top; y + laneHeight <= s.lanes.Bottom(); y += laneHeight) {
      StampLaneBackground(y, s.lanes.left, laneHeight - 1, s.lanes.width);
    }
    std::int64_t sum = 0;
    for (std::int32_t x = s.lanes.left; x < s.lanes.Right(); ++x) sum += TimeToX(XToTime(x));
    DrawVLine(TimeToX(5 * 3840 + 123), s.timeBar.top + 2, s.lanes.Bottom() - 1, kBlack);
    PopCanvas();
    // Using the sum keeps the compiler from dropping the mapping loop as dead code.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto
