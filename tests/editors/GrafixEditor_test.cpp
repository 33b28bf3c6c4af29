// The Grafix Editor in the Structure Frame, used as a user would: opened by
// its user function on a part, its pencil pressed, dragged and released on
// the lanes, its lane headers clicked, its switches pressed. Each edit is
// checked against the events it leaves, the undo it takes and what Undo
// brings back; pictures of the window in both skins are kept in the
// build's pictures folder and compared with their references.
#include <cstdlib>
#include <string>
#include <vector>

#include "GrafixEditorFixture.h"
#include "model/objects/EventIndex.h"
#include "editing/session/EditorAreas.h"
#include "editors/grafix/LaneMaskDialog.h"
#include "shell/fields/ControllerNames.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "model/objects/Program.h"
#include "model/objects/Undo.h"
#include "shell/UserFunctions.h"
#include "support/RecordedBoxes.h"
#include "editors/EditorsSettings.h"

namespace velto::test {
namespace {

using TimedValues = std::vector<std::pair<Ticks, std::int32_t>>;

// Opens the editor on the fixture's sequence, drives it with pointer gestures and hand-made
// events, and reads the result from the event list, the lane masks or the pixels. Events that
// should shape the lanes are added before Open, since opening analyses the sequence; a test that
// wants other lanes writes the masks afterwards. Expected values come from ValueOfRow, because a
// value turned into a row and back may not be the same number. The dialog tests call the dialog's
// clientCallback themselves, after putting into CurrentEvent what it is to react to.
std::string NameOf(std::int32_t lane) {
  char text[256];
  LaneMaskName(TheGrafixEditor().lanes.masks[static_cast<std::size_t>(lane)], text);
  return text;
}

// The value a press on the row gives (what the user sees under the pencil).
std::int32_t ValueOfRow(std::int32_t windowY) { return ValueAtY(windowY - TheGrafixEditor().Bounds().top); }

TEST_F(GrafixEditorTest, OpeningAnalysesTheSequenceIntoOneLanePerMaskWithHeaders) {
  Add(kNoteEvent, 0, 36, 100, 200);
  Add(kNoteEvent, kSixteenth, 38, 90, 200);
  Add(kControllerEvent, kBar, 7, 100);
  Add(kNoteEvent, 2 * kBar, 42, 80, 200);
  Open();
  const GrafixEditor& w = TheGrafixEditor();
  EXPECT_EQ(StructureFrameHost().editorCode, kGrafixEditorCode);
  EXPECT_EQ(std::string(FormatEditorTitle("Grafix Editor")), "Grafix Editor : Riff");
  // Lanes follow the order in which their events first appear. The three notes have different keys
  // but share lane 0, controller 7 takes lane 1, and the first unused lane carries kNoMask.
  EXPECT_EQ(w.lanes.masks[0].eventType, kNoteEvent);
  EXPECT_EQ(w.lanes.masks[0].number, -1) << "keys are not told apart";
  EXPECT_EQ(w.lanes.masks[1].eventType, kControllerEvent);
  EXPECT_EQ(w.lanes.masks[1].number, 7);
  EXPECT_EQ(w.lanes.masks[2].eventType, kNoMask);
  EXPECT_EQ(NameOf(0), "All Note");
  EXPECT_EQ(NameOf(1), "Main-Volume");
  EXPECT_GE(TheEditSession().laneHeight, 12);
  // The header box in the lane colour; the note's beam in the event colour.
  const Canvas* canvas = StructureFrame().FrameCanvas();
  const EditSession& s = TheEditSession();
  const std::int32_t top = IactorTopInFrame(w), left = IactorLeftInFrame(w);
  EXPECT_EQ(canvas->ColourAt(top + LaneToY(2) + 3, left + s.laneHeaders.left + 3),
            EditorsColours[kGrafixEditorLaneDefinitionColor]);
  // Value 10 is far below the velocity of 100, so the point lies inside the beam and not at its
  // tip; one pixel to the right keeps it off the beam's left edge.
  EXPECT_EQ(canvas->ColourAt(top + LaneValueY(0, 10), left + PartTimeToX(0) + 1),
            EditorsColours[kGrafixEditorEventColor]);
  // A window of fewer beats: the auto beams widen as all lanes are drawn anew.
  const std::int32_t before = w.autoBeamWidth;
  SetTimeWindow(0, 4);
  // The editor takes up the new time window while handling a poll, so one is sent before the width
  // is read again.
  SendEvent(TheGrafixEditor(), kPoll, 0);
  EXPECT_GT(w.autoBeamWidth, before);
}

TEST_F(GrafixEditorTest, ACurveLineClearsTheLaneBetweenItsEndsAndWritesOneEventPerStep) {
  Add(kControllerEvent, 0, 7, 100);
  Add(kControllerEvent, kBar, 7, 100);
  Add(kControllerEvent, 2 * kBar, 7, 100);
  Add(kControllerEvent, 3 * kBar, 7, 100);
  Open();
  ASSERT_EQ(TheGrafixEditor().lanes.masks[0].eventType, kControllerEvent);
  const std::int32_t y1 = YOf(0, 10), y2 = YOf(0, 30);
  const std::int32_t a = ValueOfRow(y1), b = ValueOfRow(y2);
  // The pixel added to each x still falls in the same grid step, so the line's ends land exactly
  // on bar 1 and bar 2.
  Drag(kToolPencil, y1, XOf(kBar) + 1, y2, XOf(2 * kBar) + 1);
  const TimedValues values = ValuesOf(kControllerEvent);
  // One event is written for each value from a to b, both included, and the events at bars 0 and 3
  // lie outside the line. With a = 10 and b = 30 that would be 21 + 2 = 23. The old events at bars
  // 1 and 2 are replaced and not counted twice.
  ASSERT_EQ(values.size(), static_cast<std::size_t>(b - a + 1 + 2)) << "the two outside stay";
  EXPECT_EQ(values.front(), (std::pair<Ticks, std::int32_t>{0, 100}));
  EXPECT_EQ(values[1], (std::pair<Ticks, std::int32_t>{kBar, a}));
  EXPECT_EQ(values[values.size() - 2], (std::pair<Ticks, std::int32_t>{2 * kBar, b}));
  EXPECT_EQ(values.back(), (std::pair<Ticks, std::int32_t>{3 * kBar, 100}));
  EXPECT_EQ(UndoText(), "Pencil");
  Undo(project_);
  // All four old events return after a single Undo, so clearing the range and writing the line
  // belong to the same step.
  EXPECT_EQ(ValuesOf(kControllerEvent).size(), 4u) << "one undo step";
}

TEST_F(GrafixEditorTest, TheFreehandPencilChangesOneVelocityAndDeletesAtZeroOnlyWithAutoDelete) {
  Event* note = Add(kNoteEvent, kBar, 60, 100, 200);
  Add(kNoteEvent, 2 * kBar, 62, 100, 200);
  Open();
  GrafixEditor& w = TheGrafixEditor();
  // Sideways as far as the next note: still only the pressed one changes.
  Drag(kToolPencil, YOf(0, 100), XOf(kBar) + 1, YOf(0, 40), XOf(2 * kBar) + 1);
  EXPECT_EQ(ValuesOf(kNoteEvent), (TimedValues{{kBar, ValueOfRow(YOf(0, 40))}, {2 * kBar, 100}}));
  EXPECT_EQ(UndoText(), "Pencil");
  // The lane's last row. Dragging 40 pixels below it leaves the lane, and the value must stop at 0
  // there.
  const std::int32_t bottom = w.Bounds().top + LaneToY(0) + TheEditSession().laneHeight - 1;
  Drag(kToolPencil, YOf(0, 40), XOf(kBar) + 1, bottom + 40, XOf(kBar) + 1);
  EXPECT_EQ(MidiWordByte(note->data, 2), 0) << "kept at velocity 0";
  w.autoDelete = true;
  // The note now has velocity 0, so the press starts just above the zero row. From here on the
  // note pointer is not used again, as the gesture takes the event out of the sequence.
  Drag(kToolPencil, YOf(0, 0) - 3, XOf(kBar) + 1, bottom + 40, XOf(kBar) + 1);
  EXPECT_EQ(ValuesOf(kNoteEvent), (TimedValues{{2 * kBar, 100}})) << "drawn to 0 with ADEL on: deleted";
}

TEST_F(GrafixEditorTest, ShiftSweepsAnEmptyControllerLaneWithAnEventPerGridPointOnlyWithAutoInsert) {
  Open();
  GrafixEditor& w = TheGrafixEditor();
  // The sequence is empty, so analysing it gives no lane to draw in. The mask is written by hand
  // after Open and the editor redrawn with it.
  MakeLaneMask(w.lanes.masks[0], kControllerEvent, EditedPartPlayer(), 1, 1, 0);  // beams 2 wide
  RedrawEditor(RedrawWhile::kOtherHosted);
  const std::int32_t y = YOf(0, 64), value = ValueOfRow(y);
  w.autoInsert = false;
  // 600 moves over a bar of 16 sixteenths make about 37 steps for each grid point, so the sweep
  // does not leap over one. The first sweep runs with auto insert off and must leave the lane
  // empty.
  Drag(kToolPencil, y, XOf(0) + 1, y, XOf(kBar) + 1, {-1, 0, 0, 0}, 600);
  EXPECT_TRUE(ValuesOf(kControllerEvent).empty());
  w.autoInsert = true;
  Drag(kToolPencil, y, XOf(0) + 1, y, XOf(kBar) + 1, {-1, 0, 0, 0}, 600);
  const TimedValues values = ValuesOf(kControllerEvent);
  // Points 0 to 16 are 17 events, since the sweep ends on the first tick of the next bar and that
  // point counts too.
  ASSERT_EQ(values.size(), 17u) << "every sixteenth of the bar and the bar's end";
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i], (std::pair<Ticks, std::int32_t>{static_cast<Ticks>(i) * kSixteenth, value})) << i;
  }
}

