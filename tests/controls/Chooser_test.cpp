/*
 * Drives Chooser lists as a user would, by keys, clicks, moves, wheel and scroll bar, and checks
 * both the list's own fields and the events its parent hears. The texts of a test go into one
 * shared vector, and FillChooserRows turns them into entries when SetupChooser calls it. The
 * fixture's Open does this in order: rows, setup, opening, showing, then forgetting what was heard
 * so far. Mouse tests also script what the polls after the press will see. The pop-up tests queue
 * their keys first, because those calls return only when the list is done.
 */
#include "controls/choosers/Chooser.h"

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

using test::ControlsTest;
using test::Heard;

// The rows of the lists of these tests.
std::vector<std::string>& Rows() {
  // The fill callback is given only the list, so the texts reach it through this static. They must
  // be in place before SetupChooser runs.
  static std::vector<std::string> rows;
  return rows;
}

// "#" makes a separator, "=" before a text a title, "!" an entry that may
// not be selected.
void FillChooserRows(ChooserEntries& list) {
  ChooserEntry entry;
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    // One entry serves for all rows. Without this clearing, a mark or a selectable of 0 would
    // carry over to the rows after it.
    ClearChooserEntry(entry);
    const std::string& row = Rows()[i];
    // Only a row that is exactly "#" is a separator; a longer text beginning with "#" falls
    // through to the plain entries.
    if (row == "#") {
      entry.kindMark = kSeparatorMark;
    } else if (!row.empty() && row[0] == '=') {
      entry.kindMark = kTitleMark;
      StrCopy(row.c_str() + 1, entry.text.data(), 255);
    } else if (!row.empty() && row[0] == '!') {
      entry.selectable = 0;
      StrCopy(row.c_str() + 1, entry.text.data(), 255);
    } else {
      StrCopy(row.c_str(), entry.text.data(), 255);
    }
    entry.value = static_cast<std::int32_t>(i);
    AddChooserEntry(list, entry);
  }
}

std::vector<std::string> Numbered(std::int32_t n) {
  std::vector<std::string> rows;
  for (std::int32_t i = 0; i < n; ++i) rows.push_back("Row " + std::to_string(i));
  return rows;
}

// Each test gets a fresh list_. Options that shape the list, such as choiceMode, checkColumn and
// fontSize, are set before Open, which sizes and opens it.
class Choosers : public ControlsTest {
 protected:
  void TearDown() override {
    CloseIactor(list_);
    FreeChooserEntries(list_);  // while its heap is still there
    ControlsTest::TearDown();
  }
  // A height of -1 fits the entries and -n asks for n rows. The 9 is the id that comes back as the
  // first word of each expected event. Clearing heard last keeps events of the opening out of the
  // test's counts.
  void Open(std::vector<std::string> rows, std::int32_t height = -1, std::int32_t width = 80) {
    Rows() = std::move(rows);
    SetupChooser(list_, height, width, FillChooserRows, 9);
    OpenIactor(list_, &parent_, 4, 4);
    Show();
    parent_.heard.clear();
  }
  Heard Hot(std::int32_t index) const { return {kChooser, kChosenHot, {9u, static_cast<std::uint32_t>(index), 0u}}; }
  Heard Chose(std::int32_t index) const { return {kChooser, kChosen, {9u, static_cast<std::uint32_t>(index), 0u}}; }
  // The window row of the middle of list row `row` (of the shown ones).
  std::int32_t RowY(std::int32_t shownRow) const {
    // shownRow counts from the top of the view, so after scrolling it differs from the entry's
    // index: with firstRow 6, shown row 0 is entry 6.
    return list_.Bounds().top + 2 + shownRow * list_.rowHeight + list_.rowHeight / 2;
  }
  // Far enough right to miss the selection boxes, which the tests click at left + 4.
  std::int32_t TextX() const { return list_.Bounds().left + 20; }
  Chooser list_;
};

TEST_F(Choosers, HeightsFromTheirEntries) {
  const std::int32_t row = ChooserRowHeight(list_);
  struct Case {
    std::int32_t entries, height;
  };
  // 3/4 of a 120-row screen hold 90 / row whole rows.
  for (const Case c : {Case{3, 3 * row + 4}, Case{10000, 90 / row * row + 4}, Case{0, row + 4}}) {
    Chooser list;
    Rows() = Numbered(c.entries);
    SetupChooser(list, -1, 80, FillChooserRows, 1);
    EXPECT_EQ(list.Bounds().height, c.height) << c.entries;
    // The empty list is one row high for its notice, yet its count stays 0.
    EXPECT_EQ(list.count, c.entries);
  }
  Chooser rows;
  Rows() = Numbered(50);
  SetupChooser(rows, -4, -1, FillChooserRows, 1);
  EXPECT_EQ(rows.Bounds().height, 4 * row + 4);
  const Layout& layout = GetLayout(&LayoutSettings[kChooserEntryLayout]);
  // The bench fonts give every character the same width, so "Row 49" is as wide as the widest of
  // the 50 texts.
  EXPECT_EQ(rows.Bounds().width, TextWidth("Row 49", 2) + layout.leftMargin + layout.rightMargin + 16 + 4);
}

