// The pools of the project's objects driven by scripted input: the
// current object is never deleted, others leave the pool or the project
// after the questions, new objects come from their dialogs, names change
// through theirs, and the project pool switches projects.
#include "controls/pools/ObjectPools.h"

#include <optional>
#include <string>
#include <vector>

#include "BigScreenTestSupport.h"
#include "support/RecordedBoxes.h"
#include "controls/pools/PoolWindow.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

using test::BigScreenTest;

std::vector<std::string>& boxes = test::RecordedBoxTexts();
BoxAnswer& boxAnswer = test::RecordedBoxAnswer();

class ObjectPoolsTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    ASSERT_TRUE(RegisterObjectTypes());
    ResetModelSeams();
    project_ = NewProjectObject();
    ASSERT_NE(project_, nullptr);
    SetCurrentProjectPointer(project_);
    recorder_.emplace(0);  // 0: Yes to every question
  }
  void TearDown() override {
    recorder_.reset();
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    ResetModelSeams();
    BigScreenTest::TearDown();
  }

  static void QueueKey(std::int32_t key) { QueueKeyDown(key, 0, 0, 0, 0); }
  // The pool window: the front window while it runs.
  static PoolDialog* Running() { return static_cast<PoolDialog*>(AsFrame(TopLevelList)); }
  // Keys queued one idle moment after another: each goes to whatever
  // window runs then.
  static void KeysWhenIdle(std::initializer_list<std::int32_t> keys) {
    for (const std::int32_t key : keys) Idle().push_back([key] { QueueKey(key); });
  }
  static std::vector<std::string> SequenceNames(const Project* project) {
    std::vector<std::string> names;
    for (const Sequence* s = project->sequences; s != nullptr; s = s->Next()) names.emplace_back(s->name);
    return names;
  }

  Project* project_ = nullptr;

 private:
  std::optional<test::RecordedBoxes> recorder_;
};

TEST_F(ObjectPoolsTest, TheCurrentSequenceStaysAndAnotherLeavesThePoolOrTheProject) {
  Sequence* a = NewSequence(project_, "A");
  Sequence* b = NewSequence(project_, "B");
  NewSequence(project_, "C");
  // Delete on the current row (the window's current sequence), then on B:
  // "Out of pool"; then on the next row, C: "Out of project" and Yes. The
  // list of the two opens with no row lit: Down lights the first.
  KeysWhenIdle({kKeyDelete, kKeyArrowDown, kKeyDelete, kKeyArrowDown, kKeyEnter});
  KeysWhenIdle({kKeyArrowDown, kKeyDelete, kKeyArrowDown, kKeyArrowDown, kKeyEnter, kKeyEscape});
  EXPECT_EQ(OpenSequencePool(a, false), nullptr);
  EXPECT_EQ(SequenceNames(project_), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(b->flags & kInSequencePool, 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Cannot delete this now ...",
                                             "Deleting sequence 'C' cannot be undone -> OK ?"}));
}

TEST_F(ObjectPoolsTest, NewInTheSequencePoolMakesAPooledSequenceOfOneBar) {
  Sequence* a = NewSequence(project_, "A");
  KeysWhenIdle({kKeyInsert, 'N', 'e', 'w', kKeyEnter});
  Sequence* made = OpenSequencePool(a, true);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->name, "New");
  EXPECT_EQ(made->length, 4 * kTicksPerBeat);
  EXPECT_NE(made->flags & kInSequencePool, 0);
}

TEST_F(ObjectPoolsTest, TheExtraButtonsPoolWhatPartsPlayAndClearThePool) {
  Composition* song = NewComposition(project_, kSongComposition, "Song");
  SetCurrentComposition(song);
  Sequence* played = NewSequence(project_, "Played");
  Sequence* idle = NewSequence(project_, "Idle");
  Part* part = NewPart();
  part->sequence = played;
  InsertPart(song, part, nullptr);
  static PoolDialog* window = nullptr;
  static std::vector<std::int32_t> counts;
  counts.clear();
  const auto click = [](std::size_t button) {
    return [button] {
      PoolDialog* w = Running();
      window = w;
      counts.push_back(w->list.count);
      QueueClickOn(w->buttons[kListDialogRowButtons + button]);
    };
  };
  played->flags &= static_cast<std::uint16_t>(~kInSequencePool);
  Idle().push_back(click(4));  // Get All
  Idle().push_back(click(5));  // Clear Pool
  Idle().push_back([] {
    counts.push_back(window->list.count);
    QueueKey(kKeyEscape);
  });
  EXPECT_EQ(OpenSequencePool(nullptr, false), nullptr);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(played->flags & kInSequencePool, 0);
  EXPECT_EQ(idle->flags & kInSequencePool, 0);
}

TEST_F(ObjectPoolsTest, TheCompositionPlayingIsNotDeletedAndANameReSortsIt) {
  Composition* playing = NewComposition(project_, kSongComposition, "Beta");
  SetCurrentComposition(playing);
  Composition* other = NewComposition(project_, kLoopComposition, "Gamma");
  KeysWhenIdle({kKeyDelete, kKeyArrowDown});
  Idle().push_back([] { QueueClickOn(Running()->buttons[kListDialogRowButtons + 2]); });  // Name
  KeysWhenIdle({kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, 'A', 'l',
                'p', 'h', 'a', kKeyEnter});
  static std::string firstRow;
  Idle().push_back([] {
    ChooserEntry entry;
    GetChooserEntry(Running()->list, 0, entry);
    firstRow = entry.text.data();
    QueueKey(kKeyEscape);
  });
  EXPECT_EQ(OpenCompositionPool(nullptr, false), nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"Cannot delete Beta while you're working with it"});
  EXPECT_STREQ(other->name, "Alpha");
  EXPECT_EQ(project_->compositions, other);  // sorted first now
  EXPECT_EQ(firstRow, "Alpha");
}

TEST_F(ObjectPoolsTest, TheProjectPoolMakesAndSwitchesProjectsButKeepsTheCurrentOne) {
  KeysWhenIdle({kKeyInsert});
  Project* made = OpenProjectPool(project_, false);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, project_);
  // Delete the current project (refused by the pool), then choose the other.
  KeysWhenIdle({kKeyDelete, ProjectList() == made ? kKeyHome : kKeyEnd, kKeyEnter});
  SwitchProject();
  EXPECT_EQ(CurrentProject(), made);
  EXPECT_EQ(boxes, std::vector<std::string>{"Cannot delete this now ..."});
}

}  // namespace
}  // namespace velto