TEST_F(GrafixEditorTest, AControlLineOnBeamsSetsTheEventsInRangeAndFillsOnlyEmptyGridPoints) {
  Add(kControllerEvent, 0, 1, 100);
  Add(kControllerEvent, 2 * kSixteenth, 1, 100);
  Add(kControllerEvent, 8 * kSixteenth, 1, 100);
  Open();
  GrafixEditor& w = TheGrafixEditor();
  w.lanes.masks[0].display = 2;  // beams 4 wide
  const std::int32_t y1 = YOf(0, 0) - 1, y2 = YOf(0, 127);
  const std::int32_t a = ValueOfRow(y1), b = ValueOfRow(y2);
  // The line covers grid points 0 to 4. Points 0 and 2 have events, which are changed in place; 1,
  // 3 and 4 are empty and get new ones. The event at point 8 is out of range and keeps 100.
  Drag(kToolPencil, y1, XOf(0) + 1, y2, XOf(4 * kSixteenth) + 1, {0, -1, 0, 0});
  const TimedValues values = ValuesOf(kControllerEvent);
  TimedValues expected;
  for (Ticks t = 0; t <= 4 * kSixteenth; t += kSixteenth) {
    // Linear between the two ends, multiplied before the whole-number division so that little is
    // lost. With a = 1 and b = 127 the five points would get 1, 32, 64, 95 and 127.
    expected.emplace_back(t, a + static_cast<std::int32_t>(t * (b - a) / (4 * kSixteenth)));
  }
  expected.emplace_back(8 * kSixteenth, 100);
  EXPECT_EQ(values, expected);
  EXPECT_EQ(UndoText(), "Grafix Pencil");
}

