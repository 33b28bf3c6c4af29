// What the Song Composer does with the input that reaches it: the tool of
// the Mouse Tool Box on the lanes, the track headers, the info line, its
// buttons, keys, clipboard commands and notices. Every part edit takes its
// undo snapshot first; mutes, solos and track moves take none.
#include <algorithm>

#include "arrange/base/ArrangeRedraw.h"
#include "arrange/compositions/CompositionList.h"
#include "arrange/base/ComposerHosting.h"
#include "arrange/compositions/CompositionTime.h"
#include "arrange/compositions/Housekeeping.h"
#include "arrange/parts/MergeSplit.h"
#include "arrange/compositions/Mutes.h"
#include "arrange/parts/PartClipboardCommands.h"
#include "arrange/parts/PartCopies.h"
#include "arrange/parts/PartDrag.h"
#include "arrange/songcomposer/SongComposer.h"
#include "arrange/tracks/TrackHeaders.h"
#include "controls/choosers/Chooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/tracking/IactorTracking.h"
#include "controls/tracking/MouseTracking.h"
#include "controls/pools/ObjectPools.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/events/EventColumns.h"
#include "editing/tools/MouseToolBox.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/Snapping.h"
#include "editing/session/SongPosition.h"
#include "editing/session/SoundFocus.h"
#include "editing/session/ZoomScroll.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/window/MainWindow.h"
#include "gui/objects/ObjectNotices.h"
#include "kernel/settings/Settings.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Undo.h"
#include "shell/frames/MainFrames.h"
#include "shell/fields/PositionText.h"
#include "shell/commands/ShellCommands.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// The tools the box offers for this window. ToolAction has a case for each of the nine, so a tool
// added here needs one there too; kToolPalmHand is absent because only the resize drags set it, as
// a mouse form.
constexpr std::uint8_t kSongTools[] = {kToolCross, kToolPencil, kToolGum,  kToolScissors, kToolGlue,
                                   kToolGlass, kToolMute,   kToolDeleteTime, kToolInsertTime, 0xFF};
constexpr std::int32_t kResizeShare = 25;  // percent of the box: left of it the start is dragged

SongComposer& SongEventsWindow() { return TheSongComposer(); }
Composition* Song() { return SongEventsWindow().composition; }

void SongSnapshot(const char* name) { TakeUndoSnapshot(CurrentProject(), Song(), false, name); }

// Shift, control, alt and cmd must all be up; Scissors uses this to tell a plain split from
// cutting out a loop pass.
bool NoModifier() {
  return CurrentEvent.shift == 0 && CurrentEvent.control == 0 && CurrentEvent.alt == 0 && CurrentEvent.cmd == 0;
}

// SnapPosition changes t in place, so callers get a position on the snap grid. It can lie before
// or after the spot pressed, which is why callers compare it with the part's bounds again.
Ticks SnappedTimeAt(std::int32_t x) {
  Ticks t = XToTime(x);
  SnapPosition(t);
  return t;
}

// endTrack is exclusive: with firstTrack 4 and endTrack 12, tracks 4 to 11 are shown.
bool SongTrackShown(int track) { return track >= SongEventsWindow().firstTrack && track < SongEventsWindow().endTrack; }

// Unselects through SelectObject, so that every part that changes is drawn again.
void UnselectAll() {
  for (Part* p = Song()->parts; p != nullptr; p = p->Next()) {
    if (p->IsSelected()) SelectObject(p, kUnselect);
  }
}

// The old selection goes first, since UnselectAll would otherwise clear this part as well.
void MakeOnlySelected(Part* part) {
  UnselectAll();
  SetCurrentPart(part, true);
  MarkPartChanged(part);
}

// The player a new part on track T takes when X is offered.
void ApplyPlayerRule(Composition* composition, Part* part, int track, PlayerId offered) {
  // Three cases. A track without a player adopts the offered one, as does the part, and its header
  // is redrawn; a track set to OwnPlayerId leaves its setting alone and only the part takes the
  // offer; on a track with a fixed player the part takes that one and the offer is ignored.
  const PlayerId trackPlayer = composition->trackPlayers[track];
  if (trackPlayer == NoPlayerId) {
    composition->trackPlayers[track] = offered;
    part->player = offered;
    RedrawLaneHeaders(RedrawWhile::kArrangementHosted, track);
  } else if (trackPlayer == OwnPlayerId) {
    part->player = offered;
  } else {
    part->player = trackPlayer;
  }
}

