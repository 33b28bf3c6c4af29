// Drawing the Key Editor: the key column (a piano, or the split map's
// zone boxes), the lanes with their notes built as runs per lane, the
// hover highlight, and the poll that draws what the session asked for.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "editing/events/EventColumns.h"
#include "editing/session/EventChangeMarks.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/regions/Rect.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/TextInRect.h"
#include "gui/objects/Iactor.h"
#include "gui/skin/Layout.h"
#include "gui/window/MainWindow.h"
#include "model/base/ChangedMarks.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Sequence.h"
#include "realtime/door/MidiWatch.h"
#include "shell/ShellSettings.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

constexpr std::int32_t kRunWidth = kKeyRunWidth;
// Marks in the run buffer, one byte per pixel column, with 0 for a column without a note. The scan
// in DrawLaneRuns compares them directly, so all of them must differ from each other and from 0.
constexpr std::uint8_t kRunStart = 'S';
constexpr std::uint8_t kRunEnd = 'E';
constexpr std::uint8_t kRunSelected = 0xFF;
constexpr std::uint8_t kRunPlain = 1;

// Holds the window's drawing open for a scope, so that every return closes it. These nest: Draw
// holds one while RedrawKeyColumnNow and DrawNoteLanes open their own.
class KeyEditorDrawing {
 public:
  KeyEditorDrawing() { BeginIactorDraw(TheKeyEditor(), false); }
  ~KeyEditorDrawing() { EndIactorDraw(TheKeyEditor()); }
  KeyEditorDrawing(const KeyEditorDrawing&) = delete;
  KeyEditorDrawing& operator=(const KeyEditorDrawing&) = delete;
};

bool LaneShown(std::int32_t lane) {
  const KeyEditor& w = TheKeyEditor();
  return lane >= w.firstLane && lane < w.lastLane;
}

using LaneNotes = KeyEditorState::LaneNotes;

// The longest note of the sequence, found by a walk when the list, its
// edit marks or a changed mark moved since the last (an edit of a note's
// length marks it changed for its redraw): a note that starts further
// before the window than this cannot reach into it.
std::int64_t LongestNote(const Sequence& sequence) {
  using Reading = KeyEditorState::LongestNote;
  Reading& read = TheKeyEditor().state.longestNote;
  // The stamps tell whether anything that could change the result has moved; the walk below is
  // skipped only when the sequence and all three stamps are the same as last time.
  const Reading now{&sequence, EventListStamp(), EventMarksStamp(), ChangedMarksStamp(), 0};
  if (read.sequence == now.sequence && read.list == now.list && read.marks == now.marks &&
      read.changed == now.changed) {
    return read.longest;
  }
  // Also sets longest back to 0, so that a maximum from before the edit, or from another sequence,
  // does not survive.
  read = now;
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
    if (e->type == kNoteEvent) read.longest = std::max<std::int64_t>(read.longest, e->length);
  }
  return read.longest;
}

// The first event a note reaching into the window may be: found through
// the list's index, from where the longest note would have to start.
Event* FirstNoteReachingWindow(Sequence& sequence, std::int64_t partStart) {
  // Worked in 64 bits, in ticks of the part: a window at 10000, a part at 2000 and a longest note
  // of 960 give 7040, and no note starting before that can reach the window.
  const std::int64_t from = std::int64_t{TheEditSession().windowStart} - partStart - LongestNote(sequence);
  if (from <= 0) return sequence.events;
  return FirstEventFrom(sequence, static_cast<Ticks>(std::min<std::int64_t>(from, std::numeric_limits<Ticks>::max())));
}

