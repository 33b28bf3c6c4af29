/*
 * Runs the list dialog and the quick selection on a large test screen and checks their layout,
 * their results and their bookkeeping. A test queues functions with Idle() before it starts a
 * dialog. While the dialog runs, they read its state and queue the click or key that ends it, and
 * the run then returns the chosen code, index or count. These functions capture nothing, so they
 * reach the dialog and hand back what they saw through static variables.
 */
#include "controls/dialogs/ListDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "BigScreenTestSupport.h"
#include "gui/events/InputTests.h"

namespace velto {
namespace {

using test::BigScreenTest;

std::int32_t rowCount = 3;

// The names count from 1 but the values from 0, so "Player 1" has the value 0.
void FillNames(ChooserEntries& list) {
  for (std::int32_t i = 0; i < rowCount; ++i) {
    ChooserEntry entry;
    Format("Player %i", entry.text.data(), i + 1);
    entry.value = i;
    AddChooserEntry(list, entry);
  }
}

// The owner's callback: a button's code becomes the result and closes.
std::int32_t OwnerEvent(Frame& frame) {
  // The cast holds because this callback is passed just to RunListDialog. The button's code is
  // stored before closing and comes back as the result of the run.
  auto& dialog = static_cast<ListDialog&>(frame);
  if (CurrentEvent.kind != kButton) return 0;
  dialog.dialogResult = static_cast<std::int32_t>(CurrentEvent.subKind);
  CloseIactor(dialog);
  return -1;
}

class ListDialogs : public BigScreenTest {
 protected:
  void TearDown() override {
    // Both lists are freed whichever dialog the test used, and before the base class is taken
    // down.
    FreeChooserEntries(dialog_.list);
    FreeChooserEntries(quick_.list);
    BigScreenTest::TearDown();
  }
  ListDialog dialog_;
  QuickSelect quick_;
};

TEST_F(ListDialogs, SideButtonsSpreadBesideTheListAndReportToTheOwner) {
  ResetListDialog(dialog_);
  SetListDialogButtons(dialog_, kSideButtons, {{"Add", 1}, {"Remove", 2}, {"Rename", 3}, {"Up", 4}});
  SetListDialogButtons(dialog_, MakeCode("BOTM"), {{"Done", 9}});
  static ListDialog* dialog = nullptr;
  dialog = &dialog_;
  static std::vector<Rect> rects;  // list, the four side buttons, the bottom one
  rects.clear();
  Idle().push_back([] {
    rects.push_back(dialog->list.Bounds());
    // Side buttons start at index kListDialogRowButtons, while the bottom row starts at 0. The
    // click goes to the third side button, "Rename", whose code is 3.
    for (int i = 0; i < 4; ++i) rects.push_back(dialog->buttons[kListDialogRowButtons + i].Bounds());
    rects.push_back(dialog->buttons[0].Bounds());
    QueueClickOn(dialog->buttons[kListDialogRowButtons + 2]);
  });
  EXPECT_EQ(RunListDialog(dialog_, -1, -1, 120, "MIDI Players", FillNames, OwnerEvent), 3);
  ASSERT_EQ(rects.size(), 6u);
  const Rect list = rects[0];
  std::int32_t sum = 0;
  for (int i = 1; i <= 4; ++i) sum += rects[i].height;
  const std::int32_t area = std::max<std::int32_t>(list.height, sum);
  // Four buttons have five gaps, counting those above the first and below the last. With a list
  // 140 high and buttons of 20 each, the gap is (140 - 80) / 5 = 12. If the buttons are taller
  // than the list, it is 0.
  const std::int32_t gap = (area - sum) / 5;
  EXPECT_EQ(rects[1].top - list.top, gap);
  EXPECT_EQ(rects[2].top - rects[1].Bottom(), gap);
  EXPECT_EQ(rects[1].left, list.Right() + 16);
  EXPECT_EQ(rects[1].width, rects[2].width);  // as wide as the widest
  EXPECT_EQ(rects[5].top, list.top + area + 8);
}

TEST_F(ListDialogs, ADialogNearTheEdgeStaysOnTheScreen) {
  ResetListDialog(dialog_);
  SetListDialogButtons(dialog_, MakeCode("BOTM"), {{"OK", 1}, {"Cancel", 2}});
  static ListDialog* dialog = nullptr;
  dialog = &dialog_;
  static Rect seen{};
  Idle().push_back([] {
    seen = dialog->Bounds();
    QueueClickOn(dialog->buttons[1]);
  });
  // The place asked for is 10 pixels from both edges, too close for the dialog to fit, so it is
  // moved back until it touches them.
  EXPECT_EQ(RunListDialog(dialog_, kBigHeight - 10, kBigWidth - 10, 100, "Lists", FillNames, OwnerEvent), 2);
  EXPECT_EQ(seen.Bottom(), kBigHeight);
  EXPECT_EQ(seen.Right(), kBigWidth);
}

TEST_F(ListDialogs, QuickSelectChoosesByTheOrderOfAdding) {
  ResetQuickSelect(quick_, false, false, 2);
  for (const char* text : {"beta", "Alpha", "gamma"}) EXPECT_TRUE(AddQuickSelectEntry(quick_, nullptr, text));
  static QuickSelect* dialog = nullptr;
  dialog = &quick_;
  static std::string first;
  Idle().push_back([] {
    ChooserEntry entry;
    GetChooserEntry(dialog->list, 0, entry);
    first = entry.text.data();
    QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);  // from "Alpha" to "beta"
  });
  Idle().push_back([] { QueueClickOn(dialog->buttons[0]); });
  // "beta" was added first and so has index 0, although the sorted list shows it second, behind
  // "Alpha".
  EXPECT_EQ(RunQuickSelect(quick_, "Choose"), 0);
  EXPECT_EQ(first, "Alpha");  // sorted without regard to case
  // After the run the count has moved to addedBefore, and the next round of adding starts from
  // zero.
  EXPECT_EQ(quick_.addedBefore, 3);
  EXPECT_EQ(quick_.added, 0);
}

TEST_F(ListDialogs, QuickSelectCancelledOrMultiple) {
  ResetQuickSelect(quick_, false, false, 1);
  AddQuickSelectEntry(quick_, nullptr, "one");
  static QuickSelect* dialog = nullptr;
  dialog = &quick_;
  Idle().push_back([] { QueueClickOn(dialog->buttons[1]); });
  EXPECT_EQ(RunQuickSelect(quick_, "Choose"), -1);

  ResetQuickSelect(quick_, false, true, 1);
  for (int i = 0; i < 300; ++i) {
    const bool added = AddQuickSelectEntry(quick_, nullptr, i % 2 == 0 ? "even" : "odd");
    // Entries beyond kQuickSelectEntries are refused with false.
    EXPECT_EQ(added, i < kQuickSelectEntries) << i;
  }
  Idle().push_back([] {
    for (int i = 0; i < kQuickSelectEntries; i += 2) SelectChooserEntryAt(dialog->list, i, 1);
  });
  Idle().push_back([] { QueueClickOn(dialog->buttons[0]); });
  // With multiple selection the run returns how many entries are selected instead of an index;
  // every second one makes half.
  EXPECT_EQ(RunQuickSelect(quick_, "Choose"), kQuickSelectEntries / 2);
  EXPECT_EQ(std::count(quick_.selected.begin(), quick_.selected.end(), kByteOn), kQuickSelectEntries / 2);
}

}  // namespace
}  // namespace velto
