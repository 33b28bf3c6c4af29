/*
 * Checks a chooser's list, whose entries are packed one after another in a buffer and chained by
 * links, and the drawing and hit testing of single rows. Most list cases hand their rows to Fill,
 * which has FillChooser call back FillRows to add them, and then read them back in linked order.
 * Settings that shape packing or order are made before the fill. The row cases draw on a small
 * canvas of their own, or send a click through the global current event.
 */
#include "controls/choosers/ChooserEntry.h"

#include <cstring>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

using test::ControlsTest;

// Rows a test wants in a list, added by the fill callback.
struct Row {
  Row(std::string text, std::string right = "", std::uint8_t kind = 0, std::int32_t value = 0,
      bool selectable = true)
      : text(std::move(text)), right(std::move(right)), kind(kind), value(value), selectable(selectable) {}
  std::string text;
  std::string right;
  std::uint8_t kind = 0;
  std::int32_t value = 0;
  bool selectable = true;
  bool disabled = false;
};

// Carries the rows along with the list, so that a callback given just the list can find them.
class TestList : public ChooserEntries {
 public:
  std::vector<Row> rows;
  std::int32_t fills = 0;
};

// The list must be a TestList, as the cast is unchecked. The rows are left untouched, because one
// fill may call this more than once.
void FillRows(ChooserEntries& list) {
  auto& self = static_cast<TestList&>(list);
  ++self.fills;
  ChooserEntry entry;
  for (const Row& row : self.rows) {
    // One entry serves all the rows; without clearing, marks and texts of the row before could
    // carry over.
    ClearChooserEntry(entry);
    StrCopy(row.text.c_str(), entry.text.data(), 255);
    StrCopy(row.right.c_str(), entry.rightText.data(), 255);
    entry.kindMark = row.kind;
    entry.value = row.value;
    entry.selectable = row.selectable ? 255 : 0;
    entry.disabled = row.disabled ? 255 : 0;
    // The result is ignored, so a row that finds no room is simply left out.
    AddChooserEntry(list, entry);
  }
}

class ChooserEntries_ : public ControlsTest {
 protected:
  void TearDown() override {
    FreeChooserEntries(list_);  // while its heap is still there
    ControlsTest::TearDown();
  }
  // Walks the links, '1' for the first entry and 'N' for the following ones, so it shows the
  // sorted order and not the order of adding.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    ChooserEntry entry;
    for (bool more = NextChooserEntry(list_, '1', entry); more; more = NextChooserEntry(list_, 'N', entry)) {
      texts.emplace_back(entry.text.data());
    }
    return texts;
  }
  // A failed ASSERT here leaves this helper but not the calling test, which runs on with the list
  // as it is.
  void Fill(std::vector<Row> rows) {
    list_.rows = std::move(rows);
    list_.fill = FillRows;
    ASSERT_TRUE(FillChooser(list_));
  }
  TestList list_;
};

// The callback runs twice even with nothing to add. A missing entry is kNoEntry and not 0, since 0
// is a real position in the buffer.
TEST_F(ChooserEntries_, AnEmptyFillLeavesAMinimumBufferAndNoHead) {
  Fill({});
  EXPECT_EQ(list_.count, 0);
  EXPECT_EQ(list_.capacity, 4096u);
  EXPECT_EQ(list_.head, 0u);
  EXPECT_EQ(list_.fills, 2);
  EXPECT_EQ(ChooserEntryAt(list_, 0), kNoEntry);
}

