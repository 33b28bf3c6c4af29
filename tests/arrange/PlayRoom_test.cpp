// The Play Room on the controls' screen: the grid's rows and columns and
// button sizes, the cursor moved by keys, clicks and program changes, the
// switch to the chosen composition, the settings dialog and a window too
// small for one button. The window is kept as build/pictures/arrange-play-room.bmp.
#include <filesystem>
#include <string>
#include <vector>

#include "ArrangeFixture.h"
#include "ArrangeWindowSettings.h"
#include "PlayRoomBench.h"
#include "arrange/ArrangeCommands.h"
#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/playroom/PlayRoom.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "realtime/recording/Recording.h"
#include "realtime/player/Transport.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto::test {
namespace {

// Drives the room through events and reads the result back from its grid, its slot marks, the
// current composition and the pixels on screen. PlayRoomTest writes a small skin of flat colours,
// hosts the room in a parent of any size and suits tests of layout, looks and dialogs;
// PlayRoomJamTest runs on the engine's bench, where switches and recording really play. Both work
// on one shared room and on global settings, so each test has to open the room itself before it
// sends events. The helpers fill CurrentEvent and dispatch it at once, with no event queue
// between.
constexpr std::int32_t kWindowLayoutId = 10;
constexpr std::int32_t kButtonsLayoutId = 11;
constexpr std::int32_t kRecordLayoutId = 12;
// The window's corner is not at zero, so window and screen coordinates differ in PlayRoomTest and
// have to be converted.
constexpr std::int32_t kTop = 20, kLeft = 30;
// Six-pixel states of one colour each.
std::vector<std::string> StateRows(const std::string& letters) {
  // Each letter gives six rows of six equal letters, one state below the other: "gBGY" becomes a
  // picture 6 wide and 24 high.
  std::vector<std::string> rows;
  for (const char letter : letters) {
    for (int i = 0; i < 6; ++i) rows.emplace_back(6, letter);
  }
  return rows;
}

// Gives the text of a layout's settings file, each line closed with a carriage return and line
// feed.
std::vector<std::uint8_t> Bytes(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return {text.begin(), text.end()};
}

class PlayRoomTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    // The settings must be fresh before the layout ids are put into ArrangeLayouts further down.
    // The files must also be written before LoadLayouts reads them, and FreeLayouts first drops
    // what was loaded earlier.
    FreshArrangeWindowSettings();
    WriteLayout(kWindowLayoutId, "d", {});
    // Empty, normal, playing and cursor.
    WriteLayout(kButtonsLayoutId, "gBGY",
                {"topmargin=3", "bottommargin=3", "leftmargin=3", "rightmargin=3", "forecolor1=255,255,255",
                 "forecolor2=255,255,255", "forecolor3=0,0,0", "forecolor4=0,0,0"});
    WriteLayout(kRecordLayoutId, "rR", {"topmargin=2", "bottommargin=2", "leftmargin=4", "rightmargin=4"});
    FreeLayouts();
    ASSERT_EQ(LoadLayouts(), Outcome::Done);
    ArrangeLayouts[kPlayRoomLayout] = kWindowLayoutId;
    ArrangeLayouts[kPlayRoomButtonsLayout] = kButtonsLayoutId;
    ArrangeLayouts[kLoopArrangeRecordLayout] = kRecordLayoutId;
    // A pending switch is global and would outlive its test, so it is cancelled here and again in
    // TearDown.
    CancelCompositionSwitch();
  }
  void TearDown() override {
    // The room is one shared object while the parent belongs to the fixture, so it is closed
    // before the base class takes its windows down.
    CloseIactor(ThePlayRoom());
    RecordMode.store(kRecordOff);
    CancelCompositionSwitch();
    ForgetArrangeWindowSettings();
    PlayerWindowsTest::TearDown();
  }

  void WriteLayout(std::int32_t id, const std::string& states, std::vector<std::string> lines) {
    // Adds the borders and the state count to the caller's lines. The count comes from the
    // letters, so the settings and the picture cannot disagree: "rR" gives statecount=2 and 12
    // picture rows.
    lines.insert(lines.end(), {"topheight=2", "bottomheight=2", "leftwidth=2", "rightwidth=2",
                               "statecount=" + std::to_string(states.size())});
    skin_.Write("Layout" + std::to_string(id) + ".Set", Bytes(lines));
    skin_.Write("Layout" + std::to_string(id) + ".Bmp", BmpBytes(StateRows(states)));
  }

  // Compositions "Song 0" .. named in the order the list keeps them.
  std::vector<Composition*> MakeSongs(int count) {
    std::vector<Composition*> songs;
    for (int i = 0; i < count; ++i) {
      songs.push_back(NewComposition(project_, kSongComposition, ("Song " + std::to_string(i)).c_str()));
    }
    return songs;
  }

  // Opens the window in the screen's parent as the Structure Frame would host it.
  PlayRoom& Open(std::int32_t height, std::int32_t width) {
    PlayRoom& room = ThePlayRoom();
    // Tests open the room several times in a loop, so the one left from the last round is closed
    // before it gets a new size.
    CloseIactor(room);
    LayoutPlayRoom(height, width);
    OpenIactor(room, &parent_, kTop, kLeft);
    LayoutPlayRoom(height, width);  // its buttons open into it
    // The room gets its kInit event after it is laid out and open; Show comes last, so that pixels
    // read afterwards belong to this size.
    MakeEvent(CurrentEvent, kInit);
    DispatchToIactor(room);
    Show();
    return room;
  }
  static std::int32_t Send(std::int32_t key) {
    MakeEvent(CurrentEvent, kKeyDown, key);
    return DispatchToIactor(ThePlayRoom());
  }
  // A click on a point of the window (window coordinates).
  static std::int32_t ClickAt(std::int32_t y, std::int32_t x) {
    // Adds the window's corner to get a screen point, which ToLocalMouse then turns into the
    // room's own coordinates as for a real click.
    const Rect at = ThePlayRoom().Bounds();
    MakeEvent(CurrentEvent, kMouse, kLeftClick, at.top + y, at.left + x, 0);
    ToLocalMouse(ThePlayRoom());
    return DispatchToIactor(ThePlayRoom());
  }
  static std::int32_t ProgramChange(std::int32_t program) {
    // 0xC0 is the MIDI status byte of a program change on the first channel; the program number
    // follows it as the first data byte.
    MakeEvent(CurrentEvent, kMidi, kMidiProgramChange, 0, 0xC0, program, 0, 0);
    return DispatchToIactor(ThePlayRoom());
  }
  // The colour in the middle of a slot's button, near its left edge (past the name).
  static ColourWord SlotColour(std::int32_t slot) {
    // The screen is brought up to date first, or the pixel could still show the look before the
    // last event. One pixel in from the corner lies within the 3-pixel margins, so no letter of
    // the name covers it.
    UpdateScreen();
    const Rect at = ThePlayRoom().Bounds();
    const Rect box = ThePlayRoom().grid.SlotRect(slot);
    return TestWindow::pixels->ColourAt(at.top + box.top + 1, at.left + box.left + 1);
  }
};

