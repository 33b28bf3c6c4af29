#include "kernel/base/Outcome.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

// A failed expectation names the outcome instead of dumping its bytes.
TEST(OutcomeTest, PrintsByName) {
  EXPECT_EQ(testing::PrintToString(Outcome::Done), "Done");
  EXPECT_EQ(testing::PrintToString(Outcome::Failed), "Failed");
  EXPECT_EQ(testing::PrintToString(static_cast<Outcome>(1)), "Outcome(1)");
}

}  // namespace
}  // namespace velto
