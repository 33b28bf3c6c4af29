// What the Key Editor does with a key, a click or a button of its own: the
// tool of the active slot on the lanes, previews and the key menu in the
// key column, one-field edits from the info line. Every drag runs inside
// the handler until the mouse button is up.
#include <algorithm>
#include <cstdint>

#include "controls/choosers/Chooser.h"
#include "controls/tracking/IactorTracking.h"
#include "controls/widgets/KnobWidget.h"
#include "editing/events/EventChange.h"
#include "editing/events/EventColumns.h"
#include "editing/events/EventCommands.h"
#include "editing/functions/SequenceLength.h"
#include "editing/sequence/SequenceEditor.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/Snapping.h"
#include "editing/session/SoundFocus.h"
#include "editing/session/ZoomScroll.h"
#include "editing/tools/DragObjects.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/Font.h"
#include "gui/window/MainWindow.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/ShellSettings.h"
#include "shell/fields/PositionText.h"
#include "shell/frames/MainFrames.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// Turns mouse and button events of the Key Editor into selections, note edits, previews and menus.
// HandleOwnInput passes mouse events to HandleKeyEditorMouse, which chooses by area: the lanes go
// to the active tool or the tool box, the key column to previews and its menu, the info line to a
// field edit. Tools that change notes take an undo snapshot, track the drag, then call the setters
// with the final mouse position. Drag callbacks receive no context of their own, so they read the
// length drag and the move start from the editor's state, which must be filled in before tracking
// begins.
constexpr std::int32_t kSplitClickWidth = 4;

using LengthDrag = KeyEditorState::LengthDrag;
// The note is set only while ChangeLength tracks; LengthDragStatus takes a null note as no drag.
LengthDrag& TheLengthDrag() { return TheKeyEditor().state.lengthDrag; }

using MoveStart = KeyEditorState::MoveStart;
// CrossTool fills in lane and position, then DragMoveCopy adds the anchor.
MoveStart& TheMoveStart() { return TheKeyEditor().state.moveStart; }

Part* EditedPart() { return TheEditModule().editedPart; }
const Sequence* ProjectGrid() { return CurrentProject() != nullptr ? CurrentProject()->grid : nullptr; }

void Snapshot(const char* text) { TakeUndoSnapshot(CurrentProject(), SequenceBeingEdited(), false, text); }

// The player a preview of the key column plays on.
PlayerId PreviewPlayer() {
  // The same choice as in InsertNote, so a preview sounds on the player a newly drawn note would
  // get.
  const PlayerId player = PartPlayer(EditedPart());
  return player == OwnPlayerId ? MidiInputPlayer(false) : player;
}

// Heard as the part plays it: with the part's transpose.
void PreviewKey(std::int32_t key) {
  // Only the sound is transposed and limited: key 120 with transpose 12 plays 127, while the lane
  // shown is still that of key 120.
  PreviewNote(PreviewPlayer(), std::clamp(key + PartTranspose(EditedPart()), 0, 127));
  ShowKeyReleased(LaneOfKey(key));
}

void UpdateSelectedFilter() {
  // Turns the filter on as soon as anything is selected and off when nothing is, so it has to run
  // after each change of selection made here.
  TheEditModule().filter.onlySelected = SequenceHasSelection(SequenceBeingEdited());
}

// ---- the key column
void KeyColumnClick(bool left) {
  const std::int32_t key = KeyAtY(MouseY());
  if (left) return PreviewKey(key);
  // The second menu entry exists only with a split map, and choice 1 is tested against the map
  // again below.
  const bool splitMap = EditedSplitMap() != nullptr;
  const std::int32_t choice = splitMap ? ChooseFromListAtMouse(nullptr, {"Select all events on this key", "Edit SplitKey"})
                                       : ChooseFromListAtMouse(nullptr, {"Select all events on this key"});
  if (choice == 0) {
    // Adds to the selection without clearing it. The sequence is not tested here because
    // HandleOwnInput has already turned away a part without one.
    for (Event* e = SequenceBeingEdited()->events; e != nullptr; e = e->Next()) {
      if ((e->flags & kShown) != 0 && e->type == kNoteEvent && NoteKey(*e) == key) SelectObject(e, kSelect);
    }
    UpdateSelectedFilter();
  } else if (choice == 1 && splitMap) {
    MakeSoundCurrent(PartPlayer(EditedPart()), key, true);
  }
  WaitMouseRelease();
}