// Fonts of the bench: small 5 high and 3 wide, medium 7 and 4, large 9 and 5.
TEST_F(PlayRoomTest, ButtonsAreSizedFromTheFontAndTheMarginsAndTheGridFromTheWindow) {
  // A button is 15 characters wide plus both margins: 15 * 3 + 6 = 51 for the small font, and 5 +
  // 6 = 11 high. The expected counts fit rows = (height - 77) / (buttonHeight + 2) and columns =
  // (width - 64) / (buttonWidth + 2), rounded down. Height 200 gives 123 / 13 = 9 rows, and width
  // 400 gives 336 / 53 = 6 columns.
  const struct {
    std::int32_t font, height, width;
    std::int32_t buttonHeight, buttonWidth, rows, columns;
  } cases[] = {
      {0, 200, 400, 11, 51, 9, 6}, {1, 200, 400, 13, 66, 8, 4}, {2, 200, 400, 15, 81, 7, 4},
      {0, 89, 117, 11, 51, 0, 1},  {0, 90, 116, 11, 51, 1, 0},  {0, 50, 50, 11, 51, 0, 0},
  };
  for (const auto& c : cases) {
    PlayRoomFontSize = c.font;
    const PlayRoom& room = Open(c.height, c.width);
    const PlayRoomGrid& g = room.grid;
    EXPECT_EQ(g.buttonHeight, c.buttonHeight) << c.font;
    EXPECT_EQ(g.buttonWidth, c.buttonWidth) << c.font;
    EXPECT_EQ(g.rows, c.rows) << c.font << " " << c.height;
    EXPECT_EQ(g.columns, c.columns) << c.font << " " << c.width;
    EXPECT_EQ(g.gridTop, 32);
    // With 6 columns of 53 in a width of 400, the grid starts at (400 - 318) / 2 = 41.
    EXPECT_EQ(g.gridLeft, (c.width - c.columns * (c.buttonWidth + 2)) / 2) << "centred across";
  }
}