// Fills in the part before InsertPart links it, because the list is kept in order of start time
// and the insertion needs the final start. The caller has already taken the undo snapshot and
// hands over an unlinked part.
void PlacePart(Part* part, int track, Ticks start, Ticks end, Sequence* sequence) {
  part->track = static_cast<std::uint8_t>(track);
  part->start = start;
  part->end = end;
  part->sequence = sequence;
  InsertPart(Song(), part, nullptr);
  RequestLaneRedraw(track);
  MakeOnlySelected(part);
}

void ShowLengthTitle(Ticks length, std::int32_t loops) {
  char text[kFormatCapacity];
  // The conversion takes a pointer to its value, so it gets a local copy of the length.
  std::int32_t shown = length;
  ConvertPositionText(kLength, text, kValueToText, &shown);
  DrawFrameTitle(StructureFrame(), "Part length = %s => Loop count = %4i", text, loops);
}

// The band's callbacks get its start corner and its moving corner; four
// nulls end the drag.
void ShowPartEndFeedback(std::int32_t*, std::int32_t* startX, std::int32_t*, std::int32_t* movingX) {
  // A null startX marks the end of the drag; the title is reset and none of the other pointers may
  // be read.
  if (startX == nullptr) return DrawFrameTitleText(StructureFrame(), nullptr);
  const Ticks t = SnappedTimeAt(*movingX);
  *movingX = std::max(TimeToX(t), *startX);
  const Part* part = CurrentPart();
  // Only DragPartEnd and DragPartStart set the palm hand, so the band of a new part, which uses
  // this same callback with the pencil, shows no length. The test for a positive sequence length
  // also guards the division below.
  if (SongEventsWindow().mouseForm == kToolPalmHand && part != nullptr && part->sequence != nullptr &&
      part->sequence->length > 0) {
    // A part starting at 800 whose end is dragged to 2000 is 1200 long; with a sequence of 400
    // that gives a loop count of 3. The division drops an incomplete last pass.
    const Ticks length = t - part->start;
    ShowLengthTitle(length, std::min(length / part->sequence->length, 9999));
  }
  // Asks the tool box to redraw on each step of the drag; it was opened with MousePositionInfo as
  // its position display.
  SendEvent(TheMouseToolBox(), kDraw, kRedrawRequest);
}

// The mirror of ShowPartEndFeedback: the moving edge is held between the left edge of the lanes
// and the band's start corner.
void ShowPartStartFeedback(std::int32_t*, std::int32_t* startX, std::int32_t*, std::int32_t* movingX) {
  if (startX == nullptr) return DrawFrameTitleText(StructureFrame(), nullptr);
  const Ticks t = SnappedTimeAt(*movingX);
  *movingX = std::max(std::min(TimeToX(t), *startX), static_cast<std::int32_t>(TheEditSession().lanes.left));
  const Part* part = CurrentPart();
  // Besides the checks made for the end drag, an endless part is left out, since kEndless minus a
  // time is no real length.
  if (SongEventsWindow().mouseForm == kToolPalmHand && part != nullptr && part->sequence != nullptr &&
      part->sequence->length > 0 && part->end != kEndless) {
    const Ticks length = part->end - t;
    ShowLengthTitle(length, length / part->sequence->length);
  }
  SendEvent(TheMouseToolBox(), kDraw, kRedrawRequest);
}

// Passes the null pointers of the drag's last call on, with 0 as first argument in place of 1, so
// that the title code can tell the end of the drag.
void TimeBandTitle(std::int32_t*, std::int32_t* startX, std::int32_t*, std::int32_t* movingX) {
  TimeBarDragTitle(startX == nullptr ? 0 : 1, startX, 0, movingX);
}

// Finds the part by its exact, unsnapped time and makes it current as a side effect. The resize
// callbacks depend on that, as they read CurrentPart. With no hit the current part stays as it
// was, which lets a control-drag in empty space reuse it.
Part* PartUnderMouse() {
  const EditSession& s = TheEditSession();
  const std::int32_t x = MouseX();
  if (x < s.lanes.left) return nullptr;
  const int track = YToLane(MouseY());
  const Ticks t = XToTime(x);
  Part* found = nullptr;
  // The walk may stop at windowEnd because the list is ordered by start. It keeps the last match
  // rather than the first: list order is also drawing order, so of two overlapping parts the one
  // drawn on top is hit. A part includes its start but not its end.
  for (Part* p = Song()->parts; p != nullptr && p->start < s.windowEnd; p = p->Next()) {
    if (p->track == track && p->start <= t && t < p->end) found = p;
  }
  if (found != nullptr) SetCurrentPart(found, false);
  return found;
}

