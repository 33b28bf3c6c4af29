// The Plugin Manager on the controls' bench: its measures, the path cut in
// the middle, the mouse paths over the list (rubber bands in the mark and
// Enabled columns, group edits that re-sort), closing that always writes the
// database, the Options and their edits, a new path probed again, and Help
// handed to a browser without a shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/BigScreenTestSupport.h"
#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/fonts/Font.h"
#include "gui/screen/RunLoop.h"
#include "kernel/system/Browser.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/messages/MessageBox.h"
#include "platform/system/HostNames.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/manager/PluginManager.h"
#include "plugins/vst/VstHost.h"
#include "support/FileSizeLimit.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// In the flags of an entry this bit marks an instrument. The list puts instruments after effects
// whatever their group, so a test that gives an entry this flag must expect it further down.
constexpr std::int32_t kSynthFlag = 0x100;

// Tests work on the shared plug-in database, which is emptied before and after each of them. They
// either call the manager's functions directly or pass steps to RunManager, which plays them
// against the open window. Entries come from Listed when only their fields matter, and from
// Install when a real library has to be probed.
class PluginManagerTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    // Paired with ReleaseFileBuffers in TearDown, which runs before the base class takes its own
    // setup down.
    ASSERT_NE(InitFileBuffers(), Outcome::Failed);
    ClearPlugInDatabase();
    SetProbeTimeout(kGenerousLimitMs);  // every probe here answers, however busy the machine
    // VST_PATH must be set by now, since a path can't be built from a null pointer. Listed builds
    // its paths from the same variable, so files created under vst_ belong to the listed entries.
    vst_ = fs::path(std::getenv("VST_PATH"));
  }
  void TearDown() override {
    // The shared file dialog keeps its lists in this test's object memory.
    FreeFileChooserLists(TheFileChooser());
    ResetFileChooser(TheFileChooser());
    ClearPlugInDatabase();
    // Tests may script more answers than boxes appear; the rest must not answer a box of the next
    // test.
    ClearScriptedAnswers();
    ReleaseFileBuffers();
    BigScreenTest::TearDown();
  }

  // An entry added without a probe, as a database file would give it.
  static PlugInEntry* Listed(const std::string& name, const char* group = "", std::int32_t flags = 0,
                             std::uint8_t enabled = 255) {
    // The file need not exist. The entry's name comes from the path, so "Alpha" gives the path
    // ".../Alpha.so" and the name "Alpha" again.
    PlugInEntry entry;
    ResetPlugInEntry(entry, (std::string(std::getenv("VST_PATH")) + "/" + name + ".so").c_str());
    entry.type = kVstPlugInType;
    // At most kPlugInGroupSize - 1 characters are copied, so the last byte stays as
    // ResetPlugInEntry left it.
    std::strncpy(entry.group, group, kPlugInGroupSize - 1);
    entry.flags = flags;
    entry.enabled = enabled;
    entry.clearBeforeProcessReplacing = 255;
    // The new entry takes its place in the sort order, not necessarily the last one: an effect
    // added after an instrument comes before it. Indexes taken before a call may therefore name
    // another entry after it.
    return AppendPlugInEntry(entry);
  }
  // The tests' plug-in `name` in the scanned folder; its host path.
  std::string Install(const std::string& name, const std::string& as = "") const {
    // With `as` the copy gets another file name, which lets a test tell the name of the file from
    // the library's own. A file already there is replaced.
    const fs::path target = vst_ / ((as.empty() ? name : as) + ".so");
    fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / (name + ".so"), target, fs::copy_options::overwrite_existing);
    return target.string();
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    // GetPlugInEntry gives null past the last entry, which ends the loop; an empty database gives
    // an empty list.
    for (std::int32_t i = 0; const PlugInEntry* entry = GetPlugInEntry(i); ++i) names.emplace_back(entry->name);
    return names;
  }
  // One byte field of all entries in list order, widened to int so that it compares directly with
  // the literal lists in the tests. Switches read 0 for off and 255 for on.
  static std::vector<int> Bytes(std::uint8_t PlugInEntry::*field) {
    std::vector<int> values;
    for (std::int32_t i = 0; const PlugInEntry* entry = GetPlugInEntry(i); ++i) values.push_back(entry->*field);
    return values;
  }

  // Runs the window; each step acts once the run loop is idle, on the
  // window as it stands then. The last step should close it.
  static void RunManager(std::vector<std::function<void()>> steps) {
    // The steps have to be queued first, because RunPluginManager returns only after the window
    // has closed. A step that finds its dialog not open yet sets RetryLater and returns, to be run
    // again.
    for (auto& step : steps) Idle().push_back(std::move(step));
    RunPluginManager();
    EXPECT_EQ(OpenPluginManager(), nullptr);
  }
  // Only for use inside a step: with no window open the pointer is null.
  static PluginManagerWindow& Window() { return *OpenPluginManager(); }
  // The screen point in a visible row of a column.
  static std::pair<std::int32_t, std::int32_t> CellPoint(std::int32_t row, PluginManagerColumn column) {
    // The pair is y first, then x. The point lies at half the row's height and 4 pixels inside the
    // column: with listTop 9 and rowHeight 17, row 2 gives 9 + 34 + 8 = 51 below the client
    // origin. The row isn't checked, so a test can aim below the last entry.
    const PluginManagerWindow& w = Window();
    return {ClientOriginY(w) + w.layout.listTop + row * w.layout.rowHeight + w.layout.rowHeight / 2,
            ClientOriginX(w) + w.layout.left[column] + 4};
  }
  // A click in one row that drags a band down to another before it lets go.
  static void QueueBand(std::int32_t fromRow, std::int32_t toRow, PluginManagerColumn column) {
    // The points are worked out now, from the layout of the open window, so this too belongs
    // inside a step.
    const auto [y1, x] = CellPoint(fromRow, column);
    const std::int32_t y2 = CellPoint(toRow, column).first;
    CursorState.y = static_cast<std::int16_t>(y1);
    CursorState.x = static_cast<std::int16_t>(x);
    QueueMouseEvent(kLeftClick, y1, x, 0, 0, 0, 0);
    // What the mouse reads while the band is tracked: held twice at the start, held once at the
    // target row, then let go there. Without the last reading the button would never come up. The
    // target may lie above the start.
    ScriptedInput::steps = {{y1, x, kLeftButton}, {y1, x, kLeftButton}, {y2, x, kLeftButton}, {y2, x, 0}};
  }
  // A band that starts and ends in the same row, so it covers just that one.
  static void QueueClickAt(std::int32_t row, PluginManagerColumn column) { QueueBand(row, row, column); }
  // A click that opens a dialog: the mouse is let go at once.
  static void QueueClickOnce(std::int32_t row, PluginManagerColumn column) {
    // Unlike QueueBand this scripts no held button, so nothing is left over for the dialog to read
    // as a drag.
    const auto [y, x] = CellPoint(row, column);
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    QueueMouseEvent(kLeftClick, y, x, 0, 0, 0, 0);
  }
  static void QueueKey(std::int32_t key) { QueueKeyDown(key, 0, 0, 0, 0); }
  static std::function<void()> Press(std::int32_t key) {
    // The key is captured by value because the step runs later, when the caller's variable may
    // have changed or gone.
    return [key] { QueueKey(key); };
  }

  fs::path vst_;
};