LaneNotes& CollectNotes(bool all) {
  LaneNotes& lanes = TheKeyEditor().state.laneNotes;
  // The vectors are emptied rather than made anew, so they keep their memory from one drawing to
  // the next.
  for (auto& list : lanes.notes) list.clear();
  lanes.marked.fill(false);
  const EditSession& s = TheEditSession();
  const Part* part = TheEditModule().editedPart;
  Sequence* sequence = part != nullptr ? part->sequence : nullptr;
  const std::int64_t start = part != nullptr ? PartStart(part) : 0;
  for (const Event* e = sequence != nullptr ? FirstNoteReachingWindow(*sequence, start) : nullptr; e != nullptr;
       e = e->Next()) {
    // The events are in order of position, so nothing after this one can start inside the window
    // either.
    if (start + e->position >= s.windowEnd) break;
    if (e->type != kNoteEvent || !NoteVisible(*e)) continue;
    const auto lane = static_cast<std::size_t>(LaneOfKey(NoteKey(*e)));
    if (all || s.laneRedraw[lane] != 0 || (e->flags & kChanged) != 0) lanes.marked[lane] = true;
    // Collected even when the lane is not marked yet: a later changed note may still mark it, and
    // a marked lane is wiped and needs all its notes drawn again.
    lanes.notes[lane].push_back(e);
  }
  // Marks requested lanes that hold no visible note too; otherwise a lane whose last note was
  // deleted or moved away would keep its old picture.
  for (std::size_t lane = 0; lane < lanes.marked.size(); ++lane) {
    if (all || s.laneRedraw[lane] != 0) lanes.marked[lane] = true;
  }
  return lanes;
}

// One lane's notes as runs: a later note overwrites what an earlier one
// wrote, so a note overlapped by the next one's start stays open.
void DrawLaneRuns(std::int32_t lane, const std::vector<const Event*>& notes) {
  std::array<std::uint8_t, kRunWidth>& run = TheKeyEditor().state.run;
  const EditSession& s = TheEditSession();
  const std::int32_t left = std::clamp<std::int32_t>(s.lanes.left, 0, kRunWidth - 1);
  const std::int32_t right = std::clamp<std::int32_t>(s.lanes.Right() - 1, left, kRunWidth - 1);
  std::fill(run.begin() + left, run.begin() + right + 1, 0);
  // Notes at columns 10..30 and 20..40 leave a start at 10, a start at 20 and an end at 40, the
  // first end being overwritten. The scan below then draws an open box from 10 to 20 and a closed
  // one from 20 to 41.
  for (const Event* e : notes) {
    const NoteSpan span = NoteSpanOnScreen(*e);
    const std::int32_t x1 = std::clamp(span.left, left, right);
    const std::int32_t x2 = std::clamp(span.right, left, right);
    const std::uint8_t fill = e->IsSelected() ? kRunSelected : kRunPlain;
    run[static_cast<std::size_t>(x1)] = kRunStart;
    for (std::int32_t x = x1 + 1; x < x2; ++x) run[static_cast<std::size_t>(x)] = fill;
    // A note squeezed into a single column keeps only its start mark, since an end written there
    // would erase it.
    if (x2 > x1) run[static_cast<std::size_t>(x2)] = kRunEnd;
  }
  const std::int32_t top = LaneToY(lane);
  // Keeps the boxes clear of the grey line that DrawNoteLane puts on the lane's last row.
  const std::int32_t bottom = top + s.laneHeight - 2;
  std::int32_t x = left;
  while (x <= right) {
    if (run[static_cast<std::size_t>(x)] != kRunStart) {
      ++x;
      continue;
    }
    std::int32_t stop = x + 1;
    while (stop < right && run[static_cast<std::size_t>(stop)] != kRunStart &&
           run[static_cast<std::size_t>(stop)] != kRunEnd) {
      ++stop;
    }
    const bool closed = stop <= right && run[static_cast<std::size_t>(stop)] == kRunEnd;
    // The start mark is the same for both kinds of note, so the column after it tells whether the
    // note is selected.
    const bool selected = x + 1 <= right && run[static_cast<std::size_t>(x + 1)] == kRunSelected;
    const ColourWord colour = EditorsColours[selected ? kKeyEditorSelectedColor : kKeyEditorNoteColor];
    DrawBevelBox(top, x, bottom, closed ? stop + 1 : stop, colour, closed);
    x = run[static_cast<std::size_t>(stop)] == kRunStart ? stop : stop + 1;
  }
}