// A link of 0 means no entry, so the link to position 0 needs the extra bit to differ from it;
// looking up the entry gives the position without the bit.
TEST_F(ChooserEntries_, TheFirstEntryAtPositionZeroIsLinkedWithBit31) {
  Fill({{"one"}, {"two"}});
  EXPECT_EQ(list_.head, kLinkBit);
  EXPECT_EQ(ChooserEntryAt(list_, 0), 0u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ChooserEntries_, PackedSizesByColumns) {
  struct Case {
    std::uint8_t mainIcon, rightColumns;
    std::uint32_t size;
  };
  ChooserEntry empty;
  // An entry without texts takes 11 bytes, and the main icon and each right icon add 2: 11 + 2 + 4
  // * 2 = 21. Nine right columns count as four, giving 19.
  for (const Case c : {Case{0, 0, 11}, Case{1, 0, 13}, Case{1, 4, 21}, Case{0, 9, 19}}) {
    list_.mainIconColumn = c.mainIcon;
    list_.rightIconColumns = c.rightColumns;
    EXPECT_EQ(PackedEntrySize(list_, empty), c.size);
  }
}

TEST_F(ChooserEntries_, PackingKeepsEveryFieldAndLongTexts) {
  list_.mainIconColumn = 1;
  list_.rightIconColumns = 2;
  // The columns are set before this, because they decide which icon fields a packed entry has.
  ASSERT_TRUE(AllocChooserEntries(list_, 4096));
  ChooserEntry entry;
  std::memset(entry.text.data(), 'x', 255);
  std::memset(entry.rightText.data(), 'y', 255);
  entry.mainIcon = &IconTable()[3];
  entry.mainIconState = 2;
  // Just the second right icon is set, so the empty first one shows that icons keep their places.
  entry.rightIcons[1] = &IconTable()[47];
  entry.rightIconStates[1] = 1;
  entry.spareMark = 255;
  entry.disabled = 255;
  entry.selected = 255;
  entry.value = -123456;
  ASSERT_TRUE(AddChooserEntry(list_, entry));
  ChooserEntry back;
  ASSERT_TRUE(GetChooserEntry(list_, 0, back));
  EXPECT_EQ(std::string(back.text.data()), std::string(255, 'x'));
  EXPECT_EQ(std::string(back.rightText.data()), std::string(255, 'y'));
  EXPECT_EQ(back.mainIcon, &IconTable()[3]);
  EXPECT_EQ(back.mainIconState, 2);
  EXPECT_EQ(back.rightIcons[0], nullptr);
  EXPECT_EQ(back.rightIcons[1], &IconTable()[47]);
  EXPECT_EQ(back.rightIconStates[1], 1);
  EXPECT_EQ(back.spareMark, 255);
  EXPECT_EQ(back.disabled, 255);
  EXPECT_EQ(back.selected, 255);
  // The case never set this field: a new entry is selectable from the start.
  EXPECT_EQ(back.selectable, 255);
  EXPECT_EQ(back.value, -123456);
  EXPECT_FALSE(GetChooserEntry(list_, 1, back));
}

TEST_F(ChooserEntries_, TitlesAndSeparatorsByTheirFlags) {
  Fill({{"Title", "", kTitleMark}, {"", "", kSeparatorMark}, {"plain"}});
  struct Case {
    std::int32_t index;
    std::uint8_t flags, kind;
  };
  // All three rows have 0x10; a title adds 0x03 and a separator 0x01. The kind read back must
  // match the one filled in.
  for (const Case c : {Case{0, 0x13, kTitleMark}, Case{1, 0x11, kSeparatorMark}, Case{2, 0x10, 0}}) {
    EXPECT_EQ(PackedEntryFlags(list_, ChooserEntryAt(list_, c.index)), c.flags) << c.index;
    ChooserEntry entry;
    GetChooserEntry(list_, c.index, entry);
    EXPECT_EQ(entry.kindMark, c.kind);
  }
}

TEST_F(ChooserEntries_, SelectingRespectsTheSelectableFlag) {
  list_.checkColumn = 1;
  Fill({{"a"}, {"b", "", 0, 0, false}, {"c"}});
  // 'I' turns the mark over and -1 sets it, and the answer is the resulting state. Entry 0 goes on
  // and off again, entry 1 refuses both, and index 7 does not exist, so entry 2 alone is counted.
  EXPECT_TRUE(SelectChooserEntryAt(list_, 0, 'I'));
  EXPECT_FALSE(SelectChooserEntryAt(list_, 0, 'I'));
  EXPECT_FALSE(SelectChooserEntryAt(list_, 1, 'I'));
  EXPECT_FALSE(SelectChooserEntryAt(list_, 1, -1));
  EXPECT_TRUE(SelectChooserEntryAt(list_, 2, -1));
  EXPECT_FALSE(SelectChooserEntryAt(list_, 7, -1));
  EXPECT_EQ(CountSelectedEntries(list_), 1);
  // Without a check column nothing counts as selected, though entry 2 was marked.
  list_.checkColumn = 0;
  EXPECT_EQ(CountSelectedEntries(list_), 0);
}

// Letters compare by character code, so "Zed" comes before "apple". "banana" was added first and
// is now fifth, yet it still lies at position 0.
TEST_F(ChooserEntries_, SortingByTextPutsCapitalsFirst) {
  list_.sortMode = 'A';
  Fill({{"banana"}, {"apple"}, {"Apple"}, {"Zed"}, {"B"}});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Apple", "B", "Zed", "apple", "banana"}));
  // Packed entries never move; only the links change.
  EXPECT_EQ(ChooserEntryAt(list_, 4), 0u);
}

TEST_F(ChooserEntries_, SortingByTheCompareCallback) {
  list_.sortMode = 'V';
  // A positive result puts a after b. For values 1 and 3 it is 3 - 1 = 2, so the larger value
  // comes first.
  list_.compare = [](ChooserEntries&, const ChooserEntry& a, const ChooserEntry& b) { return b.value - a.value; };
  Fill({{"one", "", 0, 1}, {"three", "", 0, 3}, {"two", "", 0, 2}});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"three", "two", "one"}));
}