// With 3 rows and 4 columns the slots run from 0 to 11; a slot's column is slot / 3 and its row
// slot % 3. The grid is filled in by hand, so no window or font takes part.
TEST_F(PlayRoomTest, SlotsFillTheColumnsTopToBottomAndTheKeysWalkThem) {
  PlayRoomGrid g;
  g.gridTop = 32;
  g.gridLeft = 10;
  g.rows = 3;
  g.columns = 4;
  g.buttonHeight = 11;
  g.buttonWidth = 51;
  // Each slot takes the button and a gap of two pixels, one before and one after it, hence the
  // pitches 13 and 53 and the added 1.
  EXPECT_EQ(g.SlotRect(5).top, 32 + 1 + 2 * 13) << "slot 5 lies in row 2";
  EXPECT_EQ(g.SlotRect(5).left, 10 + 1 + 1 * 53) << "and column 1";
  EXPECT_EQ(g.SlotRect(12).width, 0) << "beyond the grid";
  // The button of slot 5 covers rows 59 to 69 and columns 64 to 114. The point is 70, 115, one
  // pixel past both, and still counts as slot 5.
  EXPECT_EQ(g.SlotAt(32 + 2 * 13 + 12, 10 + 53 + 52), 5) << "the gap after a button counts to it";
  EXPECT_EQ(g.SlotAt(31, 20), -1);
  EXPECT_EQ(g.SlotAt(32 + 3 * 13, 20), -1) << "below the grid";
  // Up and down step by one slot and run on into the next column, as from 2 to 3. Left and right
  // step by the row count, 3, as from 7 to 10. A step that would leave the grid, such as 10 + 3 =
  // 13, keeps the slot, and so does any other key.
  const struct {
    std::int32_t from, key, to;
  } moves[] = {
      {0, kKeyArrowUp, 0},     {1, kKeyArrowUp, 0},      {2, kKeyArrowDown, 3},    {11, kKeyArrowDown, 11},
      {0, kKeyArrowLeft, 0},   {4, kKeyArrowLeft, 1},    {10, kKeyArrowRight, 10}, {7, kKeyArrowRight, 10},
      {5, kKeyArrowDown, 6},   {5, 'x', 5},
  };
  for (const auto& m : moves) EXPECT_EQ(g.SlotAfterKey(m.from, m.key), m.to) << m.from << " " << m.key;
  g.rows = 0;
  EXPECT_EQ(g.SlotCount(), 0);
  EXPECT_EQ(g.SlotAt(40, 20), -1);
  EXPECT_EQ(g.SlotAfterKey(0, kKeyArrowDown), 0) << "no slot: the cursor stays";
}