// ---- the length drags
void LengthDragStatus(std::int32_t*, std::int32_t* fixedX, std::int32_t*, std::int32_t* movingX) {
  const LengthDrag& drag = TheLengthDrag();
  // With no fixed edge or no note there is nothing to measure, so the title is drawn without a
  // status text.
  if (fixedX == nullptr || drag.note == nullptr) return DrawFrameTitleText(StructureFrame(), nullptr);
  Ticks t = XToTime(*movingX);
  SnapPosition(t);
  // The snapped time goes back into the moving x, so the outline follows the grid and not the raw
  // mouse. The limit after it keeps the moving edge from crossing the fixed one.
  const std::int32_t x = TimeToX(t);
  *movingX = drag.mode == 'S' ? std::min(x, *fixedX) : std::max(x, *fixedX);
  // The mouse time is song time while a note's position counts from its part, hence the part's
  // start. Part at 3840, note at 480 with length 240: start is 4320. Dragging the end to 4800
  // shows 480; dragging the start to 4440 shows 4320 + 240 - 4440 = 120.
  const std::int64_t start = std::int64_t{PartStart(EditedPart())} + drag.note->position;
  const std::int64_t length = drag.mode == 'S' ? start + drag.note->length - t : t - start;
  std::int32_t position = t;
  std::int32_t shown = static_cast<std::int32_t>(std::clamp<std::int64_t>(length, 1, INT32_MAX));
  char positionText[kFormatCapacity];
  char lengthText[kFormatCapacity];
  ConvertPositionText(kSongPosition, positionText, kValueToText, &position);
  ConvertPositionText(kLength, lengthText, kValueToText, &shown);
  DrawFrameTitle(StructureFrame(), "Changing length : new %s @ %s => Length = %s",
                 drag.mode == 'S' ? "start" : "end", positionText, lengthText);
}

void ChangeLength(KeyEditor& w, Event& note) {
  const EditSession& s = TheEditSession();
  const std::int32_t y = LaneToY(LaneOfKey(NoteKey(note))) + 1;
  // A note may reach beyond the window, so the outline is cut to the visible lanes. The end is
  // summed in 64 bits and capped before it is narrowed to ticks.
  const std::int32_t x1 = std::max<std::int32_t>(PartTimeToX(note.position), s.lanes.left);
  const std::int64_t end = std::min<std::int64_t>(std::int64_t{note.position} + note.length, kEndless);
  const std::int32_t x2 = std::min(PartTimeToX(static_cast<Ticks>(end)), s.lanes.Right() - 1);
  LengthDrag& drag = TheLengthDrag();
  // Must be set before tracking starts, as the status callback reads note and mode from here.
  drag.note = &note;
  // The place of the press within the visible span decides which edge moves: the end here, the
  // start in the other branch.
  if (!GrabsNoteStart(x1, x2, MouseX())) {
    drag.mode = 'E';
    w.mouseForm = 'E';
    DragSpanRight(w, y, x1, s.laneHeight - 2, x2 - x1, LengthDragStatus);
    // Kept before SetNoteLength overwrites it, because the other selected notes are changed from
    // the old and new value together. A start drag changes this note alone.
    const Ticks old = static_cast<Ticks>(note.length);
    const Ticks length = DraggedEndLength(note.position, XToPartTime(MouseX()), ProjectGrid());
    SetNoteLength(note, length);
    if (SequenceHasSeveralSelected(SequenceBeingEdited())) {
      CopyEditToSelected(&note, kLengthColumn, static_cast<std::uint32_t>(old), static_cast<std::uint32_t>(length));
    }
  } else {
    drag.mode = 'S';
    w.mouseForm = 'S';
    DragSpanLeft(w, y, x1, s.laneHeight - 2, x2 - x1, LengthDragStatus);
    SetNoteStart(note, DraggedStart(note.position, static_cast<Ticks>(note.length), XToPartTime(MouseX()), ProjectGrid()));
  }
  // Drops the note pointer, so no later status call finds a finished drag.
  drag = {};
  w.mouseForm = kToolPencil;
}