TEST_F(PluginManagerTest, RowsAndColumnsFollowTheFontsAndTheScreen) {
  // The path column gets what is left of four fifths of the screen width after the margin of 10
  // and the other columns. For 640 pixels that is 512 - 10 - 232 = 270, for 1024 it is 819 - 10 -
  // 232 = 577. For 100 the sum would be negative, so the least width of 64 applies.
  const struct {
    std::int32_t largeHeight, screenHeight, screenWidth;
    std::int32_t rowHeight, rows, pathWidth;
  } cases[] = {
      // Fonts of the bench: small 5 high, medium 4 wide; icons need 16 + 1.
      {9, 480, 640, 17, 14, 640 * 4 / 5 - 10 - (16 + (18 * 4 + 16) + 16 + (16 * 4 + 16) + 8 * 4)},
      {9, 768, 1024, 17, 22, 1024 * 4 / 5 - 10 - (16 + 88 + 16 + 80 + 32)},
      // A large font taller than the icons sets the row height.
      {24, 768, 1024, 25, 15, 1024 * 4 / 5 - 10 - (16 + 88 + 16 + 80 + 32)},
      // A tiny screen keeps a narrow path column and one row.
      {9, 20, 100, 17, 1, 64},
  };
  for (const auto& c : cases) {
    // The font must be in place before measuring. The row is one pixel higher than the taller of
    // font and icon: 9 gives 16 + 1 = 17, and 24 gives 24 + 1 = 25.
    SetFont(kLargeFont, ReadFontBytes(FontFileBytes(UniformFont(32, 256, static_cast<std::int16_t>(c.largeHeight), 5))));
    const PluginManagerLayout layout = MeasurePluginManager(c.screenHeight, c.screenWidth, 10);
    EXPECT_EQ(layout.rowHeight, c.rowHeight) << c.largeHeight;
    EXPECT_EQ(layout.visibleRows, c.rows) << c.screenHeight;
    EXPECT_EQ(layout.listTop, 5 + 4);
    EXPECT_EQ(layout.width[kPathColumn], c.pathWidth) << c.screenWidth;
    EXPECT_EQ(layout.width[kEnabledColumn], 16);
    EXPECT_EQ(layout.left[kPlugInTypeColumn], layout.width[kMarkColumn] + c.pathWidth);
    // The 5 and 4 above the list are the same as in listTop, so the client area ends right below
    // the last row: 14 rows of 17 give 5 + 238 + 4 = 247.
    EXPECT_EQ(layout.clientHeight, 5 + c.rows * c.rowHeight + 4);
    EXPECT_EQ(layout.clientWidth, layout.scrollBarLeft + 16);
    // A column owns its left edge. The scroll bar belongs to no column, so a click on it can't be
    // taken for one in a cell.
    EXPECT_EQ(ColumnAt(layout, 0), kMarkColumn);
    EXPECT_EQ(ColumnAt(layout, layout.left[kXtrasColumn]), kXtrasColumn);
    EXPECT_EQ(ColumnAt(layout, layout.scrollBarLeft), -1);
  }
}

