// The Key Editor in the Structure Frame, used as a user would: opened by
// its user function, its tools pressed, dragged and released on the lanes,
// its keys typed. Each edit is checked against the notes it leaves, the
// undo it takes and what Undo brings back; pictures of the window in both
// skins are kept in the build's pictures folder and compared with their
// references.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "KeyEditorFixture.h"
#include "editing/session/EditorAreas.h"
#include "editing/tools/MouseToolBox.h"
#include "editing/session/EditingSettings.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Program.h"
#include "editing/events/EventColumns.h"
#include "realtime/player/Player.h"
#include "shell/commands/ShellCommands.h"
#include "shell/ShellSettings.h"
#include "gui/canvas/DrawingContext.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/Undo.h"
#include "shell/UserFunctions.h"
#include "support/RecordedBoxes.h"
#include "editors/EditorsSettings.h"

namespace velto::test {
namespace {

TEST_F(KeyEditorTest, OpensOnTheCurrentPartWithItsKeysFittedAndNamedInTheTitle) {
  AddNote(0, 60, 480);
  AddNote(kBar, 67, 480);
  Open();
  const KeyEditor& w = TheKeyEditor();
  EXPECT_EQ(StructureFrameHost().editorCode, kKeyEditorCode);
  EXPECT_EQ(std::string(FormatEditorTitle("Key Editor")), "Key Editor : Riff");
  EXPECT_EQ(TheEditModule().editedPart, part_);
  EXPECT_LE(w.firstLane, LaneOfKey(67 + 7)) << "7 keys above the highest note";
  EXPECT_GE(w.lastLane, LaneOfKey(60 - 7) + 1) << "7 keys below the lowest";
  EXPECT_EQ(TheEditSession().windowStart, 0);
  EXPECT_EQ(TheEditSession().windowBeats, 16) << "the four bars of the sequence";
  EXPECT_EQ(CountShownEvents(), 2);
}

TEST_F(KeyEditorTest, WithoutACurrentPartItSaysWhichPartAndLeavesTheFrameAlone) {
  SetCurrentPart(nullptr, false);
  RecordedBoxes boxes(0);
  EXPECT_EQ(DoUserFunc(kKeyEditorCode), Outcome::Done);
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().front(), "Which part ?");
  EXPECT_NE(StructureFrameHost().editor, &TheKeyEditor());
}

TEST_F(KeyEditorTest, ThePencilDrawsNotesOnTheGridEachOneUndoStep) {
  Open();
  Drag(kToolPencil, YOfKey(60), XOf(4 * kSixteenth) + 1, YOfKey(60), XOf(4 * kSixteenth) + 1);
  ASSERT_NE(riff_->events, nullptr);
  EXPECT_EQ(riff_->events->position, 4 * kSixteenth);
  EXPECT_EQ(riff_->events->length, 239u) << "a click lasts to a tick before the next grid point";
  EXPECT_EQ(NoteKey(*riff_->events), 60);
  EXPECT_EQ(MidiWordByte(riff_->events->data, 2), 127);
  EXPECT_EQ(UndoText(), "Insert/Change Note");
  Drag(kToolPencil, YOfKey(64), XOf(8 * kSixteenth) + 1, YOfKey(64), XOf(11 * kSixteenth) + 1);
  ASSERT_EQ(Keys(), (std::vector<std::int32_t>{60, 64}));
  EXPECT_EQ(riff_->events->Next()->length, 719u) << "dragged to the third grid point after it";
  Undo(project_);
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{60})) << "one undo takes the last note back";
}