TEST_F(ChooserEntries_, AFixedCapacityDropsWhatDoesNotFit) {
  // Each entry is 11 bytes plus two letters. Two take 26, and a third would need 39; it is dropped
  // while the fill still succeeds.
  list_.sizeRule = 30;  // two entries of 13 bytes
  Fill({{"aa"}, {"bb"}, {"cc"}});
  EXPECT_EQ(list_.count, 2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"aa", "bb"}));
}

TEST_F(ChooserEntries_, IterationMarksTheCurrentEntry) {
  Fill({{"a"}, {"b"}, {"c"}});
  // Set after the fill: the mark is worked out as entries are read and is not packed with them.
  list_.currentIndex = 1;
  ChooserEntry entry;
  std::vector<int> marks;
  for (bool more = NextChooserEntry(list_, '1', entry); more; more = NextChooserEntry(list_, 'N', entry)) {
    marks.push_back(entry.currentMark);
  }
  EXPECT_EQ(marks, (std::vector<int>{0, 255, 0}));
  EXPECT_FALSE(NextChooserEntry(list_, 'N', entry));
}

TEST_F(ChooserEntries_, AListFilledInsideAnotherListsFill) {
  static TestList* inner = nullptr;
  TestList innerList;
  inner = &innerList;
  innerList.rows = {{"x"}, {"y"}};
  innerList.fill = FillRows;
  list_.fill = [](ChooserEntries& list) {
    ChooserEntry entry;
    StrCopy("first", entry.text.data(), 255);
    AddChooserEntry(list, entry);
    // The inner fill runs between two adds of the outer one, so neither list may lose its place or
    // receive the other's entries.
    FillChooser(*inner);
    StrCopy("second", entry.text.data(), 255);
    AddChooserEntry(list, entry);
  };
  ASSERT_TRUE(FillChooser(list_));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(innerList.count, 2);
}

TEST_F(ChooserEntries_, RefusedMemoryLeavesTheListEmpty) {
  list_.rows = {{"a"}};
  list_.fill = FillRows;
  // Takes the memory away before the buffer is asked for. FillChooser is called directly because
  // Fill insists on success.
  TheObjectMemory().Reset();
  EXPECT_FALSE(FillChooser(list_));
  EXPECT_EQ(list_.count, 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{});
}

class EntryDrawing : public ChooserEntries_ {
 protected:
  void SetUp() override {
    ChooserEntries_::SetUp();
    canvas_ = test::MakeCanvas(PixelType::Rgb32, 16, 120, kWhite);
    PushCanvas(canvas_.get());
  }
  // The canvas is popped before the base class tears down, and while canvas_ still owns it.
  void TearDown() override {
    PopCanvas();
    ChooserEntries_::TearDown();
  }
  // The hit test takes no point: it reads the current event, so the click is put there first,
  // halfway down the row and marked as having local coordinates.
  std::int32_t Hit(const ChooserEntry& entry, std::int32_t x, FourCC mode) {
    MakeEvent(CurrentEvent, kMouse, kLeftClick, 8, x, 0);
    CurrentEvent.mouse.marker = kLocalMarker;
    CurrentEvent.mouse.localY = 8;
    CurrentEvent.mouse.localX = static_cast<std::int16_t>(x);
    return HitChooserEntry(entry, MakeRect(0, 0, 16, 120), GetLayout(nullptr), kLargeFont, 2, mode);
  }
  std::unique_ptr<Canvas> canvas_;
};