TEST_F(PluginManagerTest, PathsTooLongForTheirColumnLoseTheirMiddle) {
  // The medium font of the bench is 4 pixels a character; 16 pixels of the
  // column stay free.
  const struct {
    const char* path;
    std::int32_t columnWidth;
    const char* shown;
  } cases[] = {
      {"/usr/lib/vst/ZamComp-vst.so", 200, "/usr/lib/vst/ZamComp-vst.so"},
      {"/usr/lib/vst/ZamComp-vst.so", 16 + 27 * 4, "/usr/lib/vst/ZamComp-vst.so"},
      {"/usr/lib/vst/ZamComp-vst.so", 16 + 26 * 4, "/usr/lib/vs...mComp-vst.so"},
      {"/usr/lib/vst/ZamComp-vst.so", 16 + 11 * 4, "/us...t.so"},
  };
  for (const auto& c : cases) {
    char shown[256];
    ShownPlugInPath(c.path, c.columnWidth, shown);
    // The result may be shorter than the room allows, hence the comparison with "at most". The
    // path has 27 characters. With room for 26 it becomes 11 + 3 dots + 12 = 26, but with room for
    // 11 it becomes 3 + 3 + 4 = 10.
    EXPECT_LE(TextWidth(shown, kMediumFont), c.columnWidth - 16) << c.columnWidth;
    const std::string text = shown;
    EXPECT_EQ(text, c.shown) << c.columnWidth;
  }
}

TEST_F(PluginManagerTest, OpeningClearsTheMarksAndClosingAlwaysWritesTheDatabase) {
  for (const std::int32_t key : {kKeyEscape, kKeyReturn, kKeyEnter}) {
    // Both the entries and the file go before each key, so a file found afterwards was written by
    // this very pass.
    ClearPlugInDatabase();
    fs::remove(UserSettingsFolder() / "Plugins.Set");
    // A mark set before the window opens; the first step sees it cleared.
    Listed("Alpha")->selected = 255;
    Listed("Beta", "", 0, 0);
    RunManager({[] {
                  EXPECT_EQ(Bytes(&PlugInEntry::selected), (std::vector<int>{0, 0}));
                  EXPECT_STREQ(Window().frameTitle.data(), "Plugin Manager");
                },
                Press(key)});
    const std::string file = ReadFileText(UserSettingsFolder() / "Plugins.Set");
    // The on state 255 is written as -1, the same byte read as signed. Lines end in CR LF.
    EXPECT_NE(file.find("Alpha.so\r\nenabled=-1\r\n"), std::string::npos) << key;
    EXPECT_NE(file.find("Beta.so\r\nenabled=0\r\n"), std::string::npos) << key;
  }
  // The OK button closes the same way.
  ClearPlugInDatabase();
  fs::remove(UserSettingsFolder() / "Plugins.Set");
  Listed("Gamma");
  RunManager({[] { QueueClickOn(Window().buttons[1]); }});
  EXPECT_TRUE(fs::exists(UserSettingsFolder() / "Plugins.Set"));
}