TEST_F(KeyEditorTest, ThePencilDragsANotesEndOrItsStart) {
  Event* note = AddNote(4 * kSixteenth, 60, 4 * kSixteenth - 1);
  Open();
  const std::int32_t y = YOfKey(60);
  Drag(kToolPencil, y, XOf(7 * kSixteenth), y, XOf(10 * kSixteenth) + 2);  // past the first quarter: the end
  EXPECT_EQ(note->position, 4 * kSixteenth);
  EXPECT_EQ(note->length, static_cast<std::uint32_t>(6 * kSixteenth - 1));
  Drag(kToolPencil, y, XOf(4 * kSixteenth) + 1, y, XOf(2 * kSixteenth) + 1);  // the first quarter: the start
  EXPECT_EQ(note->position, 2 * kSixteenth);
  EXPECT_EQ(note->length, static_cast<std::uint32_t>(8 * kSixteenth - 1)) << "the end stays";
  EXPECT_EQ(UndoText(), "Insert/Change Note");
}

TEST_F(KeyEditorTest, DraggingSelectedNotesMovesThemWithinTheKeysAndControlCopies) {
  Event* high = AddNote(0, 125, 200);
  Event* low = AddNote(kBar, 100, 200);
  Open();
  SelectObject(high, kSelect);
  SelectObject(low, kSelect);
  TheKeyEditor().firstLane = 0;
  TheKeyEditor().lastLane = 40;
  RefitLaneView(TheEditSession());
  // Five lanes up: the highest note stops at key 127, the other moves 2 only.
  Drag(kToolCross, YOfKey(125), XOf(50), YOfKey(125) - 5 * TheEditSession().laneHeight, XOf(50));
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{127, 102}));
  EXPECT_EQ(UndoText(), "Move/Copy event(s)");
  Undo(project_);
  ASSERT_EQ(Keys(), (std::vector<std::int32_t>{125, 100}));
  // A copy a bar later with Control held: the copies are selected, the sources not.
  for (Event* e = riff_->events; e != nullptr; e = e->Next()) SelectObject(e, kSelect);
  Drag(kToolCross, YOfKey(125), XOf(50), YOfKey(125), XOf(kBar + 50), {0, -1, 0, 0});
  ASSERT_EQ(Keys().size(), 4u);
  std::vector<bool> selected;
  std::vector<Ticks> positions;
  for (const Event* e = riff_->events; e != nullptr; e = e->Next()) {
    selected.push_back(e->IsSelected());
    positions.push_back(e->position);
  }
  EXPECT_EQ(positions, (std::vector<Ticks>{0, kBar, kBar, 2 * kBar}));
  EXPECT_EQ(selected.front(), false);
  EXPECT_EQ(selected.back(), true);
  EXPECT_EQ(std::count(selected.begin(), selected.end(), true), 2);
}

TEST_F(KeyEditorTest, ARubberBandSelectsTheNotesInsideAndShiftTogglesThem) {
  Event* a = AddNote(0, 60, 200);
  Event* b = AddNote(kSixteenth * 4, 62, 200);
  Event* c = AddNote(kBar * 2, 62, 200);
  Open();
  SelectObject(c, kSelect);
  Drag(kToolCross, YOfKey(63), XOf(0) + 1, YOfKey(59), XOf(kBar));
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(c->IsSelected()) << "a band without Shift selects exactly what it holds";
  Drag(kToolCross, YOfKey(62), XOf(0) + 1, YOfKey(62), XOf(kBar), {-1, 0, 0, 0});
  EXPECT_FALSE(b->IsSelected()) << "with Shift it toggles";
  EXPECT_TRUE(a->IsSelected());
}

TEST_F(KeyEditorTest, DeleteGumAndEscapeWorkOnTheSessionAndEnterKeepsIt) {
  AddNote(0, 60, 200);
  Event* b = AddNote(kBar, 62, 200);
  Open();
  SelectObject(b, kSelect);
  EXPECT_EQ(Key(TheKeyEditor(), kKeyDelete), -1);
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{60}));
  EXPECT_EQ(UndoText(), "Delete event(s)");
  // Esc offers to undo the whole session, which brings the deleted note back.
  ScriptAnswers({0});
  EXPECT_EQ(Key(TheKeyEditor(), kKeyEscape), -1);
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{60, 62}));
  // Enter keeps what was done and leaves the editor.
  Open();
  Drag(kToolGum, YOfKey(61), XOf(0) + 1, YOfKey(59), XOf(100));
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{62}));
  ClearScriptedAnswers();
  EXPECT_EQ(Key(TheKeyEditor(), kKeyReturn), -1);
  EXPECT_NE(StructureFrameHost().editor, &TheKeyEditor());
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{62}));
}

