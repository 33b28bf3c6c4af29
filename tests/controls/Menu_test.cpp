/*
 * Drives the shortcut names, menu bars and pop-up lists with queued key and mouse events and
 * compares what they showed and reported. A pop-up runs its own loop and returns when it closes,
 * so a test queues the events first and then makes the call or the click that opens the list.
 * While that loop runs, the input watch's pumped hook copies the open list into the static fields
 * of PopUpView, which the test reads afterwards. Choices from the menu bar come back as messages
 * heard by the parent, or through the menu's callback.
 */
#include "controls/menus/Menu.h"

#include <functional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/dialogs/ListDialog.h"
#include "controls/menus/MenuRows.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputWatch.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"

namespace velto {
namespace {

using test::ControlsTest;
using test::Heard;

std::string NameOf(std::uint32_t state) {
  char text[32];
  // The name goes into the caller's buffer. The longest one tested, "Shft+Ctrl+Alt+Cmd+K", takes
  // 19 characters and the ending zero, well inside 32.
  ShortcutName(state, text);
  return text;
}

TEST(ShortcutNames, NameModifiersThenTheKey) {
  // A state is a key code plus modifier bits: 0x8000 Shft, 0x4000 Ctrl, 0x2000 Alt, 0x1000 Cmd,
  // named in that order whatever the key. Function keys count up from 300, so 319 is F20. Letters
  // show as capitals in either case, a code without a name gives "?", and modifiers without a key
  // give an empty text.
  const struct {
    std::uint32_t state;
    const char* name;
  } cases[] = {
      {0x4000 + 'S', "Ctrl+S"},        {0x4000 + 's', "Ctrl+S"},
      {0x8000 + 300, "Shft+F1"},       {0x8000 + 319, "Shft+F20"},
      {32, "Space"},                   {0x8000 + 0x2000 + 257, "Shft+Alt+Return"},
      {49, "1"},                       {5, "?"},
      {0x4000, ""},                    {0x1000 + 256, "Cmd+Escape"},
      {272, "PageDown"},               {273, "?"},
      {0x8000 + 0x4000 + 0x2000 + 0x1000 + 'k', "Shft+Ctrl+Alt+Cmd+K"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameOf(c.state), c.name) << std::hex << c.state;
}

// What the pop-up showed while it ran, read when the run loop first pumps.
struct PopUpView {
  // Parallel to each other and to disabled: index i in each of them is the same row of the list.
  static inline std::vector<std::string> texts, rightTexts;
  static inline std::vector<bool> disabled;
  static inline Rect frame{};
  static inline bool seen = false;
  // Reset leaves this flag alone, so a test that compares a picture clears it first.
  static inline bool picture = false;
  static void Look() {
    // The focus can be on something other than a list, or on nothing; the cast then gives null and
    // the look is put off to a later pump.
    auto* list = dynamic_cast<Chooser*>(FocusIactor);
    // The hook runs again on later pumps; without the seen flag the rows would be appended once
    // more each time.
    if (seen || list == nullptr) return;
    seen = true;
    frame = list->frame->Bounds();
    ChooserEntry entry;
    // '1' asks for the first entry and 'N' for the one after the last one read; a false result
    // ends the walk, so an empty list records nothing.
    for (bool more = NextChooserEntry(*list, '1', entry); more; more = NextChooserEntry(*list, 'N', entry)) {
      // A separator is known by its mark and not by its text; it is recorded as "#", the way the
      // item tables write it.
      texts.emplace_back(entry.kindMark == kSeparatorMark ? "#" : entry.text.data());
      rightTexts.emplace_back(entry.rightText.data());
      disabled.push_back(entry.disabled != 0);
    }
  }
  static void Reset() {
    texts.clear();
    rightTexts.clear();
    disabled.clear();
    seen = false;
  }
};

class Menus : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    PopUpView::Reset();
    // A test that sets its own hook replaces this one, and must call Look itself if it wants the
    // rows recorded.
    TheInputWatch().pumped = [] { PopUpView::Look(); };
  }
  void TearDown() override {
    // Runs after every test, including those that never opened menu_.
    CloseIactor(menu_);
    ControlsTest::TearDown();
  }
  // Opens a horizontal bar whose choices reach parent_ under the code 77, the one MenuChoice
  // expects. The two -1 sizes let the menu take its size from its titles.
  void OpenBar(std::initializer_list<MenuTitle> titles) {
    ResetMenu(menu_);
    OpenMenu(menu_, -1, -1, titles, 77);
    OpenIactor(menu_, &parent_, 2, 2);
    Show();
    // Drops what opening and showing made the parent hear, so that a test can compare the whole
    // list with the messages of its own clicks.
    parent_.heard.clear();
  }
  std::int32_t ClickTitle(std::int32_t i) {
    const Rect b = menu_.titleButtons[static_cast<std::size_t>(i)].Bounds();
    return Click(menu_.titleButtons[static_cast<std::size_t>(i)], b.top + 2, b.left + 2);
  }
  static Heard MenuChoice(std::int32_t value) {
    return {kMenu, 77u, {static_cast<std::uint32_t>(value), 0u, 0u}};
  }
  Menu menu_;
};

// The fields are text, shortcut, value and disabled flag, and a null text ends the table.
// PopUpMenu answers the row's index, separators counted, while a menu bar reports the value:
// "Quit" is 4 to the first and 13 to the second.
const MenuItem kFileItems[] = {
    {"New", 0x4000 + 'N', 10, 0}, {"Open", 0x4000 + 'o', 11, 0}, {"#", 0, 0, 0},
    {"Save", 0x4000 + 'S', 12, 1}, {"Quit", 0x4000 + 'Q', 13, 0}, {nullptr, 0, 0, 0},
};
const MenuItem kPlayItems[] = {{"Play", 32, 20, 0}, {nullptr, 0, 0, 0}};
const MenuItem kNoItems[] = {{nullptr, 0, 0, 0}};

TEST_F(Menus, PopUpRowsShowTextsShortcutsSeparatorsAndDisabledItems) {
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  EXPECT_EQ(PopUpMenu(10, 10, nullptr, kFileItems, 1), -1);
  EXPECT_EQ(PopUpView::texts, (std::vector<std::string>{"New", "Open", "#", "Save", "Quit"}));
  EXPECT_EQ(PopUpView::rightTexts, (std::vector<std::string>{"Ctrl+N", "Ctrl+O", "", "Ctrl+S", "Ctrl+Q"}));
  EXPECT_EQ(PopUpView::disabled, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(Menus, KeysChooseAnItemButNeverADisabledOne) {
  for (int i = 0; i < 4; ++i) QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);  // on the disabled "Save": nothing
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  // 4 is the row of "Quit", counting the separator and the disabled "Save".
  EXPECT_EQ(PopUpMenu(10, 10, nullptr, kFileItems, 1), 4);
}

// A menu opens with no row lit: a hasty Return chooses nothing (the Edit
// menu's first row undoes a whole session). Its rows run round: Up from no
// row or the first reaches the last, Down from the last the first.
TEST_F(Menus, AMenuOpensWithNoRowLitAndItsRowsRunRound) {
  // Static because the hook captures nothing. 0 stands for "not read yet", which works because the
  // expected value is -1.
  static std::int32_t currentAtOpen = 0;
  currentAtOpen = 0;
  TheInputWatch().pumped = [] {
    PopUpView::Look();
    const auto* list = dynamic_cast<Chooser*>(FocusIactor);
    if (currentAtOpen == 0 && list != nullptr) currentAtOpen = list->current;
  };
  // Had Return chosen a row, the call would have ended with that row's index; -1 shows that the
  // box stayed open until Escape.
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  EXPECT_EQ(PopUpMenu(10, 10, nullptr, kFileItems, 1), -1);
  EXPECT_EQ(currentAtOpen, -1);

  // The last case goes to row 0, row 1, back to row 0, and then round to row 4.
  const struct {
    std::vector<std::int32_t> keys;
    std::int32_t chosen;
  } cases[] = {
      {{kKeyArrowUp}, 4},                                      // none -> the last
      {{kKeyArrowUp, kKeyArrowDown}, 0},                       // the last -> the first
      {{kKeyArrowDown, kKeyArrowUp}, 4},                       // the first -> the last
      {{kKeyArrowDown, kKeyArrowDown, kKeyArrowUp, kKeyArrowUp}, 4},
  };
  for (const auto& c : cases) {
    for (const std::int32_t key : c.keys) QueueKeyDown(key, 0, 0, 0, 0);
    QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
    EXPECT_EQ(PopUpMenu(10, 10, nullptr, kFileItems, 1), c.chosen) << c.keys.size();
  }
}

TEST_F(Menus, APopUpStartingWithASeparatorChoosesBelowIt) {
  // The separator counts as row 0, so "Only" is answered as 1; its value 5 plays no part in the
  // result.
  const MenuItem items[] = {{"#", 0, 0, 0}, {"Only", 0, 5, 0}, {nullptr, 0, 0, 0}};
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);  // no row lit yet: nothing
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);  // past the separator
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  EXPECT_EQ(PopUpMenu(0, 0, nullptr, items, 0), 1);
  EXPECT_EQ(PopUpView::texts, (std::vector<std::string>{"#", "Only"}));
}

