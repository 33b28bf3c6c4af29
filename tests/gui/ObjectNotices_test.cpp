// Object-change notices reach exactly the open frames that asked for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "gui/objects/ObjectNotices.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectNotice.h"

namespace velto {
namespace {

using test::FrameTest;

// Shared by the whole file because the frame's handler captures nothing and so can't reach a
// test's own variables. SetUp empties it, which keeps one test's entries out of the next.
std::vector<std::string> heard;

// A frame that notes every notice it is given, by its name and code.
class NoticeFrame : public Frame {
 public:
  explicit NoticeFrame(std::string name) : name(std::move(name)) {}
  void OpenAt(std::int32_t y, std::int32_t x) {
    SetupFrameSized(*this, nullptr, nullptr, 2, 2, [](Frame& frame) -> std::int32_t {
      const ObjectNotice* notice = CurrentObjectNotice();
      // The handler is called for other events as well, and only broadcasts may be noted. One that
      // arrives without a notice would be noted as "none" and so still fail the comparison.
      if (CurrentEvent.kind != kProgramBroadcast) return 0;
      heard.push_back(static_cast<NoticeFrame&>(frame).name + ":" +
                      (notice != nullptr ? std::to_string(notice->code) : std::string("none")));
      return IsNoticeCode(notice, {kRenameNotice, kInsertNotice}) ? -1 : 0;
    });
    OpenIactor(*this, nullptr, y, x);
  }
  std::string name;
};

// Each test starts with an empty list and with the notices set up on the shared model seams. The
// seams are reset before the base class takes its own state down.
class ObjectNoticesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    heard.clear();
    NoticesForModel(TheModelSeams());
  }
  void TearDown() override {
    ResetModelSeams();
    FrameTest::TearDown();
  }
};

TEST_F(ObjectNoticesTest, ANoticeReachesOnlyTheFramesThatAskedForIt) {
  NoticeFrame asking("asking"), deaf("deaf");
  asking.OpenAt(0, 0);
  deaf.OpenAt(4, 4);
  // Both frames are open and run the same handler; this flag is what sets them apart for the
  // notice.
  asking.flags |= kTakesNotices;
  // Kept for the check below: while the notice is delivered the handler sees a broadcast in
  // CurrentEvent, and afterwards the earlier kind must be there again.
  const InputEvent before = CurrentEvent;
  int object = 0;
  NotifyObjectChange(nullptr, kRenameNotice, MakeCode("SQNC"), &object);
  EXPECT_EQ(heard, std::vector<std::string>{"asking:" + std::to_string(kRenameNotice)});
  EXPECT_EQ(CurrentEvent.kind, before.kind);  // the interrupted event is back
  EXPECT_EQ(CurrentObjectNotice(), nullptr);
}

// A match at any place in the list counts, here the second, and a null notice matches no code.
TEST_F(ObjectNoticesTest, NoticeCodesAreMatchedAgainstAList) {
  const ObjectNotice notice{nullptr, kDeleteNotice, MakeCode("ARNG"), nullptr};
  EXPECT_TRUE(IsNoticeCode(&notice, {kInsertNotice, kDeleteNotice}));
  EXPECT_FALSE(IsNoticeCode(&notice, {kRenameNotice, kChangeNotice}));
  EXPECT_FALSE(IsNoticeCode(nullptr, {kDeleteNotice}));
}

}  // namespace
}  // namespace velto
