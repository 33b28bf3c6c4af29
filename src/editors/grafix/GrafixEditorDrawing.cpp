// Drawing the Grafix Editor: the lane headers naming their masks, each
// lane's values filled into a column buffer in one pass over the events and
// drawn as runs of equal columns (beams, or step curves from the bottom or
// the middle), and the poll that draws what the session asked for.
#include <algorithm>
#include <cstdio>
#include <cstring>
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
#include "editors/grafix/GrafixEditor.h"
#include "editors/grafix/lanes/LaneColumns.h"
#include "editors/grafix/lanes/LaneGeometry.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/regions/Rect.h"
#include "gui/events/InputOutlets.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/TextInRect.h"
#include "gui/skin/Layout.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/base/NoteName.h"
#include "model/objects/Part.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "shell/fields/ControllerNames.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

// Paints the lanes of the edited sequence, from the pending redraw requests down to single runs of
// pixels. The poll notices a pending redraw word, refreshes which events are visible and starts a
// draw, which paints the flagged headers and then goes through the lanes in view. For a lane, the
// events in the window are collected, entered into columns and painted run by run. The event list
// and the column buffer live in the editor's state and are reused for lane after lane, so a lane
// has to be finished before the next begins. The lane flags and the events' change marks must
// survive until the last lane is painted.
constexpr std::uint8_t kClearLane = 255;  // the session's -1 lane flag
constexpr std::int32_t kHeaderTextIndent = 2;

// Brackets a stretch of drawing: the constructor begins it and the destructor ends it, on early
// returns too. Copying is deleted because a copy would end the same drawing twice.
class GrafixEditorDrawing {
 public:
  GrafixEditorDrawing() { BeginIactorDraw(TheGrafixEditor(), false); }
  ~GrafixEditorDrawing() { EndIactorDraw(TheGrafixEditor()); }
  GrafixEditorDrawing(const GrafixEditorDrawing&) = delete;
  GrafixEditorDrawing& operator=(const GrafixEditorDrawing&) = delete;
};

void HeaderLine(const Rect& header, std::int32_t top, const char* text) {
  const std::int32_t height = FontHeight(kSmallFont);
  // The indent of 2 on the left and the 4 taken from the width leave 2 free on the right: a header
  // 100 wide gives the text 96. A header narrower than 4 gets width 0 instead of a negative one.
  const Rect line = MakeRect(top, header.left + kHeaderTextIndent, height, std::max(header.width - 4, 0));
  DrawTextInRect(line, kSmallFont, text, kAlignCentre, kAlignLeft, 0);
}

// Repaints a lane without its values in three bands: the white margin, the background and the
// black bottom row. In a lane of 40 rows the background ends at row 38 and the line is row 39. A
// lane lower than the margin gets only as much white as it has rows.
void ClearLane(std::int32_t lane) {
  const EditSession& s = TheEditSession();
  const std::int32_t top = LaneToY(lane);
  const std::int32_t h = s.laneHeight;
  FillRect(top, s.lanes.left, std::min(kLaneMargin, h), s.lanes.width, kWhite);
  if (h > kLaneMargin + 1) StampLaneBackground(top + kLaneMargin, s.lanes.left, h - kLaneMargin - 1, s.lanes.width);
  DrawHLine(top + h - 1, s.lanes.left, s.lanes.Right(), kBlack);
}

// The lane's events that the window shows, with their song times: the last
// one before the window (its curve step reaches in), those inside it and
// the first one after it (which ends the last step). The walk stops there,
// so a long sequence costs only what lies before the window's end.
using LaneEvent = GrafixEditorState::LaneEvent;
const std::vector<LaneEvent>& LaneEventsInWindow(const LaneMask& mask) {
  std::vector<LaneEvent>& found = TheGrafixEditor().state.laneEvents;
  // The list is shared, so the returned reference holds only until the next call, which empties
  // and refills it.
  found.clear();
  const EditSession& s = TheEditSession();
  const Part* part = TheEditModule().editedPart;
  Sequence* sequence = part != nullptr ? part->sequence : nullptr;
  if (sequence == nullptr) return found;
  const std::int64_t start = PartStart(part);
  const PlayerId player = EditedPartPlayer();
  const auto matches = [&](const Event& e) { return (e.flags & kShown) != 0 && EventMatchesMask(mask, player, e); };
  // The window's first event is found through the list's index; of the
  // events before it only the latest in the lane counts, where a curve
  // enters the window from the left.
  const auto from = static_cast<Ticks>(std::clamp<std::int64_t>(std::int64_t{s.windowStart} - start,
                                                                 std::numeric_limits<Ticks>::min(),
                                                                 std::numeric_limits<Ticks>::max()));
  const Event* first = FirstEventFrom(*sequence, from);
  // With no event at or after the window's start, the search backwards begins at the end of the
  // list, so a curve whose last event lies left of the window is still found.
  const Event* before = first != nullptr ? first->Previous() : LastEventOf(*sequence);
  while (before != nullptr && !matches(*before)) before = before->Previous();
  if (before != nullptr) found.push_back({before, start + before->position});
  // For a window from 960 to 1920 and lane events at 900, 1000, 2000 and 2500, the list becomes
  // 900, 1000, 2000: the loop takes the first event at or past the end and stops.
  for (const Event* e = first; e != nullptr; e = e->Next()) {
    if (!matches(*e)) continue;
    found.push_back({e, start + e->position});
    if (found.back().time >= s.windowEnd) break;
  }
  return found;
}

