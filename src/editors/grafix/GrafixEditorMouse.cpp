// What the Grafix Editor does with a click or a button of its own: the tool
// of the active slot on the lanes (select and drag, the pencil's values,
// lines and curves, the gum, the glass, time), the lane headers (preview,
// the lane pop-up, moving a lane with Shift), one-field edits from the info
// line, the footer switches and the Options pop-up. Every drag runs inside
// the handler until the mouse button is up.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "controls/tracking/IactorTracking.h"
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
#include "editing/tools/MouseToolBox.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/grafix/lanes/LaneGeometry.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/Font.h"
#include "gui/window/MainWindow.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/EventMarks.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "realtime/door/Holds.h"
#include "shell/frames/MainFrames.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {


// Carries out the user's gestures on the lanes, the lane headers, the info line and the footer. A
// press is sorted by area and button; in the lanes it first makes the lane under it the current
// one, which the tools then work on. The tools read the live mouse position and modifiers, and
// those that change events through the editing functions take one undo snapshot per gesture
// beforehand. As a drag keeps control until the button is released, it polls the mouse and draws
// its changes itself. Selection changes end by refreshing the filter that depends on whether
// something is selected.
void TakeLaneUndo(const char* text) { TakeUndoSnapshot(CurrentProject(), SequenceBeingEdited(), false, text); }

void RefreshSelectedFilter() {
  TheEditModule().filter.onlySelected = SequenceHasSelection(SequenceBeingEdited());
}

const Sequence* GrafixGrid() { return CurrentProject() != nullptr ? CurrentProject()->grid : nullptr; }

Ticks SnappedTimeAt(std::int32_t x) {
  Ticks t = XToPartTime(x);
  SnapPosition(t);
  return t;
}

// The current lane's rows: what a press or a line end is held to.
std::int32_t ClampToLane(std::int32_t y) {
  const std::int32_t top = LaneToY(TheGrafixEditor().currentLane);
  // With the lane's top at row 100 and height 40 the result lies in 100..139. The lower limit of 0
  // keeps the range valid when lanes have no height.
  return std::clamp(y, top, top + std::max(TheEditSession().laneHeight - 1, 0));
}

void RedrawToolBoxValue() {
  MouseToolBox& box = TheMouseToolBox();
  // The tool box may be closed or belong to another editor, and then it shows no value of this
  // lane.
  if (box.IsOpen() && box.owner == &TheGrafixEditor()) SendEvent(box, kDraw, kRedrawRequest);
}

// Draws without waiting for the next poll, for use inside drags. Like the poll it settles
// visibility first, because the lanes skip events that are not flagged as shown.
void DrawNow() {
  UpdateEventVisibility(TheEditSession());
  TheGrafixEditor().Draw(0);
}

// ---- select
void RubberBandSelectInLane(bool unselectFirst) {
  GrafixEditor& w = TheGrafixEditor();
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  if (unselectFirst) SelectShownEvents(sequence, false);
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(w, y1, x1, y2, x2);
  const Ticks from = XToPartTime(x1), to = XToPartTime(x2);
  // Rows count downwards and values upwards, so the rectangle's upper edge gives the high value.
  // Both are held to the current lane, even if the drag left it.
  const std::int32_t high = ValueAtY(ClampToLane(y1)), low = ValueAtY(ClampToLane(y2));
  MarkLaneEvents(w.currentLane);
  // The time range includes its start but not its end, while both value limits are included.
  for (Event* e = sequence->events; e != nullptr && e->position < to; e = e->Next()) {
    if ((e->flags & kMarked) == 0 || e->position < from) continue;
    const std::int32_t value = ControllerValue(*e);
    // Toggling matters when the old selection was kept: events in the rectangle that were selected
    // drop out. After a fresh start it simply selects.
    if (value >= low && value <= high) SelectObject(e, kToggleSelection);
  }
}