TEST_F(PluginManagerTest, AWriteThatFailsOnClosingKeepsThePreviousFile) {
  Listed("Alpha");
  // Here -1 means success; it leaves a good file behind for the failed write to be compared with.
  ASSERT_EQ(WritePlugInDatabase(), -1);
  const fs::path file = UserSettingsFolder() / "Plugins.Set";
  const std::string good = ReadFileText(file);
  // Forty entries with a path and a group each take far more than the 100 bytes of growth that the
  // limit below allows.
  for (int i = 0; i < 40; ++i) Listed("More" + std::to_string(i), "A long group");
  // Answers for the message boxes that report the failure while the window closes.
  ScriptAnswers({0, 0, 0, 0});
  {
    // The limit holds only for this block, so that the checks after it run without it.
    const FileSizeLimit limit(good.size() + 100);
    RunManager({Press(kKeyEscape)});
  }
  // The user is told, and the edits stay in the database for the next write.
  EXPECT_EQ(ReadFileText(file), good);
  // The failure is reported for closing the file, with the system's reason in brackets.
  EXPECT_EQ(LastShownBox().text, "Couldn't close Plugins.Set (File too large)");
  EXPECT_EQ(PlugInEntryCount(), 41);
}

TEST_F(PluginManagerTest, RubberBandsToggleTheMarksAndTheEnabledSwitchesOfTheRowsTheyCover) {
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) Listed(name);
  // Both end rows belong to the band: rows 2, 3, 4 and 5 go from 255 to 0, rows 1 and 6 keep their
  // value.
  RunManager({[] { QueueBand(2, 5, kEnabledColumn); },
              [] {
                EXPECT_EQ(Bytes(&PlugInEntry::enabled), (std::vector<int>{255, 255, 0, 0, 0, 0, 255}));
                QueueClickAt(3, kEnabledColumn);  // a click without dragging toggles one row
              },
              [] {
                EXPECT_EQ(Bytes(&PlugInEntry::enabled), (std::vector<int>{255, 255, 0, 255, 0, 0, 255}));
                // Rows 1 to 4 are marked just as if the band had been drawn from 1 to 4.
                QueueBand(4, 1, kMarkColumn);  // dragged upwards
              },
              [] {
                EXPECT_EQ(Bytes(&PlugInEntry::selected), (std::vector<int>{0, 255, 255, 255, 255, 0, 0}));
                // Seven entries fill rows 0 to 6, so row 9 is empty and the marks must stay as
                // they are.
                QueueClickAt(9, kMarkColumn);  // below the last entry: nothing
              },
              [] {
                EXPECT_EQ(Bytes(&PlugInEntry::selected), (std::vector<int>{0, 255, 255, 255, 255, 0, 0}));
                QueueKey(kKeyEscape);
              }});
}

TEST_F(PluginManagerTest, TheKeysTheWheelAndTheScrollBarMoveTheFirstRow) {
  // Numbers from 100 to 139 all have three digits, so the order by name is also the order of
  // adding.
  for (int i = 0; i < 40; ++i) Listed("P" + std::to_string(100 + i));
  RunManager({[] {
                EXPECT_EQ(Window().scrollBar.rangeMax, 40);
                // Two rows down and one up leave the first row at 1.
                QueueKey(kKeyArrowDown);
                QueueKey(kKeyArrowDown);
                QueueKey(kKeyArrowUp);
              },
              [] {
                EXPECT_EQ(Window().firstRow, 1);
                QueueKey(kKeyPageDown);
              },
              [] {
                EXPECT_EQ(Window().firstRow, 1 + Window().layout.visibleRows);
                // Going on by whole pages would pass the end; the first row stops at 40 less the
                // visible rows, so the last page stays full.
                QueueKey(kKeyPageDown);
                QueueKey(kKeyPageDown);
              },
              [] {
                // The view ends with the last entry.
                EXPECT_EQ(Window().firstRow, 40 - Window().layout.visibleRows);
                // A wheel step up: three rows earlier.
                const Rect r = Window().Bounds();
                QueueWheelEvent(r.top + r.height / 2, r.left + r.width / 2, 1, 0, 0, 0, 0);
              },
              [] {
                EXPECT_EQ(Window().firstRow, 40 - Window().layout.visibleRows - 3);
                const Rect r = Window().Bounds();
                // Three rows down again, which ends exactly at the last possible first row.
                QueueWheelEvent(r.top + r.height / 2, r.left + r.width / 2, -1, 0, 0, 0, 0);
              },
              [] {
                EXPECT_EQ(Window().firstRow, 40 - Window().layout.visibleRows);
                // Rows on the screen count from firstRow: row 0 is now entry 40 - visibleRows, and
                // that one must get the mark, not entry 0.
                QueueClickAt(0, kMarkColumn);
              },
              [] {
                EXPECT_NE(GetPlugInEntry(40 - Window().layout.visibleRows)->selected, 0);
                QueueKey(kKeyEscape);
              }});
}