// The lane stands for all notes, with keys 36 and 38 in it, so a press on an empty place gives no
// single key for a new note. The refusal is shown in a box, and a second gesture soon after stays
// silent.
TEST_F(GrafixEditorTest, DrawingInALaneOfManyKeysCreatesNothingAndAsksOnceAGesture) {
  Add(kNoteEvent, 0, 36, 100, 200);
  Add(kNoteEvent, kBar, 38, 100, 200);
  Open();
  RecordedBoxes boxes(-1);
  const std::int32_t y = YOf(0, 64);
  Drag(kToolPencil, y, XOf(2 * kBar) + 1, y, XOf(2 * kBar) + 1);
  Drag(kToolPencil, y, XOf(3 * kBar) + 1, y, XOf(3 * kBar) + 1);
  EXPECT_EQ(ValuesOf(kNoteEvent).size(), 2u);
  EXPECT_EQ(RecordedBoxTexts(), (std::vector<std::string>{"Lane's mask is not unique"})) << "once within 2 s";
  // The test clock is set forward by hand, so the 2 s pass without waiting.
  SetTestTicks(TestTicks() + 2000);
  Drag(kToolPencil, y, XOf(3 * kBar) + 1, y, XOf(3 * kBar) + 1);
  EXPECT_EQ(RecordedBoxTexts().size(), 2u) << "asked again after 2 s";
}