// Moves or copies the selected events in time; they keep their lanes.
void DragLaneEvents(const Event& anchor, Ticks pressTime) {
  GrafixEditor& w = TheGrafixEditor();
  Sequence* sequence = SequenceBeingEdited();
  DragContext& c = TheDragContext();
  const std::int32_t lane = w.currentLane;
  // Equal limits pin the drag to the one lane, so only time can change.
  c.verticalMinimum = c.verticalMaximum = lane;
  c.verticalLower = c.verticalUpper = lane;
  c.horizontalMinimum = INT32_MAX;
  c.horizontalMaximum = 0;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (!e->IsSelected()) continue;
    c.horizontalMinimum = std::min(c.horizontalMinimum, e->position);
    c.horizontalMaximum = std::max(c.horizontalMaximum, e->position);
  }
  c.horizontalLower = 0;
  c.horizontalUpper = std::max<Ticks>(sequence->length - 1, 0);
  // The two functions below capture nothing, so the event under the mouse and the press time reach
  // them through the editor's state.
  w.state.dragAnchor = &anchor;
  w.state.dragFrom = pressTime;
  const auto snap = [] {
    DragContext& drag = TheDragContext();
    GrafixEditor& editor = TheGrafixEditor();
    PollLocalMouse(editor);
    drag.verticalOffset = 0;
    const Event& from = *editor.state.dragAnchor;
    // Only the grabbed event is snapped, and all others move by the same offset, keeping their
    // distances. With the event at 500, the press at 510 and the mouse at 1000, the target is 990;
    // if that snaps to 960 the offset is 460, and an event at 620 goes to 1080. The sum is made in
    // 64 bits and stops at 0.
    Ticks t = static_cast<Ticks>(
        std::max<std::int64_t>(std::int64_t{XToPartTime(MouseX())} - editor.state.dragFrom + from.position, 0));
    SnapPosition(t);
    drag.horizontalOffset = t - from.position;
  };
  const auto outline = [](const ObjectHeader* object, std::int32_t, std::int32_t dh, std::int32_t& top,
                          std::int32_t& left, std::int32_t& bottom, std::int32_t& right) {
    const GrafixEditor& editor = TheGrafixEditor();
    const auto* e = static_cast<const Event*>(object);
    top = LaneValueY(editor.currentLane, ControllerValue(*e));
    bottom = LaneToY(editor.currentLane) + TheEditSession().laneHeight - 1;
    left = PartTimeToX(e->position + dh);
    right = std::min(left + std::max(BeamWidth(editor.lanes.masks[static_cast<std::size_t>(editor.currentLane)],
                                               editor.autoBeamWidth), 1),
                     TheEditSession().lanes.Right());
  };
  DragSelectedObjects(w, sequence->events, outline, snap, DragStatusText);
  DrawFrameTitleText(StructureFrame(), nullptr);
  // Ending where it began changes nothing, so no undo step is taken.
  if (c.horizontalOffset == 0) return;
  TakeLaneUndo("Move/Copy event(s)");
  // Read again after the drag: the keys held at the end decide between moving and copying.
  ReadModifiers();
  const bool copy = CurrentEvent.alt != 0 || CurrentEvent.control != 0;
  // From here on the mark means already handled, so leftovers from earlier lookups have to go.
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) e->flags &= static_cast<std::uint16_t>(~kMarked);
  const SequenceHold hold(sequence);
  Event* e = sequence->events;
  Event* previous = nullptr;
  while (e != nullptr) {
    // Fetched first, as the event may be taken out of the list and put in elsewhere.
    Event* next = e->Next();
    // An event moved later in time is met again further on. Without the mark, an event moved by
    // 480 from 0 would be found at 480 and moved once more to 960.
    if (e->IsSelected() && (e->flags & kMarked) == 0) {
      Event* moved = e;
      if (copy) {
        moved = CopyEvent(e, nullptr);
        // When memory runs out the loop ends, and copies made so far stay in the sequence.
        if (moved == nullptr) break;
        // The selection passes from the original to the copy.
        SelectObject(e, kUnselect);
      } else {
        RemoveEvent(sequence, e);
      }
      moved->position = static_cast<Ticks>(std::max<std::int64_t>(std::int64_t{moved->position} + c.horizontalOffset, 0));
      // The event inserted last serves as the place to insert after, but only if it is not later
      // than this one; otherwise the sequence finds the place.
      InsertEvent(sequence, moved, previous != nullptr && previous->position <= moved->position ? previous : nullptr);
      SetEventFlags(*moved, static_cast<std::uint16_t>(moved->flags | kMarked | kSelected));
      MarkObjectChanged(moved);
      previous = moved;
    }
    e = next;
  }
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