TEST_F(Choosers, AnEmptyListSaysSoAndChoosesNothing) {
  Open({});
  EXPECT_EQ(list_.current, -1);
  EXPECT_FALSE(ChooseCurrentEntry(list_));
  Key(list_, kKeyEnter);
  Key(list_, kKeyArrowDown);
  Click(list_, RowY(0), TextX());
  EXPECT_TRUE(parent_.heard.empty());
  // "No Entries" in grey in its one row.
  bool grey = false;
  // The list stands at x 4 and is 80 wide, so this looks along its whole width. One grey pixel is
  // enough.
  for (std::int32_t x = 4; x < 84; ++x) grey = grey || test::TestWindow::pixels->ColourAt(RowY(0), x) == kGrey;
  EXPECT_TRUE(grey);
}

TEST_F(Choosers, HomeEndAndPagesMoveTheView) {
  Open(Numbered(30), -5);
  ASSERT_EQ(list_.visibleRows, 5);
  Key(list_, kKeyEnd);
  EXPECT_EQ(list_.current, 29);
  // 30 entries less 5 shown rows leave 25 as the furthest first row.
  EXPECT_EQ(list_.firstRow, 25);
  Key(list_, kKeyPageDown);
  EXPECT_EQ(list_.firstRow, 25);  // the last page already
  Key(list_, kKeyHome);
  EXPECT_EQ(list_.current, 0);
  EXPECT_EQ(list_.firstRow, 0);
  parent_.heard.clear();
  Key(list_, kKeyPageUp);
  EXPECT_TRUE(parent_.heard.empty());
  Key(list_, kKeyPageDown);
  EXPECT_EQ(list_.firstRow, 5);
  EXPECT_EQ(list_.current, 5);
  EXPECT_EQ(list_.scrollBar.viewStart, 5);
  Key(list_, kKeyPageUp);
  EXPECT_EQ(list_.firstRow, 0);
}

TEST_F(Choosers, ArrowsMoveTheCurrentRowAndScroll) {
  Open(Numbered(10), -3);
  for (int i = 0; i < 4; ++i) Key(list_, kKeyArrowDown);
  EXPECT_EQ(list_.current, 4);
  // Rows 0 to 2 are shown at first; the third and fourth Down each scroll by one, leaving 2 to 4
  // in view.
  EXPECT_EQ(list_.firstRow, 2);
  EXPECT_EQ(parent_.heard.back(), Hot(4));
  for (int i = 0; i < 3; ++i) Key(list_, kKeyArrowUp);
  EXPECT_EQ(list_.current, 1);
  // From row 4, two Ups stay inside the view of rows 2 to 4. Only the third, to row 1, scrolls.
  EXPECT_EQ(list_.firstRow, 1);
  // The scrolled rows look as if drawn afresh.
  const auto scrolled = WindowPixels(list_.Bounds());
  InvalidateIactor(list_, true);
  UpdateScreen();
  EXPECT_EQ(WindowPixels(list_.Bounds()), scrolled);
}

TEST_F(Choosers, TypingFindsAndChoosesAUniqueMatch) {
  Open({"Apple", "banana", "Cherry", "cranberry", "Date"});
  Key(list_, 'b');
  EXPECT_EQ(list_.current, 1);
  EXPECT_EQ(parent_.heard.back(), Chose(1));
  parent_.heard.clear();
  Key(list_, kKeyArrowDown);  // starts the typed text afresh
  Key(list_, 'c');
  // Matching ignores case: "c" fits both "Cherry" and "cranberry", and the first of them becomes
  // current.
  EXPECT_EQ(list_.current, 2);
  EXPECT_EQ(parent_.heard.back(), Hot(2));  // two begin with C: no choice
  Key(list_, 'r');
  EXPECT_EQ(list_.current, 3);
  EXPECT_EQ(parent_.heard.back(), Chose(3));
  Key(list_, 'q');
  // No entry begins with "crq", so the typed text is dropped and the next letter starts a new
  // search.
  EXPECT_EQ(TypeAhead.length, 0);
}

