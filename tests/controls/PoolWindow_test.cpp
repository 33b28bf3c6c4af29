// The generic pool window driven by scripted input: choosing, making,
// renaming, deleting (refused for the window's current object), extra
// buttons, ticks, and the kinds' icons with a speaker that plays its row.
#include "controls/pools/PoolWindow.h"

#include <optional>
#include <string>
#include <vector>

#include "BigScreenTestSupport.h"
#include "support/RecordedBoxes.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Message.h"
#include "gui/FrameServiceSeams.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/MessageBox.h"

namespace velto {
namespace {

using test::BigScreenTest;

// A pooled object: a header and a name.
struct Pooled : ObjectHeader {
  std::string name;
};

// Rows appear in this order. The pointers are borrowed from the fixture's array, so taking one out
// of the pool frees nothing.
std::vector<Pooled*> pool;
std::vector<std::string>& poolBoxes = test::RecordedBoxTexts();
std::vector<FourCC> codes;
// Lives outside the window and the fixture, so the pointer that the window returns for New is
// still valid when the test compares it. It never joins the pool.
Pooled made;
PoolDialog* running = nullptr;  // the window whose list was filled last

// Reads names and order from the pool as it stands, so running it again shows renames and
// deletions. It also sets the running window, which the idle steps need before they touch a button
// or the list.
void FillTestPool(PoolDialog& window) {
  running = &window;
  for (Pooled* object : pool) {
    ChooserEntry entry;
    // The name is passed as an argument, so a percent sign in it is not taken as a format.
    Format("%s", entry.text.data(), object->name.c_str());
    AddPoolRow(window, object, entry);
  }
}

// What a pool does with the codes: NEW makes an object and chooses it, NAME
// renames, DEL takes the object out; every code is noted.
std::int32_t HandleTestPool(PoolDialog& window) {
  // Answers -1 for an event that was dealt with and 0 for one that carried no pool code.
  FourCC code = 0;
  ObjectHeader* object = nullptr;
  // The window's own handling comes first. An event it takes is not noted in the codes, which is
  // how a refused deletion leaves no trace there.
  if (PoolWindowEvent(window, code, object)) return -1;
  if (code == 0) return 0;
  codes.push_back(code);
  // The cast holds because the fill function used with this handler adds nothing but Pooled rows.
  auto* pooled = static_cast<Pooled*>(object);
  if (code == kPoolNew) {
    made.name = "Made";
    // New does not read the row's object, so it also works in a window opened without a current
    // one.
    ClosePoolWith(window, &made);
  } else if (code == kPoolName) {
    pooled->name += "!";
    RefreshPool(window);
  } else if (code == kPoolDelete) {
    // The object must leave the pool before the refresh, or the list would be filled with it
    // again.
    std::erase(pool, pooled);
    RefreshPool(window);
  }
  // Codes of extra buttons get here too: they are noted, change nothing and leave the window open.
  return -1;
}

// Gives an empty text when the row cannot be read, so a missing row and a row without text look
// alike.
std::string RowText(const PoolDialog& window, std::int32_t row) {
  ChooserEntry entry;
  return GetChooserEntry(window.list, row, entry) ? std::string(entry.text.data()) : std::string();
}

// Gives each test a pool of three objects, no noted codes and a fresh box recorder. Tests queue
// their idle steps first and then call PoolWindow, which returns only when the window has closed.
class PoolWindowTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      objects_[i] = Pooled{};
      // Index 0 gives "Seq A", 1 gives "Seq B" and 2 gives "Seq C".
      objects_[i].name = std::string("Seq ") + static_cast<char>('A' + i);
    }
    pool = {&objects_[0], &objects_[1], &objects_[2]};
    codes.clear();
    recorder_.emplace(-1);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the recorder goes while the base fixture still stands.
    recorder_.reset();
    BigScreenTest::TearDown();
  }

  // The pool window that runs.
  static PoolDialog& Running() { return *running; }
  static void QueueKey(std::int32_t key) { QueueKeyDown(key, 0, 0, 0, 0); }

  // The pool and the expected results point into this array, so its elements must stay where they
  // are during a test.
  std::array<Pooled, 3> objects_;

 private:
  std::optional<test::RecordedBoxes> recorder_;
};