TEST_F(PluginManagerTest, AGroupTypedIntoItsCellResortsTheList) {
  Listed("Alpha", "X");
  Listed("Beta", "Y");
  Listed("Synth", "A", kSynthFlag);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", "Synth"}));
  RunManager({[] {
                QueueClickOnce(1, kGroupColumn);
              },
              [] {
                // Backspace takes away the old "Y", then the new letter is typed and Return
                // accepts it. Left in place, the "Y" would become part of the new group.
                for (const std::int32_t key : {kKeyBackspace, std::int32_t{'A'}, kKeyReturn}) QueueKey(key);
              },
              [] {
                // Beta in group A now comes first; the instrument stays last.
                EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", "Alpha", "Synth"}));
                QueueKey(kKeyEscape);
              }});
  EXPECT_STREQ(GetPlugInEntry(0)->group, "A");
}

TEST_F(PluginManagerTest, ThePathCellAsksForALibraryInTheEntrysFolder) {
  Listed("Gain");
  RunManager({[] { QueueClickOnce(0, kPathColumn); },
              [] {
                FileChooser& chooser = TheFileChooser();
                // The click is handled by the run loop, so the dialog may not be open when this
                // step first runs.
                if (!chooser.IsOpen()) {
                  RetryLater() = true;
                  return;
                }
                EXPECT_STREQ(chooser.frameTitle.data(), "Choose Plugin");
                // The chooser holds the folder as the program writes paths, so the host path from
                // the environment is converted before comparing.
                EXPECT_EQ(std::string(chooser.folder.data()),
                          platform::ProgramPathFromHost(std::getenv("VST_PATH")));
                // This Escape goes to the chooser and cancels it, leaving the entry alone. The
                // manager needs its own in the next step.
                QueueKey(kKeyEscape);
              },
              [] {
                EXPECT_EQ(Names(), std::vector<std::string>{"Gain"});
                QueueKey(kKeyEscape);
              }});
}

TEST_F(PluginManagerTest, TheXtrasOfAnEffectAndOfAnInstrumentAreTheirOwnSwitches) {
  Listed("Effect");
  Listed("Synth", "", kSynthFlag);
  const auto openXtras = [](std::int32_t row) {
    return [row] { QueueClickOnce(row, kXtrasColumn); };
  };
  // The dialog's one switch is flipped with the space bar and Return closes it.
  static std::string label;
  const auto flipAndClose = [] {
    // The manager may itself be the top frame while the dialog isn't open yet. The second test
    // keeps the keys below from going to the manager, where Return would close it.
    auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
    if (dialog == nullptr || dialog == static_cast<Frame*>(OpenPluginManager())) {
      RetryLater() = true;
      return;
    }
    EXPECT_STREQ(dialog->frameTitle.data(), "Extra VST Plug Settings");
    // Copied into a string that outlives the dialog, since the label is checked only after the
    // dialog has closed.
    label = dialog->fields[0].label != nullptr ? dialog->fields[0].label : "";
    QueueKey(' ');
    QueueKey(kKeyReturn);
  };
  // The same steps are used for both rows; the kind of the entry decides which switch is shown.
  // The effect's goes from 255 to 0, the instrument's from 0 to 255, and the other switch of each
  // entry keeps its value.
  RunManager({openXtras(0), flipAndClose, [] {
                EXPECT_EQ(label, "Clear Before ProcessReplacing");
                EXPECT_EQ(GetPlugInEntry(0)->clearBeforeProcessReplacing, 0);
                EXPECT_EQ(GetPlugInEntry(1)->isMultiTimbral, 0);
              },
              openXtras(1), flipAndClose, [] {
                EXPECT_EQ(label, "Is MultiTimbral");
                EXPECT_EQ(GetPlugInEntry(1)->isMultiTimbral, 255);
                EXPECT_EQ(GetPlugInEntry(1)->clearBeforeProcessReplacing, 255);
                QueueKey(kKeyEscape);
              }});
}