TEST_F(KeyEditorTest, ADoubleClickOnAnEmptyPlaceKeepsTheEditsAndLeaves) {
  Open();
  const std::int32_t y = YOfKey(72), x = XOf(kBar);
  CursorState.y = static_cast<std::int16_t>(y);
  CursorState.x = static_cast<std::int16_t>(x);
  MakeEvent(CurrentEvent, kMouse, kLeftDoubleClick, y, x, 0);
  EXPECT_EQ(DispatchToIactor(TheKeyEditor()), -1);
  EXPECT_NE(StructureFrameHost().editor, &TheKeyEditor());
  EXPECT_EQ(StructureFrameHost().editorCode, kArrangeEditorCode);
}

TEST_F(KeyEditorTest, AProgramOfOneZoneAKeyShowsItsZonesInTheKeyColumn) {
  Program* drums = NewProgram(project_, "Drums");
  ASSERT_NE(drums, nullptr);
  LayoutProgramZones(drums, 128, 0, 0, 1);
  ASSERT_EQ(drums->zoneCount, 128);
  for (ProgramZone& zone : drums->zones) zone.label[0] = '\0';
  std::snprintf(drums->zones[36].label, kZoneLabelSize, "%s", "Kick");
  std::snprintf(drums->zones[42].label, kZoneLabelSize, "%s", "Hat");
  drums->zones[42].defaultLength = 0;  // a trigger
  song_->trackPlayers[0] = MakePlayerId(kProgramKind, drums->word);
  part_->player = song_->trackPlayers[0];
  ASSERT_EQ(PartPlayer(part_), song_->trackPlayers[0]);
  Open();
  const KeyEditor& w = TheKeyEditor();
  EXPECT_EQ(w.firstLane, LaneOfKey(42 + 7)) << "fitted to the labelled zones";
  EXPECT_EQ(w.lastLane, LaneOfKey(36 - 7) + 1);
  const EditSession& s = TheEditSession();
  const Canvas* canvas = StructureFrame().FrameCanvas();
  const std::int32_t y = IactorTopInFrame(w) + LaneToY(LaneOfKey(40)) + s.laneHeight / 2;
  const std::int32_t x = IactorLeftInFrame(w) + s.laneHeaders.left + 3;
  EXPECT_EQ(canvas->ColourAt(y, x), EditorsColours[kKeyEditorLaneDefinitionColor]) << "a zone box, not a piano key";
  Rect area;
  SaveWindowPicture("key-editor-split-map", area);
  // A plain click of the pencil takes the zone's length: a trigger.
  Drag(kToolPencil, YOfKey(42), XOf(kBar) + 1, YOfKey(42), XOf(kBar) + 1);
  ASSERT_NE(riff_->events, nullptr);
  EXPECT_EQ(riff_->events->length, 0u);
}