void DrawSplitMapColumn(const Program& map) {
  const EditSession& s = TheEditSession();
  const KeyEditor& w = TheKeyEditor();
  // Turns the lane range into keys: a lastLane of 80 makes 48 the lowest key shown.
  const std::int32_t lowest = kKeyLaneCount - w.lastLane;
  const std::int32_t keys = w.lastLane - w.firstLane;
  const std::int32_t height = s.lanesBottom - s.lanes.top;
  const SplitColumn column = SplitColumnOf(s.lanes.top, height, keys);
  if (column.boxHeight <= 0) return;
  KeyEditorDrawing drawing;
  for (std::int32_t i = 0; i < keys; ++i) {
    const std::int32_t key = lowest + i;
    // i counts keys upwards while rows count downwards, so the lowest key gets the bottom box: of
    // 25 keys, i = 0 sits 24 boxes below the top.
    const Rect box = MakeRect(s.lanes.top + (keys - 1 - i) * column.boxHeight, s.laneHeaders.left, column.boxHeight,
                              s.laneHeaders.width);
    DrawBoxText(box, -1, map.zones[key].label[0] != '\0' ? map.zones[key].label : nullptr,
                EditorsColours[kKeyEditorLaneDefinitionColor], false);
  }
  if (column.fillEnd > column.fillTop) {
    FillRect(column.fillTop, s.laneHeaders.left, column.fillEnd - column.fillTop, s.laneHeaders.width, kBlack);
  }
}

}  // namespace

std::int32_t KeyAtY(std::int32_t y) { return KeyOfLane(YToLane(y)); }

NoteSpan NoteSpanOnScreen(const Event& note) {
  const EditSession& s = TheEditSession();
  // The sum is taken in 64 bits and capped at kEndless, so a very long note does not overflow when
  // it is narrowed to Ticks.
  const std::int64_t end = std::min<std::int64_t>(std::int64_t{note.position} + note.length, kEndless);
  return ClipNoteSpan(PartTimeToX(note.position), PartTimeToX(static_cast<Ticks>(end)), s.lanes.left,
                      s.lanes.Right() - 1);
}

bool NoteVisible(const Event& note) {
  const EditSession& s = TheEditSession();
  const Part* part = TheEditModule().editedPart;
  if ((note.flags & kShown) == 0 || part == nullptr) return false;
  const std::int64_t start = std::int64_t{PartStart(part)} + note.position;
  // The end is exclusive: a note that stops exactly at windowStart is not visible, but one that
  // starts there is, even with length 0.
  return start < s.windowEnd && (start >= s.windowStart || start + note.length > s.windowStart);
}

Event* NoteAt(std::int32_t y, std::int32_t x) {
  const EditSession& s = TheEditSession();
  const Part* part = TheEditModule().editedPart;
  if (part == nullptr || part->sequence == nullptr || y < s.lanes.top || y >= s.lanesBottom) return nullptr;
  const std::int32_t key = KeyAtY(y);
  const std::int64_t start = PartStart(part);
  Event* found = nullptr;
  // Only a note that reaches into the window can be under the mouse.
  for (Event* e = FirstNoteReachingWindow(*part->sequence, start); e != nullptr; e = e->Next()) {
    if (start + e->position >= s.windowEnd) break;
    if (e->type != kNoteEvent || NoteKey(*e) != key || !NoteVisible(*e)) continue;
    const NoteSpan span = NoteSpanOnScreen(*e);
    // The search goes on after a hit because later notes are drawn over earlier ones; the last hit
    // is the one seen on top.
    if (x >= span.left && x < span.right) found = e;
  }
  return found;
}