// Tells DrawRuns what to do with an event's columns: 0 paints nothing, 1 paints, and -1 wipes the
// old picture first. After a full clear everything is painted with 1. Otherwise only changed
// events count: with lane flag 1 they give -1, with lane flag 0 they give 1.
std::int8_t RunMode(std::uint8_t flag, const Event& e) {
  const std::int8_t changed = (e.flags & kChanged) != 0 ? 1 : 0;
  if (flag == kClearLane) return 1;
  return flag == 0 ? changed : static_cast<std::int8_t>(-changed);
}

// False when the lane shows no event of the window.
bool FillColumns(LaneColumns& columns, const LaneMask& mask, std::uint8_t flag, std::int32_t beam) {
  const EditSession& s = TheEditSession();
  const std::vector<LaneEvent>& marked = LaneEventsInWindow(mask);
  if (marked.empty()) return false;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const LaneEvent& m = marked[i];
    // The event past the window's end is in the list only to end the step before it and has no
    // columns of its own.
    if (m.time >= s.windowEnd) break;
    const Event& e = *m.event;
    std::int32_t left = 0, right = 0;
    if (!IsCurveDisplay(mask.display)) {
      // A beam belongs to its event's own time, so the event before the window, collected for the
      // curves, is passed over here.
      if (m.time < s.windowStart) continue;
      left = TimeToX(static_cast<Ticks>(m.time));
      right = left + beam;
    } else {
      // A step that began before the window is cut to the lane's left edge.
      left = m.time < s.windowStart ? s.lanes.left : TimeToX(static_cast<Ticks>(m.time));
      const LaneEvent* next = i + 1 < marked.size() ? &marked[i + 1] : nullptr;
      // When the next event stands exactly at the window's start, the step entering from the left
      // has no visible width.
      if (next != nullptr && next->time <= s.windowStart) continue;
      // Without a following event inside the window the step holds its value to the right edge.
      right = next == nullptr || next->time >= s.windowEnd ? s.lanes.Right() : TimeToX(static_cast<Ticks>(next->time));
    }
    columns.Enter(left, right, RunMode(flag, e), ControllerValue(e), e.IsSelected());
  }
  return true;
}

// Paints the columns from left to right, remembering the level of the run before so that
// neighbouring levels can be joined by a vertical edge. The lane's bottom row is left as it is,
// since it carries the lane's line.
void DrawRuns(std::int32_t lane, const LaneColumns& columns, bool bipolar) {
  const EditSession& s = TheEditSession();
  const std::int32_t top = LaneToY(lane);
  const std::int32_t h = s.laneHeight;
  const std::int32_t bottom = top + h - 1;
  const std::int32_t middle = top + h / 2;
  // Starting at the bottom gives the first run a left edge that rises from the lane's floor.
  std::int32_t previousY = bottom;
  columns.ForEachRun(s.lanes.left, s.lanes.Right(), [&](const ColumnRun& run) {
    // The column value holds the selection on top of the event value: the rank test tells whether
    // it is selected, and the low seven bits give back 0..127.
    const bool selected = run.column.value >= kSelectedRank;
    const std::int32_t value = run.column.value & 0x7F;
    const std::int32_t y = LaneValueToY(top, h, value);
    const std::int32_t width = run.right - run.left;
    if (run.column.mode != 0) {
      if (run.column.mode < 0) {
        // In an ordinary lane only the rows above the new level need wiping, because the fill
        // below covers the rest. In a bipolar lane the old bar may have been on the other side of
        // the middle, so everything down to the bottom row is wiped.
        const std::int32_t end = bipolar ? bottom : y;
        if (end > top + kLaneMargin) StampLaneBackground(top + kLaneMargin, run.left, end - top - kLaneMargin, width);
      }
      if (y != bottom) DrawHLine(y, run.left, run.right, kBlack);
      const ColourWord colour = EditorsColours[selected ? kGrafixEditorSelectedColor : kGrafixEditorEventColor];
      if (!bipolar) {
        // With top 100 and height 40 the bottom is row 139; a level at row 120 fills the 18 rows
        // 121 to 138.
        if (bottom > y + 1) FillRect(y + 1, run.left, bottom - y - 1, width, colour);
      } else if (y < middle) {
        // Bipolar bars grow from the middle. With the middle at row 120, a level at 110 fills rows
        // 111 to 120 and a level at 130 fills 120 to 129; a level on the middle shows just its
        // line.
        FillRect(y + 1, run.left, middle - y, width, colour);
      } else if (y > middle) {
        FillRect(middle, run.left, y - middle, width, colour);
      }
      if (y != previousY) DrawVLine(run.left, std::min(y, previousY), std::max(y, previousY) + 1, kBlack);
    }
    // Also remembered for runs that are not painted, so a changed event next to an unchanged one
    // still gets its edge from the right height.
    previousY = y;
  });
}

}  // namespace

