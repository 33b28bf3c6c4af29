// The Song Composer's part table: it finds the parts that reach a time as a
// walk of the list would, and it never serves a list that changed since it
// was made, whatever changed it.
#include <functional>
#include <string>
#include <vector>

#include "ArrangeFixture.h"
#include "arrange/parts/MergeSplit.h"
#include "arrange/parts/PartClipboardCommands.h"
#include "arrange/songcomposer/SongPartIndex.h"
#include "files/projects/ProjectFiles.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Reorganise.h"

namespace velto::test {
namespace {

class SongPartIndexTest : public SongTest {
 public:
  void SetUp() override {
    SongTest::SetUp();
    if (HasFatalFailure()) return;
    sequence_ = MakeSequence("Seq", 960);
  }
  Part* Add(int track, Ticks start, Ticks end) { return AddPart(song_, sequence_, track, start, end); }
  // The parts a walk of the whole list finds ending after `time`, in order.
  std::vector<const Part*> WalkedEndingAfter(Ticks time) const {
    std::vector<const Part*> found;
    for (const Part* p = song_->parts; p != nullptr; p = p->Next()) {
      if (p->end > time) found.push_back(p);
    }
    return found;
  }
  static std::vector<const Part*> IndexedEndingAfter(const SongPartIndex& index, Ticks time) {
    std::vector<const Part*> found;
    for (std::size_t i = index.NextEndingAfter(0, time); i < index.Count(); i = index.NextEndingAfter(i + 1, time)) {
      found.push_back(index.At(i));
    }
    return found;
  }
  using SongTest::song_;  // the cases' changes reach it from outside
  Sequence* sequence_ = nullptr;
};

TEST_F(SongPartIndexTest, FindsThePartsEndingAfterATimeAsAWalkOfTheListWould) {
  for (int i = 0; i < 300; ++i) Add(i % 7, i * 480, i * 480 + 960 * (1 + i % 3));
  Add(3, 0, 200000);      // from the start to far beyond the others
  Add(5, 1000, kEndless);  // never ends
  Add(6, 5000, 5001);
  SongPartIndex index;
  index.Follow(song_);
  ASSERT_TRUE(index.MatchesList());
  for (const Ticks time : {-1, 0, 959, 960, 5000, 70000, 143520, 144000, 199999, 200000, kEndless - 1}) {
    SCOPED_TRACE(time);
    EXPECT_EQ(IndexedEndingAfter(index, time), WalkedEndingAfter(time));
  }
  SongPartIndex empty;
  empty.Follow(nullptr);
  EXPECT_EQ(empty.Count(), 0U);
  EXPECT_EQ(empty.NextEndingAfter(0, 0), 0U);
}

// Every way the program changes a song's part list, each with the table
// made before it: the table followed after it must name the list as it is.
TEST_F(SongPartIndexTest, EveryChangeOfThePartListIsSeenByTheTable) {
  AutoUndo = -1;
  const struct {
    const char* name;
    std::function<void(SongPartIndexTest&)> change;
  } cases[] = {
      {"a part added", [](SongPartIndexTest& t) { t.Add(2, 500, 700); }},
      {"a part deleted", [](SongPartIndexTest& t) {
         Part* part = t.song_->parts->Next();
         RemovePart(part);
         FreePart(part);
       }},
      {"a part moved in time", [](SongPartIndexTest& t) { MovePartInTime(t.song_->parts, 9000, nullptr); }},
      {"a part made longer", [](SongPartIndexTest& t) { SetPartLength(t.song_->parts, 50000); }},
      {"parts merged", [](SongPartIndexTest&) {
         SelectAllParts(CurrentComposition(), -1);
         MergeSelectedParts();
       }},
      {"a part split", [](SongPartIndexTest& t) { SplitPart(t.song_->parts, 480); }},
      {"a split undone and redone", [](SongPartIndexTest& t) {
         const auto client = TheModelSeams().gui.structureFrameClient;
         TheModelSeams().gui.structureFrameClient = [] { return kArrangeEditorCode; };
         SplitPart(t.song_->parts, 480);
         SongPartIndex between;
         between.Follow(t.song_);
         Undo(CurrentProject());
         between.Follow(t.song_);
         EXPECT_TRUE(between.MatchesList()) << "undo";
         Undo(CurrentProject());
         TheModelSeams().gui.structureFrameClient = client;
       }},
      {"parts copied and pasted", [](SongPartIndexTest&) {
         SelectAllParts(CurrentComposition(), -1);
         CopyParts();
         PasteParts();
       }},
      {"the parts cleared", [](SongPartIndexTest& t) { ClearComposition(t.song_); }},
      {"the object memory reorganised", [](SongPartIndexTest& t) {
         ASSERT_TRUE(MoveAllProjectObjects());
         t.song_ = CurrentComposition();  // moved with the rest
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearComposition(song_);
    for (int i = 0; i < 6; ++i) Add(i % 3, i * 960, i * 960 + 1920);
    SongPartIndex index;
    index.Follow(song_);
    ASSERT_TRUE(index.MatchesList());
    c.change(*this);
    index.Follow(song_);
    EXPECT_TRUE(index.MatchesList());
  }
  AutoUndo = 0;
}

// A project read anew may take the place in memory of one deleted: the
// table must not take its song for the one it knew.
TEST_F(SongPartIndexTest, ASongReadWhereADeletedOneLayIsIndexedAnew) {
  for (int i = 0; i < 5; ++i) Add(i, i * 960, i * 960 + 960);
  ASSERT_EQ(SaveProject("@AF\\Index.Vlt"), Outcome::Done);
  SongPartIndex index;
  for (int round = 0; round < 3; ++round) {
    Project* read = ReadProject("@AF\\Index.Vlt");
    ASSERT_NE(read, nullptr);
    Composition* song = read->compositions;
    ASSERT_NE(song, nullptr);
    index.Follow(song);
    EXPECT_TRUE(index.MatchesList()) << round;
    EXPECT_EQ(index.Count(), 5U);
    DeleteProject(read);
  }
}

}  // namespace
}  // namespace velto::test