TEST_F(Choosers, ASlowListChoosesOnTheSecondClick) {
  Open(Numbered(5));
  // The press comes from Click; this step is the release the list sees when it next polls the
  // mouse. It must be set again for each click, since a poll uses it up.
  test::ScriptedInput::steps = {{RowY(2), TextX(), 0}};
  Click(list_, RowY(2), TextX());
  EXPECT_EQ(list_.current, 2);
  EXPECT_EQ(parent_.heard, std::vector<Heard>{Hot(2)});
  test::ScriptedInput::steps = {{RowY(3), TextX(), 0}};  // released on another row
  Click(list_, RowY(2), TextX());
  EXPECT_EQ(list_.choice, -1);
  test::ScriptedInput::steps = {{RowY(2), TextX(), 0}};
  Click(list_, RowY(2), TextX());
  EXPECT_EQ(list_.choice, 2);
  EXPECT_EQ(parent_.heard.back(), Chose(2));
}

TEST_F(Choosers, SeparatorsAndTitlesAreNeverChosen) {
  Open({"One", "#", "=Title", "Two"});
  Key(list_, kKeyArrowDown);
  // A separator can be the current row, it just cannot be chosen.
  EXPECT_EQ(list_.current, 1);
  EXPECT_FALSE(ChooseCurrentEntry(list_));
  test::ScriptedInput::steps = {{RowY(1), TextX(), 0}};
  Click(list_, RowY(1), TextX());
  // The second click matters: on an ordinary row that is already current it would choose.
  test::ScriptedInput::steps = {{RowY(1), TextX(), 0}};
  Click(list_, RowY(1), TextX());
  EXPECT_EQ(list_.choice, -1);
  EXPECT_EQ(list_.current, 1);
}

TEST_F(Choosers, FastListsFollowTheMouse) {
  list_.choiceMode = kChooseFast;
  Open(Numbered(5));
  EXPECT_NE(list_.flags & kTakesMove, 0u);
  CursorState = {static_cast<std::int16_t>(RowY(3)), static_cast<std::int16_t>(TextX()), 0};
  MakeEvent(CurrentEvent, kMouse, kMove, RowY(3), TextX(), 0);
  DispatchToIactor(list_);
  EXPECT_EQ(list_.current, 3);
  test::ScriptedInput::steps = {{RowY(3), TextX(), 0}};
  // One click is enough here, unlike in a slow list.
  Click(list_, RowY(3), TextX());
  EXPECT_EQ(list_.choice, 3);
}

// A list that opens under the pointer (the pop-ups chosen at the mouse)
// lights no row for it until it moves: a hasty Return must not choose the
// row that happened to lie under it. A click there still chooses that row.
TEST_F(Choosers, AFastListLightsNoRowForThePointerItOpenedUnderUntilItMoves) {
  list_.choiceMode = kChooseFast;
  Open(Numbered(5));
  // Puts the list in the state of a pop-up just opened at the mouse: no current row, and the
  // pointer's position remembered. A move event at exactly that position is ignored.
  list_.current = -1;
  list_.openedUnderY = RowY(0);
  list_.openedUnderX = TextX();
  MakeEvent(CurrentEvent, kMouse, kMove, RowY(0), TextX(), 0);
  DispatchToIactor(list_);
  EXPECT_EQ(list_.current, -1) << "the pointer has not moved";
  MakeEvent(CurrentEvent, kMouse, kMove, RowY(1), TextX(), 0);
  DispatchToIactor(list_);
  EXPECT_EQ(list_.current, 1);
  // With no row lit again, the choice below can only come from the click itself.
  list_.current = -1;
  CursorState = {static_cast<std::int16_t>(RowY(2)), static_cast<std::int16_t>(TextX()), 0};
  test::ScriptedInput::steps = {{RowY(2), TextX(), 0}};
  Click(list_, RowY(2), TextX());
  EXPECT_EQ(list_.choice, 2);
}

TEST_F(Choosers, SelectAllMarksEverySelectableEntry) {
  list_.checkColumn = 1;
  Open({"a", "!b", "c", "#"});
  // With the second modifier byte held, "a" marks entries instead of searching for a text.
  EXPECT_EQ(Key(list_, 'a', {0, -1, 0, 0}), 0);
  EXPECT_EQ(CountSelectedEntries(list_), 2);
  const Heard first{kChooser, kSelectionChanged, {9u, 0u, static_cast<std::uint32_t>(-1)}};
  const Heard second{kChooser, kSelectionChanged, {9u, 2u, static_cast<std::uint32_t>(-1)}};
  // One event for each entry marked, in row order. "!b" and the separator are passed over, so only
  // rows 0 and 2 report; the last word, -1, says that the entry is now selected.
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{first, second}));
}