// Toggles the parts the band touches. After clearing, a toggle is a plain selection; without
// clearing, as with shift held, parts already selected drop out and the others join.
void SelectPartsInBand(bool clearFirst) {
  Composition* song = Song();
  if (clearFirst) UnselectAll();
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(SongEventsWindow(), y1, x1, y2, x2);
  const Ticks t1 = XToTime(x1);
  Ticks t2 = XToTime(x2);
  // A click without a drag gives an empty span. Widened by one tick, it catches the parts with
  // start <= t1 < end, so a single click selects what lies under it.
  if (t2 <= t1) t2 = t1 + 1;
  const int first = std::max(YToLane(y1), SongEventsWindow().firstTrack);
  const int last = std::min(YToLane(y2), SongEventsWindow().endTrack);
  for (Part* p = song->parts; p != nullptr; p = p->Next()) {
    if (p->track >= first && p->track <= last && p->start < t2 && p->end > t1) SelectObject(p, kToggleSelection);
  }
  MakeFirstSelectedPartCurrent(song);
}

// ---- the pencil
void DragPartEnd(Part* part, const Rect& box) {
  // The palm hand must be set while the band runs, so that the feedback shows length and loop
  // count, and the pencil must be back afterwards.
  SongEventsWindow().mouseForm = kToolPalmHand;
  DragSpanRight(SongEventsWindow(), box.top, box.left, box.height, box.width, ShowPartEndFeedback);
  SongEventsWindow().mouseForm = kToolPencil;
  const Ticks e = SnappedTimeAt(MouseX());
  SongSnapshot("Change part length");
  // One answer decides between all selected parts and the pressed one. All of them get the same
  // end e, a position in the song and not a length.
  if (ConfirmUpdateAllSelected()) {
    for (Part* p = Song()->parts; p != nullptr; p = p->Next()) {
      // Parts that start at or after the new end are passed over, as they would be left with no
      // length or a negative one.
      if (p->IsSelected() && p->start < e) {
        SetPartLength(p, e);
        MarkPartChanged(p);
        RequestLaneRedraw(p->track);
      }
    }
  } else if (part->start < e) {
    SetPartLength(part, e);
    RequestLaneRedraw(part->track);
  }
}

// Takes the part out of the list before changing its start, then inserts it again, since a changed
// start would otherwise break the list's order. The end stays put, so the length changes by the
// distance moved.
void MovePartStart(Part* part, Ticks s) {
  RemovePart(part);
  part->start = s;
  InsertPart(Song(), part, nullptr);
  RequestLaneRedraw(part->track);
}

void DragPartStart(Part* part, const Rect& box) {
  SongEventsWindow().mouseForm = kToolPalmHand;
  DragSpanLeft(SongEventsWindow(), box.top, box.left, box.height, box.width, ShowPartStartFeedback);
  const Ticks s = SnappedTimeAt(MouseX());
  SongSnapshot("Change part length");
  // Remembered here so that the same part can be made the only selected one after the list has
  // been rearranged.
  Part* current = CurrentPart();
  if (ConfirmUpdateAllSelected()) {
    // Marks record which parts have moved. With parts at 0 and 400 and a new start of 800, the
    // first is put back behind the second and the walk meets it again; its mark stops a second
    // move.
    UnmarkAllParts(Song());
    Part* p = Song()->parts;
    while (p != nullptr) {
      // Read before the move, because MovePartStart takes p out and links it in elsewhere.
      Part* next = p->Next();
      if (!IsMarked(p) && p->IsSelected() && s < p->end) {
        MovePartStart(p, s);
        Mark(p);
      }
      p = next;
    }
  } else if (s < part->end) {
    MovePartStart(part, s);
  }
  if (current != nullptr) MakeOnlySelected(current);
  SongEventsWindow().mouseForm = kToolPencil;
}