TEST_F(PoolWindowTest, TheCurrentObjectIsTheCurrentRowAndOkChoosesTheRow) {
  // The idle steps capture nothing, so whatever they read from the window is passed out through
  // statics.
  static std::string title;
  static std::int32_t width = 0;
  Idle().push_back([] {
    PoolDialog& window = Running();
    title = window.frameTitle.data();
    width = window.list.Bounds().width;
    // The window opens on row 1, so one step down makes row 2 current, and OK must then return the
    // third object.
    QueueKey(kKeyArrowDown);
  });
  Idle().push_back([] { QueueClickOn(Running().buttons[0]); });  // OK
  EXPECT_EQ(PoolWindow("Sequence", &objects_[1], FillTestPool, true, HandleTestPool), &objects_[2]);
  EXPECT_EQ(title, "Sequence-Pool");
  // The expected width is measured from the font, 22 letters plus 32 pixels, so it follows a
  // change of font.
  EXPECT_EQ(width, TypicalTextWidth(kLargeFont, 'a', 22) + 32);
}

TEST_F(PoolWindowTest, EscapeAndCancelChooseNothingAndEnterChoosesTheCurrentRow) {
  Idle().push_back([] { QueueKey(kKeyEscape); });
  // Null comes back although a current object was passed in: leaving without a choice does not
  // return the old one.
  EXPECT_EQ(PoolWindow("Sequence", &objects_[0], FillTestPool, false, HandleTestPool), nullptr);
  Idle().push_back([] { QueueClickOn(Running().buttons[1]); });  // Cancel
  EXPECT_EQ(PoolWindow("Sequence", &objects_[0], FillTestPool, false, HandleTestPool), nullptr);
  Idle().push_back([] { QueueKey(kKeyReturn); });
  EXPECT_EQ(PoolWindow("Sequence", &objects_[1], FillTestPool, false, HandleTestPool), &objects_[1]);
}

// A double click on a row chooses that row, also where the window system
// reports the second press as a double click of its own.
TEST_F(PoolWindowTest, ADoubleClickOnARowChoosesIt) {
  for (const FourCC second : {kLeftClick, kLeftDoubleClick}) {
    static FourCC secondPress = 0;
    // Assigned on a line of its own because the initializer of a static runs only in the first
    // round.
    secondPress = second;
    Idle().push_back([] {
      const Chooser& list = Running().list;
      const Rect area = list.Bounds();
      // Aims at the middle of the third row, past the frame if there is one. With a frame and rows
      // of 16 pixels that is 2 + 32 + 8 = 42 below the top.
      const std::int32_t y = area.top + (list.framed != 0 ? 2 : 0) + 2 * list.rowHeight + list.rowHeight / 2;
      QueueMouseEvent(kLeftClick, y, area.left + 12, 0, 0, 0, 0);
      QueueMouseEvent(kLeftUp, y, area.left + 12, 0, 0, 0, 0);
      QueueMouseEvent(secondPress, y, area.left + 12, 0, 0, 0, 0);
      QueueMouseEvent(kLeftUp, y, area.left + 12, 0, 0, 0, 0);
    });
    // If the clicks fail to close the window, this step does, so the test ends with a null result
    // instead of waiting on.
    Idle().push_back([] { QueueKey(kKeyEscape); });  // not closed by the clicks: nothing chosen
    EXPECT_EQ(PoolWindow("Sequence", nullptr, FillTestPool, false, HandleTestPool), &objects_[2])
        << (second == kLeftClick ? "two clicks" : "a click and a double click");
    // The clicks close the window before the Escape step is due. Left in the queue, it would act
    // on the next round's window.
    Idle().clear();
  }
}

TEST_F(PoolWindowTest, NewMakesAnObjectByButtonInsertOrControlN) {
  // The side buttons start at index kListDialogRowButtons, in the order New, Delete, Name and then
  // the extras. OK, Cancel and Help are 0, 1 and 2.
  Idle().push_back([] { QueueClickOn(Running().buttons[kListDialogRowButtons]); });
  EXPECT_EQ(PoolWindow("Sequence", nullptr, FillTestPool, false, HandleTestPool), &made);
  Idle().push_back([] { QueueKey(kKeyInsert); });
  EXPECT_EQ(PoolWindow("Sequence", nullptr, FillTestPool, false, HandleTestPool), &made);
  Idle().push_back([] { QueueKeyDown('n', 0, -1, 0, 0); });
  EXPECT_EQ(PoolWindow("Sequence", nullptr, FillTestPool, false, HandleTestPool), &made);
  // The codes are not cleared between the three windows, so each way of asking adds one.
  EXPECT_EQ(codes, (std::vector<FourCC>{kPoolNew, kPoolNew, kPoolNew}));
}