TEST_F(GrafixEditorTest, ShiftDragsALaneHeaderToAnotherPlace) {
  Add(kNoteEvent, 0, 36, 100, 200);
  Add(kControllerEvent, kBar, 7, 100);
  Add(kControllerEvent, kBar, 10, 64);
  Open();
  GrafixEditor& w = TheGrafixEditor();
  const EditSession& s = TheEditSession();
  const std::int32_t x = w.Bounds().left + s.laneHeaders.left + 4;
  // The y of a lane's middle row, well clear of the borders to its neighbours, so that a press or
  // release there belongs to that lane.
  const auto middle = [&w, &s](std::int32_t lane) { return w.Bounds().top + LaneToY(lane) + s.laneHeight / 2; };
  Drag(kToolCross, middle(2), x, middle(0), x, {-1, 0, 0, 0});
  // Lane 2 is taken out and put in before lane 0, and the others move down in their old order. An
  // exchange of the two would have left "Main-Volume" in the middle.
  EXPECT_EQ(NameOf(0), "Panning");
  EXPECT_EQ(NameOf(1), "All Note");
  EXPECT_EQ(NameOf(2), "Main-Volume");
  Drag(kToolCross, middle(1), x, middle(1), x, {-1, 0, 0, 0});
  EXPECT_EQ(NameOf(1), "All Note") << "onto itself: nothing moves";
}

TEST_F(GrafixEditorTest, AProgramOfOneZoneAKeyGivesItsLabelledZonesOrOneLanePerKey) {
  Program* drums = NewProgram(project_, "Drums");
  ASSERT_NE(drums, nullptr);
  // 128 zones of one key each, so a zone's index is its key. The labels are emptied next, which
  // leaves "Kick" and "Hat" as the only labelled zones.
  LayoutProgramZones(drums, 128, 0, 0, 1);
  for (ProgramZone& zone : drums->zones) zone.label[0] = '\0';
  std::snprintf(drums->zones[36].label, kZoneLabelSize, "%s", "Kick");
  std::snprintf(drums->zones[42].label, kZoneLabelSize, "%s", "Hat");
  drums->zones[42].defaultLength = 120;
  song_->trackPlayers[0] = MakePlayerId(kProgramKind, drums->word);
  part_->player = song_->trackPlayers[0];
  Open();
  GrafixEditor& w = TheGrafixEditor();
  // Without any notes the lanes come from the labelled zones, in key order, and take over the
  // zone's default length.
  EXPECT_EQ(NameOf(0), "Kick");
  EXPECT_EQ(NameOf(1), "Hat");
  EXPECT_EQ(w.lanes.masks[1].defaultLength, 120);
  EXPECT_EQ(w.lanes.masks[2].eventType, kNoMask);
  // With notes, one lane per key played.
  Add(kNoteEvent, 0, 38, 100, 100);
  Add(kNoteEvent, kBar, 36, 100, 100);
  Add(kNoteEvent, 2 * kBar, 38, 100, 100);
  TheEditModule().visibilityReset = true;  // as when a session begins: the lanes are made anew
  UpdateEventVisibility(TheEditSession());
  // Lanes are now in the order the keys are first played, 38 before 36, and the second 38 adds
  // none. Key 42 has a label but no note, so it gets no lane; 36 still takes its name from the
  // zone.
  EXPECT_EQ(w.lanes.masks[0].number, 38);
  EXPECT_EQ(w.lanes.masks[1].number, 36);
  EXPECT_EQ(NameOf(1), "Kick");
  EXPECT_EQ(w.lanes.masks[2].eventType, kNoMask);
}