// Decides in a fixed order: Shift adds a rubber band to the selection, a beam under the mouse is
// selected and dragged, a double click on no beam closes the editor, and a press elsewhere starts
// a new selection.
void SelectTool(GrafixEditor& w) {
  const EditSession& s = TheEditSession();
  const LaneMask& mask = w.CurrentMask();
  const std::int32_t y = MouseY(), x = MouseX();
  Event* found = nullptr;
  const Ticks t = SnappedTimeAt(x);
  // Curve lanes have no beams to grab, and the margin above the values does not count as a hit.
  if (CurrentEvent.shift == 0 && !IsCurveDisplay(mask.display) && y >= LaneToY(w.currentLane) + kLaneMargin &&
      s.laneHeight > 0) {
    found = FindLaneEvent(t, true, ValueAtY(y));
  }
  if (CurrentEvent.shift != 0) {
    RubberBandSelectInLane(false);
  } else if (found != nullptr) {
    // A selected event keeps the whole selection, so all of it is dragged together; an unselected
    // one replaces it.
    if (!found->IsSelected()) {
      SelectShownEvents(SequenceBeingEdited(), false);
      SelectObject(found, kSelect);
      MarkObjectChanged(found);
      DrawNow();
    }
    PollLocalMouse(w);
    // After a short click the button is already up, and the event stays selected without a drag.
    if (CurrentEvent.mouse.buttons != 0) DragLaneEvents(*found, XToPartTime(x));
  } else if (CurrentEvent.subKind == kLeftDoubleClick) {
    return CloseSequenceEditor(kCloseKeep);
  } else {
    RubberBandSelectInLane(true);
  }
  RefreshSelectedFilter();
  if (TheEditModule().filter.onlySelected) SelectEditedPlayer(nullptr);
}

// ---- the pencil
// Lets the mouse's y set the event's value while the button is held; with
// `stop` a move to another time ends it.
void TrackEventValue(Event& event, bool stop) {
  GrafixEditor& w = TheGrafixEditor();
  std::int32_t last = ControllerValue(event);
  for (;;) {
    // Tested before the value is read, so the new position's height is not written to the old
    // event.
    if (stop && SnappedTimeAt(MouseX()) != event.position) break;
    const std::int32_t value = ValueAtY(ClampToLane(MouseY()));
    // The sequence is held and redrawn only when the value really differs, not on every poll.
    if (value != last) {
      SetLaneEventValue(event, value);
      last = value;
      DrawNow();
    }
    RedrawToolBoxValue();
    PollLocalMouse(w);
    // Tested at the end, so even a short click sets the value once.
    if (CurrentEvent.mouse.buttons == 0) break;
  }
}