// Draws the span first and then picks the sequence: shift makes a new empty one, control shares
// that of the current part, and otherwise the user chooses from the pool. Failing or cancelled
// steps return before the snapshot, so they leave no undo step.
void DrawNewPart() {
  // The modifiers of the click decide, whatever is held when the band ends.
  const bool shift = CurrentEvent.shift != 0, control = CurrentEvent.control != 0;
  Composition* song = Song();
  const int track = YToLane(MouseY());
  if (!SongTrackShown(track)) return;
  const Ticks s = SnappedTimeAt(MouseX());
  DragSpanRight(SongEventsWindow(), LaneToY(track), TimeToX(s), TheEditSession().laneHeight, 0, ShowPartEndFeedback);
  const Ticks e = SnappedTimeAt(MouseX());
  // A click without a drag, or a drag that snaps back to its start, makes no part but clears the
  // current one.
  if (e <= s) return SetCurrentPart(nullptr, false);
  Part* current = CurrentPart();
  if (shift) {
    DrawEmptySequencePart(track, s, e);
    return;
  }
  if (control && current != nullptr) {
    Part* part = NewPart();
    if (part == nullptr) return;
    SongSnapshot("Insert part");
    // Called here for its effect on the track, which adopts the player if it has none; the next
    // line gives the part the same player field as the part it repeats.
    ApplyPlayerRule(song, part, track, PartPlayer(current));
    part->player = current->player;
    part->shift = current->shift;
    MarkPartChanged(current);
    return PlacePart(part, track, s, e, current->sequence);
  }
  Sequence* chosen = OpenSequencePool(nullptr, false);
  if (chosen == nullptr) return;
  Part* part = NewPart();
  if (part == nullptr) return;
  SongSnapshot("Insert part");
  // Settings found for the chosen sequence supply the new part's shift and the player offered to
  // the track.
  const CommonPartSettings common = FindCommonPartSettings(chosen);
  part->shift = common.shift;
  ApplyPlayerRule(song, part, track, common.player);
  PlacePart(part, track, s, e, chosen);
}

void Pencil() {
  Part* part = PartUnderMouse();
  if (part == nullptr) return DrawNewPart();
  const Rect box = SongComposerPartBox(part);
  // For a box at 200 with width 80 the border is at 220: a press at 219 drags the start, one at
  // 220 the end.
  if (MouseX() >= box.left + box.width * kResizeShare / 100) return DragPartEnd(part, box);
  DragPartStart(part, box);
}

// ---- the other tools
void CrossTool() {
  if (CurrentEvent.shift != 0) return SelectPartsInBand(false);
  // The part is grabbed where it was pressed, however far the mouse went since.
  const std::int32_t pressY = MouseY(), pressX = MouseX();
  Part* part = PartUnderMouse();
  if (part == nullptr) return SelectPartsInBand(true);
  // A part already selected keeps the whole selection, so that dragging it takes the others along.
  // An unselected one replaces the selection and is drawn at once, before any drag begins.
  if (!part->IsSelected()) {
    MakeOnlySelected(part);
    SongEventsWindow().Draw(0);
  }
  if (IsDoubleClick()) return OpenPartEditor();
  // Reads the mouse afresh after the double click test; if the button is up by now, this was only
  // a click and no drag starts.
  PollLocalMouse(SongEventsWindow());
  if (CurrentEvent.mouse.buttons == 0) return;
  BeginPartDrag(SongEventsWindow(), Song(), pressY, pressX);
  ApplyPartDrag();
  MakeFirstSelectedPartCurrent(Song());
}

// A band over no part changes nothing, so it leaves the undo step before it
// in place.
void Eraser() {
  SelectPartsInBand(true);
  if (!HasSelectedParts(Song())) return;
  SongSnapshot("Delete part(s)");
  DeleteSelectedParts();
}

// Isolates the one pass of the loop under the mouse as a part of its own, with its own copy of the
// sequence. A part from 100 to 1700 with a sequence of 400, pressed at 1000, becomes 100 to 900,
// 900 to 1300 and 1300 to 1700.
void CutOutLoopPass(Part* part) {
  // A part without a sequence counts as endless here, which the check below turns away.
  const Ticks length = part->sequence != nullptr ? part->sequence->length : kEndless;
  Ticks p = SnappedTimeAt(MouseX());
  if (p < part->start || p >= part->end || length <= 0 || length >= kEndless) return;
  // A part no longer than one pass has nothing to cut out. The sum is formed in 64 bits so that a
  // late start plus a long sequence cannot overflow.
  if (std::int64_t{part->start} + length >= part->end) return;
  SongSnapshot("Cut & duplicate sequenceloop");
  // Moves p back to the start of its pass: with start 100, length 400 and p 1000, the remainder is
  // 100 and p becomes 900.
  p -= (p - part->start) % length;
  Part* piece = part;
  // Old marks must go first, because the search below relies on a mark to recognise the piece the
  // split produced.
  UnmarkAllParts(Song());
  if (p == part->start) {
    Mark(part);
  } else {
    SplitPart(part, p);
    piece = nullptr;
    // The left piece stays in part, so the new one is looked for behind it. Time and track alone
    // could also fit an overlapping part that was there before; the mark tells them apart.
    for (Part* q = part->Next(); q != nullptr; q = q->Next()) {
      if (IsMarked(q) && q->start == p && q->track == part->track) {
        piece = q;
        break;
      }
    }
  }
  if (piece == nullptr) return;
  // Cuts off whatever follows the pass. When the pass is the last one, complete or cut short,
  // there is nothing behind it to split.
  if (std::int64_t{piece->start} + length < piece->end) SplitPart(piece, piece->start + length);
  // The copy lets this pass be edited without changing the others, which go on sharing the old
  // sequence. If no copy can be made, the piece keeps the shared one.
  if (Sequence* copy = CopySequence(piece->sequence, nullptr, nullptr); copy != nullptr) SetPartSequence(piece, copy);
  MakeOnlySelected(piece);
}