TEST_F(KeyEditorTest, TheVelocityKnobTurnsUpToNoMoreThan127AndIsOneUndoStep) {
  Event* note = AddNote(kBar, 60, 2 * kSixteenth, 10);
  Open();
  KeyEditor& w = TheKeyEditor();
  w.toolSlots[0] = kToolPalmHand;
  const std::int32_t y = YOfKey(60), x = XOf(kBar) + 3;
  // The knob turns under the held button, pushed far up, until Esc closes it.
  for (int i = 0; i < 10; ++i) ScriptedInput::steps.push_back({0, x, kLeftButton});
  ScriptedInput::steps.push_back({0, x, 0});
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  CursorState = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(x), kLeftButton};
  MakeEvent(CurrentEvent, kMouse, kLeftClick, y, x, 0);
  EXPECT_EQ(DispatchToIactor(w), -1);
  ScriptedInput::steps.clear();
  EXPECT_EQ(MidiWordByte(note->data, 2), 127);
  EXPECT_EQ(UndoText(), "Change Note Velocity");
  Undo(project_);  // the sequence's events come back as they were copied
  ASSERT_NE(riff_->events, nullptr);
  EXPECT_EQ(MidiWordByte(riff_->events->data, 2), 10);
}

TEST_F(KeyEditorTest, TheTimeToolsInsertAndDeleteTheDraggedSpan) {
  AddNote(0, 60, 200);
  AddNote(2 * kBar, 62, 200);
  Open();
  const std::int32_t y = YOfKey(65);
  Drag(kToolInsertTime, y, XOf(kBar), y, XOf(2 * kBar));  // a bar from bar 2
  std::vector<Ticks> positions;
  for (const Event* e = riff_->events; e != nullptr; e = e->Next()) positions.push_back(e->position);
  EXPECT_EQ(positions, (std::vector<Ticks>{0, 3 * kBar}));
  Drag(kToolDeleteTime, y, XOf(kBar), y, XOf(2 * kBar));
  positions.clear();
  for (const Event* e = riff_->events; e != nullptr; e = e->Next()) positions.push_back(e->position);
  EXPECT_EQ(positions, (std::vector<Ticks>{0, 2 * kBar}));
}

// While a time tool drags, the frame's title shows the span; once let go
// the editor's own title comes back.
TEST_F(KeyEditorTest, TheFrameTitleComesBackAfterATimeToolDrag) {
  AddNote(0, 60, 200);
  Open();
  const std::string title = StructureFrame().frameTitle.data();
  ASSERT_EQ(title, "Key Editor : Riff");
  const std::int32_t y = YOfKey(65);
  for (const std::uint8_t tool : {kToolInsertTime, kToolDeleteTime}) {
    Drag(tool, y, XOf(kBar), y, XOf(2 * kBar));
    EXPECT_EQ(std::string(StructureFrame().frameTitle.data()), title) << static_cast<int>(tool);
  }
}

TEST_F(KeyEditorTest, CutCopyAndPasteReachTheEventClipboard) {
  AddNote(0, 60, 200);
  Event* b = AddNote(kBar, 62, 200);
  Open();
  KeyEditor& w = TheKeyEditor();
  SelectObject(b, kSelect);
  const auto clipboard = [&w](FourCC command) {
    SendEvent(w, kDraw, kRedrawRequest);  // the poll that follows a selection sets the selected-only filter
    MakeEvent(CurrentEvent, kClipboardEvent, command);
    EXPECT_EQ(DispatchToIactor(w), -1);
  };
  clipboard(kClipboardCopy);
  PublishPositions(3 * kBar, 3 * kBar, 0);  // the song position: where Paste puts the notes
  clipboard(kClipboardPaste);
  PublishPositions(0, 0, 0);
  std::vector<Ticks> positions;
  for (const Event* e = riff_->events; e != nullptr; e = e->Next()) positions.push_back(e->position);
  EXPECT_EQ(positions, (std::vector<Ticks>{0, kBar, 3 * kBar}));
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{60, 62, 62}));
  for (Event* e = riff_->events; e != nullptr; e = e->Next()) SelectObject(e, e == riff_->events ? kSelect : kUnselect);
  clipboard(kClipboardCut);
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{62, 62}));
  EXPECT_EQ(UndoText(), "Cut event(s)");
}