TEST_F(Menus, APopUpReachingPastTheScreenMovesBackOntoIt) {
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  PopUpMenu(3, 4, nullptr, kFileItems, 1);
  EXPECT_EQ(PopUpView::frame.top, 3);
  EXPECT_EQ(PopUpView::frame.left, 4);
  // Look records one list until it is reset; without this the second pop-up's frame would not be
  // read.
  PopUpView::Reset();
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  // Asks for a place five pixels from the bottom and right edges, too near for the list, which
  // must end up flush with both.
  PopUpMenu(kScreenHeight - 5, kScreenWidth - 5, nullptr, kFileItems, 1);
  EXPECT_EQ(PopUpView::frame.Bottom(), kScreenHeight);
  EXPECT_EQ(PopUpView::frame.Right(), kScreenWidth);
}

// A menu of more rows than the screen holds: its window stays on the
// screen, under the title where it opened, and the rows it cannot show are
// reached by scrolling.
TEST_F(Menus, APopUpTallerThanTheScreenFitsAndScrollsToItsLastRow) {
  static std::vector<std::string> texts;
  static std::vector<MenuItem> items;
  texts.clear();
  items.clear();
  for (int i = 0; i < 40; ++i) texts.push_back("Row " + std::to_string(i));
  // A loop of its own, after all the texts are in place: growing the texts vector moves its
  // strings, which would leave earlier c_str pointers dangling.
  for (int i = 0; i < 40; ++i) items.push_back({texts[static_cast<std::size_t>(i)].c_str(), 0, i, 0});
  items.push_back({nullptr, 0, 0, 0});
  static Rect listRect{};
  static std::int32_t firstRowAtEnd = -1;
  TheInputWatch().pumped = [] {
    PopUpView::Look();
    auto* list = dynamic_cast<Chooser*>(FocusIactor);
    if (list == nullptr) return;
    // Read afresh on each pump, so after the call these hold the values from the last pump with
    // the list in focus.
    listRect = list->Bounds();
    firstRowAtEnd = list->firstRow;
    // Waits until the last row is lit, so the picture shows the list scrolled to its end, and is
    // compared once.
    if (!PopUpView::picture && list->current == 39) {
      PopUpView::picture = true;
      ExpectMatchesReference("menu-long", list->frame->Bounds());
    }
  };
  PopUpView::picture = false;
  // The first Down lights row 0, so the fortieth reaches row 39.
  for (int i = 0; i < 40; ++i) QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  EXPECT_EQ(PopUpMenu(20, 4, nullptr, items.data(), 1), 39);
  EXPECT_GE(PopUpView::frame.top, 0);
  EXPECT_LE(PopUpView::frame.Bottom(), kScreenHeight);
  EXPECT_EQ(PopUpView::texts.size(), 40u);
  EXPECT_GT(firstRowAtEnd, 0) << "the list scrolled to show its last row";
  EXPECT_LE(listRect.Bottom(), kScreenHeight);
  EXPECT_TRUE(PopUpView::picture);
}