void LaneMaskName(const LaneMask& mask, char* text) {
  const PlayerId player = static_cast<PlayerId>(mask.player);
  const std::int32_t number = mask.number;
  // An event type without a case below leaves the name empty, not undefined.
  text[0] = '\0';
  switch (mask.eventType) {
    case kNoteEvent: {
      const Program* map = mask.player != -1 ? SplitProgramOf(player) : nullptr;
      if (map != nullptr && number >= 0 && number < kLaneMaskCount) {
        // The precision limits how much of the label is read, so a label that fills its whole
        // field needs no terminator.
        std::snprintf(text, kControllerTextSize, "%.*s", kZoneLabelSize, map->zones[number].label);
      } else if (number < 0) {
        std::snprintf(text, kControllerTextSize, "%s", "All Note");
      } else {
        char name[16];
        NoteName(std::clamp(number, 0, 127), name);
        std::snprintf(text, kControllerTextSize, "Note %s", name);
      }
      return;
    }
    case kControllerEvent:
      if (number < 0) {
        std::snprintf(text, kControllerTextSize, "%s", "All Controllers");
      } else {
        ControllerName(player, number, text);
      }
      return;
    case kParameterEvent:
      if (number < 0) {
        std::snprintf(text, kControllerTextSize, "%s", "All Parameters");
      } else {
        SynthParameterName(player, number, text);
      }
      return;
    case kPolyPressureEvent:
    case kPitchBendEvent:
      // A negative number means every event of the type, so "All " is put before the type's name.
      std::snprintf(text, kControllerTextSize, number < 0 ? "All %s" : "%s", EventTypeName(mask.eventType));
      return;
    default: return;
  }
}

// Paints one header box with as much text as fits: two lines for mask and player, one line for the
// mask alone, or none. It opens no drawing of its own, so the caller must hold one.
void DrawLaneHeader(std::int32_t lane) {
  if (!IsLaneShown(lane)) return;
  const EditSession& s = TheEditSession();
  const GrafixEditor& w = TheGrafixEditor();
  const std::int32_t h = s.laneHeight;
  const Rect header = MakeRect(LaneToY(lane), s.laneHeaders.left, h, s.laneHeaders.width);
  const ColourWord colour = EditorsColours[kGrafixEditorLaneDefinitionColor];
  header.Draw3DBox(colour, false);
  const std::int32_t font = FontHeight(kSmallFont);
  if (h < font) return;
  SetColours(static_cast<ColourWord>(-1), colour);
  const LaneMask& mask = w.lanes.masks[static_cast<std::size_t>(lane)];
  const std::int32_t blockTop = header.top + std::max(0, (h - 2 * font) / 2);
  if (mask.eventType == kNoMask) {
    // The first of two centred lines, from the header's left edge.
    const Rect line = MakeRect(blockTop, header.left, font, std::max(header.width - 4, 0));
    DrawTextInRect(line, kSmallFont, "No Mask", kAlignCentre, kAlignLeft, 0);
    return;
  }
  char name[kControllerTextSize];
  LaneMaskName(mask, name);
  // With room for one line only, the player is dropped and the name is centred by itself.
  if (h < 2 * font) return HeaderLine(header, header.top + (h - font) / 2, name);
  char player[kControllerTextSize] = "All Players";
  if (mask.player != -1) PlayerName(CurrentProject(), static_cast<PlayerId>(mask.player), player, kPartPlayerContext);
  HeaderLine(header, blockTop, name);
  HeaderLine(header, blockTop + font, player);
}