TEST_F(PoolWindowTest, NameRenamesTheRowAndTheListShowsIt) {
  static std::string renamed;
  Idle().push_back([] { QueueClickOn(Running().buttons[kListDialogRowButtons + 2]); });  // Name
  // The row is read in a later step than the click, when the rename and the refresh have been
  // done.
  Idle().push_back([] {
    renamed = RowText(Running(), 0);
    QueueKey(kKeyEscape);
  });
  EXPECT_EQ(PoolWindow("Sequence", &objects_[0], FillTestPool, false, HandleTestPool), nullptr);
  // The new name stays although the window was left with Escape: a rename takes effect at once and
  // is not part of the choice.
  EXPECT_EQ(objects_[0].name, "Seq A!");
  EXPECT_EQ(renamed, "Seq A!");
}

TEST_F(PoolWindowTest, DeletingTheCurrentObjectIsRefusedAndAnotherGoes) {
  static std::int32_t rowsAfter = 0;
  Idle().push_back([] { QueueKey(kKeyDelete); });  // the current row: the window's current object
  // One row down is the second object, which is not the window's current one, so this deletion
  // goes through to the handler.
  Idle().push_back([] {
    QueueKey(kKeyArrowDown);
    QueueClickOn(Running().buttons[kListDialogRowButtons + 1]);  // Delete
  });
  Idle().push_back([] {
    rowsAfter = Running().list.count;
    QueueKey(kKeyEscape);
  });
  EXPECT_EQ(PoolWindow("Sequence", &objects_[0], FillTestPool, false, HandleTestPool), nullptr);
  EXPECT_EQ(poolBoxes, std::vector<std::string>{"Cannot delete this now ..."});
  // Two deletions were asked for but one code arrived: the refused one ended in the message box.
  EXPECT_EQ(codes, std::vector<FourCC>{kPoolDelete});
  EXPECT_EQ(pool, (std::vector<Pooled*>{&objects_[0], &objects_[2]}));
  EXPECT_EQ(rowsAfter, 2);
}

TEST_F(PoolWindowTest, FourExtraTextsMakeFourButtonsWithConsecutiveCodes) {
  static std::vector<std::string> side;
  Idle().push_back([] {
    PoolDialog& window = Running();
    // The static outlives the test body, so it is emptied before the texts are gathered.
    side.clear();
    for (std::int32_t i = 0; i < window.sideCount; ++i) {
      side.push_back(window.buttons[kListDialogRowButtons + static_cast<std::size_t>(i)].face.text);
    }
    QueueClickOn(window.buttons[kListDialogRowButtons + 3]);  // the first extra
  });
  Idle().push_back([] { QueueClickOn(Running().buttons[kListDialogRowButtons + 6]); });  // the fourth
  Idle().push_back([] { QueueKey(kKeyEscape); });
  PoolWindow("Sequence", &objects_[0], FillTestPool, false, HandleTestPool,
             {"Pool Sel.", "Get All", "Clear Pool", "Usage"});
  EXPECT_EQ(side, (std::vector<std::string>{"New", "Delete", "Name", "Pool Sel.", "Get All", "Clear Pool", "Usage"}));
  // Offset 3 from the first side button sends XBT1 and offset 6 sends XBT4, so the codes count up
  // with the position.
  EXPECT_EQ(codes, (std::vector<FourCC>{MakeCode("XBT1"), MakeCode("XBT4")}));
}