TEST_F(EntryDrawing, HitsByModeAndColumn) {
  const Layout& layout = GetLayout(nullptr);
  ChooserEntry entry;
  entry.checkColumn = entry.mainIconColumn = 1;
  entry.rightIconColumns = 2;
  entry.mainIcon = SkinIconPicture(kIconScrollUp);
  entry.rightIcons = {SkinIconPicture(kIconScrollDown), SkinIconPicture(kIconScrollLeft), nullptr, nullptr};
  const std::int32_t box = layout.leftMargin + 2;  // the selection box's left
  struct Case {
    std::int32_t x;
    FourCC mode;
    std::int32_t part;
  };
  // Columns are 18 apart, 16 for the picture and 2 for the gap. The exact mode misses the gap,
  // while the strip mode gives it to the column on its left. The two right columns start 36 before
  // the right margin, and the strip of the last one reaches the row's edge at 119.
  const Case cases[] = {
      {box, kHitExact, 'S'},          {box + 16, kHitExact, 0},  // the gap
      {box + 16, kHitStrips, 'S'},    {box + 18, kHitExact, 'I'},
      {60, kHitExact, 0},             {60, kHitStrips, 0},
      {119, kHitStrips, 'Y'},         {120 - layout.rightMargin - 36, kHitExact, 'X'},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(entry, c.x, c.mode), c.part) << c.x << " " << test::CodeText(c.mode);
  entry.selectable = 0;
  EXPECT_EQ(Hit(entry, box, kHitExact), 0);
  entry.kindMark = kSeparatorMark;
  EXPECT_EQ(Hit(entry, box + 18, kHitExact), 0);
}

// Four right columns of 18 need 72 pixels and the row has 40. The second drawing, without columns,
// shows that the text would otherwise put black on the line being checked.
TEST_F(EntryDrawing, ARowNarrowerThanItsIconColumnsDrawsNoText) {
  ChooserEntry entry;
  StrCopy("Text", entry.text.data(), 255);
  entry.rightIconColumns = 4;
  DrawChooserEntry(entry, MakeRect(0, 0, 16, 40), GetLayout(nullptr), 0, kLargeFont, 'L', 2);
  for (std::int32_t x = 0; x < 40; ++x) EXPECT_NE(canvas_->ColourAt(8, x), kBlack) << x;
  ClearChooserEntry(entry);
  StrCopy("Text", entry.text.data(), 255);
  DrawChooserEntry(entry, MakeRect(0, 0, 16, 40), GetLayout(nullptr), 0, kLargeFont, 'L', 2);
  EXPECT_EQ(canvas_->ColourAt(8, 10), kBlack);
}

TEST_F(ChooserEntries_, LookOfRowsOfEveryKind) {
  Show();
  const Layout& layout = GetLayout(&LayoutSettings[kChooserEntryLayout]);
  ChooserEntry entries[6];
  StrCopy("Title", entries[0].text.data(), 255);
  entries[0].kindMark = kTitleMark;
  entries[1].kindMark = kSeparatorMark;
  // These four rows share their icons and texts and differ in one mark each: plain, selected,
  // disabled and not selectable.
  for (int i = 2; i < 6; ++i) {
    entries[i].checkColumn = entries[i].mainIconColumn = 1;
    entries[i].rightIconColumns = 1;
    entries[i].mainIcon = SkinIconPicture(kIconMidi);
    entries[i].rightIcons[0] = SkinIconPicture(kIconPullDown);
    StrCopy("Abc", entries[i].text.data(), 255);
    StrCopy("K", entries[i].rightText.data(), 255);
  }
  entries[3].selected = 255;
  entries[4].disabled = 255;
  entries[5].selectable = 0;
  BeginIactorDraw(parent_, false);
  for (int i = 0; i < 6; ++i) {
    // Rows are 14 high from 2 down, so the sixth ends at 86, inside the 90 compared.
    DrawChooserEntry(entries[i], MakeRect(2 + 14 * i, 2, 14, 90), layout, i == 3 ? 2 : 0, kMediumFont, 'r', 1);
  }
  EndIactorDraw(parent_);
  ExpectMatchesReference("entries", MakeRect(0, 0, 90, 96));
}

}  // namespace
}  // namespace velto