void DrawLaneHeaders() {
  const GrafixEditor& w = TheGrafixEditor();
  GrafixEditorDrawing drawing;
  // The view's bounds are limited to the mask array, as the lane number is used as its index.
  for (std::int32_t lane = std::max(w.lanes.firstLane, 0); lane < std::min(w.lanes.endLane, kLaneMaskCount); ++lane) {
    DrawLaneHeader(lane);
  }
  DrawLaneFiller(FillerColumn::kLaneHeaders);
}

// Paints only the values and never clears the lane as a whole: for flag 255 the caller has to
// clear it first, and a drawing must be open.
void DrawLaneValues(std::int32_t lane, std::uint8_t flag) {
  GrafixEditor& w = TheGrafixEditor();
  LaneColumns& columns = w.state.columns;
  columns.Clear();
  const LaneMask& mask = w.lanes.masks[static_cast<std::size_t>(lane)];
  if (mask.eventType == kNoMask || !FillColumns(columns, mask, flag, BeamWidth(mask, w.autoBeamWidth))) return;
  DrawRuns(lane, columns, mask.display == kDisplayBiPolar);
}

void LaneValueInfo(char* text) {
  // The box read the mouse just before it draws: the pointer as it last was.
  const std::int32_t y = CursorState.y - TheGrafixEditor().Bounds().top;
  // The text needs room for 16 bytes.
  std::snprintf(text, 16, "  %6d", static_cast<int>(ValueAtY(y)));
}

std::int32_t GrafixEditor::Draw(FourCC code) {
  EditSession& s = TheEditSession();
  EditModuleState& module = TheEditModule();
  if (code == kDrawBackground) {
    GrafixEditorDrawing drawing;
    FillRect(0, 0, Bounds().height, Bounds().width, ShellColours[kMainAreaColor]);
    return 0;
  }
  if (Bounds().height <= 0 || module.editedPart == nullptr) return 0;
  GrafixEditorDrawing pass;
  // Turns a full or partial redraw of the window into a request of the session, which is why it
  // comes before the redraw word is read.
  if ((flags & kFullRedraw) != 0 || partialRedraw != nullptr) RedrawEditor(RedrawWhile::kOtherHosted);
  const std::uint32_t word = module.redrawWord;
  DrawLaneEditorFrame(word);
  const std::int32_t first = std::max(lanes.firstLane, 0);
  const std::int32_t end = std::min(lanes.endLane, kLaneMaskCount);
  if ((word & kRedrawLaneHeaders) != 0) {
    for (std::int32_t lane = first; lane < end; ++lane) {
      if (s.laneRedraw[static_cast<std::size_t>(lane)] != 0) DrawLaneHeader(lane);
    }
    DrawLaneFiller(FillerColumn::kLaneHeaders);
  }
  if ((word & kRedrawLanes) != 0 && s.laneHeight > 0) {
    DrawLaneBackgroundStrip(EditorsColours[kGrafixEditorAreaColor]);
    const Project* project = CurrentProject();
    // Worked out before the lanes are painted, because DrawLaneValues takes the beam width from
    // this field.
    autoBeamWidth = AutoBeamWidth(project != nullptr ? project->grid : nullptr, s.windowEnd - s.windowStart,
                                  s.lanes.width, CharWidth(kLargeFont, 'a'));
    for (std::int32_t lane = first; lane < end; ++lane) {
      const std::uint8_t flag = s.laneRedraw[static_cast<std::size_t>(lane)];
      if (flag == kClearLane) ClearLane(lane);
      // Lanes with flag 0 are visited too, as they may show events marked as changed; RunMode lets
      // just those through.
      DrawLaneValues(lane, flag);
    }
    // An event can match the masks of several lanes, so its mark may go only after the last lane
    // has used it.
    ClearEventChangeMarks(module.editedPart->sequence);
    DrawLaneFiller(FillerColumn::kLanes);
    DrawCurrentEventInfo();
    DrawSongPosition(s, SongPositionLine::kForget);  // the lanes were drawn over it: the line comes anew
  }
  ClearRedrawFlags();
  return 0;
}

void GrafixEditor::Poll() {
  EditSession& s = TheEditSession();
  if (s.windowBeats != lastPollBeats) {
    // The auto beam width follows the window's length.
    RedrawLanes(RedrawWhile::kOtherHosted, -1);
    lastPollBeats = s.windowBeats;
  }
  if (TheEditModule().redrawWord != 0) {
    // Visibility has to be settled before drawing, since the lanes take only events with the shown
    // flag.
    UpdateEventVisibility(s);
    Draw(0);
  }
  DrawSongPosition(s, SongPositionLine::kDraw);
  UpdateFilterButtons();
  FollowSongPosition();
}

}  // namespace velto
