// The record of changed marks: which objects were marked since a count,
// with the type each had, and no answer once a mark since then is unknown
// (unnamed, or older than the record keeps).
#include <gtest/gtest.h>

#include <vector>

#include "model/base/ChangedMarks.h"
#include "model/base/ObjectHeader.h"

namespace velto::test {
namespace {

TEST(ChangedMarksTest, TheRecordNamesTheMarksSinceACountUntilOneIsUnknown) {
  ObjectHeader part{};
  part.tag = kPartCode;
  ObjectHeader event{};
  event.tag = kEventCode;
  std::vector<MarkedObject> marked;

  const std::uint64_t since = ChangedMarksStamp();
  StampChangedMark(&part);
  StampChangedMark(&event);
  ASSERT_TRUE(ObjectsMarkedSince(since, marked));
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_TRUE((marked[0].object == &part && marked[0].tag == kPartCode) ||
              (marked[1].object == &part && marked[1].tag == kPartCode));
  EXPECT_EQ(ChangedMarksStamp(), since + 2);

  const std::uint64_t later = ChangedMarksStamp();
  ASSERT_TRUE(ObjectsMarkedSince(later, marked));
  EXPECT_TRUE(marked.empty()) << "nothing marked since";

  StampChangedMark();
  EXPECT_FALSE(ObjectsMarkedSince(later, marked)) << "an unnamed mark";
  EXPECT_FALSE(ObjectsMarkedSince(since, marked));
  const std::uint64_t afterUnnamed = ChangedMarksStamp();
  StampChangedMark(&part);
  ASSERT_TRUE(ObjectsMarkedSince(afterUnnamed, marked));
  EXPECT_EQ(marked.size(), 1u);

  const std::uint64_t beforeMany = ChangedMarksStamp();
  for (int i = 0; i < 1000; ++i) StampChangedMark(&event);
  EXPECT_FALSE(ObjectsMarkedSince(beforeMany, marked)) << "more marks than the record keeps";
  ASSERT_TRUE(ObjectsMarkedSince(ChangedMarksStamp() - 10, marked));
  EXPECT_EQ(marked.size(), 10u);
}

}  // namespace
}  // namespace velto::test