TEST_F(KeyEditorTest, AClickInTheInfoLineEditsThatFieldOfTheFirstSelectedNote) {
  Event* note = AddNote(kBar, 60, 200);
  Open();
  SelectObject(note, kSelect);
  KeyEditor& w = TheKeyEditor();
  const Rect line = TheEditSession().infoLine;
  // The part's track sets the player, so its field says so instead of opening.
  RecordedBoxes boxes(0);
  Click(w, w.Bounds().top + line.top + line.height / 2, w.Bounds().left + TheInfoColumns()[2] + 6);
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().back(), "Player set by Track/Part");
}

TEST_F(KeyEditorTest, AFreedEditedPartIsForgottenAndTheArrangementTakesOver) {
  EditSessionForModel(TheModelSeams());
  AddNote(0, 60, 200);
  Open();
  ASSERT_EQ(TheEditModule().editedPart, part_);
  RemovePart(part_);
  FreePart(part_);
  part_ = nullptr;
  EXPECT_EQ(TheEditModule().editedPart, nullptr) << "no pointer into freed memory is kept";
  const std::int32_t y = YOfKey(60), x = TheKeyEditor().Bounds().left + TheEditSession().lanes.left + 40;
  Drag(kToolPencil, y, x, y, x);
  EXPECT_EQ(Keys(), (std::vector<std::int32_t>{60})) << "nothing drawn";
  EXPECT_EQ(StructureFrameHost().editorCode, kArrangeEditorCode) << "the arrangement takes over";
}

TEST_F(KeyEditorTest, ToolsComeFromTheMouseToolBoxIntoTheActiveSlot) {
  Open();
  KeyEditor& w = TheKeyEditor();
  EXPECT_EQ(MouseToolBoxOwner(), &w);
  SendEvent(w, kMouseToolMessage, kMouseToolChosen, kToolPencil);
  EXPECT_EQ(w.Tool(), kToolPencil);
  SwitchToolHand();
  EXPECT_EQ(w.Tool(), kToolCross) << "the other slot";
  SwitchToolHand();
  EXPECT_EQ(w.Tool(), kToolPencil) << "twice returns to the first";
}

// The key and position under the mouse are written into the box's field in
// the field's own text colour; a box of another colour behind each text left
// a patchwork of the field and the boxes.
TEST_F(KeyEditorTest, TheMouseToolBoxWritesItsInfoOnItsFieldInTheFieldsTextColour) {
  Open();
  MouseToolBox& box = TheMouseToolBox();
  ASSERT_TRUE(box.IsShown());
  ASSERT_GT(box.info.height, 0);
  const Rect b = box.Bounds();
  const Layout& field = GetLayout(&EditingLayouts[kMouseToolBoxInfoLayout]);
  // The values only: right of the labels, within the margins.
  const std::int32_t labels = TextWidth("Y :", kSmallFont) + 4;
  const std::int32_t top = MarginOrNone(field.topMargin), left = MarginOrNone(field.leftMargin);
  const Rect values = MakeRect(b.top + box.ClientOffsetY() + box.info.top + top,
                               b.left + box.ClientOffsetX() + box.info.left + left + labels,
                               box.info.height - top - MarginOrNone(field.bottomMargin),
                               box.info.width - left - MarginOrNone(field.rightMargin) - labels);
  const auto drawnWith = [&](ToolInfoCallback text) {
    box.yInfo = text;
    box.xInfo = text;
    box.Draw(0);
    UpdateScreen();
    return WindowPixels(values);
  };
  const std::vector<ColourWord> empty = drawnWith([](char* text) { text[0] = '\0'; });
  const std::vector<ColourWord> written = drawnWith([](char* text) { std::snprintf(text, 16, "%s", "G1/ 43"); });
  ASSERT_EQ(empty.size(), written.size());
  // Each channel of a written pixel lies between the field's and the ink's
  // (the letters' edges blend the two).
  const auto between = [](ColourWord c, ColourWord a, ColourWord b) {
    for (const int shift : {8, 16, 24}) {
      const auto v = (c >> shift) & 0xFF, lo = std::min((a >> shift) & 0xFF, (b >> shift) & 0xFF),
                 hi = std::max((a >> shift) & 0xFF, (b >> shift) & 0xFF);
      if (v + 1 < lo || v > hi + 1) return false;
    }
    return true;
  };
  std::size_t ink = 0, foreign = 0;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == empty[i]) continue;
    ++(between(written[i], empty[i], field.foreColours[0]) ? ink : foreign);
  }
  EXPECT_GT(ink, 0u) << "the texts are written";
  EXPECT_EQ(foreign, 0u) << "nothing but the texts' ink changes the field";
}