TEST_F(PlayRoomTest, SlotsShowEmptyNormalPlayingAndCursorLooks) {
  // Seven songs fill slots 0 to 6 of the twelve, so slot 8 is empty.
  const std::vector<Composition*> songs = MakeSongs(7);
  SetCurrentComposition(songs[5]);
  // The height is 123, where (123 - 77) / 13 gives 3 rows, and the width 286, where (286 - 64) /
  // 53 gives 4 columns. The few spare pixels are not enough for another row or column.
  PlayRoom& room = Open(32 + 15 + 3 * 13 + 32 + 5, 64 + 4 * 53 + 10);
  ASSERT_EQ(room.grid.rows, 3);
  ASSERT_EQ(room.grid.columns, 4);
  EXPECT_EQ(room.playingSlot, 5);
  EXPECT_EQ(SlotColour(5), kGreen) << "the playing look";
  EXPECT_EQ(Send(kKeyArrowDown), -1);
  EXPECT_EQ(room.cursorSlot, 6) << "down from the bottom of a column to the top of the next";
  EXPECT_EQ(SlotColour(6), kYellow) << "the cursor look";
  EXPECT_EQ(SlotColour(5), kGreen) << "still playing";
  EXPECT_EQ(SlotColour(0), kBlue) << "normal";
  EXPECT_EQ(SlotColour(8), MakeColour(132, 132, 132)) << "an empty slot";
  EXPECT_EQ(CurrentComposition(), songs[5]) << "the keys only move the cursor";
  Send(kKeyArrowLeft);
  EXPECT_EQ(room.cursorSlot, 3);
  // The cursor has left slot 6, which must be drawn again in its normal look.
  EXPECT_EQ(SlotColour(6), kBlue);
  std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
  WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/arrange-play-room.bmp", room.Bounds(),
             WindowPixels(room.Bounds()));
}

TEST_F(PlayRoomTest, UndoCopiesTakeNoSlot) {
  const std::vector<Composition*> songs = MakeSongs(3);
  Composition* copy = NewComposition(project_, kSongComposition, "Song 0 copy");
  // The copy's name sorts between "Song 0" and "Song 1", so if it were counted, the current song
  // would land in slot 3.
  copy->copiedFrom = songs[0];
  SetCurrentComposition(songs[2]);
  const PlayRoom& room = Open(200, 400);
  EXPECT_EQ(room.playingSlot, 2) << "the copy before it counts not";
  EXPECT_EQ(PlayRoomComposition(1), songs[1]);
  copy->copiedFrom = nullptr;
  DeleteComposition(copy);
}

TEST_F(PlayRoomTest, AWindowTooSmallForOneButtonTakesEveryInputAndDoesNothing) {
  const std::vector<Composition*> songs = MakeSongs(3);
  SetCurrentComposition(songs[1]);
  // The first size lacks the rows, the second the columns and the last both; each makes the slot
  // count zero.
  for (const auto& [height, width] : {std::pair{89, 400}, std::pair{300, 116}, std::pair{10, 10}}) {
    PlayRoom& room = Open(height, width);
    ASSERT_EQ(room.grid.SlotCount(), 0) << height << "x" << width;
    for (std::int32_t key : {kKeyArrowUp, kKeyArrowDown, kKeyArrowLeft, kKeyArrowRight, kKeyReturn}) {
      EXPECT_EQ(Send(key), -1) << key;
    }
    // Program 0 would name the first slot of any grid that has one, so it shows that the slot
    // count is checked and not just the number.
    EXPECT_EQ(ProgramChange(0), -1);
    ClickAt(height / 2, width / 2);
    MakeEvent(CurrentEvent, kPlayRoomEvent, kPlayRoomGo);
    EXPECT_EQ(DispatchToIactor(room), -1);
    room.Draw(0);
    EXPECT_EQ(CurrentComposition(), songs[1]) << "nothing switched";
    EXPECT_EQ(room.playingSlot, 1);
  }
  LayoutPlayRoom(0, 0);
  EXPECT_EQ(ThePlayRoom().grid.SlotCount(), 0);
  EXPECT_EQ(ThePlayRoom().Draw(0), 0);
}