TEST_F(GrafixEditorTest, TheLaneMaskDialogRebuildsItsFieldsByTypeAndRefusesTypesItCannotShow) {
  Open();
  LaneMask mask;
  MakeLaneMask(mask, kControllerEvent, EditedPartPlayer(), 7, -1, 239);
  LaneMaskDialog dialog;
  SetupLaneMaskDialog(dialog, mask);
  const auto labels = [&dialog] {
    std::vector<std::string> open;
    // Field 0 chooses the type and is there for every type, so the list starts after it.
    for (std::size_t i = 1; i < dialog.fields.size(); ++i) {
      if (dialog.fields[i].IsOpen()) open.emplace_back(dialog.fields[i].label);
    }
    return open;
  };
  EXPECT_EQ(labels(), (std::vector<std::string>{"Player", "Controller", "Display"}));
  // Does what the type field would do: the new type is stored first, then the callback finds a
  // value change from field 0 in CurrentEvent and rebuilds the other fields.
  const auto changeType = [&dialog](std::int32_t type) {
    dialog.type = static_cast<std::int8_t>(type);
    MakeEvent(CurrentEvent, kValueField, kValueChanged);
    CurrentEvent.sender = &dialog.fields[0];
    dialog.clientCallback(dialog);
  };
  changeType(kPitchBendEvent);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Player", "Display"}));
  // A change of type also brings that type's usual display, and pitch bend has no number, so the
  // controller 7 set before must be gone.
  EXPECT_EQ(DialogMask(dialog).display, kDisplayBiPolar);
  EXPECT_EQ(DialogMask(dialog).number, -1);
  changeType(kNoteEvent);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Player", "Key", "Default Length", "Display"}));
  EXPECT_EQ(DialogMask(dialog).display, kDisplayAutoBeams);
  LaneMask taken = mask;
  EXPECT_TRUE(TakeDialogMask(dialog, taken));
  EXPECT_EQ(taken.eventType, kNoteEvent);
  changeType(kTempoEvent);
  RecordedBoxes boxes(0);
  // Set back to the controller mask, so that a refused TakeDialogMask which wrote to it all the
  // same would be seen.
  taken = mask;
  EXPECT_FALSE(TakeDialogMask(dialog, taken));
  EXPECT_EQ(taken.eventType, kControllerEvent) << "the lane keeps its mask";
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().back(), "Cannot edit Tempo events here");
}