void FreehandPencil(GrafixEditor& w) {
  TakeLaneUndo("Pencil");
  Sequence* sequence = SequenceBeingEdited();
  const std::int32_t width = TheEditSession().lanes.width;
  std::int32_t pencilX = MouseX();
  for (;;) {
    // Uses the pencil's own position, which follows the mouse in small steps, so that a quick
    // stroke does not jump over the times between.
    const Ticks t = SnappedTimeAt(pencilX);
    Event* e = FindLaneEvent(t, false, 0);
    if (e == nullptr && w.autoInsert) {
      const std::int32_t value = ValueAtY(ClampToLane(MouseY()));
      // A press at value 0 makes no new event; an existing event can still be drawn down to 0.
      if (value != 0) e = InsertLaneEvent(w.CurrentMask(), t, value, nullptr);
      if (e != nullptr) DrawNow();
    }
    if (e != nullptr) {
      const std::int32_t old = ControllerValue(*e);
      // Without Shift the stroke stays with this event until the button is up; with Shift it lets
      // go at the next time and the pencil moves on.
      TrackEventValue(*e, CurrentEvent.shift != 0);
      if (e->type == kNoteEvent && ControllerValue(*e) == 0 && w.autoDelete) {
        // The event is freed here, so nothing after this branch may use it.
        RemoveLaneEvent(e);
      } else if (SequenceHasSeveralSelected(sequence)) {
        const std::int32_t now = ControllerValue(*e);
        const bool parameter = e->type == kParameterEvent;
        // Passes the value from before the stroke and the one after it, in the form the event type
        // stores: the bits of a fraction of 127 for parameters, the plain number for the others.
        CopyEditToSelected(e, kValue2Column, parameter ? std::bit_cast<std::uint32_t>(old / 127.0f) : static_cast<std::uint32_t>(old),
                           parameter ? std::bit_cast<std::uint32_t>(now / 127.0f) : static_cast<std::uint32_t>(now));
        RedrawLanes(RedrawWhile::kOtherHosted, -1);
      }
      DrawNow();
    }
    PollLocalMouse(w);
    if (CurrentEvent.mouse.buttons == 0) break;
    const std::int32_t distance = MouseX() - pencilX;
    const std::int32_t far = std::abs(distance);
    // The further the mouse is ahead, the larger the step: with lanes 800 wide it is 4 above a
    // distance of 100, 2 above 50 and otherwise 1. At distance 0 the pencil stays.
    const std::int32_t step = far > width / 8 ? 4 : far > width / 16 ? 2 : far > 0 ? 1 : 0;
    pencilX += distance > 0 ? step : -step;
  }
}

struct LineEnds {
  Ticks t0, t1;
  std::int32_t a, b;
  bool valid;
};

LineEnds TrackPencilLine(GrafixEditor& w) {
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackLineInObject(w, y1, x1, y2, x2, nullptr);
  y1 = ClampToLane(y1);
  y2 = ClampToLane(y2);
  // A line drawn from right to left is turned round, rows together with columns, so each value
  // stays at its own end.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const Sequence* sequence = SequenceBeingEdited();
  Ticks t0 = XToPartTime(x1), t1 = XToPartTime(x2);
  SnapToGrid(&t0, GrafixGrid(), kSnapNearest);
  SnapToGrid(&t1, GrafixGrid(), kSnapNearest);
  // The last usable time is one before the sequence's length; an event at the length itself would
  // be refused.
  t1 = std::min<Ticks>(t1, sequence->length - 1);
  // Both ends may snap to the same grid point, and such a line is reported as not valid.
  return {t0, t1, ValueAtY(y1), ValueAtY(y2), t0 < t1};
}

void PencilTool(GrafixEditor& w) {
  if (SnappedTimeAt(MouseX()) >= SequenceBeingEdited()->length) return AskUpdateSequenceLength();
  const LaneMask& mask = w.CurrentMask();
  // Beam lanes are drawn freehand unless Control asks for a line; curve lanes always take a line.
  if (!IsCurveDisplay(mask.display) && CurrentEvent.control == 0) {
    FreehandPencil(w);
    return RefreshSelectedFilter();
  }
  const LineEnds line = TrackPencilLine(w);
  // Returning before the snapshot keeps a line that draws nothing out of the undo steps.
  if (!line.valid) return;
  if (IsCurveDisplay(mask.display)) {
    TakeLaneUndo("Pencil");
    DrawCurveLine(line.t0, line.t1, line.a, line.b);
  } else {
    TakeLaneUndo("Grafix Pencil");
    DrawBeamLine(line.t0, line.t1, line.a, line.b);
  }
  RefreshSelectedFilter();
}

// ---- gum, glass, time
void GumTool() {
  // With a modifier held the beam under the mouse is ignored and a rubber band chooses what to
  // delete.
  const bool modifier = CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0;
  Event* found = nullptr;
  if (!modifier && TheEditSession().laneHeight > 0) found = FindLaneEvent(SnappedTimeAt(MouseX()), true, ValueAtY(MouseY()));
  if (found != nullptr) {
    TakeLaneUndo("Delete event(s)");
    RemoveLaneEvent(found);
    return DrawNow();
  }
  RubberBandSelectInLane(true);
  DeleteSelectedEvents();
}

