// The Loop Composer's pop-ups used as a user would, on a screen large
// enough for them: Insert puts the sequence chosen in the pool on the first
// free track, and the Length, Trp and Vel cells open one-field pop-ups that
// Enter takes and Escape leaves without a change or an undo.
#include <string>
#include <vector>

#include "ComposerWindowFixture.h"
#include "arrange/compositions/CompositionList.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "editing/session/EditSession.h"
#include "model/base/UserFuncCodes.h"
#include "shell/frames/MainFrames.h"

namespace velto::test {
namespace {

class LoopComposerDialogsTest : public ComposerWindowTest {
 protected:
  void SetUp() override {
    ComposerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    loop_ = NewComposition(project_, kLoopComposition, "Loop");
    SetCurrentComposition(loop_);
    StructureFrameHost().editorCode = kArrangeEditorCode;
    LoopComposer& w = TheLoopComposer();
    w.composition = loop_;
    w.firstTrack = 0;
    w.currentTrack = 0;
    LayoutLoopComposer(kBigHeight - 80, kBigWidth);
  }
  void TearDown() override {
    LoopComposer& w = TheLoopComposer();
    LayoutLoopComposer(0, 0);
    w.composition = nullptr;
    w.currentTrack = 0;
    StructureFrameHost() = {};
    ResetEditSession();
    ComposerWindowTest::TearDown();
  }
  Sequence* PooledLoop(const char* name, Ticks length) {
    Sequence* sequence = NewLoop(name, length);
    sequence->flags |= kInSequencePool;
    return sequence;
  }
  Part* PartOn(int track, Sequence* sequence) { return AddPartTo(loop_, track, 0, kEndless, sequence); }
  static void Send() { EXPECT_EQ(HandleLoopComposerEvent(TheLoopComposer()), -1); }
  static void Key(std::int32_t key) {
    MakeEvent(CurrentEvent, kKeyDown, key);
    Send();
  }
  // A left click at a point of the window, as the run loop hands it over,
  // and then the keys typed into whatever it opens.
  static void ClickAt(std::int32_t y, std::int32_t x, const std::vector<std::int32_t>& keys) {
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    ASSERT_TRUE(QueueMouseEvent(kLeftClick, y, x, 0, 0, 0, 0));
    CurrentEvent = *NextQueuedEvent();
    ToLocalMouse(TheLoopComposer());
    for (const std::int32_t key : keys) QueueKeyDown(key, 0, 0, 0, 0);
    Send();
  }
  static void ClickCell(int track, FourCC cell, const std::vector<std::int32_t>& keys) {
    const Rect at = LoopComposerCellRect(track, cell, kValuePiece);
    ClickAt(at.top + at.height / 2, at.left + at.width / 2, keys);
  }
  static void ClickLength(int track, const std::vector<std::int32_t>& keys = {}) {
    const LoopComposer& w = TheLoopComposer();
    const Rect& column = w.Column(kLoopLengthColumn);
    ClickAt(w.RowTop(track) + w.rowHeight / 2, column.left + column.width / 2, keys);
  }
  int CompositionCount() const {
    int count = 0;
    for (const Composition* c = project_->compositions; c != nullptr; c = c->Next()) ++count;
    return count;
  }
  Composition* loop_ = nullptr;
};

TEST_F(LoopComposerDialogsTest, InsertPutsThePooledSequenceOnTheFirstFreeTrackAndEscapeNothing) {
  Sequence* drums = PooledLoop("Drums", 3840);
  PartOn(0, drums);
  PartOn(1, drums);
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  Key(kKeyInsert);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(FirstPartOnTrack(2), nullptr) << "the pool left with Escape";
  EXPECT_EQ(project_->undo.kind, 0u);
  Idle().push_back([] { QueueKeyDown(kKeyEnter, 0, 0, 0, 0); });
  Key(kKeyInsert);
  EXPECT_TRUE(Idle().empty());
  const Part* part = FirstPartOnTrack(2);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->sequence, drums);
  EXPECT_EQ(part->end, kEndless);
  EXPECT_EQ(TheLoopComposer().currentTrack, 2);
  EXPECT_EQ(UndoText(), "Insert part");
}

TEST_F(LoopComposerDialogsTest, TheValueCellsTakeTypedValuesOnEnterAndNothingOnEscape) {
  const struct {
    FourCC cell;
    std::vector<std::int32_t> keys;
    int transpose, velocity;
    const char* undo;
  } cases[] = {
      {kTransposeCell, {'+', '+', '+', kKeyEnter}, 3, 0, "Change part Trp"},
      {kTransposeCell, {'+', kKeyEscape}, 0, 0, ""},
      {kVelocityCell, {'-', '-', kKeyEnter}, 0, -2, "Change part Vel"},
      {kVelocityCell, {'-', kKeyEscape}, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys.size()) + (c.cell == kTransposeCell ? " Trp" : " Vel"));
    Part* part = PartOn(3, PooledLoop("Bass", 3840));
    ClearUndo(project_);
    ClickCell(3, c.cell, c.keys);
    EXPECT_EQ(PartTranspose(part), c.transpose);
    EXPECT_EQ(PartVelocityOffset(part), c.velocity);
    EXPECT_EQ(UndoText(), c.undo);
    RemovePart(part);
    FreePart(part);
  }
}

TEST_F(LoopComposerDialogsTest, TheLengthCellChangesTheSequenceOnlyOnASecondClickAndEnter) {
  Sequence* bass = PooledLoop("Bass", 3840);
  PartOn(4, bass);
  ClickLength(4);  // the first click only selects the row
  EXPECT_EQ(TheLoopComposer().currentTrack, 4);
  EXPECT_EQ(bass->length, 3840);
  ClickLength(4, {'+', kKeyEscape});
  EXPECT_EQ(bass->length, 3840);
  EXPECT_EQ(project_->undo.kind, 0u);
  ClickLength(4, {'+', kKeyEnter});
  EXPECT_GT(bass->length, 3840);
  EXPECT_EQ(UndoText(), "Change sequence length");
}

TEST_F(LoopComposerDialogsTest, TheCompositionListsCopyRowAsksUnderTheCopyCommandsName) {
  EXPECT_EQ(DoUserFunc(kInsertCycleCode), Outcome::Done);  // another command ran last; a loop has no cycle to insert
  const int compositions = CompositionCount();
  Idle().push_back([] {  // the pop-up a click opened lights no row; Down lights the first, "Copy ..." is the third
    for (std::int32_t key : {kKeyArrowDown, kKeyArrowDown, kKeyArrowDown, kKeyEnter}) QueueKeyDown(key, 0, 0, 0, 0);
  });
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });  // the Copy dialog
  MakeEvent(CurrentEvent, kChooser, kRowRightClick, kSelectPoolCode, 0);
  EXPECT_EQ(HandleCompositionPoolEvent(), -1);
  EXPECT_TRUE(Idle().empty()) << "the pop-up and the dialog ran";
  EXPECT_STREQ(CurrentUserFuncTitle(false), "Copy ...");
  EXPECT_EQ(CompositionCount(), compositions) << "cancelled";
}

}  // namespace
}  // namespace velto::test