TEST_F(PluginManagerTest, TheOptionsPopUpOffersSelectAll) {
  for (const char* name : {"A", "B", "C"}) Listed(name);
  RunManager({[] { QueueClickOn(Window().buttons[0]); },
              [] {
                auto* list = dynamic_cast<Chooser*>(FocusIactor);
                // The list can have the focus before it is laid out. Without a row height the
                // point below would fall on the wrong line.
                if (list == nullptr || list->rowHeight <= 0) {
                  RetryLater() = true;
                  return;
                }
                // The pointer moves onto "Select All" and clicks it; the
                // list follows the pointer.
                const Rect r = list->Bounds();
                // "Select All" is the line with index 10, below a border of 2 pixels; half a row
                // more aims at its middle. A line added or removed above it in the pop-up moves
                // this index.
                const std::int32_t y = r.top + 2 + 10 * list->rowHeight + list->rowHeight / 2;
                const std::int32_t x = r.left + r.width / 2;
                CursorState.y = static_cast<std::int16_t>(y);
                CursorState.x = static_cast<std::int16_t>(x);
                QueueMouseEvent(kMove, y, x, 0, 0, 0, 0);
                QueueMouseEvent(kLeftClick, y, x, 0, 0, 0, 0);
                ScriptedInput::steps = {{y, x, kLeftButton}, {y, x, 0}};
              },
              [] {
                // The pop-up's run may pass once more after its choice.
                static int waits = 0;
                // The counter is static because it has to last from one run of this step to the
                // next. After 1000 tries the step goes on, so a missing choice fails the check
                // below instead of keeping the loop running.
                if (Bytes(&PlugInEntry::selected) != std::vector<int>{255, 255, 255} && ++waits < 1000) {
                  RetryLater() = true;
                  return;
                }
                EXPECT_EQ(Bytes(&PlugInEntry::selected), (std::vector<int>{255, 255, 255}));
                QueueKey(kKeyEscape);
              }});
}

TEST_F(PluginManagerTest, SelectingEnablingAndGroupingActOnTheMarkedEntries) {
  Listed("A");
  Listed("B");
  Listed("C");
  MarkPlugIns(PlugInMarks::kAll);
  EXPECT_EQ(Bytes(&PlugInEntry::selected), (std::vector<int>{255, 255, 255}));
  // With only B unmarked, the inverse marks only B, and the next calls act on it alone.
  GetPlugInEntry(1)->selected = 0;
  MarkPlugIns(PlugInMarks::kInverse);
  EXPECT_EQ(Bytes(&PlugInEntry::selected), (std::vector<int>{0, 255, 0}));
  EnableSelectedPlugIns(false);
  EXPECT_EQ(Bytes(&PlugInEntry::enabled), (std::vector<int>{255, 0, 255}));
  GroupSelectedPlugIns("A group too long to keep");
  // An empty group sorts before any other.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));
  // The first 15 characters are kept. B has moved to index 2 and taken its mark along, so enabling
  // the marked entries below still reaches it.
  EXPECT_STREQ(GetPlugInEntry(2)->group, "A group too lon");
  EnableSelectedPlugIns(true);
  EXPECT_EQ(Bytes(&PlugInEntry::enabled), (std::vector<int>{255, 255, 255}));
  MarkPlugIns(PlugInMarks::kNone);
  EXPECT_EQ(Bytes(&PlugInEntry::selected), (std::vector<int>{0, 0, 0}));
}

TEST_F(PluginManagerTest, RemovingPassesOverEntriesInUse) {
  Listed("A", "", 0, 0);
  // A use count above 0 means the entry is in use. B is disabled as well, so only the count saves
  // it from removal.
  Listed("B", "", 0, 0)->useCount = 1;
  Listed("C", "", 0, 0);
  Listed("D");
  // The empty result shows that passing over B isn't reported.
  EXPECT_EQ(RemoveDisabledPlugIns(), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "D"}));
  MarkPlugIns(PlugInMarks::kAll);
  // D is enabled and unused, so it goes now; B is marked too but stays.
  RemoveSelectedPlugIns();
  EXPECT_EQ(Names(), std::vector<std::string>{"B"});
  // The count is given back before TearDown clears the database.
  GetPlugInEntry(0)->useCount = 0;
}