// The fields of a type chosen while the dialog is on the screen show (they
// stayed hidden), and a controller lane made from a lane without a mask
// gets the controller its field shows.
TEST_F(GrafixEditorTest, FieldsOfATypeChosenInTheShownDialogShowAndHoldWhatTheyShow) {
  Open();
  LaneMask mask;
  MakeLaneMask(mask, kNoMask, EditedPartPlayer(), -1, -1, 239);
  LaneMaskDialog dialog;
  SetupLaneMaskDialog(dialog, mask);
  OpenIactor(dialog, nullptr, -1, -1);
  CentreFrame(dialog);
  // The dialog has to be on the screen before the type changes. A field can be open and yet not
  // shown, which is why IsShown is asked below and not IsOpen.
  ShowIactor(dialog, true, true);
  dialog.type = kControllerEvent;
  MakeEvent(CurrentEvent, kValueField, kValueChanged);
  CurrentEvent.sender = &dialog.fields[0];
  dialog.clientCallback(dialog);
  std::vector<std::string> shown;
  for (std::size_t i = 1; i < dialog.fields.size(); ++i) {
    if (dialog.fields[i].IsShown()) shown.emplace_back(dialog.fields[i].label);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Player", "Controller", "Display"}));
  ChooserEntry entry;
  // Reads the text the Controller field displays, to hold it against the name of the number in the
  // mask. The mask began with number -1, so a real controller must have been filled in.
  FillUpdaterEntry(dialog.fields[2], entry);
  const LaneMask made = DialogMask(dialog);
  char name[kEntryTextCapacity];
  ControllerName(static_cast<PlayerId>(made.player), made.number, name);
  EXPECT_GE(made.number, 0);
  EXPECT_STREQ(name, entry.text.data()) << "the lane's controller is the one shown";
  CloseIactor(dialog);
}

// The Display field is cut at its right edge: each of its choices fits whole
// ("Beams AutoWidth" lost its last letter).
TEST_F(GrafixEditorTest, EveryDisplayChoiceFitsTheLaneMaskDialogsField) {
  Open();
  LaneMask mask;
  MakeLaneMask(mask, kNoteEvent, EditedPartPlayer(), 36, -1, 239);
  LaneMaskDialog dialog;
  SetupLaneMaskDialog(dialog, mask);
  const Updater* display = nullptr;
  for (const Updater& field : dialog.fields) {
    // Which fields are open depends on the type, so Display is looked up by its label and must be
    // open to count.
    if (field.IsOpen() && std::string(field.label) == "Display") display = &field;
  }
  ASSERT_NE(display, nullptr);
  for (const auto& text : DisplayTexts()) {
    // Measured in the field's own font, since the width of a text is only comparable with
    // valueWidth in the font it is drawn in.
    EXPECT_LE(TextWidth(text.data(), display->font), display->valueWidth) << text.data();
  }
}

TEST_F(GrafixEditorTest, ListenToMidiTakesTheLastControllerOrNoteBeforeAKey) {
  Open();
  LaneMask mask;
  MakeLaneMask(mask, kControllerEvent, EditedPartPlayer(), 7, -1, 239);
  LaneMaskDialog dialog;
  SetupLaneMaskDialog(dialog, mask);
  // Events left over from opening the editor would otherwise be heard along with those queued
  // here.
  ClearEventQueue();
  QueueMidiEvent(kMidiController, 0, 0xB0, 74, 30, 0);
  QueueMidiEvent(kMidiNote, 0, 0x90, 64, 0, 0);     // a note-off as a note-on of velocity 0
  QueueMidiEvent(kMidiProgramChange, 0, 0xC0, 5, 0, 0);  // not a type the editor shows
  // Listening ends at a key, so Return has to be in the queue before the callback runs. Of the
  // three MIDI events before it only the controller counts, though it is not the last.
  QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  MakeEvent(CurrentEvent, kButton, MakeCode("MIDI"));
  dialog.clientCallback(dialog);
  const LaneMask heard = DialogMask(dialog);
  EXPECT_EQ(heard.eventType, kControllerEvent);
  EXPECT_EQ(heard.number, 74);
  EXPECT_EQ(heard.display, kDisplayUniPolar);
  EXPECT_TRUE(dialog.fields[2].IsOpen());
  EXPECT_EQ(std::string(dialog.fields[2].label), "Controller") << "the fields follow the type heard";
  // A velocity above 0 makes this a real note, so the mask changes from controller 74 to key 36.
  QueueMidiEvent(kMidiNote, 0, 0x90, 36, 90, 0);
  QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  MakeEvent(CurrentEvent, kButton, MakeCode("MIDI"));
  dialog.clientCallback(dialog);
  EXPECT_EQ(DialogMask(dialog).eventType, kNoteEvent);
  EXPECT_EQ(DialogMask(dialog).number, 36);
  EXPECT_EQ(std::string(dialog.fields[3].label), "Default Length");
  // As the user sees it, in the build's pictures folder.
  OpenIactor(dialog, nullptr, -1, -1);
  CentreFrame(dialog);
  ShowIactor(dialog, true, true);
  UpdateScreen();
  const Rect area = dialog.Bounds();
  std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
  WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/editors-lane-mask-dialog.bmp", area, WindowPixels(area));
  CloseIactor(dialog);
}

TEST_F(GrafixEditorTest, TheFooterSwitchesAndReAnalyzeWork) {
  Add(kControllerEvent, 0, 7, 100);
  Open();
  GrafixEditor& w = TheGrafixEditor();
  EditSession& s = TheEditSession();
  ASSERT_TRUE(s.footerButtons[kAutoInsertSwitch].IsOpen());
  EXPECT_TRUE(s.footerButtons[kAutoInsertSwitch].IsOn()) << "auto insert starts on";
  EXPECT_FALSE(s.footerButtons[kAutoDeleteSwitch].IsOn());
  // The switch's state is set by hand as a click would leave it, then its button event is sent.
  // The editor copies the state into its own flag and answers -1 for an event it has handled.
  s.footerButtons[kAutoInsertSwitch].state = 0;
  MakeEvent(CurrentEvent, kButton, MakeCode("AINS"));
  EXPECT_EQ(DispatchToIactor(w), -1);
  EXPECT_FALSE(w.autoInsert);
  s.footerButtons[kAutoDeleteSwitch].state = kByteOn;
  MakeEvent(CurrentEvent, kButton, MakeCode("ADEL"));
  EXPECT_EQ(DispatchToIactor(w), -1);
  EXPECT_TRUE(w.autoDelete);
  // A hand-made lane survives a relayout while it fits; ReAnalyze makes the lanes anew.
  MakeLaneMask(w.lanes.masks[0], kControllerEvent, EditedPartPlayer(), 7, 2, 0);
  OpenGrafixEditor(false);
  EXPECT_EQ(w.lanes.masks[0].display, 2);
  AnalyseEditedLanes(true);
  EXPECT_EQ(w.lanes.masks[0].display, kDisplayUniPolar);
}

TEST_F(GrafixEditorTest, TheCrossDragsABeamInTimeControlCopiesAndTheGumDeletes) {
  Event* first = Add(kControllerEvent, kBar, 1, 100);
  Add(kControllerEvent, 2 * kBar, 1, 90);
  Open();
  TheGrafixEditor().lanes.masks[0].display = 4;  // beams 8 wide
  // Value 50 is below both beams' tops, 100 and 90, so one row serves to grab either. The two
  // pixels added to x put the pointer inside a beam 8 wide.
  const std::int32_t y = YOf(0, 50);
  Drag(kToolCross, y, XOf(kBar) + 2, y, XOf(kBar + 4 * kSixteenth) + 2);
  EXPECT_EQ(ValuesOf(kControllerEvent), (TimedValues{{kBar + 4 * kSixteenth, 100}, {2 * kBar, 90}}));
  EXPECT_TRUE(first->IsSelected());
  EXPECT_EQ(UndoText(), "Move/Copy event(s)");
  // With Control held the event at the start stays where it is and a copy with the same value
  // appears at bar 3. The row does not change, so neither does the value.
  Drag(kToolCross, y, XOf(kBar + 4 * kSixteenth) + 2, y, XOf(3 * kBar) + 2, {0, -1, 0, 0});
  EXPECT_EQ(ValuesOf(kControllerEvent),
            (TimedValues{{kBar + 4 * kSixteenth, 100}, {2 * kBar, 90}, {3 * kBar, 100}}));
  EXPECT_FALSE(first->IsSelected()) << "the event copied from is unselected";
  Drag(kToolGum, y, XOf(2 * kBar) + 2, y, XOf(2 * kBar) + 2);
  EXPECT_EQ(ValuesOf(kControllerEvent), (TimedValues{{kBar + 4 * kSixteenth, 100}, {3 * kBar, 100}}));
  EXPECT_EQ(UndoText(), "Delete event(s)");
  Drag(kToolGum, YOf(0, 120), XOf(3 * kBar) + 2, YOf(0, 120), XOf(3 * kBar) + 2);
  EXPECT_EQ(ValuesOf(kControllerEvent).size(), 2u) << "above the beam: nothing under the gum";
}

TEST_F(GrafixEditorTest, ChooseMaskTakesASingleCombinationAndSaysWhenThereIsNone) {
  Open();
  LaneMask mask;
  RecordedBoxes boxes(0);
  EXPECT_FALSE(ChooseLaneMask(mask));
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().back(), "Nothing found");
  Add(kControllerEvent, 0, 74, 10);
  // Two events but one combination of type and number, so there is nothing to choose between and
  // the mask is filled at once.
  Add(kControllerEvent, kBar, 74, 20);
  mask.defaultLength = 480;
  EXPECT_TRUE(ChooseLaneMask(mask)) << "one combination: taken without a list";
  EXPECT_EQ(mask.eventType, kControllerEvent);
  EXPECT_EQ(mask.number, 74);
  EXPECT_EQ(mask.defaultLength, 480) << "the mask keeps its length";
  // Still only the "Nothing found" box from the first call: the second one showed none.
  EXPECT_EQ(RecordedBoxTexts().size(), 1u);
}