// The record button and leaving the room on the engine's bench.
class PlayRoomJamTest : public ArrangeTest {
 protected:
  void SetUp() override {
    ArrangeTest::SetUp();
    if (HasFatalFailure()) return;
    PlayRoomBench::SetUp();
    first_ = MakeComposition(kSongComposition, "First");
    second_ = MakeComposition(kSongComposition, "Second");
    NotePart(first_, 0, 0, kEndless, 960, 60);
    NotePart(second_, 0, 0, kEndless, 960, 70);
    SetCurrentComposition(first_);
    project()->countIn = 0;
  }
  // Taken down in the reverse order of SetUp, as the bench is built on top of the fixture.
  void TearDown() override {
    PlayRoomBench::TearDown();
    ArrangeTest::TearDown();
  }
  static std::int32_t Key(PlayRoom& room, std::int32_t key) {
    MakeEvent(CurrentEvent, kKeyDown, key);
    return DispatchToIactor(room);
  }
  static std::int32_t ProgramChange(PlayRoom& room, std::int32_t program) {
    MakeEvent(CurrentEvent, kMidi, kMidiProgramChange, 0, 0xC0, program, 0, 0);
    return DispatchToIactor(room);
  }
  // A click on a point of the window (window coordinates).
  static std::int32_t ClickAt(PlayRoom& room, std::int32_t y, std::int32_t x) {
    // Unlike the helper of PlayRoomTest, this adds no window corner to the point.
    MakeEvent(CurrentEvent, kMouse, kLeftClick, y, x, 0);
    ToLocalMouse(room);
    return DispatchToIactor(room);
  }
  Composition* first_ = nullptr;
  Composition* second_ = nullptr;
};

TEST_F(PlayRoomJamTest, ProgramChangesSwitchWhenReceivedAndOnlyToASlot) {
  Composition* third = MakeComposition(kSongComposition, "Third");
  PlayRoom& room = PlayRoomBench::Open(200, 300);
  // Program 127 is used below as a number past the last slot, which holds only for a grid of fewer
  // than 127 slots.
  ASSERT_LT(room.grid.SlotCount(), 127);
  EXPECT_EQ(ProgramChange(room, 2), -1);
  EXPECT_EQ(room.cursorSlot, 2);
  EXPECT_EQ(room.playingSlot, 2);
  EXPECT_EQ(CurrentComposition(), third);
  // The program number is the slot, counted from zero, so the slot count itself is the first
  // number out of range. The event is still answered with -1 and leaves cursor and composition
  // alone.
  EXPECT_EQ(ProgramChange(room, room.grid.SlotCount()), -1) << "beyond the slots: taken and ignored";
  EXPECT_EQ(ProgramChange(room, 127), -1);
  EXPECT_EQ(room.cursorSlot, 2);
  PlayRoomReceivesProgChanges = 0;
  ProgramChange(room, 1);
  EXPECT_EQ(CurrentComposition(), third) << "reception switched off";
}

TEST_F(PlayRoomJamTest, EnterSwitchesToTheCursorAndAnEmptySlotOnlyTakesTheMark) {
  PlayRoom& room = PlayRoomBench::Open();
  Key(room, kKeyArrowDown);
  EXPECT_EQ(CurrentComposition(), first_) << "the keys only move the cursor";
  Key(room, kKeyReturn);
  EXPECT_EQ(CurrentComposition(), second_);
  EXPECT_EQ(room.playingSlot, 1);
  // Two compositions fill slots 0 and 1, so this step brings the cursor to slot 2, the first empty
  // one.
  Key(room, kKeyArrowDown);
  Key(room, kKeyReturn);
  EXPECT_EQ(room.playingSlot, 2) << "the empty slot takes the mark";
  EXPECT_EQ(CurrentComposition(), second_) << "and nothing switched";
}

