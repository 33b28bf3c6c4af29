// The List Editor in the Structure Frame, used as a user would: opened by
// its user function, its keys typed, its rows clicked with each tool, its
// dialogs answered. Each edit is checked against the events it leaves, the
// undo it takes and what Undo brings back; pictures of the window in both
// skins are kept in the build's pictures folder and compared with their
// references.
#include <bit>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ListEditorFixture.h"
#include "controls/choosers/Chooser.h"
#include "editing/events/EventColumns.h"
#include "editing/events/EventCommands.h"
#include "editing/events/LogicalSelector.h"
#include "editing/session/SongPosition.h"
#include "editing/session/ZoomScroll.h"
#include "editing/tools/MouseToolBox.h"
#include "gui/fonts/Font.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Undo.h"
#include "support/RecordedBoxes.h"

namespace velto::test {
namespace {

TEST_F(ListEditorTest, OpensWithItsTitleColumnTitlesRowsAndRowScrollBar) {
  AddNotes(40);
  OpenList();
  const ListEditor& w = TheListEditor();
  EXPECT_EQ(StructureFrameHost().editorCode, kListEditorCode);
  EXPECT_EQ(std::string(StructureFrame().frameTitle.data()), "List Editor : Riff");
  const std::vector<std::string> titles{"Position", "Type", "Player", "Value 1", "V2", "Length"};
  std::int32_t x = w.tableLeft;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(std::string(w.titles[i].text), titles[i]);
    EXPECT_TRUE(w.titles[i].IsOpen());
    EXPECT_EQ(w.titles[i].Bounds().left - w.Bounds().left, x) << "side by side from the table's left";
    x += w.titles[i].Bounds().width;
  }
  EXPECT_EQ(x, w.tableLeft + w.tableWidth) << "the titles span the table";
  const InfoColumnPositions& c = TheInfoColumns();
  EXPECT_EQ(w.tableLeft, (w.Bounds().width - w.tableWidth) >> 1) << "centred";
  EXPECT_EQ(c[0], w.tableLeft + 8);
  EXPECT_EQ(w.rowsTop, w.titles[0].Bounds().height);
  EXPECT_EQ(w.rowCount, (w.Bounds().height - w.rowsTop - 8) / FontHeight(kMediumFont));
  EXPECT_GT(w.rowCount, 10);
  EXPECT_EQ(w.firstRow, 0);
  EXPECT_EQ(w.focusRow, 0);
  EXPECT_TRUE(w.rowBar.IsOpen());
  EXPECT_EQ(w.rowBar.rangeMax, 40) << "range: the shown events";
  EXPECT_EQ(w.rowBar.viewEnd - w.rowBar.viewStart, w.rowCount) << "window: the rows";
  EXPECT_EQ(CountShownEvents(), 40);
  EXPECT_EQ(TheEditSession().footerButtons[0].code, static_cast<std::int32_t>(MakeCode("SLXN")));
  EXPECT_EQ(TheEditSession().footerButtons[1].code, static_cast<std::int32_t>(MakeCode("VIEW")));
}

// The cells are cut at their right edge: a column narrower than its padded
// number loses the last digit (a velocity of 120 read "12").
TEST_F(ListEditorTest, APaddedNumberFitsItsCellWhole) {
  const Event* note = AddNote(15 * kTicksPerBeat + 959, 60, 99 * 4 * kTicksPerBeat, 120);
  OpenList();
  const InfoColumnPositions& c = TheInfoColumns();
  for (const std::int32_t column : {kPositionColumn, kValue2Column, kLengthColumn}) {
    char text[kColumnTextSize];
    EventFieldText(nullptr, note, column, text);
    const auto i = static_cast<std::size_t>(InfoColumnIndex(column));
    EXPECT_LE(TextWidth(text, kMediumFont), c[i + 1] - c[i] - 4) << "\"" << text << "\"";
  }
}

TEST_F(ListEditorTest, EveryEventTypeIsShownInSequenceOrder) {
  for (int type = 0; type < kEventTypeCount; ++type) AddEvent(type, type * kSixteenth);
  OpenList();
  EXPECT_EQ(CountShownEvents(), kEventTypeCount);
  for (int i = 0; i < kEventTypeCount; ++i) {
    ASSERT_NE(NthShownEvent(i), nullptr);
    EXPECT_EQ(NthShownEvent(i)->type, i);
  }
  EXPECT_EQ(NthShownEvent(kEventTypeCount), nullptr);
  EXPECT_EQ(NthShownEvent(-1), nullptr);
}

TEST_F(ListEditorTest, TheListStartsAtTheFirstEventOfTheTimeWindow) {
  const struct {
    std::vector<Ticks> events;
    Ticks windowStart;
    std::int32_t first;
  } cases[] = {
      {{}, 0, 0},                                       // nothing shown
      {{0, 960, 1920}, 960, 1},                         // exactly at an event
      {{0, 960, 1920}, 1000, 2},                        // the next one after
      {{0, 960, 1920}, 3 * kBar, 2},                    // after the last: the last
      {{100, 200}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windowStart);
    for (Event* e = riff_->events; e != nullptr;) {
      Event* next = e->Next();
      RemoveEvent(riff_, e);
      FreeEvent(e);
      e = next;
    }
    for (const Ticks t : c.events) AddEvent(kControllerEvent, t);
    OpenList();
    SetTimeWindow(c.windowStart, 4);
    EXPECT_EQ(FirstRowAtWindowStart(), c.first);
    SyncListEditorPosition();
    EXPECT_EQ(TheListEditor().firstRow, c.first);
    EXPECT_EQ(TheListEditor().focusRow, c.first);
  }
}

// The rows of a list longer than any shortcut the editor keeps, checked
// against a plain walk after each kind of change: hidden types, only the
// selection viewed, inserts and deletions in the middle, everything again.
TEST_F(ListEditorTest, RowsFollowEveryChangeOfALongList) {
  constexpr Ticks kStep = 24;
  for (int i = 0; i < 300; ++i) AddEvent(i % 3 == 0 ? kControllerEvent : kNoteEvent, i * kStep, MidiWord(0x90, 60, 100));
  OpenList();
  const auto expectRowsMatch = [this](const char* after) {
    SCOPED_TRACE(after);
    std::vector<Event*> shown;
    for (Event* e = riff_->events; e != nullptr; e = e->Next()) {
      if ((e->flags & kShown) != 0) shown.push_back(e);
    }
    ASSERT_EQ(ShownEventCount(), static_cast<std::int32_t>(shown.size()));
    for (std::size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(NthShownEvent(static_cast<std::int32_t>(i)), shown[i]) << i;
    EXPECT_EQ(NthShownEvent(static_cast<std::int32_t>(shown.size())), nullptr);
    for (const Ticks start : {Ticks{0}, 5 * kStep, 100 * kStep + 1, 250 * kStep, 400 * kStep}) {
      SetTimeWindow(start, 4);
      std::int32_t first = 0;
      while (first + 1 < static_cast<std::int32_t>(shown.size()) && shown[static_cast<std::size_t>(first)]->position < start) ++first;
      EXPECT_EQ(FirstRowAtWindowStart(), first) << start;
    }
  };
  expectRowsMatch("opening");
  TheEditSession().shownTypes[kControllerEvent] = 0;
  UpdateEventVisibility(TheEditSession());
  expectRowsMatch("controllers hidden");
  for (int i = 0; i < 130; ++i) SelectObject(NthShownEvent(i), i % 2 == 0 ? kSelect : kUnselect);
  ViewSelecteds();
  expectRowsMatch("only the selection viewed");
  ViewAll();
  TheEditSession().shownTypes[kControllerEvent] = 1;
  UpdateEventVisibility(TheEditSession());
  expectRowsMatch("everything viewed again");
  AddEvent(kControllerEvent, 150 * kStep + 1);
  Event* gone = NthShownEvent(70);
  RemoveEvent(riff_, gone);
  FreeEvent(gone);
  expectRowsMatch("an insert and a deletion");
}

// A redraw with nothing changed since the last one skips the walk over the
// list that keeps the shown marks and the only-selected filter (which the
// functions obey) true; every command that selects or unselects rows must
// still reach the next redraw. Each command here runs after a redraw, and
// the redraw after it must find the filter and its button as the selection
// now is, with every row still listed.
TEST_F(ListEditorTest, EverySelectionCommandReachesTheNextRedraw) {
  InstallSelectionUserFuncActions();
  struct Case {
    const char* name;
    bool allSelectedBefore;
    std::function<void()> command;
    bool selectedAfter;
  };
  const Case cases[] = {
      {"Shift+Down toggles the focus row", false, [] { Press(kKeyArrowDown, true); }, true},
      {"Shift+Up toggles the focus row", true, [] { TheListEditor().focusRow = 1; Press(kKeyArrowUp, true); }, true},
      {"Shift+Home selects up to the focus", false, [] { TheListEditor().focusRow = 3; Press(kKeyHome, true); }, true},
      {"Shift+End selects from the focus", false, [] { Press(kKeyEnd, true); }, true},
      {"a Shift click toggles a row", false,
       [] {
         ModifierBytes shift{};
         shift.shift = -1;
         ClickAt(kToolCross, YOfRow(2), XOfColumn(1), kLeftClick, shift);
       },
       true},
      {"Select All", false, [] { EXPECT_EQ(DoUserFunc(kSelectAllCode), Outcome::Done); }, true},
      {"Select Invert", true, [] { EXPECT_EQ(DoUserFunc(kSelectInvertCode), Outcome::Done); }, false},
      {"Select None", true, [] { EXPECT_EQ(DoUserFunc(kSelectNoneCode), Outcome::Done); }, false},
      {"the Logical Selector", false,
       [this] {
         ResetLogicalSelector();
         TestLogicalSelector(part_);
       },
       true},
      {"unselected one by one", true,
       [this] {
         for (Event* e = riff_->events; e != nullptr; e = e->Next()) SelectObject(e, kUnselect);
       },
       false},
  };
  AddNotes(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenList();
    for (Event* e = riff_->events; e != nullptr; e = e->Next()) SelectObject(e, c.allSelectedBefore ? kSelect : kUnselect);
    TheEditModule().filter.onlySelected = c.allSelectedBefore;
    SendEvent(TheListEditor(), kPoll, 0);
    EXPECT_EQ(TheEditModule().filter.onlySelected, c.allSelectedBefore) << "before";
    c.command();
    RedrawEditor(RedrawWhile::kOtherHosted);
    SendEvent(TheListEditor(), kPoll, 0);
    EXPECT_EQ(TheEditModule().filter.onlySelected, c.selectedAfter);
    EXPECT_EQ(TheEditSession().footerButtons[0].IsOn(), c.selectedAfter) << "the selection button";
    EXPECT_EQ(ShownEventCount(), 8);
    CloseSequenceEditor(kCloseKeep);
  }
}

// The rows follow the shown types and the part's length at the next
// redraw, also when nothing else changed.
TEST_F(ListEditorTest, TheRowsFollowTheShownTypesAndThePartsLength) {
  for (int i = 0; i < 8; ++i) AddEvent(i % 2 == 0 ? kControllerEvent : kNoteEvent, i * kBar / 2, MidiWord(0x90, 60, 100));
  OpenList();
  SendEvent(TheListEditor(), kPoll, 0);
  ASSERT_EQ(ShownEventCount(), 8);
  TheEditSession().shownTypes[kControllerEvent] = 0;
  RedrawEditor(RedrawWhile::kOtherHosted);
  SendEvent(TheListEditor(), kPoll, 0);
  EXPECT_EQ(ShownEventCount(), 4) << "controllers hidden";
  EXPECT_EQ(NthShownEvent(0)->type, kNoteEvent);
  TheEditSession().shownTypes[kControllerEvent] = 1;
  part_->end = 2 * kBar;  // the part plays the first two bars only
  RedrawEditor(RedrawWhile::kOtherHosted);
  SendEvent(TheListEditor(), kPoll, 0);
  EXPECT_EQ(ShownEventCount(), 4) << "the events after the part's end leave the list";
  EXPECT_LT(NthShownEvent(3)->position, 2 * kBar);
}

// In a frame too narrow for the centred table beside its icon buttons and
// its row scroll bar, the table narrows and everything stays inside the
// editor, in order: the icons, the table, the bar.
TEST_F(ListEditorTest, ANarrowFrameKeepsTheIconsTheTableAndTheScrollBarInside) {
  AddNotes(40);
  for (const std::int32_t width : {kBigWidth, 560, 480, 400}) {
    SCOPED_TRACE(width);
    PlaceMainFrame(StructureFrame(), 0, 0, kBigHeight, width);
    OpenList();
    const ListEditor& w = TheListEditor();
    const Rect editor = w.Bounds();
    for (std::size_t i = 0; i < 2; ++i) {
      const Button& icon = TheEditSession().footerButtons[i];
      ASSERT_TRUE(icon.IsOpen());
      EXPECT_GE(icon.Bounds().left, editor.left);
      EXPECT_LE(icon.Bounds().Right(), editor.left + w.tableLeft);
    }
    ASSERT_TRUE(w.rowBar.IsOpen());
    EXPECT_GE(w.rowBar.Bounds().left, editor.left + w.tableLeft + w.tableWidth);
    EXPECT_LE(w.rowBar.Bounds().Right(), editor.Right());
    EXPECT_EQ(w.titles[5].Bounds().Right(), editor.left + w.tableLeft + w.tableWidth) << "the titles span the table";
    const InfoColumnPositions& c = TheInfoColumns();
    EXPECT_LE(c[6], w.tableLeft + w.tableWidth - 8) << "the columns fit the table";
    if (width == 400) {
      Rect area;
      SaveEditorPicture(w, "list-editor-narrow", area);  // for people to look at
    }
    // The bar's forward arrow scrolls the rows, released at once: one step.
    ASSERT_LT(w.rowCount, 40);
    const Rect forward = w.rowBar.arrowForward.Bounds();
    ScriptedInput::steps.push_back({forward.top + 2, forward.left + 2, 0});
    MakeEvent(CurrentEvent, kMouse, kLeftClick, forward.top + 2, forward.left + 2, 0);
    DispatchToIactor(TheListEditor().rowBar.arrowForward);
    ScriptedInput::steps.clear();
    EXPECT_EQ(w.firstRow, 1) << "a click on the bar's forward arrow";
    CloseSequenceEditor(kCloseKeep);
  }
}

TEST_F(ListEditorTest, TheRowsFollowTheWindowWhenItJumpsToTheSongPosition) {
  AddNotes(60);
  OpenList();
  TheEditSession().followPosition = -1;
  FitWindowToSpan(10 * kSixteenth, 14 * kSixteenth);  // a zoom moves the window
  EXPECT_EQ(TheListEditor().firstRow, 8) << "the beat of the window start, two sixteenths before";
  EXPECT_EQ(TheListEditor().focusRow, 8);
  UpdateScreen();
  EXPECT_EQ(TheListEditor().rowBar.viewStart, 8);
}

TEST_F(ListEditorTest, OnlyTheCellsTheTypeHasAreEditable) {
  // Position, Type, Player, Value 1, Value 2, Length.
  const char* const table[kEventTypeCount] = {"x-xxxx", "x-xxx-", "x-xxx-", "x-xx--", "x-xx--", "x-xxx-", "x-xx--",
                                              "x-xx--", "x--x--", "x--xx-", "x-x-x-", "x-xxx-", "x--x--"};
  for (int type = 0; type < kEventTypeCount; ++type) {
    for (int column = 0; column < kInfoColumnCount; ++column) {
      EXPECT_EQ(ListCellEditable(type, column), table[type][column] == 'x') << type << " " << column;
    }
  }
  EXPECT_FALSE(ListCellEditable(-1, 0));
  EXPECT_FALSE(ListCellEditable(13, 0));
  EXPECT_FALSE(ListCellEditable(0, 6));
}

TEST_F(ListEditorTest, AColumnIsFoundFromTheMouseX) {
  AddNotes(1);
  OpenList();
  const InfoColumnPositions& c = TheInfoColumns();
  for (std::int32_t i = 0; i < kInfoColumnCount; ++i) EXPECT_EQ(ListColumnAtX(c[static_cast<std::size_t>(i)] + 1), i);
  EXPECT_EQ(ListColumnAtX(c[1] - 5), 0);
  EXPECT_EQ(ListColumnAtX(c[1] - 4), 1) << "a column begins 4 pixels before its start";
  EXPECT_EQ(ListColumnAtX(-100), 0);
  EXPECT_EQ(ListColumnAtX(10000), 5);
}

TEST_F(ListEditorTest, InsertedEventsTakeTheirTypesDefaults) {
  project_->tempo = 123456;
  SetMidiInputPlayer(MakePlayerId(kMidiPlayerKind, 3));
  auto word = [](int type, int a, int b) {
    std::uint32_t w = 0;
    MakeMidiWord(&w, type, a, b);
    return w;
  };
  const struct {
    int type;
    std::uint32_t data;
    std::uint32_t length;
  } cases[] = {
      {kNoteEvent, word(kNoteEvent, 24, 127), 239},
      {kPolyPressureEvent, word(kPolyPressureEvent, 24, 127), 0},
      {kControllerEvent, word(kControllerEvent, 0, 0), 0},
      {kProgramChangeEvent, word(kProgramChangeEvent, 0, 0), 0},
      {kAfterTouchEvent, word(kAfterTouchEvent, 0, 0), 0},
      {kPitchBendEvent, word(kPitchBendEvent, 0, 64), 0},
      {kXProgramEvent, PackMidiWord(0, 0, 255, 0), 0},
      {kTempoEvent, 123456, 0},
      {kTrackMuteEvent, PackMidiWord(0, 255, 0, 0), 0},
      {kPlayerMuteEvent, PackMidiWord(0, 255, 0, 0), 0},
      {kParameterEvent, 0, std::bit_cast<std::uint32_t>(0.0f)},  // the first parameter at 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Event* e = MakeInsertedEvent(c.type, nullptr, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->data, c.data);
    EXPECT_EQ(e->length, c.length);
    EXPECT_EQ(e->position, 0);
    EXPECT_EQ(e->player, MakePlayerId(kMidiPlayerKind, 3)) << "the MIDI input player";
    EXPECT_NE(e->flags & kShown, 0);
    EXPECT_NE(e->flags & kInRange, 0);
    FreeEvent(e);
  }
  EXPECT_EQ(MakeInsertedEvent(kCompositionSwitchEvent, nullptr, 0), nullptr) << "(A) is never inserted by hand";
  EXPECT_EQ(MakeInsertedEvent(13, nullptr, 0), nullptr);
}

TEST_F(ListEditorTest, ANewSysexHoldsItsBytesBetweenF0AndF7) {
  const struct {
    std::int32_t bytes;
    std::vector<std::uint8_t> message;
  } cases[] = {{2, {0xF0, 0, 0, 0xF7}}, {0, {0xF0, 0xF7}}, {5, {0xF0, 0, 0, 0, 0, 0, 0xF7}}};
  for (const auto& c : cases) {
    Event* e = MakeInsertedEvent(kSysexEvent, nullptr, c.bytes);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->sysex, nullptr);
    EXPECT_EQ(e->sysex->owner, e);
    const std::vector<std::uint8_t> bytes(e->sysex->Bytes(), e->sysex->Bytes() + e->sysex->byteCount);
    EXPECT_EQ(bytes, c.message) << c.bytes;
    FreeEvent(e);
  }
}

TEST_F(ListEditorTest, InsertDuplicatesTheFocusRowOfTheChosenTypeOrAddsTheTypesDefault) {
  Event* note = AddNote(kBar, 64, 480, 90);
  OpenList();
  AnswerDialog(kNoteEvent);
  EXPECT_EQ(Press(kKeyInsert), -1);
  ASSERT_EQ(EventCount(), 2);
  EXPECT_TRUE(Idle().empty());
  const Event* copy = note->Next() != nullptr ? note->Next() : riff_->events;
  ASSERT_NE(copy, note);
  EXPECT_EQ(copy->position, kBar) << "a copy at its own position";
  EXPECT_EQ(copy->data, note->data);
  EXPECT_EQ(copy->length, note->length);
  EXPECT_EQ(UndoText(), "Insert event");
  EXPECT_EQ(TheListEditor().focusRow, 0) << "the focus stays";
  AnswerDialog(kControllerEvent);
  Press(kKeyInsert);
  ASSERT_EQ(EventCount(), 3);
  EXPECT_EQ(riff_->events->type, kControllerEvent) << "a controller 0 at position 0";
  EXPECT_EQ(riff_->events->position, 0);
  EXPECT_EQ(InsertEventType(), kControllerEvent) << "the choice is kept for the next insertion";
  Undo(project_);
  EXPECT_EQ(EventCount(), 2) << "one undo step";
  ForgetEditorsState();
  EXPECT_EQ(InsertEventType(), kNoteEvent) << "as a new run starts";
}

TEST_F(ListEditorTest, ASysexIsInsertedThroughCreateNewSysexAndACancelInsertsNothing) {
  OpenList();
  AnswerDialog(kSysexEvent);
  AnswerDialog(3);
  Press(kKeyInsert);
  ASSERT_EQ(EventCount(), 1);
  ASSERT_NE(riff_->events->sysex, nullptr);
  EXPECT_EQ(riff_->events->sysex->byteCount, 5);
  RecordedBoxes boxes(0);
  AnswerDialog(kSysexEvent);
  AnswerDialog(3, kKeyEscape);
  Press(kKeyInsert);
  EXPECT_EQ(EventCount(), 1);
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().back(), "No manual insert allowed");
  AnswerDialog(kCompositionSwitchEvent);
  Press(kKeyInsert);
  EXPECT_EQ(EventCount(), 1) << "(A) inserts nothing";
  EXPECT_EQ(RecordedBoxTexts().back(), "No manual insert allowed");
  EXPECT_EQ(UndoText(), "Insert event") << "only the snapshot was taken";
}