TEST_F(KeyEditorTest, RenamingTheSequenceRenamesTheFrame) {
  Open();
  std::snprintf(riff_->name, sizeof riff_->name, "%s", "Bass");
  NotifyObjectChange(project_, kRenameNotice, kSequenceCode, riff_);
  EXPECT_EQ(std::string(FormatEditorTitle("Key Editor")), "Key Editor : Bass");
}

TEST_F(KeyEditorTest, TheStepReplacerStepsThroughTheShownNotesAndWrapsAround) {
  Event* a = AddNote(0, 60, 200);
  Event* b = AddNote(kBar, 62, 200);
  Event* c = AddNote(2 * kBar, 64, 200);
  Open();
  EXPECT_EQ(NextStepNote(riff_, a), b);
  EXPECT_EQ(NextStepNote(riff_, c), a) << "after the last, the first";
  const struct {
    std::int32_t status, velocity;
    bool takes;
  } played[] = {{0x90, 100, true}, {0x93, 1, true}, {0x90, 0, false}, {0x80, 64, false}, {0xB0, 100, false}};
  for (const auto& p : played) EXPECT_EQ(StepReplacerTakes(p.status, p.velocity), p.takes) << p.status;
  ReplaceStepNote(*b, 70, 128, true, false);
  EXPECT_EQ(NoteKey(*b), 70);
  EXPECT_EQ(MidiWordByte(b->data, 2), 100) << "velocities off";
  ReplaceStepNote(*b, 20, 128, false, true);
  EXPECT_EQ(NoteKey(*b), 70) << "keys off";
  EXPECT_EQ(MidiWordByte(b->data, 2), 127);
}

TEST_F(KeyEditorTest, AScrollStepMovesThePixelsAndLooksAsIfDrawnAnew) {
  const std::int32_t keys[] = {60, 64, 67, 72, 62, 65, 69, 57};
  for (int i = 0; i < 8; ++i) AddNote(i * 2 * kSixteenth * 4 + 100, keys[i], 6 * kSixteenth);
  AddNote(3 * kSixteenth, 60, 2 * kSixteenth);
  AddNote(0, 76, 3 * kBar);  // reaching past both edges once zoomed in
  AddNote(kBar - 20, 50, 10);  // narrower than the least width
  Open();
  KeyEditor& w = TheKeyEditor();
  SelectObject(riff_->events->Next(), kSelect);
  SetTimeWindow(kBar / 2, 4);  // a bar from its middle: each step a whole number of pixels or not
  RedrawEditor(RedrawWhile::kOtherHosted);
  UpdateScreen();  // drawn whole once, as shown
  const EditSession& s = TheEditSession();
  for (const std::int32_t key : {kKeyArrowRight, kKeyArrowRight, kKeyArrowLeft, kKeyArrowDown, kKeyArrowUp}) {
    SCOPED_TRACE(key);
    const Ticks start = s.windowStart;
    const std::int32_t first = w.firstLane;
    EXPECT_EQ(Key(w, key), -1);  // the step draws what came into view at once
    EXPECT_TRUE(s.windowStart != start || w.firstLane != first) << "the view moved";
    Rect area;
    const std::vector<ColourWord> moved = SaveWindowPicture("key-editor-scrolled", area);
    RedrawEditor(RedrawWhile::kOtherHosted);
    w.Draw(0);
    const std::vector<ColourWord> anew = SaveWindowPicture("key-editor-anew", area);
    UpdateScreen();
    ASSERT_EQ(moved.size(), anew.size());
    std::size_t differing = 0;
    std::size_t firstAt = 0, lastAt = 0;
    for (std::size_t i = 0; i < moved.size(); ++i) {
      if (moved[i] == anew[i]) continue;
      if (differing == 0) firstAt = i;
      lastAt = i;
      ++differing;
    }
    EXPECT_EQ(differing, 0u) << "from row " << firstAt / area.width << " column " << firstAt % area.width << " to row "
                             << lastAt / area.width << " column " << lastAt % area.width;
  }
}

