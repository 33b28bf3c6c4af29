// When the work goes into the auto-save: a few seconds after the user's
// input rests (a crash then loses no more than those seconds), every two
// minutes without input, and never so often that keeping a large project
// takes more than its share of the time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shell/run/WorkKeeper.h"

namespace velto {
namespace {

// One poll of the main loop: its time, the input count then, whether the
// turn is due, and (when it is) how long the keep took.
struct Poll {
  std::uint32_t at;
  std::uint32_t inputs;
  bool due;
  std::uint32_t took = 0;
};

struct Case {
  const char* what;
  std::vector<Poll> polls;
};

constexpr std::uint32_t kStart = 4000000000u;  // the clock wraps during the turns
constexpr std::uint32_t kQuiet = kQuietBeforeKeepMs;
constexpr std::uint32_t kEvery = kKeepWorkEveryMs;

TEST(KeepTurns, KeepAfterTheInputRestsAndAtTheLongPaceAndSpaceSlowKeepsOut) {
  const Case cases[] = {
      {"the first poll only starts the count", {{kStart, 7, false}, {kStart + kQuiet, 7, false}}},
      {"without input: every two minutes",
       {{kStart, 0, false}, {kStart + kEvery - 1, 0, false}, {kStart + kEvery, 0, true}, {kStart + kEvery + kQuiet, 0, false}}},
      {"input that rests: once, a few seconds after it",
       {{kStart, 0, false},
        {kStart + 1000, 2, false},
        {kStart + 1000 + kQuiet - 1, 2, false},
        {kStart + 1000 + kQuiet, 2, true},
        {kStart + 1000 + 2 * kQuiet, 2, false}}},
      {"input that never rests: the long pace",
       {{kStart, 0, false},
        {kStart + kQuiet, 1, false},
        {kStart + 2 * kQuiet, 2, false},
        {kStart + kEvery, 40, true}}},
      {"a slow keep spaces the next one out",
       {{kStart, 0, false},
        {kStart + 10, 1, false},
        {kStart + 10 + kQuiet, 1, true, 1000},
        {kStart + 20 + kQuiet, 2, false},
        {kStart + 10 + kQuiet + 1000 * kKeepTimeShare - 1, 2, false},
        {kStart + 10 + kQuiet + 1000 * kKeepTimeShare, 2, true}}},
  };
  for (const Case& c : cases) {
    KeepTurns turns;
    for (const Poll& poll : c.polls) {
      const bool due = turns.Due(poll.at, poll.inputs);
      EXPECT_EQ(due, poll.due) << c.what << ", at +" << poll.at - kStart;
      if (due) turns.Kept(poll.at, poll.took);
    }
  }
}

}  // namespace
}  // namespace velto