TEST_F(Menus, ATitleWithOneItemReportsItAtOnce) {
  OpenBar({{"File", kFileItems}, {"Play", kPlayItems}, {"Empty", kNoItems}});
  EXPECT_EQ(menu_.titleCount, 3);
  ClickTitle(1);
  EXPECT_FALSE(PopUpView::seen);  // no pop-up ran
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{MenuChoice(20)}));
  // The button must come back up although no list was opened.
  EXPECT_EQ(menu_.titleButtons[1].state, 0);
  parent_.heard.clear();
  // A title without items sends nothing at all.
  ClickTitle(2);
  EXPECT_TRUE(parent_.heard.empty());
}

TEST_F(Menus, ATitleOpensItsListUnderTheButton) {
  OpenBar({{"File", kFileItems}, {"Play", kPlayItems}});
  // Two Downs light "New" and then "Open", whose value 11 is reported, not its row 1.
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  ClickTitle(0);
  const Rect title = menu_.titleButtons[0].Bounds();
  EXPECT_EQ(PopUpView::frame.top, title.Bottom());
  EXPECT_EQ(PopUpView::frame.left, title.left);
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{MenuChoice(11)}));
}

TEST_F(Menus, AMenuWithACallbackReportsThereInstead) {
  static std::vector<std::int32_t> values;
  values.clear();
  // OpenBar resets the menu itself, so the steps are spelled out here to set the callback between
  // the reset and the opening.
  ResetMenu(menu_);
  menu_.callback = [](std::int32_t value) { values.push_back(value); };
  OpenMenu(menu_, -1, -1, {{"Play", kPlayItems}}, 77);
  OpenIactor(menu_, &parent_, 2, 2);
  Show();
  parent_.heard.clear();
  ClickTitle(0);
  EXPECT_EQ(values, std::vector<std::int32_t>{20});
  EXPECT_TRUE(parent_.heard.empty());
}