void DrawNewNote(KeyEditor& w) {
  const EditSession& s = TheEditSession();
  Ticks p = XToPartTime(MouseX());
  SnapPosition(p);
  const std::int32_t key = KeyAtY(MouseY());
  Sequence* sequence = SequenceBeingEdited();
  // A start past the end first asks about the sequence's length. If the start still lies outside
  // afterwards, InsertNote refuses it and nothing is drawn.
  if (p >= sequence->length) AskUpdateSequenceLength();
  const std::int32_t x = std::max<std::int32_t>(PartTimeToX(p), s.lanes.left);
  w.mouseForm = 'I';
  // Starts with width 0 and without a status callback, so the length drag state stays untouched.
  DragSpanRight(w, LaneToY(LaneOfKey(key)) + 1, x, s.laneHeight - 2, 0, nullptr);
  w.mouseForm = kToolPencil;
  Ticks length = DrawnNoteLength(p, XToPartTime(MouseX()), ProjectGrid());
  const Program* map = EditedSplitMap();
  // With a split map, a release less than 4 pixels right of the start counts as a click and takes
  // the zone's default length. For x = 200, releasing at 203 is a click and at 204 a drawn length.
  if (map != nullptr && MouseX() < x + kSplitClickWidth) length = std::max<Ticks>(map->zones[key].defaultLength, 0);
  InsertNote(p, key, length);
}

// ---- the tools
void CrossTool(KeyEditor& w) {
  if (CurrentEvent.shift != 0) {
    RubberBandSelect(false);
  } else if (Event* note = NoteAt(MouseY(), MouseX()); note != nullptr) {
    // A note already selected keeps the whole selection, so that several notes can be dragged by
    // one of them; an unselected one replaces it.
    if (!note->IsSelected()) {
      SelectShownEvents(SequenceBeingEdited(), false);
      SelectObject(note, kSelect);
      MarkObjectChanged(note);
      // Drawn at once, since the drag below runs inside this handler and the new selection should
      // show before it.
      w.Draw(0);
    }
    TheMoveStart() = {YToLane(MouseY()), XToPartTime(MouseX()), nullptr};
    // Asks for the button again: if it is already up, the press was a plain click and nothing
    // moves.
    PollLocalMouse(w);
    if (CurrentEvent.mouse.buttons != 0) DragMoveCopy();
  } else {
    // The band starts where the button went down; a second press there
    // comes as a double click of its own and closes the editor.
    RubberBandSelect(true);
  }
  UpdateSelectedFilter();
  if (TheEditModule().filter.onlySelected) SelectEditedPlayer(nullptr);
}

void PencilTool(KeyEditor& w) {
  // A preview changes nothing, so it leaves before the snapshot is taken.
  if (CurrentEvent.alt != 0) return PreviewKey(KeyAtY(MouseY()));
  Snapshot("Insert/Change Note");
  // A note under the mouse wins over shift and control, which count only on an empty spot.
  if (Event* note = NoteAt(MouseY(), MouseX()); note != nullptr) return ChangeLength(w, *note);
  if (CurrentEvent.shift != 0) {
    RubberBandSelect(false);
    return UpdateSelectedFilter();
  }
  if (CurrentEvent.control != 0) return;
  DrawNewNote(w);
}

void VelocityTool(KeyEditor& w) {
  Snapshot("Change Note Velocity");
  Event* note = NoteAt(MouseY(), MouseX());
  if (note == nullptr) return;
  const bool off = CurrentEvent.shift != 0;
  // Read before the edit, for the same reason as the old length in ChangeLength. Shift selects
  // byte 3, the off velocity, instead of byte 2.
  const std::uint8_t old = MidiWordByte(note->data, off ? 3 : 2);
  std::uint8_t value = old;
  const Rect at = w.Bounds();
  // Mouse coordinates are relative to the editor, so its corner is added to place the pop-up.
  RunKnobPopUp(MakeRect(at.top + MouseY(), at.left + MouseX(), 0, 0), off ? "Off-Velocity" : "Velocity", 0, 128, &value,
               'B');
  SetNoteVelocity(*note, value, off);
  if (SequenceHasSeveralSelected(SequenceBeingEdited())) {
    // Passes the new value through VelocityByte, as SetNoteVelocity does, so the other notes are
    // changed by what was really stored.
    CopyEditToSelected(note, off ? kNoteOffVelocityColumn : kValue2Column, old, VelocityByte(value));
  }
}