TEST_F(PlayRoomJamTest, AClickSwitchesAndTheWheelMovesTheCursor) {
  PlayRoom& room = PlayRoomBench::Open();
  const Rect box = room.grid.SlotRect(1);
  // The first row and column past the button are the gap, which SlotAt counts to the slot before
  // it.
  EXPECT_EQ(ClickAt(room, box.top + box.height, box.left + box.width), -1) << "the gaps after it count to the slot";
  EXPECT_EQ(CurrentComposition(), second_);
  EXPECT_EQ(room.playingSlot, 1);
  EXPECT_EQ(ClickAt(room, 5, 5), 0) << "outside the grid";
  MakeEvent(CurrentEvent, kMouse, kWheel, 100, 100, -1);
  ToLocalMouse(room);
  EXPECT_EQ(DispatchToIactor(room), -1);
  EXPECT_NE(room.cursorSlot, 1) << "the wheel turned into an arrow key";
  EXPECT_EQ(CurrentComposition(), second_);
}

// Slot 0 plays while the cursor stands on slot 1, so the two cannot be confused. Both Delete and
// Backspace ask, and the answers are laid ready before the key because the question comes up
// inside the dispatch.
TEST_F(PlayRoomJamTest, DeleteAsksAboutThePlayingSlotNotTheCursorSlot) {
  Composition* third = MakeComposition(kSongComposition, "Third");
  PlayRoom& room = PlayRoomBench::Open();
  Key(room, kKeyArrowDown);
  Answers() = {1};  // No
  Key(room, kKeyDelete);
  EXPECT_EQ(NthComposition(0), first_) << "kept";
  Answers() = {0};  // Yes
  Key(room, kKeyBackspace);
  EXPECT_EQ(NthComposition(0), second_) << "the playing one went, not the cursor's";
  EXPECT_EQ(NthComposition(2), nullptr);
  EXPECT_EQ(room.playingSlot, CurrentCompositionSlot());
  room.playingSlot = 2;  // an empty slot: nothing to ask
  // Yes lies ready, so a question asked by mistake would delete a composition and leave nothing at
  // place 1.
  Answers() = {0};
  Key(room, kKeyDelete);
  EXPECT_EQ(NthComposition(1), third);
}

TEST_F(PlayRoomJamTest, TheRecordButtonRecordsTheSwitchesIntoANewSong) {
  PlayRoom& room = PlayRoomBench::Open();
  StartTimerPlay();
  PlayRoomBench::Press(room, MakeCode("RECA"));
  EXPECT_EQ(RecordMode.load(), kRecordJam);
  EXPECT_TRUE(room.recordButton.IsOn());
  PlayTicks(100);
  MakeCompositionCurrent(second_);  // as a click would, without the wait
  // 100 + 4000 ticks carry the player past 3840, the snap at which the requested switch is
  // recorded; the wait after it lets the switch finish before the current composition is read.
  PlayTicks(4000);
  WaitCompositionSwitch();
  ASSERT_EQ(CurrentComposition(), second_);
  PlayRoomBench::Press(room, MakeCode("RECA"));
  EXPECT_EQ(RecordMode.load(), kRecordOff);
  EXPECT_FALSE(room.recordButton.IsOn());
  StopPlayer(EventSource::User);
  const Composition* jam = NthComposition(1);  // "Jam" sorts between the two
  ASSERT_NE(jam, nullptr);
  ASSERT_STREQ(jam->name, "Jam") << "the take made a new song";
  // Started while playing, the session holds the switches made after it.
  EXPECT_EQ(Rows(jam), (std::vector<PartRow>{{0, 3840, kEndless}})) << "at the snap";
}

TEST_F(PlayRoomJamTest, LeavingTheRoomEndsTheJamSessionAndEscapeOpensTheComposer) {
  PlayRoom& room = PlayRoomBench::Open();
  // The lambda captures nothing, so it counts in a static; that is set to zero separately because
  // its initializer runs just once, even if the test is repeated.
  static int composerOpened = 0;
  composerOpened = 0;
  SetUserFuncAction(kArrangeEditorCode, [](FourCC) { ++composerOpened; });
  MakeEvent(CurrentEvent, kKeyDown, kKeyEscape);
  EXPECT_EQ(DispatchToIactor(room), -1);
  EXPECT_EQ(composerOpened, 1);
  StartTimerPlay();
  PlayRoomBench::Press(room, MakeCode("RECA"));
  ASSERT_EQ(RecordMode.load(), kRecordJam);
  MakeEvent(CurrentEvent, kExit);
  EXPECT_EQ(DispatchToIactor(room), -1);
  EXPECT_EQ(RecordMode.load(), kRecordOff) << "another window took the frame";
  StopPlayer(EventSource::User);
}