// ---- pictures
class GrafixEditorPictureTest : public GrafixEditorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GrafixEditorPictureTest, TheGrafixEditorShowsBeamsCurvesAndTheSelection) {
  const std::string skin = GetParam();
  SwitchToSkin(skin);
  // A fatal failure inside SwitchToSkin only leaves that function, so the test has to stop by
  // itself before drawing in the wrong skin.
  if (HasFatalFailure()) return;
  const std::int32_t keys[] = {60, 64, 67, 72, 62, 65, 69, 57};
  // The notes start half a bar apart and so fill the four bars, with velocities rising from 40 to
  // 110 to give beams of different heights.
  for (int i = 0; i < 8; ++i) Add(kNoteEvent, i * 2 * kSixteenth * 4, static_cast<std::uint8_t>(keys[i]),
                                  static_cast<std::uint8_t>(40 + 10 * i), 6 * kSixteenth);
  for (int i = 0; i < 16; ++i) Add(kControllerEvent, i * kBar / 4, 7, static_cast<std::uint8_t>(20 + 6 * i));
  // Values jump between 20 and 100, and the 100 ticks added keep the events off the grid, so the
  // picture shows steep curves at uneven places.
  for (int i = 0; i < 12; ++i) Add(kControllerEvent, i * kBar / 3 + 100, 10, static_cast<std::uint8_t>(i % 2 ? 100 : 20));
  // Runs through 40, 56, 72 and 88, so the bends fall on both sides of the middle value 64.
  for (int i = 0; i < 8; ++i) Add(kPitchBendEvent, i * kBar / 2, 0, static_cast<std::uint8_t>(64 + (i % 4) * 16 - 24));
  Open();
  SelectObject(riff_->events->Next(), kSelect);
  DrawAndCompare(TheGrafixEditor(), "grafix-editor-" + skin);
}