void GlassTool() {
  if (CurrentEvent.alt == 0) return TrackZoomRectangle();
  if (Event* note = NoteAt(MouseY(), MouseX()); note != nullptr) {
    PreviewEvent(*note);
    SelectEditedPlayer(note);
  }
}

void ToolAction(KeyEditor& w) {
  const EditSession& s = TheEditSession();
  switch (w.Tool()) {
    case kToolCross: return CrossTool(w);
    case kToolPencil: return PencilTool(w);
    case kToolPalmHand: return VelocityTool(w);
    case kToolGum:
      // Clearing first keeps shown notes that were selected earlier from being deleted along with
      // those under the band.
      RubberBandSelect(true);
      return DeleteSelectedEvents();
    case kToolGlass: return GlassTool();
    case kToolDeleteTime:
    case kToolInsertTime: return InsertDeleteTimeByDrag(w.Tool(), s.lanes.top, s.lanes.height);
    default: return;
  }
}

// ---- the info line: one field of the first selected note
void InfoLineClick() {
  Event* note = FirstSelectedEditedEvent();
  if (note == nullptr) return WaitMouseRelease();
  const std::int32_t column = InfoLineColumnAt(MouseX());
  // Column 1 opens no field; the click is merely used up.
  if (column == 1) return WaitMouseRelease();
  // Requested before the edit, while the note still has its old key. The edit may move it to
  // another lane, so all lanes follow afterwards.
  RedrawLanes(RedrawWhile::kOtherHosted, LaneOfKey(NoteKey(*note)));
  EditEventField(EditedPart(), note, TheEditSession().infoLine.top + FontHeight(kSmallFont), 0, column);
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

}  // namespace

void RubberBandSelect(bool clear) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  // After this the toggle below can only select shown notes. Without it, a covered note that was
  // selected drops out, which is how shift takes notes away.
  if (clear) SelectShownEvents(sequence, false);
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(TheKeyEditor(), y1, x1, y2, x2);
  const Ticks right = XToPartTime(x2);
  // High keys are at the top, so the lower edge of the band gives the lowest key.
  const std::int32_t lowest = KeyAtY(y2), highest = KeyAtY(y1);
  // The list is in position order, so the first event at or past the right edge ends the search.
  for (Event* e = sequence->events; e != nullptr && e->position < right; e = e->Next()) {
    if (e->type != kNoteEvent || !NoteVisible(*e)) continue;
    const std::int32_t key = NoteKey(*e);
    // Tests the note's right edge on screen, so one that starts left of the band but reaches into
    // it counts.
    if (key < lowest || key > highest || NoteSpanOnScreen(*e).right <= x1) continue;
    SelectObject(e, kToggleSelection);
  }
}