TEST_F(Choosers, SelectionBoxesAndRightClicks) {
  list_.checkColumn = 1;
  Open(Numbered(4));
  test::ScriptedInput::steps = {{RowY(1), list_.Bounds().left + 4, 0}};
  Click(list_, RowY(1), list_.Bounds().left + 4);
  EXPECT_EQ(CountSelectedEntries(list_), 1);
  // A rubber band from row 0 to row 2 inverts rows 0, 1 and 2.
  test::ScriptedInput::steps = {{RowY(2), list_.Bounds().left + 4, kLeftButton}, {RowY(2), list_.Bounds().left + 4, 0}};
  Click(list_, RowY(0), list_.Bounds().left + 4);
  // Row 1 was selected by the first click, so the band clears it while it selects rows 0 and 2.
  EXPECT_EQ(CountSelectedEntries(list_), 2);
  parent_.heard.clear();
  Click(list_, RowY(3), TextX(), kRightClick);
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{kChooser, kRowRightClick, {9u, 3u, 0u}}}));
}

TEST_F(Choosers, TheScrollBarMovesTheRows) {
  Open(Numbered(20), -4);
  ASSERT_TRUE(list_.scrollBar.IsOpen());
  ScrollBy(list_.scrollBar, 6);
  EXPECT_EQ(list_.firstRow, 6);
  MakeEvent(CurrentEvent, kMouse, kWheel, RowY(0), TextX(), -1);
  // A wheel step of -1 goes towards the end of the list, here from first row 6 to 7.
  DispatchToIactor(list_);
  EXPECT_EQ(list_.firstRow, 7);
}

TEST_F(Choosers, PopUpTextListsChooseByMouseKeyOrShortcut) {
  CursorState = {20, 20, 0};
  // A list a click opens (at the mouse) lights no row, as a menu does: a
  // hasty Enter chooses nothing (Escape then closes it); Down lights the
  // first row.
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  // Had Enter chosen a row, the answer would be 0 or 1; -1 shows that the list was still open for
  // the Escape.
  EXPECT_EQ(ChooseFromListAtMouse(nullptr, {"Add-A-Sound & create Part", "Just add some sound(s)"}), -1);
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  EXPECT_EQ(ChooseFromListAtClick(10, 10, nullptr, {"One", "Two"}), 0);
  // Down twice and Enter choose "Paste" (the separator counts as a row).
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  // Three Downs end on row 3. The separator is row 2 and keeps its place in the numbering, so the
  // answer is an index into the texts as passed.
  EXPECT_EQ(ChooseFromListAt(10, 10, "Edit", {"Cut#X", "Copy#C", "#", "Paste#V", nullptr}), 3);
  // The shortcut letter chooses its row at once.
  QueueKeyDown('c', 0, 0, 0, 0);
  // The letter after "#" decides, not the first letter of the text: "Cut#X" also begins with C,
  // but "c" picks "Copy#C".
  EXPECT_EQ(ChooseFromListAt(10, 10, nullptr, {"Cut#X", "Copy#C", "#", "Paste#V"}), 1);
  // Escape chooses nothing.
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  EXPECT_EQ(ChooseFromList(nullptr, {"One", "Two"}), -1);
}

TEST_F(Choosers, TableListsShowTheRecordsNames) {
  struct Record {
    std::int32_t id;
    char name[12];
  };
  static const Record records[] = {{1, "Alpha"}, {2, "#"}, {3, "Gamma"}};
  QueueKeyDown('g', 0, 0, 0, 0);
  const NameTable table{records, 3, sizeof(Record), offsetof(Record, name), false};
  // The table gives the record size and the offset of the name, so names are read in place from
  // the array. The answer 2 is the index of "Gamma", not its id 3.
  EXPECT_EQ(ChooseFromTable(-1, -1, "Pick", 1, table, 0, 0, nullptr), 2);
}

TEST_F(Choosers, LookOfAFramedListWithAScrollBar) {
  list_.checkColumn = 1;
  list_.fontSize = 1;
  Open({"=Sounds", "Piano", "Organ", "#", "!Strings", "Brass", "Flute"}, -5, 90);
  Key(list_, kKeyArrowDown);
  SelectChooserEntryAt(list_, 2, -1);
  // Seven entries in five rows bring in the scroll bar. The whole list is redrawn before the
  // comparison, so the picture does not depend on partial updates from the key and the selection.
  InvalidateIactor(list_, true);
  UpdateScreen();
  ExpectMatchesReference("chooser", MakeRect(0, 0, 90, 100));
}

}  // namespace
}  // namespace velto