// The parameter is both the skin's name and the end of the picture's name, so each skin has a
// reference of its own.
INSTANTIATE_TEST_SUITE_P(BothSkins, GrafixEditorPictureTest, ::testing::Values("Default", "Light"));


// Far into a long sequence the lanes start from the window's first event,
// found through the list's index, and a curve enters from the lane's last
// event before the window, however many other events lie between: the
// window must look as when every event is walked from the head.
TEST_F(GrafixEditorTest, AViewFarIntoALongSequenceLooksAsAWalkFromTheHeadDrawsIt) {
  constexpr int kBars = 200;
  LengthenRiff(kBars);
  Add(kControllerEvent, kBar, 10, 90);  // the lane's only event, long before the window
  for (int i = 0; i < kBars * 8; ++i) {
    // Eight events a bar for 200 bars, 1600 in all. About 1200 of them lie before the window,
    // between the lone controller 10 event at bar 1 and the first one drawn.
    Add(kControllerEvent, i * kBar / 8, 7, static_cast<std::uint8_t>(20 + i % 90));
  }
  Open();
  GrafixEditor& w = TheGrafixEditor();
  ASSERT_EQ(w.lanes.masks[1].number, 10);
  for (const std::uint8_t display : {kDisplayAutoBeams, kDisplayUniPolar}) {
    SCOPED_TRACE(static_cast<int>(display));
    w.lanes.masks[0].display = display;
    w.lanes.masks[1].display = display;
    // Events of controller 7 are two sixteenths apart. Starting one sixteenth after bar 150 puts
    // the window's edge between two of them, so the curve has to enter from an event that is out
    // of view.
    SetTimeWindow(150 * kBar + kSixteenth, 16);
    RedrawEditor(RedrawWhile::kOtherHosted);
    w.Draw(0);
    Rect area;
    const std::string name = std::string("grafix-far-") + (display == kDisplayAutoBeams ? "beams" : "curve");
    const std::vector<ColourWord> indexed = SaveEditorPicture(w, name, area);
    // Only the curve display carries a value on until the next event. Lane 1 has no event in the
    // window, so as beams it stays empty and there is no such point to look at.
    if (display == kDisplayUniPolar) {
      const Canvas* canvas = StructureFrame().FrameCanvas();
      EXPECT_EQ(canvas->ColourAt(area.top + LaneValueY(1, 45), area.left + PartTimeToX(152 * kBar)),
                EditorsColours[kGrafixEditorEventColor])
          << "the curve from bar 2 reaches through the window";
    }
    // Without its index the sequence is walked from the head, which gives the picture to compare
    // with. The same window is drawn again, so any differing pixel comes from the way the first
    // event was found.
    ForgetEventIndex(*riff_);
    RedrawEditor(RedrawWhile::kOtherHosted);
    w.Draw(0);
    EXPECT_TRUE(indexed == SaveEditorPicture(w, name + "-walked", area));
    // The index is put back so that the next display's first picture is again drawn with it.
    RebuildEventIndex(*riff_);
  }
}

}  // namespace
}  // namespace velto::test