// ---- pictures
class KeyEditorPictureTest : public KeyEditorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyEditorPictureTest, TheKeyEditorShowsKeysLanesNotesAndTheSelection) {
  const std::string skin = GetParam();
  SwitchToSkin(skin);
  if (HasFatalFailure()) return;
  const std::int32_t keys[] = {60, 64, 67, 72, 62, 65, 69, 57};
  for (int i = 0; i < 8; ++i) AddNote(i * 2 * kSixteenth * 4, keys[i], 6 * kSixteenth);
  AddNote(3 * kSixteenth, 60, 2 * kSixteenth);  // overlaps the first note
  Open();
  SelectObject(riff_->events->Next(), kSelect);
  DrawAndCompare(TheKeyEditor(), "key-editor-" + skin);
}

INSTANTIATE_TEST_SUITE_P(BothSkins, KeyEditorPictureTest, ::testing::Values("Default", "Light"));


// Far into a long sequence the notes are collected from where the longest
// note would have to start: a note from near the sequence's start that
// reaches into the window still shows, and so does one lengthened in place
// after the window was drawn.
TEST_F(KeyEditorTest, AViewFarIntoALongSequenceShowsTheNotesReachingItFromLongBefore) {
  constexpr int kBars = 200;
  LengthenRiff(kBars);
  for (int i = 0; i < kBars * 8; ++i) AddNote(i * kBar / 8, 40, kSixteenth);
  Event* reaching = AddNote(kBar, 50, 160 * kBar);
  Event* lengthened = AddNote(2 * kBar, 52, kSixteenth);
  Open();
  SetTimeWindow(150 * kBar, 16);
  const KeyEditor& shown = TheKeyEditor();
  ASSERT_TRUE(LaneOfKey(53) >= shown.firstLane && LaneOfKey(40) < shown.lastLane);
  const auto colourAt = [](std::int32_t key) {
    RedrawEditor(RedrawWhile::kOtherHosted);
    TheKeyEditor().Draw(0);
    const Canvas* canvas = StructureFrame().FrameCanvas();
    const KeyEditor& w = TheKeyEditor();
    return canvas->ColourAt(IactorTopInFrame(w) + YOfKey(key) - w.Bounds().top,
                            IactorLeftInFrame(w) + PartTimeToX(152 * kBar));
  };
  const ColourWord empty = colourAt(53);  // a white key's lane, as the others looked at
  EXPECT_NE(colourAt(50), empty) << "the note from bar 2 reaches bar 153";
  EXPECT_EQ(colourAt(52), empty);
  lengthened->length = 160 * kBar;  // as an edit in place does, with its redraw mark
  MarkObjectChanged(lengthened);
  EXPECT_NE(colourAt(52), empty) << "lengthened in place";
  const auto noteAt = [](std::int32_t key) {
    return NoteAt(LaneToY(LaneOfKey(key)) + TheEditSession().laneHeight / 2, PartTimeToX(152 * kBar));
  };
  EXPECT_EQ(noteAt(50), reaching) << "under the mouse";
  EXPECT_EQ(noteAt(52), lengthened);
  Rect area;
  SaveWindowPicture("key-far", area);
}

}  // namespace
}  // namespace velto::test