const Program* EditedSplitMap() {
  const Part* part = TheEditModule().editedPart;
  if (part == nullptr) return nullptr;
  const PlayerId player = PartPlayer(part);
  // Checked before ProgramOf, so players of another kind give null and DrawKeyColumn draws the
  // piano for them.
  if (PlayerKindOf(player) != kProgramKind) return nullptr;
  return SplitMapOf(ProgramOf(player));
}

void DrawKeyColumn() {
  const EditSession& s = TheEditSession();
  KeyEditor& w = TheKeyEditor();
  if (const Program* map = EditedSplitMap(); map != nullptr) {
    DrawSplitMapColumn(*map);
  } else {
    DrawKeyboard(w, 'V', s.lanes.top, s.laneHeaders.left, s.lanesBottom - s.lanes.top, s.laneHeaders.width,
                 kKeyLaneCount - w.lastLane, kKeyLaneCount - w.firstLane);
  }
  // The column shows no highlight now: the echo starts from the newest input.
  w.hoverLane = -1;
  w.hoverLit = false;
  // Highlights are inversions, so a release left over from before the redraw would light a key
  // that is now dark.
  RestartMidiInputEcho();
}

void DrawNoteLane(std::int32_t lane) {
  const EditSession& s = TheEditSession();
  const std::int32_t y = LaneToY(lane);
  // Stamping the background wipes the lane's old notes, so this must run before DrawLaneRuns.
  StampLaneBackground(y, s.lanes.left, s.laneHeight - 1, s.lanes.width);
  DrawHLine(y + s.laneHeight - 1, s.lanes.left + 1, s.lanes.left + s.lanes.width, kGrey);
}

void DrawNoteLanes(bool all) {
  KeyEditorDrawing drawing;
  PaintNoteLanes(all);
}

void PaintNoteLanes(bool all) {
  const LaneNotes& lanes = CollectNotes(all);
  const KeyEditor& w = TheKeyEditor();
  // Marked lanes outside the shown range are passed over; their rows do not belong to the lanes
  // area.
  for (std::int32_t lane = std::max(w.firstLane, 0); lane < std::min(w.lastLane, kKeyLaneCount); ++lane) {
    const auto index = static_cast<std::size_t>(lane);
    if (!lanes.marked[index]) continue;
    DrawNoteLane(lane);
    if (!lanes.notes[index].empty()) DrawLaneRuns(lane, lanes.notes[index]);
  }
}

void ToggleKeyHighlight(std::int32_t lane) {
  const EditSession& s = TheEditSession();
  // Inverting twice restores the key, so each caller must keep track of whether it is lit. A lane
  // out of view is left alone.
  if (!LaneShown(lane)) return;
  const std::int32_t y = LaneToY(lane);
  if (y < s.lanes.top || y >= s.lanesBottom) return;
  KeyEditorDrawing drawing;
  InvertRect(y + 1, s.laneHeaders.left + 1, s.laneHeight - 2, s.laneHeaders.width - 2);
}

void ShowKeyReleased(std::int32_t lane) {
  KeyEditor& w = TheKeyEditor();
  if (w.hoverLit) ToggleKeyHighlight(w.hoverLane);
  // Remembering the lane as hovered but not lit makes Poll see no change of lane, so the key stays
  // dark until the pointer moves to another one.
  w.hoverLane = lane;
  w.hoverLit = false;
}

void RedrawKeyColumnNow() {
  DrawKeyColumn();
  KeyEditorDrawing drawing;
  DrawLaneFiller(FillerColumn::kLaneHeaders);
}

void NoteKeyInfo(char* text) {
  const EditSession& s = TheEditSession();
  KeyEditor& w = TheKeyEditor();
  // PollLocalMouse writes the mouse position into the global CurrentEvent. It is put back once the
  // row is read, so the caller's event is not lost.
  const InputEvent saved = CurrentEvent;
  PollLocalMouse(w);
  const std::int32_t y = MouseY();
  CurrentEvent = saved;
  NoteKeyText(y >= s.lanes.top && y < s.lanesBottom ? KeyAtY(y) : -1, text);
}