void Scissors() {
  if (CurrentEvent.shift != 0) {
    SelectPartsInBand(false);
    return MakeFirstSelectedPartCurrent(Song());
  }
  Part* part = PartUnderMouse();
  if (part == nullptr) return SelectPartsInBand(true);
  // Shift has been dealt with above, so control, alt or cmd leads here.
  if (!NoModifier()) return CutOutLoopPass(part);
  const Ticks p = SnappedTimeAt(MouseX());
  // Snapping can move the cut onto or past an edge of the part; only a cut strictly inside leaves
  // two pieces with a length.
  if (!(part->start < p && p < part->end)) return;
  SongSnapshot("Split part");
  SplitPart(part, p);
  MakeOnlySelected(part);
}

// With control, joins the pressed part to its follower without touching any sequence; otherwise
// merges the parts under the band through MergeSelectedParts.
void GlueTool() {
  if (CurrentEvent.control != 0) {
    Part* part = PartUnderMouse();
    if (part == nullptr) return;
    Part* next = part->Next();
    while (next != nullptr && next->track != part->track) next = next->Next();
    // The follower must use the very same sequence and begin exactly where this part ends; a gap,
    // an overlap or another sequence leaves both parts alone.
    if (next == nullptr || next->sequence != part->sequence || next->start != part->end) return;
    SongSnapshot("Glue parts");
    // Both parts leave the list before the first is lengthened and inserted again, and the second
    // is freed only once it is unlinked.
    RemovePart(part);
    RemovePart(next);
    part->end = next->end;
    InsertPart(Song(), part, nullptr);
    FreePart(next);
    RequestLaneRedraw(part->track);
    return MakeOnlySelected(part);
  }
  SelectPartsInBand(true);
  if (!HasSelectedParts(Song())) return;
  SongSnapshot("Mix part(s)");
  MergeSelectedParts();
}

void MuteTool() {
  SelectPartsInBand(true);
  for (Part* p = Song()->parts; p != nullptr; p = p->Next()) {
    if (!p->IsSelected()) continue;
    // Each part is switched by its own state, so a mixed selection stays mixed. Any count other
    // than 0 goes to 0, not down by one.
    SetPartMuteCount(p, PartMuteCount(p) == 0 ? 1 : 0);
    MarkPartChanged(p);
  }
  MakeFirstSelectedPartCurrent(Song());
}

void TimeTool(bool insert) {
  const EditSession& s = TheEditSession();
  // Taken before the band runs, since the mouse is elsewhere when DragSpanRight returns and the
  // second reading gives the end.
  const Ticks start = SnappedTimeAt(MouseX());
  DragSpanRight(SongEventsWindow(), s.lanes.top, MouseX(), s.lanesBottom - s.lanes.top, 0, TimeBandTitle);
  const Ticks end = SnappedTimeAt(MouseX());
  // An empty or backward span changes nothing and takes no snapshot.
  if (end <= start) return;
  SongSnapshot("Insert/Delete Time");
  if (insert) return InsertCompositionTime(Song(), start, end);
  DeleteCompositionTime(Song(), start, end);
}

void ToolAction() {
  switch (SongEventsWindow().Tool()) {
    case kToolCross: return CrossTool();
    case kToolPencil: return Pencil();
    case kToolGum: return Eraser();
    case kToolScissors: return Scissors();
    case kToolGlue: return GlueTool();
    case kToolGlass: return TrackZoomRectangle();
    case kToolMute: return MuteTool();
    case kToolDeleteTime: return TimeTool(false);
    case kToolInsertTime: return TimeTool(true);
    default: return;
  }
}

// ---- headers
void SongTrackBand(int& first, int& last) {
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(SongEventsWindow(), y1, x1, y2, x2);
  first = std::max(YToLane(y1), SongEventsWindow().firstTrack);
  last = std::min(YToLane(y2), SongEventsWindow().endTrack - 1);
}