TEST_F(PoolWindowTest, ATickSetsTheObjectsSelectedFlag) {
  // Set before the window opens. The fill function never touches an entry's tick, so the shown
  // tick must come from this flag by way of AddPoolRow.
  objects_[2].flags = kSelected;
  static std::vector<std::uint8_t> shown;
  Idle().push_back([] {
    PoolDialog& window = Running();
    shown.clear();
    for (std::int32_t row = 0; row < window.list.count; ++row) {
      ChooserEntry entry;
      GetChooserEntry(window.list, row, entry);
      shown.push_back(entry.selected);
    }
    // Sends the list's own report instead of a mouse click: row 1 goes on with -1, row 2 goes off
    // with 0. The window has to find the object behind each row.
    SendEventToParent(window.list, kChooser, kSelectionChanged, window.list.code, 1, -1);
    SendEventToParent(window.list, kChooser, kSelectionChanged, window.list.code, 2, 0);
    QueueKey(kKeyEscape);
  });
  PoolWindow("Sequence", &objects_[0], FillTestPool, true, HandleTestPool);
  EXPECT_EQ(shown, (std::vector<std::uint8_t>{0, 0, kByteOn}));
  EXPECT_TRUE(objects_[1].IsSelected());
  EXPECT_FALSE(objects_[2].IsSelected());
}

// A pool of things that can be heard: every row with the kind's icon and
// the speaker column; only the row's own object is played.
std::vector<ObjectHeader*> previewed;
// Must set the running window as the other fill function does, since the idle steps rely on it.
void FillAudiblePool(PoolDialog& window) {
  running = &window;
  for (Pooled* object : pool) AddPoolRowWithSpeaker(window, object, object->name.c_str(), kIconPatchPlayer, true);
}
// Only the last action is given, the one that plays an object; the other four stay null.
constexpr PoolActions kAudibleActions{nullptr, nullptr, nullptr, nullptr,
                                      [](ObjectHeader* object) { previewed.push_back(object); }};

TEST_F(PoolWindowTest, ASpeakerClickPlaysItsRowAndLeavesThePoolOpen) {
  previewed.clear();
  static std::uint8_t mainColumn = 0, rightColumns = 0;
  Idle().push_back([] {
    PoolDialog& window = Running();
    mainColumn = window.list.mainIconColumn;
    rightColumns = window.list.rightIconColumns;
    // A click on a row's speaker makes it the current row, then reports.
    window.list.current = 1;
    SendEventToParent(window.list, kChooser, kIconColumnClick1, window.list.code, 1);
  });
  Idle().push_back([] { QueueKey(kKeyEscape); });
  EXPECT_EQ(PoolWindow("Patch", &objects_[0], FillAudiblePool, false, kAudibleActions), nullptr)
      << "the click chose nothing";
  EXPECT_NE(mainColumn, 0) << "the rows show the kind's icon";
  EXPECT_EQ(rightColumns, 1) << "and the speaker";
  // The window was opened on the first object but the second is heard, once: the row decides, not
  // the current object passed in.
  EXPECT_EQ(previewed, std::vector<ObjectHeader*>{&objects_[1]});
}

TEST_F(PoolWindowTest, HelpOpensTheGuidesSectionOnThePools) {
  static std::vector<std::string> opened;
  opened.clear();
  // The seams are shared by the whole program, so the old set is kept and put back once the window
  // has closed.
  const FrameServiceSeams saved = TheFrameServiceSeams();
  TheFrameServiceSeams().showDocs = [](const char* anchor) { opened.emplace_back(anchor); };
  Idle().push_back([] { QueueClickOn(Running().buttons[2]); });  // Help
  Idle().push_back([] { QueueKey(kKeyHelp); });
  Idle().push_back([] { QueueKey(kKeyEscape); });
  PoolWindow("Sequence", &objects_[0], FillTestPool, false, HandleTestPool);
  TheFrameServiceSeams() = saved;
  EXPECT_EQ(opened, (std::vector<std::string>{"The Pools", "The Pools"})) << "the button and the key";
}

TEST_F(PoolWindowTest, APoolWindowIsSavedAsAPicture) {
  Idle().push_back([] {
    PoolDialog& window = Running();
    // Brings the screen up to date before its pixels are read, so that the picture shows the
    // finished window.
    UpdateScreen();
    const std::vector<ColourWord> pixels = WindowPixels(window.Bounds());
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/controls-PoolWindow.bmp", window.Bounds(), pixels);
    QueueKey(kKeyEscape);
  });
  PoolWindow("Sequence", &objects_[1], FillTestPool, true, HandleTestPool, {"Pool Sel.", "Get All"});
  EXPECT_TRUE(std::filesystem::exists(std::string(VELTO_TEST_PICTURE_DIR) + "/controls-PoolWindow.bmp"));
}

}  // namespace
}  // namespace velto