TEST_F(PluginManagerTest, EntriesCompareByTheirPropertiesAndTheSizesOfTheirFiles) {
  PlugInEntry* a = Listed("A");
  a->uniqueId = 7;
  PlugInEntry* b = Listed("B");
  b->uniqueId = 7;
  PlugInEntry* c = Listed("C");
  c->uniqueId = 7;
  // A and B get files of 4 bytes, C one of 6. As the ids are all the same, only the size sets C
  // apart.
  std::ofstream(vst_ / "A.so") << "same";
  std::ofstream(vst_ / "B.so") << "same";
  std::ofstream(vst_ / "C.so") << "longer";
  MarkPlugIns(PlugInMarks::kAll);
  // The pair is named once, not a second time as B and A.
  EXPECT_EQ(CompareSelectedPlugIns(), "'A' seems to be the same as 'B'\n");
  // One differing property is enough to end the match, though id and file size still agree.
  GetPlugInEntry(1)->version = 2;
  EXPECT_EQ(CompareSelectedPlugIns(), "");
  // Missing files count as size 0.
  GetPlugInEntry(1)->version = 0;
  fs::remove(vst_ / "A.so");
  fs::remove(vst_ / "B.so");
  EXPECT_EQ(CompareSelectedPlugIns(), "'A' seems to be the same as 'B'\n");
}

TEST_F(PluginManagerTest, ShowInfoDescribesTheMarkedEntries) {
  // 256 + 1 + 16 gives the 273 in the expected text, and each of the three bits has its own line
  // there.
  PlugInEntry* entry = Listed("Synth", "", kSynthFlag | 1 | 16);
  entry->programs = 4;
  entry->params = 3;
  entry->outputs = 2;
  // Shown both as four characters, highest byte first (54 53 79 74 reads T, S, y, t), and as the
  // decimal number 1414756724.
  entry->uniqueId = 0x54537974;  // "TSyt"
  entry->version = 1;
  entry->isMultiTimbral = 255;
  Listed("Other");
  // Index 1 is Synth although it was added first, because Other is an effect and sorts before the
  // instrument. Only the marked entry is described.
  GetPlugInEntry(1)->selected = 255;
  EXPECT_EQ(DescribeSelectedPlugIns(),
            "=== Synth ===\nType=VST Plugin\nnumprograms=4\nnumparams=3\nnuminputs=0\nnumoutputs=2\nflags=273\n"
            "  * HasEditor\n  * CanReplacing\n  * IsSynth\nuniqueid=TSyt(1414756724)\nversion=1\n"
            "# clear before processReplacing\n# multitimbral\n\n");
}

TEST_F(PluginManagerTest, AddingReportsEachFileAndRescanningRefreshesTheProperties) {
  const std::string gain = Install("TestGain");
  const std::string text = (vst_ / "Notes.so").string();
  std::ofstream(text) << "not a library";
  ScriptAnswers({0, 0, 0, 0});
  // One line for each file in the order given. A file that can't be added doesn't stop the others
  // and leaves no entry.
  EXPECT_EQ(AddPlugInFiles({gain, text}, false), "Added plugin 'TestGain'\nCouldn't recognize 'Notes.so' as a plugin\n");
  EXPECT_EQ(AddPlugInFiles({gain}, false), "File 'TestGain.so' already in the database\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"TestGain"});

  // Escape at the announcement skips a library.
  const std::string synth = Install("TestSynth");
  // The second argument of the call below, true, asks for an announcement of each library, and -1
  // answers it like Escape. The skipped library is neither added nor reported.
  ScriptAnswers({-1});
  EXPECT_EQ(AddPlugInFiles({synth}, true), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"TestGain"});

  PlugInEntry* entry = GetPlugInEntry(0);
  // Wrong values on purpose, so the checks after the rescan can tell that it has put them right
  // from the library.
  entry->clearBeforeProcessReplacing = 0;
  entry->params = 99;
  entry->selected = 255;
  EXPECT_EQ(RescanSelectedPlugIns(), "");
  EXPECT_EQ(GetPlugInEntry(0)->clearBeforeProcessReplacing, 255);
  EXPECT_NE(GetPlugInEntry(0)->params, 99);

  // A library gone bad is disabled and reported.
  std::ofstream(gain, std::ios::trunc) << "broken";
  // Answers left from above are dropped first, so the boxes of this rescan get only the new ones.
  ClearScriptedAnswers();
  ScriptAnswers({0, 0, 0, 0});
  EXPECT_EQ(RescanSelectedPlugIns(), "'TestGain' is not a VST plugin and will be disabled\n");
  // The entry stays in the list, just switched off.
  EXPECT_EQ(GetPlugInEntry(0)->enabled, 0);
}