TEST_F(Menus, ASecondClickOnTheOpenTitleClosesItsList) {
  OpenBar({{"File", kFileItems}});
  const Rect title = menu_.titleButtons[0].Bounds();
  // The same point that ClickTitle uses. It is queued first and so arrives while the list is open.
  QueueMouseEvent(kLeftClick, title.top + 2, title.left + 2, 0, 0, 0, 0);
  ClickTitle(0);
  EXPECT_TRUE(PopUpView::seen);
  EXPECT_TRUE(parent_.heard.empty());
  // The second click is used up by closing the list; left in the queue, it could open the list
  // again.
  EXPECT_EQ(QueuedEventCount(), 0);
}

TEST_F(Menus, RowsSpreadTheTitlesAndColumnsStackThem) {
  OpenBar({{"File", kFileItems}, {"Play", kPlayItems}});
  const Layout& contour = GetLayout(menu_.contourLayout);
  const Rect a = menu_.titleButtons[0].Bounds(), b = menu_.titleButtons[1].Bounds(), m = menu_.Bounds();
  // The 8 spare pixels are shared among three gaps: before, between and after the titles. Each
  // gets 8 / 3 = 2, and half of the remaining 2 goes in front, so the first title starts 1 + 2 = 3
  // pixels after the left margin.
  EXPECT_EQ(m.width, a.width + b.width + 8 + contour.leftMargin + contour.rightMargin);
  EXPECT_EQ(m.height, a.height + contour.topMargin + contour.bottomMargin);
  EXPECT_EQ(b.left - a.Right(), 8 / 3);
  EXPECT_EQ(a.left - m.left, contour.leftMargin + (8 % 3) / 2 + 8 / 3);
  EXPECT_EQ(a.top - m.top, contour.topMargin);
  CloseIactor(menu_);

  ResetMenu(menu_);
  // Set after the reset and before OpenMenu, which lays out the titles.
  menu_.orientation = kMenuColumn;
  OpenMenu(menu_, 60, -1, {{"A", kPlayItems}, {"Longer", kPlayItems}}, 77);
  OpenIactor(menu_, &parent_, 2, 2);
  const Rect c = menu_.titleButtons[0].Bounds(), d = menu_.titleButtons[1].Bounds(), n = menu_.Bounds();
  EXPECT_EQ(c.width, d.width);  // as wide as the widest
  EXPECT_EQ(n.height, 60);
  // The same sharing applied to the height: with 20 pixels left over, the first title would start
  // at 1 + 6 = 7 and the gap between the titles would be 6.
  const std::int32_t rest = 60 - c.height - d.height;
  EXPECT_EQ(c.top - n.top, (rest % 3) / 2 + rest / 3);
  EXPECT_EQ(d.top - c.Bottom(), rest / 3);
  EXPECT_EQ(c.left - n.left, (n.width - c.width) / 2);
}