std::int32_t KeyEditor::Draw(FourCC code) {
  EditSession& s = TheEditSession();
  EditModuleState& module = TheEditModule();
  if (code == kDrawBackground) {
    KeyEditorDrawing drawing;
    FillRect(0, 0, Bounds().height, Bounds().width, ShellColours[kMainAreaColor]);
    return 0;
  }
  if (Bounds().height <= 0 || module.editedPart == nullptr) return 0;
  KeyEditorDrawing pass;
  if ((flags & kFullRedraw) != 0 || partialRedraw != nullptr) RedrawEditor(RedrawWhile::kOtherHosted);
  // Runs before the redraw word is copied, because moving the view may itself ask for lanes to be
  // drawn.
  MoveKeyEditorView();
  const std::uint32_t word = module.redrawWord;
  DrawLaneEditorFrame(word);
  if ((word & kRedrawLaneHeaders) != 0) RedrawKeyColumnNow();
  if ((word & kRedrawLanes) != 0) {
    // The order matters: the background goes under the notes, and the change marks are cleared
    // only after DrawNoteLanes has used them to choose its lanes.
    DrawLaneBackgroundStrip(EditorsColours[kKeyEditorAreaColor]);
    DrawNoteLanes(false);
    ClearEventChangeMarks(module.editedPart->sequence);
    DrawLaneFiller(FillerColumn::kLanes);
    DrawCurrentEventInfo();
    DrawSongPosition(s, SongPositionLine::kForget);  // the lanes were drawn over it: the line comes anew
  }
  ClearRedrawFlags();
  // Comes last, when the canvas really shows the current view; the next MoveKeyEditorView starts
  // from what is kept here.
  KeepKeyEditorView();
  return 0;
}

void KeyEditor::Poll() {
  EditSession& s = TheEditSession();
  if (TheEditModule().redrawWord != 0) {
    // NoteVisible relies on the shown flag of each event, so visibility is brought up to date
    // before anything is drawn.
    UpdateEventVisibility(s);
    Draw(0);
  }
  UpdateFilterButtons();
  DrawSongPosition(s, SongPositionLine::kDraw);
  FollowSongPosition();
  // The key under the mouse lights up; over the key column the mouse is a hand.
  const InputEvent saved = CurrentEvent;
  PollLocalMouse(*this);
  const std::int32_t y = MouseY(), x = MouseX();
  CurrentEvent = saved;
  // Starts at x = 0, so a key lights up both from the key column and from its lane. Outside this
  // area nothing is toggled, and the last key keeps its state.
  if (y >= s.lanes.top && y < s.lanesBottom && x >= 0 && x < s.lanes.Right()) {
    const std::int32_t lane = YToLane(y);
    // Acts only when the lane changes; toggling on every poll would make the key flicker.
    if (lane != hoverLane) {
      if (hoverLit) ToggleKeyHighlight(hoverLane);
      ToggleKeyHighlight(lane);
      hoverLane = lane;
      hoverLit = true;
    }
  }
  const bool overKeys = x >= 0 && x < s.lanes.left;
  const bool wasOverKeys = lastPollX >= 0 && lastPollX < s.lanes.left;
  // The form is set only when the pointer crosses the column's edge, so a form chosen elsewhere is
  // not overwritten on every poll.
  if (overKeys != wasOverKeys) mouseForm = static_cast<std::int8_t>(overKeys ? std::uint8_t{kToolPalmHand} : Tool());
  lastPollX = x;
  // A key played on the MIDI input lights up, and goes dark when it is let go.
  if (PlayedNote note; NextMidiInputEcho(note)) ToggleKeyHighlight(LaneOfKey(note.key));
}

}  // namespace velto