TEST_F(ListEditorTest, ThePencilInsertsAtTheRowUnderTheMouse) {
  AddNote(0, 60, 100);
  AddNote(kBar, 62, 100);
  OpenList();
  AnswerDialog(kNoteEvent);
  ClickAt(kToolPencil, YOfRow(1), XOfColumn(3));
  ASSERT_EQ(EventCount(), 3);
  ASSERT_NE(NthShownEvent(2), nullptr);
  EXPECT_EQ(NthShownEvent(2)->position, kBar) << "the note of row 1 copied";
  EXPECT_EQ(NoteKey(*NthShownEvent(2)), 62);
}

TEST_F(ListEditorTest, UpDownPageHomeAndEndMoveTheFocusAndShiftSelects) {
  AddNotes(100, 60);  // all inside the four bars
  OpenList();
  ListEditor& w = TheListEditor();
  const std::int32_t rows = w.rowCount;
  struct Step {
    std::int32_t key;
    bool shift;
    std::int32_t focus, first;
  };
  const Step steps[] = {
      {kKeyArrowUp, false, 0, 0},  // nothing above the first
      {kKeyArrowDown, false, 1, 0},
      {kKeyPageDown, false, 1 + rows, 2},
      {kKeyPageUp, false, 1, 0},
      {kKeyEnd, false, 99, 100 - rows},
      {kKeyPageDown, false, 99, 100 - rows},  // stays on the last
      {kKeyHome, false, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(Press(s.key, s.shift), -1);
    EXPECT_EQ(w.focusRow, s.focus);
    EXPECT_EQ(w.firstRow, s.first);
  }
  // Down from the last visible row scrolls so that the focus is on top.
  w.focusRow = rows - 1;
  Press(kKeyArrowDown);
  EXPECT_EQ(w.focusRow, rows);
  EXPECT_EQ(w.firstRow, rows);
  // Page Up from row 3 goes to row 0.
  w.focusRow = 3;
  w.firstRow = 0;
  Press(kKeyPageUp);
  EXPECT_EQ(w.focusRow, 0);
  // Home with Shift on row 5 selects rows 0 to 5.
  w.focusRow = 5;
  Press(kKeyHome, true);
  std::vector<bool> selected;
  for (std::int32_t i = 0; i < 8; ++i) selected.push_back(NthShownEvent(i)->IsSelected());
  EXPECT_EQ(selected, (std::vector<bool>{true, true, true, true, true, true, false, false}));
  EXPECT_TRUE(TheEditModule().filter.onlySelected);
  // End with Shift selects from the focus to the last row.
  SelectShownEvents(riff_, false);
  w.focusRow = 97;
  Press(kKeyEnd, true);
  EXPECT_FALSE(NthShownEvent(96)->IsSelected());
  for (std::int32_t i = 97; i < 100; ++i) EXPECT_TRUE(NthShownEvent(i)->IsSelected()) << i;
  // Shift with Up toggles the focus row's selection before moving.
  SelectShownEvents(riff_, false);
  w.focusRow = 10;
  Press(kKeyArrowUp, true);
  EXPECT_TRUE(NthShownEvent(10)->IsSelected());
  EXPECT_EQ(w.focusRow, 9);
}

TEST_F(ListEditorTest, DeleteTakesTheSelectionOrElseTheFocusRowAndTheFocusStaysOnAnEvent) {
  AddNotes(10);
  OpenList();
  ListEditor& w = TheListEditor();
  w.focusRow = 3;
  Event* focused = NthShownEvent(3);
  Press(kKeyDelete);
  EXPECT_EQ(EventCount(), 9);
  for (const Event* e = riff_->events; e != nullptr; e = e->Next()) EXPECT_NE(e, focused);
  EXPECT_EQ(UndoText(), "Delete event");
  Undo(project_);
  EXPECT_EQ(EventCount(), 10);
  for (std::int32_t i = 6; i < 10; ++i) SelectObject(NthShownEvent(i), kSelect);
  w.focusRow = 9;
  Press(kKeyBackspace);
  EXPECT_EQ(EventCount(), 6) << "the selection goes, not the focus row";
  EXPECT_EQ(UndoText(), "Delete event(s)");
  w.Draw(0);
  UpdateScreen();
  EXPECT_NE(NthShownEvent(w.focusRow), nullptr) << "the focus falls back on a row with an event";
  // All but the first deleted from the end while the list shows its end.
  w.firstRow = 5;
  w.focusRow = 5;
  for (Event* e = riff_->events->Next(); e != nullptr; e = e->Next()) SelectObject(e, kSelect);
  Press(kKeyDelete);
  EXPECT_EQ(EventCount(), 1);
  w.Draw(0);
  EXPECT_EQ(w.firstRow, 0) << "the rows come back to the list";
  EXPECT_EQ(w.focusRow, 0);
}

TEST_F(ListEditorTest, TheGumDeletesTheClickedRowAndAClickBelowTheListOnlyDoubleClickedCloses) {
  AddNotes(3);
  OpenList();
  ClickAt(kToolGum, YOfRow(1), XOfColumn(1));
  EXPECT_EQ(EventCount(), 2);
  EXPECT_EQ(UndoText(), "Delete event");
  ClickAt(kToolCross, YOfRow(5), XOfColumn(1));
  EXPECT_EQ(StructureFrameHost().editor, &TheListEditor()) << "a single click below the last row";
  ClickAt(kToolCross, YOfRow(5), XOfColumn(1), kLeftDoubleClick);
  EXPECT_NE(StructureFrameHost().editor, &TheListEditor()) << "a double click there keeps and closes";
}

TEST_F(ListEditorTest, ACrossClickMovesTheFocusAndEditsTheCellRowAfterRowWithUp) {
  AddEvent(kControllerEvent, 0);  // no Length cell: the chain stops there
  AddNote(kSixteenth, 60, 100, 10);
  AddNote(2 * kSixteenth, 62, 200, 20);
  OpenList();
  ListEditor& w = TheListEditor();
  AnswerDialog(720, kKeyArrowUp);
  AnswerDialog(480, kKeyArrowUp);
  ClickAt(kToolCross, YOfRow(2), XOfColumn(5));
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(NthShownEvent(2)->length, 720u);
  EXPECT_EQ(NthShownEvent(1)->length, 480u);
  EXPECT_EQ(w.focusRow, 1) << "the controller row has no Length to go on to";
  EXPECT_EQ(UndoText(), "Edit");
  Undo(project_);
  EXPECT_EQ(NthShownEvent(1)->length, 100u) << "each cell one undo step";
  EXPECT_EQ(NthShownEvent(2)->length, 720u);
  // A velocity typed and kept with Return.
  AnswerDialog(77);
  ClickAt(kToolCross, YOfRow(2), XOfColumn(4));
  EXPECT_EQ(MidiWordByte(NthShownEvent(2)->data, 2), 77);
  EXPECT_EQ(w.focusRow, 2);
  // A click on the Type column only moves the focus.
  ClickAt(kToolCross, YOfRow(0), XOfColumn(1));
  EXPECT_EQ(w.focusRow, 0);
}

// Down after an edit in the last shown row goes no further: the row after
// it is not shown, and no cell is edited out of the user's sight.
TEST_F(ListEditorTest, DownAfterAnEditInTheLastShownRowEndsTheEditsThere) {
  AddNotes(100, 60);
  OpenList();
  ListEditor& w = TheListEditor();
  const std::int32_t last = w.firstRow + w.rowCount - 1;
  ASSERT_NE(NthShownEvent(last + 1), nullptr) << "an event lies below the rows shown";
  AnswerDialog(480, kKeyArrowDown);
  AnswerDialog(720, kKeyReturn);  // taken only by a cell edited below the rows shown
  ClickAt(kToolCross, YOfRow(last - w.firstRow), XOfColumn(5));
  EXPECT_EQ(Idle().size(), 1u) << "a second cell was edited";
  Idle().clear();
  EXPECT_EQ(NthShownEvent(last)->length, 480u);
  EXPECT_EQ(NthShownEvent(last + 1)->length, 120u);
  EXPECT_EQ(w.focusRow, last) << "the focus stays on a row shown";
  EXPECT_EQ(w.firstRow, 0);
}

// Down in a cell whose value field has a pull-down list (a controller's
// name, a player) goes on to the next row as in any other cell; Alt+Down
// opens the list there instead.
TEST_F(ListEditorTest, DownGoesOnToTheNextRowAlsoFromAFieldWithAListAndAltDownOpensTheList) {
  for (int i = 0; i < 3; ++i) AddEvent(kControllerEvent, i * kSixteenth, MidiWord(0xB0, 1, 64));
  AddNote(3 * kSixteenth, 60, 100, 10);
  AddNote(4 * kSixteenth, 62, 100, 20);
  song_->trackPlayers[part_->track & 0x7F] = OwnPlayerId;  // each event's own player is edited
  part_->player = OwnPlayerId;
  OpenList();
  ListEditor& w = TheListEditor();
  TypeIntoField({'1', '0', kKeyArrowDown});
  TypeIntoField({'7', kKeyArrowDown});
  TypeIntoField({kKeyEscape});
  ClickAt(kToolCross, YOfRow(0), XOfColumn(3));
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(MidiWordByte(NthShownEvent(0)->data, 1), 10);
  EXPECT_EQ(MidiWordByte(NthShownEvent(1)->data, 1), 7);
  EXPECT_EQ(MidiWordByte(NthShownEvent(2)->data, 1), 1) << "Escape leaves the last row as it was";
  EXPECT_EQ(w.focusRow, 2);

  // The players go on with Down too.
  TypeIntoField({kKeyArrowDown});
  TypeIntoField({kKeyArrowDown});
  TypeIntoField({kKeyReturn});
  ClickAt(kToolCross, YOfRow(2), XOfColumn(2));
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(w.focusRow, 4);

  // Alt+Down opens the list of players; Escape closes the list, then the field.
  bool listShown = false;
  TypeIntoField({kKeyArrowDown}, true);
  int looks = 0;
  Idle().push_back([&listShown, &looks] {
    // The field lets the button go before its list comes up.
    listShown = dynamic_cast<Chooser*>(FocusIactor) != nullptr;
    if (!listShown && ++looks < 100) {
      RetryLater() = true;
      return;
    }
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  TypeIntoField({kKeyEscape});
  ClickAt(kToolCross, YOfRow(3), XOfColumn(2));
  EXPECT_TRUE(Idle().empty());
  EXPECT_TRUE(listShown) << "Alt+Down shows the list of players";
  EXPECT_EQ(w.focusRow, 3) << "and does not go on to the next row";
}

TEST_F(ListEditorTest, EditingThePositionPutsTheEventBackInOrder) {
  AddNote(0, 60, 100);
  AddNote(kBar, 62, 100);
  OpenList();
  AnswerDialog(2 * kBar);
  ClickAt(kToolCross, YOfRow(0), XOfColumn(0));
  ASSERT_EQ(EventCount(), 2);
  EXPECT_EQ(NoteKey(*riff_->events), 62);
  EXPECT_EQ(riff_->events->Next()->position, 2 * kBar);
}

TEST_F(ListEditorTest, TheRowScrollBarMovesTheFirstRowAndLeavesTheFocus) {
  AddNotes(80, 60);
  OpenList();
  ListEditor& w = TheListEditor();
  MakeEvent(CurrentEvent, kScrollBar, kScroll, 0, 30, 30 + w.rowCount);
  CurrentEvent.sender = &w.rowBar;
  w.rowBar.viewStart = 30;
  DispatchToIactor(w);
  EXPECT_EQ(w.firstRow, 30);
  EXPECT_EQ(w.focusRow, 0);
}

TEST_F(ListEditorTest, WithoutACurrentPartItSaysWhichPart) {
  SetCurrentPart(nullptr, false);
  RecordedBoxes boxes(0);
  EXPECT_EQ(DoUserFunc(kListEditorCode), Outcome::Done);
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().front(), "Which part ?");
  EXPECT_NE(StructureFrameHost().editor, &TheListEditor());
}

// ---- pictures
class ListEditorPictureTest : public ListEditorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ListEditorPictureTest, TheListEditorShowsItsColumnsRowsFocusAndSelection) {
  const std::string skin = GetParam();
  SwitchToSkin(skin);
  if (HasFatalFailure()) return;
  const std::int32_t keys[] = {60, 64, 67, 72, 62, 65};
  for (int i = 0; i < 6; ++i) AddNote(i * kSixteenth * 4, keys[i], 6 * kSixteenth, 100 - i);
  AddEvent(kControllerEvent, kBar + 10, MidiWord(0xB0, 7, 100));
  AddEvent(kPitchBendEvent, kBar + 20, MidiWord(0xE0, 0, 64));
  AddEvent(kProgramChangeEvent, kBar + 30, MidiWord(0xC0, 5, 0));
  AddEvent(kTempoEvent, 2 * kBar, 120000);
  Event* sysex = MakeInsertedEvent(kSysexEvent, nullptr, 2);
  ASSERT_NE(sysex, nullptr);
  sysex->position = 2 * kBar + 100;
  InsertEvent(riff_, sysex, nullptr);
  OpenList();
  SelectObject(NthShownEvent(2), kSelect);
  SelectObject(NthShownEvent(3), kSelect);
  TheListEditor().focusRow = 5;
  MarkAllRowsChanged();
  DrawAndCompare(TheListEditor(), "list-editor-" + skin);
}

INSTANTIATE_TEST_SUITE_P(BothSkins, ListEditorPictureTest, ::testing::Values("Default", "Light"));

}  // namespace
}  // namespace velto::test