void DragMoveCopy() {
  KeyEditor& w = TheKeyEditor();
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  DragContext& c = TheDragContext();
  // The extremes start reversed, so the first selected note sets both of them.
  c.verticalMinimum = kHighestKey;
  c.verticalMaximum = 0;
  c.horizontalMinimum = INT32_MAX;
  c.horizontalMaximum = 0;
  MoveStart& start = TheMoveStart();
  start.anchor = nullptr;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (!e->IsSelected()) continue;
    // The first selected note in the list is also the earliest; it is the one that snaps, and the
    // others keep their distance to it.
    if (start.anchor == nullptr) start.anchor = e;
    const std::int32_t lane = LaneOfKey(NoteKey(*e));
    c.verticalMinimum = std::min(c.verticalMinimum, lane);
    c.verticalMaximum = std::max(c.verticalMaximum, lane);
    c.horizontalMinimum = std::min(c.horizontalMinimum, e->position);
    c.horizontalMaximum = std::max(c.horizontalMaximum, e->position);
  }
  if (start.anchor == nullptr) return;
  c.verticalLower = 0;
  c.verticalUpper = kHighestKey;
  c.horizontalLower = 0;
  // The last tick inside the sequence, or 0 for an empty one.
  c.horizontalUpper = std::max<Ticks>(sequence->length - 1, 0);
  const auto snap = [] {
    const MoveStart& from = TheMoveStart();
    DragContext& drag = TheDragContext();
    PollLocalMouse(TheKeyEditor());
    drag.verticalOffset = YToLane(MouseY()) - from.lane;
    // Snaps the anchor's new position, not the mouse. Pressed at 500 with the anchor at 480 and
    // now at 750: 750 - 500 + 480 = 730. If that snaps to 720, the offset is 240.
    Ticks t = static_cast<Ticks>(
        std::max<std::int64_t>(std::int64_t{XToPartTime(MouseX())} - from.position + from.anchor->position, 0));
    SnapPosition(t);
    drag.horizontalOffset = t - from.anchor->position;
  };
  const auto outline = [](const ObjectHeader* object, std::int32_t dv, std::int32_t dh, std::int32_t& top,
                          std::int32_t& left, std::int32_t& bottom, std::int32_t& right) {
    const auto* e = static_cast<const Event*>(object);
    top = LaneToY(LaneOfKey(NoteKey(*e)) + dv);
    bottom = top + TheEditSession().laneHeight - 2;
    left = PartTimeToX(e->position + dh);
    // Short notes are widened to the minimum width, so their outline stays visible.
    right = std::max(PartTimeToX(static_cast<Ticks>(std::min<std::int64_t>(
                         std::int64_t{e->position} + dh + e->length, kEndless))),
                     left + kMinimumNoteWidth);
  };
  DragSelectedObjects(w, sequence->events, outline, snap, DragStatusText);
  DrawFrameTitleText(StructureFrame(), nullptr);
  // A drag that ends where it began returns before the snapshot, so it adds no undo step.
  if (c.verticalOffset == 0 && c.horizontalOffset == 0) return;
  Snapshot("Move/Copy event(s)");
  // Read anew after the drag, so the keys held at its end, not at the press, decide between move
  // and copy.
  ReadModifiers();
  MoveSelectedNotes(c.verticalOffset, c.horizontalOffset, CurrentEvent.alt != 0 || CurrentEvent.control != 0);
}

void HandleKeyEditorMouse() {
  KeyEditor& w = TheKeyEditor();
  const EditSession& s = TheEditSession();
  const bool inLanes = IsMouseDownIn(s.lanes.top, s.lanes.left, s.lanes.height, s.lanes.width) != 0;
  // Has to come before the general click test, which takes a double click as a left click and
  // would hand it to the tool.
  if (CurrentEvent.subKind == kLeftDoubleClick && inLanes && w.Tool() == kToolCross &&
      NoteAt(MouseY(), MouseX()) == nullptr) {
    return CloseSequenceEditor(kCloseKeep);
  }
  // A second press soon after the first comes as a double click, wherever it
  // lands: the tools take it as the click it also is.
  const bool left = IsLeftClick() != 0 || CurrentEvent.subKind == kLeftDoubleClick;
  if (!left && IsRightClick() == 0) return;
  if (inLanes) {
    if (!left) {
      const SequenceEditorKind& kind = w.Kind();
      OpenMouseToolBox(&w, kind.tools, &MouseToolBoxPlaces[kind.toolBoxPlace], kind.yInfo, kind.xInfo, true);
      return;
    }
    ToolAction(w);
    // Keeps the handler until the button is up, even for a tool that returned at once.
    return WaitMouseRelease();
  }
  if (IsMouseDownInRect(s.laneHeaders) != 0 && MouseY() < s.lanesBottom) return KeyColumnClick(left);
  if (IsMouseDownInRect(s.infoLine) != 0) return InfoLineClick();
}

void KeyEditor::HandleOwnInput() {
  // The handlers below rely on this test, and several use the sequence without asking again.
  if (SequenceBeingEdited() == nullptr) return;  // a part without a sequence has nothing to edit
  if (CurrentEvent.kind == kMouse) return HandleKeyEditorMouse();
  if (CurrentEvent.kind == kButton && static_cast<FourCC>(CurrentEvent.subKind) == MakeCode("XTRA")) {
    // The list has one entry, so any answer but 0 runs nothing.
    if (ChooseFromListAtMouse(nullptr, {"Step Replacer"}) == 0) RunStepReplacer();
  }
}

}  // namespace velto