void MoveTrackByDrag(int track) {
  const EditSession& s = TheEditSession();
  // dy goes in as the rectangle's top edge within the window, but the target below uses it as the
  // distance dragged, so it must be read only after the call.
  std::int32_t dy = LaneToY(track) + SongEventsWindow().Bounds().top;
  std::int32_t dx = s.laneHeaders.left + SongEventsWindow().Bounds().left;
  DragRectangleVertically(dy, dx, s.laneHeight, s.lanes.Right() - s.laneHeaders.left, nullptr);
  // The middle of the dragged row decides. With rows 20 high, a track at 100 dragged down by 35
  // has its middle at 145 and lands on the row from 140 to 160. The clamp keeps the target among
  // the shown tracks.
  const int target = std::clamp(YToLane(LaneToY(track) + s.laneHeight / 2 + dy), SongEventsWindow().firstTrack,
                                SongEventsWindow().endTrack - 1);
  if (target == track) return;
  MoveCompositionTrack(Song(), track, target);
  RedrawLaneHeaders(RedrawWhile::kArrangementHosted, -1);
}

// Shift moves the track, a right click opens its menu, and a plain click goes to
// HandleTrackHeaderClick, whose returned region decides what else is done here.
void HeaderAction() {
  const EditSession& s = TheEditSession();
  const int track = YToLane(MouseY());
  if (!SongTrackShown(track)) return;
  if (CurrentEvent.shift != 0) return MoveTrackByDrag(track);
  if (IsRightClick() != 0) {
    const MenuRow rows[] = {
        {"Select all parts on this track",
         [track] {
           for (Part* p = Song()->parts; p != nullptr; p = p->Next()) {
             if (p->track == track) SelectObject(p, kSelect);
           }
         }},
        {"Edit Track Player", [track] { OpenSoundEditor(Song()->trackPlayers[track]); }},
        {"#"},
        {"Cleanup empty tracks", [] { CleanupTracks(Song()); }},
    };
    PopUpRowsAtMouse(nullptr, rows);
    return;
  }
  const Rect header = MakeRect(LaneToY(track), s.laneHeaders.left, s.laneHeight, s.laneHeaders.width);
  const FourCC region = HandleTrackHeaderClick(SongEventsWindow(), header, Song(), track);
  int first = 0, last = 0;
  if (region == kHeaderPlayer) {
    DrawSongComposerInfoLine();
  } else if (region == kHeaderMute) {
    // Mute and solo act on every track the band covers, so one drag down the column switches
    // several.
    SongTrackBand(first, last);
    ToggleTrackMutes(Song(), first, last);
    SongEventsWindow().Draw(0);
  } else if (region == kHeaderSolo) {
    SongTrackBand(first, last);
    ToggleTrackSolos(Song(), first, last);
    DrawSongComposerTrackHeader(-1);
  }
  // Holds on until the button is up, so that one press leads to one action.
  WaitMouseRelease();
}

