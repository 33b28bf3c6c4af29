/*
 * Checks the record viewer and the font creator, first through their pure helpers and then as
 * whole interactive runs. A layout string is parsed into fields and columns, which then turn raw
 * record bytes into text. The interactive runs need no user: keys are queued before the viewer
 * starts, and the font creator's dialogs are replaced by functions that follow a script. Both draw
 * on an in-memory screen whose pixels are inspected afterwards.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "DefaultSkinTestSupport.h"
#include "gui/developer/DeveloperToolSeams.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/developer/FontCreator.h"
#include "gui/events/InputEvent.h"
#include "gui/KernelSeam.h"
#include "gui/developer/RecordTable.h"

namespace velto {
namespace {

// One layout string and its expected outcome. The two counts are compared only when error is 0.
struct LayoutCase {
  const char* text;
  std::int32_t error;
  std::int32_t fields;
  std::int32_t columns;
};

std::string Repeated(const char* item, int n, const char* separator) {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::string(i ? separator : "") + item;
  return text;
}

TEST(RecordLayouts, ParseOrReportTheirFault) {
  // These strings must outlive the table below, which keeps only their c_str pointers. Each holds
  // 33 items, too many for a layout: 5218 for the fields, 5231 for the columns.
  const std::string manyFields = Repeated("1", 33, ",") + "/1";
  const std::string manyColumns = "4/" + Repeated("1", 33, ",");
  // Field sizes stand before the slash and columns after it. A column names a field counted from
  // 1, may add or subtract a second one, and may end in x for a byte dump. A missing slash gives
  // 5222, a bad size list 5220, a bad first field or stray ending 5253, a bad second field 5250,
  // and a zero size or no columns 5257.
  const LayoutCase cases[] = {
      {"4,2,2,4/1,2x,3+4", 0, 4, 3}, {"4/1", 0, 1, 1},  {"4/1x", 0, 1, 1},     {"2,2/1+2", 0, 2, 1},
      {"2,2/1-2x", 0, 2, 1},         {"4,4", 5222, 0, 0}, {"", 5222, 0, 0},    {"4;4/1", 5220, 0, 0},
      {"x/1", 5220, 0, 0},           {"4/1?", 5253, 0, 0}, {"4/3", 5253, 0, 0}, {"4/0", 5253, 0, 0},
      {"2,2/1+2?", 5250, 0, 0},      {"2,2/1+5", 5250, 0, 0}, {"4/", 5257, 0, 0}, {"0/1", 5257, 0, 0},
      {manyFields.c_str(), 5218, 0, 0}, {manyColumns.c_str(), 5231, 0, 0},
  };
  for (const LayoutCase& c : cases) {
    RecordLayout layout;
    EXPECT_EQ(ParseRecordLayout(c.text, layout), c.error) << c.text;
    if (c.error != 0) continue;
    EXPECT_EQ(layout.fieldCount, c.fields) << c.text;
    EXPECT_EQ(layout.columnCount, c.columns) << c.text;
  }
  RecordLayout layout;
  ASSERT_EQ(ParseRecordLayout("4,2,2,4/1,2x,3+4", layout), 0);
  EXPECT_EQ(layout.recordSize, 12);
  // Sizes 4, 2, 2, 4 put the fields at offsets 0, 4, 6 and 8. The text counts fields from 1 but
  // the parsed layout from 0, so "3+4" stores 3 as its other field.
  EXPECT_EQ(layout.offsets[3], 8);
  EXPECT_TRUE(layout.columns[1].hex);
  EXPECT_EQ(layout.columns[2].operation, '+');
  EXPECT_EQ(layout.columns[2].other, 3);
}

// Formats the first column only. The record must hold at least as many bytes as the layout's
// fields add up to.
std::string Column(const char* text, const std::vector<std::uint8_t>& record) {
  RecordLayout layout;
  EXPECT_EQ(ParseRecordLayout(text, layout), 0) << text;
  return RecordColumnText(layout, 0, record.data());
}

// Packs the values back to back in the machine's own byte order, as they would lie in a record.
template <class T>
std::vector<std::uint8_t> BytesOf(std::initializer_list<T> values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  std::size_t at = 0;
  for (const T v : values) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
    at += sizeof v;
  }
  return bytes;
}

TEST(RecordLayouts, ColumnsShowValuesSumsAndByteDumps) {
  // Numbers are right-aligned in 11 places, enough for -2147483648, and followed by one space.
  EXPECT_EQ(Column("4/1", BytesOf<std::int32_t>({0x1234})), "       4660 ");
  EXPECT_EQ(Column("1/1", BytesOf<std::int8_t>({-3})), "         -3 ");
  EXPECT_EQ(Column("2,2/1+2", BytesOf<std::int16_t>({3, 4})), "          7 ");
  EXPECT_EQ(Column("2,2/1-2", BytesOf<std::int16_t>({3, 5})), "         -2 ");
  EXPECT_EQ(Column("3/1", {1, 2, 3}), "          0 ") << "sizes other than 1, 2 and 4 show 0";
  // Dumps list bytes in memory order, so these texts hold only on little-endian machines.
  if constexpr (std::endian::native == std::endian::little) {
    std::string dump = Column("4/1x", BytesOf<std::int32_t>({0x1234}));
    EXPECT_EQ(dump, "34120000 ");
    // The difference is dumped as a 32-bit value although both fields have 16 bits: 3 - 5 = -2
    // gives FE FF FF FF. Upper-casing keeps the check independent of the case of the hex digits.
    dump = Column("2,2/1-2x", BytesOf<std::int16_t>({3, 5}));
    for (char& c : dump) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(dump, "FEFFFFFF ");
  }
}

struct KeyCase {
  std::int32_t first, key;
  bool shift;
  std::int32_t expected;
};

TEST(RecordLayouts, KeysMoveThroughThePagesWithinTheTable) {
  // The table has 45 records and a page has 20. Page Down from 40 would reach 60 and stops at the
  // last record, 44, not at the last full page. Shift makes an arrow key move a whole page.
  const KeyCase cases[] = {
      {40, kKeyPageDown, false, 44}, {0, kKeyArrowUp, false, 0},   {0, kKeyArrowDown, false, 1},
      {0, kKeyArrowDown, true, 20},  {30, kKeyArrowUp, true, 10},  {10, kKeyPageUp, false, 0},
      {30, kKeyHome, false, 0},      {7, 'A', false, 7},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(RecordTableFirstAfterKey(c.first, 45, c.key, c.shift), c.expected) << c.first << " " << c.key;
  }
}

TEST(RecordLayouts, AWrongLayoutIsReportedAndShowsNothing) {
  const std::int32_t before = KernelSeam::ErrorCount();
  const std::int32_t records[4] = {};
  // No screen is set and no key is queued here, so the call has to return once it has reported the
  // error.
  ShowRecordTable(records, records + 4, "4,4");
  EXPECT_EQ(KernelSeam::ErrorCount(), before + 1);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 5222);
  EXPECT_EQ(KernelSeam::LastErrorLevel(), 1);
}

class DeveloperTools : public test::DefaultSkinTest {
 protected:
  void SetUp() override {
    DefaultSkinTest::SetUp();
    ASSERT_EQ(LoadGraphics(), Outcome::Done);
    screen_ = test::MakeCanvas(PixelType::Rgb32, 480, 640, kWhite);
    SetScreenCanvas(screen_.get(), [](const Canvas&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {});
    // The viewer reads from this queue, so events left by an earlier test would steer it.
    ClearEventQueue();
  }
  void TearDown() override {
    // Detach the screen before the fixture's members, and with them the canvas, are destroyed.
    SetScreenCanvas(nullptr, nullptr);
    ResetDeveloperToolSeams();
    ClearEventQueue();
    DefaultSkinTest::TearDown();
  }
  std::unique_ptr<Canvas> screen_;
};

TEST_F(DeveloperTools, TheViewerPagesUntilEscapeAndBlanksRowsPastTheEnd) {
  std::vector<std::int32_t> records(25);
  for (std::int32_t i = 0; i < 25; ++i) records[i] = i * 1000;
  // Both keys have to wait in the queue beforehand, because the call below runs the viewer until
  // it reads the Escape.
  QueueKeyDown(kKeyPageDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  ShowRecordTable(records.data(), records.data() + records.size(), "4/1");
  // The last page starts at record 20: rows 5 to 19 lie past the end.
  const std::int32_t row = FontHeight(kLargeFont);
  EXPECT_EQ(screen_->ColourAt(6 * row + 1, 300), kBlack);
  EXPECT_EQ(screen_->ColourAt(19 * row + row - 1, 639), kBlack);
  EXPECT_EQ(QueuedEventCount(), 0);
  // The top right corner serves as the background colour; a differing pixel in the first 200
  // columns of the top row counts as text.
  bool inked = false;
  for (std::int32_t x = 0; x < 200 && !inked; ++x) {
    for (std::int32_t y = 0; y < row; ++y) inked = inked || screen_->ColourAt(y, x) != screen_->ColourAt(0, 639);
  }
  EXPECT_TRUE(inked) << "the first row shows its record";
}

// The dialog replacements capture nothing, so they share their planned answers and call counts
// through this one static object.
struct Script {
  std::vector<std::int32_t> choices;
  std::size_t next = 0;
  int ranges = 0;
  int loads = 0;
};

Script& TheScript() {
  static Script script;
  return script;
}

TEST_F(DeveloperTools, TheFontCreatorMenuRunsItsEntriesUntilClosed) {
  // Entry 2 asks for a character range, entry 1 for a file, and -1 closes the menu. Assigning a
  // fresh Script also zeroes the counters.
  TheScript() = Script{{2, 1, 2, -1}};
  DeveloperToolSeams seams{};
  seams.chooseFromList = [](const char* title, const char* const* texts, std::int32_t count) {
    EXPECT_STREQ(title, "Velto Font Creator");
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(texts[1], "Load & Analyze raw font bitmap");
    Script& s = TheScript();
    // Once the script runs out the menu is closed, so the loop ends even if it asks more often
    // than planned.
    return s.next < s.choices.size() ? s.choices[s.next++] : -1;
  };
  seams.askCharRange = [](std::int32_t& from, std::int32_t& to) {
    ++TheScript().ranges;
    from = 65, to = 91;
    return TheScript().ranges == 1;  // the second time it is cancelled
  };
  seams.chooseFileToLoad = [](FileTypeCode type, char (&)[256]) {
    EXPECT_EQ(type, MakeCode("BMP"));
    ++TheScript().loads;
    // False stands for a cancelled dialog, so the name buffer is left unfilled.
    return false;
  };
  InstallDeveloperToolSeams(seams);
  FontCreator();
  EXPECT_EQ(TheScript().next, 4u);
  EXPECT_EQ(TheScript().ranges, 2);
  EXPECT_EQ(TheScript().loads, 1);
  EXPECT_EQ(screen_->ColourAt(479, 639), MakeColour(128, 128, 128)) << "the fonts were shown once";
}

TEST(FontCreatorText, CharacterRunsStopAtTheirEnd) {
  // The end is exclusive, so 256 is needed to include character 255. A run starting at 0 or ending
  // before its start is empty.
  EXPECT_EQ(CharacterRun(65, 68), "ABC");
  EXPECT_EQ(CharacterRun(0, 100), "");
  EXPECT_EQ(CharacterRun(250, 256).size(), 6u);
  EXPECT_EQ(CharacterRun(1, 256).size(), 255u);
  EXPECT_EQ(CharacterRun(70, 65), "");
}

}  // namespace
}  // namespace velto