void LaneGlassTool() {
  // Zooms by default; with Alt it plays the event whose beam is under the mouse.
  if (CurrentEvent.alt == 0) return TrackZoomRectangle();
  if (TheEditSession().laneHeight <= 0) return;
  if (Event* e = FindLaneEvent(SnappedTimeAt(MouseX()), true, ValueAtY(MouseY())); e != nullptr) {
    PreviewEvent(*e);
    SelectEditedPlayer(e);
  }
}

void ToolAction(GrafixEditor& w) {
  const EditSession& s = TheEditSession();
  switch (w.Tool()) {
    case kToolCross: return SelectTool(w);
    case kToolPencil: return PencilTool(w);
    case kToolGum: return GumTool();
    case kToolGlass: return LaneGlassTool();
    case kToolDeleteTime:
    case kToolInsertTime: return InsertDeleteTimeByDrag(w.Tool(), s.lanes.top, s.lanes.height);
    default: return;
  }
}

// ---- lane headers
void MoveLaneByDrag(GrafixEditor& w) {
  const EditSession& s = TheEditSession();
  const std::int32_t source = LaneAtY(MouseY());
  const std::int32_t top = LaneToY(source);
  const std::int32_t dy = DragRowOutline(w, top, s.laneHeaders.left, s.laneHeight, s.laneHeaders.width);
  // The middle of the dragged outline picks the target. With lanes 40 high and the top at 100, a
  // drag of 15 gives row 135 and stays in the lane, while 25 gives 145 and reaches the next.
  const std::int32_t target = LaneAtY(top + dy + s.laneHeight / 2);
  // LaneAtY limits its result to 0..127, which may still be a lane outside the view, so both ends
  // are checked.
  if (!IsLaneShown(source) || !IsLaneShown(target) || !MoveLane(w.lanes, source, target)) return;
  RedrawLaneHeaders(RedrawWhile::kOtherHosted, -1);
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

void PreviewLaneKey(const LaneMask& mask) {
  // A mask for all players or all notes names no single key that could be played.
  if (mask.eventType != kNoteEvent || mask.player == -1 || mask.number < 0) return;
  PreviewNote(static_cast<PlayerId>(mask.player), std::clamp(mask.number, 0, 127));
}

void ChooseSplitKey(GrafixEditor& w, const Program& program) {
  std::vector<const char*> labels;
  std::vector<std::int32_t> keys;
  for (std::int32_t key = 0; key < kLaneMaskCount; ++key) {
    if (program.zones[key].label[0] == '\0') continue;
    labels.push_back(program.zones[key].label);
    // Keeps the key beside its label, as keys without a label are left out: with labels on keys 36
    // and 40 only, choice 1 means key 40.
    keys.push_back(key);
  }
  if (labels.empty()) return;
  const std::int32_t choice =
      ChooseFromListV(w.Bounds().top + MouseY(), w.Bounds().left + MouseX(), nullptr, labels);
  if (choice < 0 || choice >= static_cast<std::int32_t>(keys.size())) return;
  const std::int32_t key = keys[static_cast<std::size_t>(choice)];
  // Rewrites the current lane's mask in place; the zone's default length is what notes inserted in
  // this lane will get.
  MakeLaneMask(w.CurrentMask(), kNoteEvent, EditedPartPlayer(), key, -1, program.zones[key].defaultLength);
}

void SelectAllOfLane(GrafixEditor& w) {
  Sequence* sequence = SequenceBeingEdited();
  if (!MarkLaneEvents(w.currentLane)) return;
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    // Adds the lane's events to the selection and leaves other selected events as they are.
    if ((e->flags & kMarked) != 0) SelectObject(e, kSelect);
  }
  RefreshSelectedFilter();
}

