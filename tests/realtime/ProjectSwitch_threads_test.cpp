// The timer's pass reads the current project and its composition on every
// tick, playing or not (a plug-in's time info): it never meets one that the
// GUI thread is moving in a compaction or replacing with another project.
#include <atomic>
#include <thread>

#include "RealTimeFixture.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Reorganise.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/player/Player.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

std::atomic<std::int64_t>& BeatsSeen() {
  static std::atomic<std::int64_t> beats{0};
  return beats;
}

// What a plug-in host's time info reads of the model.
void ReadTimeInfo(std::int32_t) {
  Project* project = CurrentProject();
  const Composition* composition = project != nullptr ? LoadCurrentComposition(*project) : nullptr;
  if (composition != nullptr) BeatsSeen().fetch_add(composition->beatsPerBar + composition->leftLocator);
}

class ProjectSwitchThreadsTest : public RealTimeTest {
 protected:
  void TearDown() override {
    TheAudioPlugInSeams().fillTimeInfo = saved_;
    RealTimeTest::TearDown();
  }
  static Project* ProjectWithASong() {
    Project* project = NewProjectObject();
    if (project == nullptr) return nullptr;
    Composition* song = NewComposition(project, kSongComposition, "Song");
    if (song != nullptr) StoreCurrentComposition(*project, song);
    return project;
  }
  void (*saved_)(std::int32_t) = TheAudioPlugInSeams().fillTimeInfo;
};

TEST_F(ProjectSwitchThreadsTest, TheTimersPassStaysOutWhileProjectsMoveOrAreReplaced) {
  MakeComposition(kSongComposition, "First");
  StoreCurrentComposition(*project(), project()->compositions);
  TheAudioPlugInSeams().fillTimeInfo = ReadTimeInfo;
  std::atomic<bool> stop{false};
  std::atomic<int> ticks{0};
  std::thread timer([&] {
    while (!stop.load()) {
      PlayerTick(ThePlayer(), 0);
      ticks.fetch_add(1);
    }
  });
  for (int round = 0; round < 100; ++round) {
    const int before = ticks.load();
    ASSERT_TRUE(SpinFor([&] { return ticks.load() > before; }));
    ASSERT_TRUE(MoveAllProjectObjects());
    Project* previous = CurrentProject();
    Project* next = ProjectWithASong();
    ASSERT_NE(next, nullptr);
    SetCurrentProjectPointer(next);
    DeleteProject(previous);
  }
  stop.store(true);
  timer.join();
  EXPECT_GT(BeatsSeen().load(), 0) << "the pass read the projects";
}

}  // namespace
}  // namespace velto::test