// ---- the buttons
void OptionsMenu() {
  const MenuRow rows[] = {
      {"Beats per Bar", [] { AskBeatsPerBar(Song()); }},
      {"Mouse Snapping",
       [] {
         const std::int32_t choice = ChooseFromListAtMouse(nullptr, {"Bar", "Beat", "Current Grid"});
         // The choice indexes the letters: 0 stores 'B' for Bar, 1 'b' for Beat and 2 'Q' for
         // Current Grid. A choice outside 0 to 2 keeps the mode.
         if (choice >= 0 && choice < 3) TheEditModule().arrangeSnapMode = "BbQ"[choice];
       }},
      {ShowSongComposerPool != 0 ? "Hide Pool" : "Show Pool",
       [] {
         ShowSongComposerPool = ShowSongComposerPool != 0 ? 0 : -1;
         // Opening the composer again lays the window out with the new setting; the header width
         // below needs the same.
         OpenSongComposer(false);
       }},
      {"Track Header Width",
       [] {
         const std::int32_t choice = ChooseFromListAtMouse(nullptr, {"Small", "Medium", "Large"});
         constexpr FourCC kWidths[] = {MakeCode("SMAL"), MakeCode("MEDM"), MakeCode("LARG")};
         if (choice < 0 || choice > 2) return;
         ComposerTrackHeaderWidth = static_cast<std::int32_t>(kWidths[choice]);
         OpenSongComposer(false);
       }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

void HandleButton() {
  const auto code = static_cast<FourCC>(CurrentEvent.subKind);
  if (code == kRecordJamCode) return ToggleJamRecording(SongEventsWindow().recordButton);
  if (code == MakeCode("XTRA")) return OptionsMenu();
  if (code == MakeCode("EDSQ")) return OpenPartEditor();
  if (code == MakeCode("EDPL")) {
    if (const Part* part = CurrentPart(); part != nullptr) OpenSoundEditor(PartPlayer(part));
  }
}

// ---- the mouse
void HandleMouse() {
  const EditSession& s = TheEditSession();
  const bool click = IsLeftClick() != 0 || IsRightClick() != 0;
  // The window reports a second press in time as a double click of its
  // own: on a part, the cross opens its editor as the first click's wait does.
  if (CurrentEvent.subKind == kLeftDoubleClick && SongEventsWindow().Tool() == kToolCross &&
      IsMouseDownInRect(s.lanes) != 0 && PartUnderMouse() != nullptr) {
    return OpenPartEditor();
  }
  // The area reaches 16 pixels past the right edge of the lanes, so presses just beside them still
  // go to the tool.
  if (click && IsMouseDownIn(s.lanes.top, s.lanes.left, s.lanes.height, s.lanes.width + 16) != 0) {
    if (IsLeftClick() != 0) {
      ToolAction();
      // The tools can return with the button still down, so the release is awaited before the info
      // line is drawn.
      WaitMouseRelease();
    } else {
      OpenMouseToolBox(&SongEventsWindow(), SongComposerTools(), &MouseToolBoxPlaces[1], nullptr, MousePositionInfo, true);
    }
    return DrawSongComposerInfoLine();
  }
  if (click && IsMouseDownInRect(s.laneHeaders) != 0) return HeaderAction();
  if (click && IsMouseDownInRect(s.infoLine) != 0) {
    if (CurrentPart() == nullptr) return CommonMessage(2);
    EditCurrentPartField(InfoColumnAt(MouseX()));
    return DrawSongComposerInfoLine();
  }
  // A wheel step is turned into an arrow key and sent through the window's event handling again,
  // where the key handlers ahead of the mouse branch can take it.
  if (WheelToArrowKey()) DispatchToIactor(SongEventsWindow());
}

void HandleSongToolChoice() {
  SongComposer& w = SongEventsWindow();
  if (CurrentEvent.subKind == kMouseToolChosen) {
    // The choice goes to the hand in use; the other hand keeps its tool until a switch makes it
    // active.
    w.tools[static_cast<std::size_t>(w.activeHand)] = static_cast<std::int8_t>(CurrentEvent.words[0]);
  } else if (CurrentEvent.subKind == kMouseToolSwitchHand) {
    w.activeHand = static_cast<std::int8_t>(w.activeHand == 0 ? 1 : 0);
  }
  // Set after either change, so that the mouse form matches the tool now in use.
  w.mouseForm = w.Tool();
}

void SetUpSongToolBox() {
  SongComposer& w = SongEventsWindow();
  ToolBoxPlace& place = MouseToolBoxPlaces[1];
  // Mode 0 means no place has been set yet. Once it is filled in, later openings keep the place
  // they find.
  if (place.mode == 0) {
    const EditSession& s = TheEditSession();
    const MouseToolBoxSize size = MouseToolBoxSizeFor(SongComposerTools(), false, true);
    place.mode = static_cast<std::int32_t>(kAnchorStructureBottomRight);
    // Negative offsets from the bottom right corner put the box clear of the scroll areas with a
    // gap of 8. With a window 600 high, the scroll area at 580 and a box 100 high, top is -(20 +
    // 100 + 8) = -128.
    place.top = -((w.Bounds().height - s.hScrollArea.top) + size.height + 8);
    place.left = -((w.Bounds().width - s.vScrollArea.left) + size.width + 8);
  }
  OpenMouseToolBox(&w, SongComposerTools(), &place, nullptr, MousePositionInfo, false);
  if (w.Bounds().height <= 0) HideMouseToolBox();
}

bool SongChecked() { return CheckSongComposerComposition() != 0; }

// The developer's layout editing: the layouts and colours this window draws with.
void EditLayouts(SongComposer& window) {
  EditSettings(InterfaceSettings(),
               {&EditingLayouts[kStructureEditorsTimebarLayout], &EditingLayouts[kComposerTrackHeaderLayout],
                &ArrangeLayouts[kComposerTrackHeaderButtonLayout], &ArrangeLayouts[kComposerTrackLaneLayout],
                &ArrangeLayouts[kComposerPartLayout], &EditingColours[kUpdateCurrentObjectTitleColor],
                &EditingColours[kUpdateCurrentObjectForeColor], &EditingColours[kUpdateCurrentObjectBackColor],
                &EditingColours[kDragObjectsColor]});
  RedrawEditor(RedrawWhile::kArrangementHosted);
  InvalidateIactor(window, false);
}

}  // namespace

const std::uint8_t* SongComposerTools() { return kSongTools; }

// Returns null, with nothing inserted and no undo step, if either object cannot be had. The caller
// must ensure end > start, as DrawNewPart does, because the difference becomes the sequence's
// length.
Part* DrawEmptySequencePart(int track, Ticks start, Ticks end) {
  Part* part = NewPart();
  if (part == nullptr) return nullptr;
  // The part first: a sequence made for a part that cannot be had would be left behind.
  Sequence* sequence = NewSequence(CurrentProject(), "Sequence");
  if (sequence == nullptr) {
    FreePart(part);
    return nullptr;
  }
  // The sequence is exactly as long as the part, so it fills the part in a single pass.
  sequence->length = end - start;
  SongSnapshot("Insert part");
  ApplyPlayerRule(Song(), part, track, MidiInputPlayer(false));
  PlacePart(part, track, start, end, sequence);
  return part;
}

// Each column begins 4 pixels before its stated position: with columns[1] at 60, x = 55 gives 'S'
// and x = 56 gives 'L', provided the next column lies further right. Past the fifth border the
// answer is 'X'.
char InfoColumnAt(std::int32_t x) {
  const auto& columns = TheInfoColumns();
  constexpr char kCodes[] = {'S', 'L', 'P', '1', '2', 'X'};
  for (std::size_t i = 1; i <= 5; ++i) {
    if (x < columns[i] - 4) return kCodes[i - 1];
  }
  return 'X';
}

// The order of the tests matters. Life cycle events come first, as they must work without a valid
// composition; global keys, the time bar and scrolling come next and may use up an event; the
// window's own keys, mouse and buttons get what is left, and only after a SongChecked test.
std::int32_t HandleSongComposerEvent(SongComposer& window) {
  const InputEvent& event = CurrentEvent;
  if (event.kind == kInit) return SetUpSongToolBox(), -1;
  if (event.kind == MakeCode("BYE") && event.subKind == MakeCode("BYE")) {
    // The tool box may belong to another window by now, so it is closed only if this one still
    // owns it.
    if (MouseToolBoxOwner() == &window) CloseMouseToolBox();
    ResetChooser(window.poolList);  // its entries live in the object memory
    return kHandled;
  }
  if (event.kind == kExit) return ResetChooser(window.poolList), -1;
  if (event.kind == kProgramBroadcast && event.subKind == kReorganised) return CheckSongComposerComposition(), -1;
  // The main window is arranged at start before the first project is chosen:
  // a resize then has no composition to lay out and nothing to tell the
  // user; opening a composition lays the composer out again.
  if (event.kind == kFrameNotice && event.subKind == kResized) {
    if (CurrentComposition() != nullptr) OpenSongComposer(false);
    return -1;
  }
  if (HandleGlobalKey() != 0) return kHandled;
  if (HandleTimeBarClick() != 0) return kHandled;
  if (HandleScrollAndZoom(nullptr, nullptr) != 0) return kHandled;
  if (event.kind == kDraw && event.subKind == kRedrawRequest) {
    if (SongChecked()) RedrawSongComposerChanges();
    return kHandled;
  }
  // A key that gets this far counts as handled even if it is neither Backspace nor Delete.
  if (event.kind == kKeyDown) {
    if (SongChecked() && IsOneOfKeys(kKeyBackspace, kKeyDelete) != 0) {
      SongSnapshot("Delete part(s)");
      DeleteSelectedParts();
      DrawSongComposerInfoLine();
    }
    return kHandled;
  }
  if (event.kind == kMouse) {
    if (SongChecked()) HandleMouse();
    return kHandled;
  }
  if (event.kind == kButton) {
    if (SongChecked()) HandleButton();
    return kHandled;
  }
  if (HandleCompositionPoolEvent() != 0) return kHandled;
  if (event.kind == kClipboardEvent) {
    if (event.subKind == kClipboardCut) CutParts();
    if (event.subKind == kClipboardCopy) CopyParts();
    if (event.subKind == kClipboardPaste) PasteParts();
    return kHandled;
  }
  if (const ObjectNotice* notice = CurrentObjectNotice(); notice != nullptr) {
    if (SongChecked()) HandleComposerNotice(window.poolList, SongComposerTitle, *notice);
    return kHandled;
  }
  if (event.kind == kMouseToolMessage) return HandleSongToolChoice(), -1;
  if (event.kind == kEditLayout) return EditLayouts(window), -1;
  return kNotHandled;
}

}  // namespace velto