void LaneHeaderClick(GrafixEditor& w, bool left) {
  // Handled before the current lane is set, so moving a lane does not itself pick a new one.
  if (CurrentEvent.shift != 0) return MoveLaneByDrag(w);
  if (CurrentEvent.control != 0 || CurrentEvent.alt != 0) return WaitMouseRelease();
  SetCurrentLane(MouseY());
  if (left) {
    PreviewLaneKey(w.CurrentMask());
    return WaitMouseRelease();
  }
  const Program* splitMap = SplitProgramOf(EditedPartPlayer());
  const std::int32_t y = w.Bounds().top + MouseY(), x = w.Bounds().left + MouseX();
  // "Choose SplitKey" is offered only for a split map; the entries after it keep their numbers.
  std::int32_t choice =
      splitMap != nullptr
          ? ChooseFromListAt(y, x, nullptr, {"Choose SplitKey", "Edit Lane Mask", "Select all of this lane"})
          : ChooseFromListAt(y, x, nullptr, {"Edit Lane Mask", "Select all of this lane"});
  // Without the split entry "Edit Lane Mask" comes back as 0 and is raised to 1; a negative
  // answer, for no choice, stays negative.
  if (splitMap == nullptr && choice >= 0) ++choice;
  const std::int32_t lane = w.currentLane;
  if (choice == 0 && splitMap != nullptr) {
    ChooseSplitKey(w, *splitMap);
    RedrawLaneHeaders(RedrawWhile::kOtherHosted, lane);
    RedrawLanes(RedrawWhile::kOtherHosted, lane);
  } else if (choice == 1) {
    EditLaneMask(w.CurrentMask());
    RedrawLaneHeaders(RedrawWhile::kOtherHosted, lane);
    RedrawLanes(RedrawWhile::kOtherHosted, lane);
  } else if (choice == 2) {
    SelectAllOfLane(w);
  }
  WaitMouseRelease();
}

// ---- the info line: one field of the first selected event
void LaneInfoLineClick() {
  Event* e = FirstSelectedEditedEvent();
  if (e == nullptr) return WaitMouseRelease();
  const std::int32_t column = InfoLineColumnAt(MouseX());
  if (column == 1) return WaitMouseRelease();  // the type is not edited here
  EditEventField(TheEditModule().editedPart, e, TheEditSession().infoLine.top + FontHeight(kSmallFont), 0, column);
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

}  // namespace

// Sorts a press by area; a double click counts as a left press. The test against the lanes' bottom
// keeps presses below the last lane from reaching a tool or a header.
void HandleGrafixEditorMouse() {
  GrafixEditor& w = TheGrafixEditor();
  const EditSession& s = TheEditSession();
  const bool left = IsLeftClick() != 0 || CurrentEvent.subKind == kLeftDoubleClick;
  if (!left && IsRightClick() == 0) return;
  if (IsMouseDownIn(s.lanes.top, s.lanes.left, s.lanes.height, s.lanes.width) != 0 && MouseY() < s.lanesBottom) {
    if (!left) {
      const SequenceEditorKind& kind = w.Kind();
      OpenMouseToolBox(&w, kind.tools, &MouseToolBoxPlaces[kind.toolBoxPlace], kind.yInfo, kind.xInfo, true);
      return;
    }
    SetCurrentLane(MouseY());
    ToolAction(w);
    return WaitMouseRelease();
  }
  if (IsMouseDownInRect(s.laneHeaders) != 0 && MouseY() < s.lanesBottom) return LaneHeaderClick(w, left);
  if (IsMouseDownInRect(s.infoLine) != 0) return LaneInfoLineClick();
}

void GrafixEditor::HandleOwnInput() {
  // The tools rely on this test: the pencil and the event drag use the sequence without testing it
  // again.
  if (SequenceBeingEdited() == nullptr) return;  // a part without a sequence has nothing to edit
  if (CurrentEvent.kind == kMouse) return HandleGrafixEditorMouse();
  if (CurrentEvent.kind != kButton) return;
  const auto code = static_cast<FourCC>(CurrentEvent.subKind);
  EditSession& s = TheEditSession();
  // The switch has already changed when its event arrives, so its state is copied, not toggled.
  if (code == MakeCode("AINS")) autoInsert = s.footerButtons[kAutoInsertSwitch].IsOn();
  if (code == MakeCode("ADEL")) autoDelete = s.footerButtons[kAutoDeleteSwitch].IsOn();
  if (code == MakeCode("XTRA") && ChooseFromListAtMouse(nullptr, {"ReAnalyze Sequence"}) == 0) {
    AnalyseEditedLanes(true);
    RedrawEditor(RedrawWhile::kOtherHosted);
  }
}

}  // namespace velto