TEST_F(PlayRoomJamTest, TheRecordButtonFollowsRecordingSwitchedElsewhere) {
  PlayRoom& room = PlayRoomBench::Open();
  StartTimerPlay();
  ASSERT_EQ(SetRecord(kRecordJam), Outcome::Done);  // as the control panel's record element does
  // The button is brought in line with the record mode by the redraw request, so each change of
  // the mode is followed by one before the button is looked at.
  MakeEvent(CurrentEvent, kDraw, kRedrawRequest);
  EXPECT_EQ(DispatchToIactor(room), -1);
  EXPECT_TRUE(room.recordButton.IsOn());
  EXPECT_EQ(SetRecord(kRecordOff), Outcome::Done);
  MakeEvent(CurrentEvent, kDraw, kRedrawRequest);
  DispatchToIactor(room);
  EXPECT_FALSE(room.recordButton.IsOn());
  StopPlayer(EventSource::User);
}

TEST_F(PlayRoomTest, TheSettingsLimitThePlaySnapAndCancelKeepsEverything) {
  // A snap is held between 960 and 61440 ticks: 0 is raised to 960 and 70000 lowered to 61440,
  // while 7680 passes unchanged. The last case cancels, so the 3840 set beforehand stays although
  // 1920 was entered.
  const struct {
    std::int32_t entered;
    bool ok;
    Ticks stored;
  } cases[] = {{0, true, 960}, {70000, true, 61440}, {7680, true, 7680}, {1920, false, 3840}};
  for (const auto& c : cases) {
    project_->playSnap = 3840;
    PlayRoomFontSize = 0;
    PlayRoomReceivesProgChanges = -1;
    // The dialog call returns only once it is closed, so the answers are queued beforehand and run
    // while it is open. The references to the loop's values stay valid for that time.
    Idle().push_back([&] {
      Frame* frame = ReadyFrontFrame();
      if (frame == nullptr) return;
      SetUpdaterValue(*FieldLabelled(frame, "Play Snap"), c.entered);
      SetUpdaterValue(*FieldLabelled(frame, "Font Size"), 2);
      SetUpdaterValue(*FieldLabelled(frame, "Receive Program Changes"), 0);
      UpdateScreen();
      QueueClickOn(*ButtonWithCode(frame, c.ok ? kOkButtonCode : kCancelButtonCode));
    });
    PlayRoomSettingsDialog();
    // An empty queue proves that the queued step ran, so the dialog did come up.
    EXPECT_TRUE(Idle().empty());
    EXPECT_EQ(project_->playSnap, c.stored) << c.entered;
    EXPECT_EQ(PlayRoomFontSize, c.ok ? 2 : 0);
    EXPECT_EQ(PlayRoomReceivesProgChanges, c.ok ? 0 : -1);
  }
  EXPECT_EQ(LimitPlaySnap(-5), 960);
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// Runs the same dialog once with OK and once with Cancel, queueing the click before the call that
// waits for it. Cancel must give a null pointer, so a caller has to test the result before using
// it.
TEST_F(PlayRoomTest, AJamTakeAsksForItsNewSongAndCancelMakesNone) {
  for (const bool ok : {true, false}) {
    Idle().push_back([ok] {
      Frame* frame = ReadyFrontFrame();
      if (frame == nullptr) return;
      QueueClickOn(*ButtonWithCode(frame, ok ? kOkButtonCode : kCancelButtonCode));
    });
    Composition* made = NewJamComposition(project_);
    EXPECT_TRUE(Idle().empty());
    if (!ok) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type, kSongComposition);
  }
}

}  // namespace
}  // namespace velto::test
