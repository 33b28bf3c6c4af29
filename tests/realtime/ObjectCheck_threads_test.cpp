// The object check while the real-time thread fills its pools, as its
// tick does from the program's start on: the check pauses the pools, so a
// refill caught between taking its event from the object memory and
// counting it in the pool never reads as a lost event.
#include <atomic>
#include <thread>

#include "RealTimeFixture.h"
#include "model/objects/Reorganise.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

using ObjectCheckThreadsTest = RealTimeTest;

TEST_F(ObjectCheckThreadsTest, ChecksMadeWhileThePoolsFillFindEveryEventCounted) {
  std::atomic<bool> stop{false};
  std::atomic<int> refills{0};
  std::thread tick([&] {
    while (!stop.load()) {
      RefillEventPools();
      refills.fetch_add(1);
    }
  });

  int faults = 0;
  for (int round = 0; round < 300; ++round) {
    // Emptied pools keep the other thread taking events all the time.
    ReleaseRealTimePools();
    const int before = refills.load();
    ASSERT_TRUE(SpinFor([&] { return refills.load() > before; }));
    if (!CheckAllObjects()) ++faults;
  }
  stop.store(true);
  tick.join();

  EXPECT_EQ(faults, 0) << "last fault code " << LastObjectCheckFault();
  EXPECT_TRUE(RealTimePoolsEnabled()) << "the check leaves the pools as it found them";
}

}  // namespace
}  // namespace velto::test