TEST_F(Menus, LookOfAMenuWithItsListOpen) {
  OpenBar({{"File", kFileItems}, {"Play", kPlayItems}});
  TheInputWatch().pumped = [] {
    // The hook runs on every pump; the flag keeps the comparison to the first, before later keys
    // change the picture.
    if (PopUpView::picture) return;
    PopUpView::picture = true;
    ExpectMatchesReference("menu", MakeRect(0, 0, 80, 90));
  };
  PopUpView::picture = false;
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  ClickTitle(0);
  EXPECT_TRUE(PopUpView::picture);
}

// A menu table shows its labels in order in every pop-up form and runs the
// chosen row's action only; Escape runs none, nor does a separator.
TEST_F(Menus, MenuRowsShowTheirLabelsAndRunOnlyTheChosenRow) {
  std::vector<std::string> ran;
  // The actions hold a reference to ran, which is emptied before each form, so a leftover entry
  // cannot pass for a new choice.
  const MenuRow rows[] = {{"Cut", [&] { ran.emplace_back("Cut"); }}, {"#"}, {"Paste", [&] { ran.emplace_back("Paste"); }}};
  const struct {
    const char* form;
    // Wraps calls with different arguments into one shape, so each form gets the same keys and the
    // same checks. The result tells whether a row was chosen.
    std::function<bool()> show;
  } forms[] = {
      {"at the mouse", [&] { return PopUpRowsAtMouse(nullptr, rows); }},
      {"near the mouse", [&] { return PopUpRowsNearMouse("Edit", rows); }},
      {"at a place", [&] { return PopUpRowsAt(10, 10, nullptr, rows); }},
      {"at a click", [&] { return PopUpRowsAtClick(10, 10, nullptr, rows); }},
      {"as a menu", [&] { return PopUpRowsAsMenu(10, 10, nullptr, rows, 1); }},
  };
  for (const auto& form : forms) {
    PopUpView::Reset();
    ran.clear();
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    EXPECT_FALSE(form.show()) << form.form;
    EXPECT_EQ(PopUpView::texts, (std::vector<std::string>{"Cut", "#", "Paste"})) << form.form;
    // Up from the first row or from none reaches the last.
    QueueKeyDown(kKeyArrowUp, 0, 0, 0, 0);
    QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
    EXPECT_TRUE(form.show()) << form.form;
    EXPECT_EQ(ran, (std::vector<std::string>{"Paste"})) << form.form;
  }
  // An index that stands for no choice gives null: a separator, one past the end, or the -1 of a
  // cancelled list. A real row comes back as a pointer into the table itself.
  EXPECT_EQ(ChosenRow(rows, 1), nullptr) << "a separator";
  EXPECT_EQ(ChosenRow(rows, 3), nullptr);
  EXPECT_EQ(ChosenRow(rows, -1), nullptr);
  EXPECT_EQ(ChosenRow(rows, 0), &rows[0]);
}

}  // namespace
}  // namespace velto