TEST_F(PluginManagerTest, ANewPathIsProbedSoTheEntryDescribesTheLibrary) {
  // This probes the library, unlike Listed, so the flags checked below are its real ones.
  PlugInEntry* gain = AddPlugInEntry(Install("TestGain").c_str());
  ASSERT_NE(gain, nullptr);
  std::strcpy(gain->group, "Mine");
  gain->enabled = 0;
  // The id stays with the entry while its path, name and place in the list may change, so the
  // entry is looked up by it again after the change.
  const std::int32_t id = gain->id;
  ASSERT_EQ(gain->flags & kSynthFlag, 0);

  // Another library under the entry: its properties, the entry's id, group
  // and switch.
  const std::string synth = Install("TestSynth", "Renamed");
  ASSERT_TRUE(ChangePlugInPath(*gain, synth.c_str()));
  const PlugInEntry* changed = FindPlugInEntryById(id);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->path, synth);
  // The name follows the file name, "Renamed", and not the name of the library that was copied.
  EXPECT_STREQ(changed->name, "Renamed");
  EXPECT_NE(changed->flags & kSynthFlag, 0);
  EXPECT_EQ(changed->inputs, 0);
  EXPECT_STREQ(changed->group, "Mine");
  EXPECT_EQ(changed->enabled, 0);

  // A file that is no plug-in, and a library another entry holds, are refused.
  PlugInEntry* entry = FindPlugInEntryById(id);
  const std::string text = (vst_ / "Notes.so").string();
  std::ofstream(text) << "not a library";
  ScriptAnswers({0, 0, 0});
  EXPECT_FALSE(ChangePlugInPath(*entry, text.c_str()));
  EXPECT_EQ(LastShownBox().text, "Couldn't recognize 'Notes.so' as a plugin");
  // A refused path leaves the entry as it was, still on the library accepted before.
  EXPECT_EQ(FindPlugInEntryById(id)->path, synth);
  PlugInEntry* other = AddPlugInEntry(Install("TestGain").c_str());
  ASSERT_NE(other, nullptr);
  // Copied, so the argument doesn't depend on an entry that the call may move.
  const std::string otherPath = other->path;
  EXPECT_FALSE(ChangePlugInPath(*FindPlugInEntryById(id), otherPath.c_str()));
  EXPECT_EQ(LastShownBox().text, "File 'TestGain.so' already in the database");
  EXPECT_EQ(PlugInEntryCount(), 2);
}

// A stand-in browser that writes its arguments to a file, one a line.
class PluginManagerHelpTest : public PluginManagerTest {
 protected:
  void SetUp() override {
    // The base goes first: the folders and the database have to be ready before the browser
    // setting is changed.
    PluginManagerTest::SetUp();
    const fs::path script = folder_.path() / "browser";
    // The script writes the number of its arguments and then each on its own line. It fills a
    // ".part" file and renames it at the end, so once the record exists it is complete and the
    // waiting test can't read half of it.
    std::ofstream(script) << "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                          << Record().string() << ".part'\nmv '" << Record().string() << ".part' '"
                          << Record().string() << "'\n";
    // A script has to be executable to be started directly.
    fs::permissions(script, fs::perms::owner_all);
    std::strncpy(saved_, HtmlBrowser, sizeof saved_ - 1);
    // The setting takes a path in the program's form, so the host path is converted. The old value
    // is kept in saved_, whose last byte stays 0 from its initialisation.
    std::strncpy(HtmlBrowser, platform::ProgramPathFromHost(script.string()).c_str(), sizeof HtmlBrowser - 1);
  }
  void TearDown() override {
    // The setting is shared by the whole program, so it is put back before later tests use it.
    std::strncpy(HtmlBrowser, saved_, sizeof HtmlBrowser - 1);
    PluginManagerTest::TearDown();
  }
  fs::path Record() const { return folder_.path() / "launched"; }

  TempFolder folder_;
  char saved_[256] = {};
};

TEST_F(PluginManagerHelpTest, HelpOpensTheDocumentationInABrowserStartedWithoutAShell) {
  Listed("A");
  const fs::path docs = fs::path(std::getenv("VELTO_HOME")) / "Docs";
  fs::create_directories(docs);
  RunManager({[] { QueueClickOn(Window().buttons[2]); }, Press(kKeyEscape)});
  // The browser is a process of its own and may still be writing when the manager has closed.
  ASSERT_TRUE(WaitFor([this] { return fs::exists(Record()); }));
  const std::string record = ReadFileText(Record());
  // One argument, the page's address with the topic's anchor.
  EXPECT_EQ(record, "1\nfile://" + (docs / "Docs.Html").string() + "#SystemMenu%3APluginManager\n");
}

}  // namespace
}  // namespace velto::test
