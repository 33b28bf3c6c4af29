/*
 * Turns arrow keys, wheel turns, scroll bar events and zoom commands into a new time window or
 * lane range for the hosted editor. Input enters through HandleScrollAndZoom and mostly passes two
 * stages: an Apply function changes the session and its scroll bars, then an After function
 * requests the redraw and brings the screen up to date. The arrangement registers its own pair of
 * scroll bars, while the lane editors use those in the session. As long as an EditorBeingHosted
 * exists, requests are recorded but the screen is not updated at once. The view pop-up works on
 * the flags of the edited part's events.
 */
#include "editing/session/ZoomScroll.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "controls/menus/MenuRows.h"
#include "controls/tracking/IactorTracking.h"
#include "controls/tracking/MouseTracking.h"
#include "controls/widgets/ScrollBar.h"
#include "controls/text/TextDocument.h"
#include "controls/text/TextEditor.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/Snapping.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/Frame.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputEvent.h"
#include "gui/screen/Screen.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/MainWindowParts.h"

namespace velto {
namespace {

constexpr FourCC kZoomScrollButtonCode = MakeCode("ZOOM");
constexpr FourCC kZoomHorizontalScrollCode = MakeCode("HSBR");
// Zooming only asks whether the value is 2 or more: that doubles a horizontal step and makes a
// vertical one 4 pixels instead of 1.
constexpr std::int32_t kLargeZoom = 10;

// Both bars belong to whoever registered them, and either may be null.
ScrollBar* arrangementHorizontal = nullptr;
ScrollBar* arrangementVertical = nullptr;
std::int32_t editorsBeingHosted = 0;

Ticks Earliest(Ticks a, Ticks b) { return std::min(a, b); }

void UpdateArrangementBars(bool horizontalOnly) {
  const EditSession& session = TheEditSession();
  if (arrangementHorizontal != nullptr) UpdateHorizontalScrollBarOf(session, *arrangementHorizontal);
  if (!horizontalOnly && arrangementVertical != nullptr) UpdateVerticalScrollBarOf(session, *arrangementVertical);
}

// The hosted editor's scroll bars follow a new window.
void UpdateClientBars(bool horizontalOnly) {
  EditSession& session = TheEditSession();
  if (ArrangementHosted()) return UpdateArrangementBars(horizontalOnly);
  ListRowsFollowWindow();
  if (!LaneEditorHosted()) return;
  UpdateHorizontalScrollBar(session);
  if (!horizontalOnly) UpdateVerticalScrollBar(session);
}

void UpdateVerticalClientBar() {
  if (ArrangementHosted()) {
    if (arrangementVertical != nullptr) UpdateVerticalScrollBarOf(TheEditSession(), *arrangementVertical);
    return;
  }
  UpdateVerticalScrollBar(TheEditSession());
}

// Widens the span to whole beats: from beat 2.5 to 5.25 it shows beats 2 to 6, a window of 4.
// Spans shorter than one beat are ignored, and a negative start counts as 0.
void FitToSpan(Ticks a, Ticks b, bool horizontalOnly) {
  if (std::int64_t{b} < std::int64_t{a} + kTicksPerBeat) return;
  const std::int64_t start = std::int64_t{std::max(a, 0)} / kTicksPerBeat * kTicksPerBeat;
  const std::int64_t end = (std::int64_t{b} + kTicksPerBeat - 1) / kTicksPerBeat * kTicksPerBeat;
  // A span longer than the largest window keeps its start and loses its end.
  SetTimeWindow(static_cast<Ticks>(start), static_cast<std::int32_t>(std::min<std::int64_t>((end - start) / kTicksPerBeat, kMaxWindowBeats)));
  RedrawTimeBar(RedrawWhile::kAlways);
  RedrawLanes(RedrawWhile::kAlways, -1);
  RememberArrangementWindow();
  UpdateClientBars(horizontalOnly);
}

// The span of the selected objects: parts in the arrangement, events of the
// edited part (moved by its start) in the Key and Grafix Editors.
struct Span {
  // The start values are an empty span turned inside out, so the first Add replaces both.
  // ZoomSelected recognises an empty selection by finding them unchanged.
  Ticks a = kEndless;
  Ticks b = 0;
  void Add(std::int64_t from, std::int64_t to) {
    a = static_cast<Ticks>(std::min<std::int64_t>(a, from));
    // Cut to kEndless before narrowing, because a position plus a length can exceed 32 bits.
    b = static_cast<Ticks>(std::clamp<std::int64_t>(std::max<std::int64_t>(b, to), 0, kEndless));
  }
};

Span SelectedPartsSpan(const Composition& composition) {
  Span span;
  for (const Part* part = composition.parts; part != nullptr; part = part->Next()) {
    if (part->IsSelected()) span.Add(PartStart(part), PartEnd(part));
  }
  return span;
}

Span SelectedEventsSpan(const Part& part) {
  Span span;
  const std::int64_t start = PartStart(&part);
  const Sequence* sequence = part.sequence;
  for (const Event* e = sequence != nullptr ? sequence->events : nullptr; e != nullptr; e = e->Next()) {
    if (!e->IsSelected()) continue;
    // Events that are not notes, and notes without a positive length, count as one tick long so
    // that they still widen the span.
    const std::int64_t length = e->type == kNoteEvent && static_cast<std::int32_t>(e->length) > 0 ? e->length : 1;
    span.Add(start + e->position, start + e->position + length);
  }
  return span;
}

// ---- scrolling and zooming

// n further presses of the key waiting in the queue are taken with it.
std::int32_t TakeRepeatedPresses(std::uint32_t key) {
  std::int32_t n = 1;
  ForEachQueuedEvent([&](InputEvent& event) {
    if (event.kind == kKeyDown && event.subKind == key) {
      event.kind = 0;
      ++n;
    }
    return true;
  });
  return n;
}

void ApplyHorizontalScroll(std::int32_t beat) {
  SetTimeWindow(static_cast<Ticks>(std::clamp<std::int64_t>(std::int64_t{beat} * kTicksPerBeat, 0, kEndless)),
                TheEditSession().windowBeats);
}

void ApplyHorizontalZoom(bool zoomIn, std::int32_t value, ScrollBar& bar) {
  EditSession& s = TheEditSession();
  // A step is a sixteenth of the window but at least one beat: 64 beats change by 4, or by 8 for a
  // large zoom.
  const std::int32_t step = std::max(1, s.windowBeats / 16) * (value >= 2 ? 2 : 1);
  SetTimeWindow(s.windowStart, zoomIn ? s.windowBeats - step : s.windowBeats + step);
  // The address tells the session's own bar from one that the caller passed in, such as the
  // arrangement's.
  if (&bar == &s.hScrollBar) {
    UpdateHorizontalScrollBar(s);
  } else {
    UpdateHorizontalScrollBarOf(s, bar);
  }
}

// An editor that moves its pixels draws the moved view at once, without
// drawing its widgets or the rest of its window anew.
void DrawMovedView(bool horizontal) {
  RedrawMovedView(RedrawWhile::kAlways, horizontal);
  // While an editor is being hosted, the request stays noted for its first drawing.
  if (editorsBeingHosted > 0) return;
  Iactor* editor = StructureFrameHost().editor;
  if (editor != nullptr && editor->IsOpen()) SendEvent(*editor, kDraw, kRedrawRequest);
  UpdateScreen();
}

// A zoom draws the lanes anew; a scroll only moves them when the editor can.
void AfterHorizontalChange(bool scrolled) {
  EditSession& s = TheEditSession();
  // Scrolling or zooming by hand ends following. Otherwise the next poll would jump straight back
  // to the song position.
  s.followPosition = 0;
  if (scrolled && s.movesScrolledView) return DrawMovedView(true);
  DrawTimeBar(s);
  RedrawLanes(RedrawWhile::kAlways, -1);
  RedrawEditorClient();
}

// An editor without a firstLane pointer has no lane range to move. The end is optional, so an
// editor may keep the first lane alone.
void SetLanes(EditSession& s, std::int32_t first, std::int32_t end) {
  if (s.firstLane == nullptr) return;
  *s.firstLane = first;
  if (s.endLane != nullptr) *s.endLane = end;
}

void ApplyVerticalScroll(std::int32_t lane) {
  EditSession& s = TheEditSession();
  SetLanes(s, lane, lane + s.shownLanes);
  UpdateVerticalClientBar();
  // An editor that moves its pixels draws the headers that came into view itself.
  if (s.onLanesChanged != nullptr && !s.movesScrolledView) s.onLanesChanged();
}

// Zooms by changing the least lane height and working out how many lanes then fit. With headers
// 200 high and lanes of 10, zooming in by 1 shows 200 / 11 = 18 lanes instead of 20.
void ApplyVerticalZoom(bool zoomIn, std::int32_t value) {
  EditSession& s = TheEditSession();
  const std::int32_t change = value >= 2 ? 4 : 1;
  std::int32_t shown = s.shownLanes;
  if (zoomIn) {
    if (s.shownLanes < 2) return;
    s.minLaneHeight += change;
    const std::int32_t most = s.laneHeaders.height / s.minLaneHeight;
    // When the new height leaves the count as it was, one lane is taken away so that each step can
    // be seen: with 3 lanes, going from 60 to 61 in 200 pixels still fits 3, so 2 are shown.
    shown = std::max(most == s.shownLanes ? s.shownLanes - 1 : most, 1);
  } else {
    // Refusing heights below 5 keeps the result at 1 or more even after a change of 4, so the
    // division below never meets a zero.
    if (s.shownLanes >= s.laneCount || s.minLaneHeight < 5) return;
    s.minLaneHeight -= change;
    const std::int32_t most = s.laneHeaders.height / s.minLaneHeight;
    shown = std::min(most == s.shownLanes ? s.shownLanes + 1 : most, s.laneCount);
  }
  std::int32_t first = s.firstLane != nullptr ? *s.firstLane : 0;
  std::int32_t end = first + shown;
  // A range running past the last lane moves up instead of shrinking: first 100 with 40 shown of
  // 128 lanes becomes 88 to 128.
  if (end > s.laneCount) {
    first = std::max(first - (end - s.laneCount), 0);
    end = s.laneCount;
  }
  SetLanes(s, first, end);
  // The new range has to be stored before the view is fitted and the bar follows.
  RefitLaneView(s);
  UpdateVerticalClientBar();
  if (s.onLanesChanged != nullptr) s.onLanesChanged();
}

void AfterVerticalChange(bool scrolled) {
  if (scrolled && TheEditSession().movesScrolledView) return DrawMovedView(false);
  RedrawLaneHeaders(RedrawWhile::kAlways, -1);
  RedrawLanes(RedrawWhile::kAlways, -1);
  RedrawEditorClient();
}

// A scroll bar that is not open reports nothing back, so its scroll is
// applied here at once, within its range.
void ScrollBarBy(ScrollBar& bar, std::int32_t n, bool horizontal) {
  if (bar.IsOpen()) return ScrollBy(bar, n);
  const std::int32_t length = bar.viewEnd - bar.viewStart;
  // Keeps the whole view inside the range: with a range of 0 to 100, a view of 90 to 98 moved by 8
  // starts at 92. The inner maximum keeps the limits in order when the view is longer than the
  // range.
  const std::int32_t start = std::clamp(bar.viewStart + n, bar.rangeMin, std::max(bar.rangeMin, bar.rangeMax - length));
  SetScrollView(bar, start, start + length);  // as an open bar's own step would
  if (horizontal) {
    ApplyHorizontalScroll(start);
    AfterHorizontalChange(true);
  } else {
    ApplyVerticalScroll(start);
    AfterVerticalChange(true);
  }
}

std::int32_t HandleZoom(bool horizontal, bool zoomIn, std::int32_t value, ScrollBar& h) {
  if (horizontal) {
    ApplyHorizontalZoom(zoomIn, value, h);
    AfterHorizontalChange(false);
  } else {
    ApplyVerticalZoom(zoomIn, value);
    AfterVerticalChange(false);
  }
  return kHandled;
}

std::int32_t HandleArrowKey(std::int32_t key, ScrollBar& h, ScrollBar& v) {
  const bool shift = CurrentEvent.shift != 0;
  // With Control, up and left arrows act in opposite senses: up shows more lanes, while left shows
  // a shorter stretch of time. Shift makes the step large.
  if (CurrentEvent.control != 0) {
    const std::int32_t value = shift ? kLargeZoom : 1;
    switch (key) {
      case kKeyArrowUp: return HandleZoom(false, false, value, h);
      case kKeyArrowDown: return HandleZoom(false, true, value, h);
      case kKeyArrowLeft: return HandleZoom(true, true, value, h);
      default: return HandleZoom(true, false, value, h);
    }
  }
  // Only scrolling gathers waiting presses; each zoom press is handled by itself.
  const std::int32_t n = TakeRepeatedPresses(static_cast<std::uint32_t>(key));
  // Horizontal steps grow with the window. Without Shift one press moves a sixteenth of it, so 2
  // beats of 32, and a window under 16 beats still moves by 1.
  const std::int32_t beats = TheEditSession().windowBeats;
  switch (key) {
    case kKeyArrowUp: ScrollBarBy(v, shift ? -8 * n : -n, false); break;
    case kKeyArrowDown: ScrollBarBy(v, shift ? 8 * n : n, false); break;
    case kKeyArrowLeft: ScrollBarBy(h, -std::max(1, n * (beats / (shift ? 8 : 16))), true); break;
    default: ScrollBarBy(h, std::max(1, shift ? 8 * n * (beats / 8) : n * (beats / 16)), true); break;
  }
  return kHandled;
}

bool IsArrowKey(std::int32_t key) {
  return key == kKeyArrowUp || key == kKeyArrowDown || key == kKeyArrowLeft || key == kKeyArrowRight;
}

bool ModifierOrRightButton() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0 ||
         (CurrentEvent.mouse.buttons & kRightButton) != 0;
}

// The sending bar is recognised by its address, and an event without a sender by the code in its
// first word. Whatever matches neither is treated as vertical.
bool IsHorizontalBar(const ScrollBar& h) {
  return CurrentEvent.sender == &h ||
         (CurrentEvent.sender == nullptr && CurrentEvent.words[0] == static_cast<std::uint32_t>(kZoomHorizontalScrollCode));
}

std::int32_t HandleScrollBarEvent(ScrollBar& h) {
  const bool horizontal = IsHorizontalBar(h);
  // The meaning depends on the kind of event: the new start in beats or lanes for a scroll, the
  // strength for a zoom.
  const auto value = static_cast<std::int32_t>(CurrentEvent.words[1]);
  if (CurrentEvent.subKind == kScroll) {
    if (horizontal) {
      ApplyHorizontalScroll(value);
      AfterHorizontalChange(true);
    } else {
      ApplyVerticalScroll(value);
      AfterVerticalChange(true);
    }
    return kHandled;
  }
  if (CurrentEvent.subKind == kZoomIn || CurrentEvent.subKind == kZoomOut) {
    return HandleZoom(horizontal, CurrentEvent.subKind == kZoomIn, value, h);
  }
  return kNotHandled;
}

}  // namespace

// The pointers are kept, so they must be replaced or set to null here before the bars go away.
void SetArrangementScrollBars(ScrollBar* horizontal, ScrollBar* vertical) {
  arrangementHorizontal = horizontal;
  arrangementVertical = vertical;
}

void FitWindowToSpan(Ticks a, Ticks b) { FitToSpan(a, b, false); }

void ZoomOut() {
  EditSession& session = TheEditSession();
  const Composition* composition = CurrentComposition();
  // The arrangement can be fitted only when the current composition is a song.
  const bool song = ArrangementHosted() && composition != nullptr && composition->type == kSongComposition;
  if (!song && !LaneEditorHosted()) return;
  FitWindow(session);
  // The editor's callback comes after the fit and before the bars, so lanes that it adjusts are
  // included in what the bars show.
  if (session.onWindowFitted != nullptr) session.onWindowFitted();
  UpdateClientBars(false);
  RedrawEditor(RedrawWhile::kAlways);
}

void ZoomSelected() {
  Span span;
  const Composition* composition = CurrentComposition();
  if (ArrangementHosted()) {
    if (composition == nullptr || composition->type != kSongComposition) return;
    span = SelectedPartsSpan(*composition);
  } else if (LaneEditorHosted() && TheEditModule().editedPart != nullptr) {
    span = SelectedEventsSpan(*TheEditModule().editedPart);
  } else {
    return;
  }
  if (span.a == kEndless && span.b == 0) return;
  FitWindowToSpan(span.a, span.b);
}

// Locators less than a beat apart, or reversed, change nothing, because FitToSpan turns them away.
void ZoomCycle() {
  const Composition* composition = CurrentComposition();
  if (composition != nullptr) FitWindowToSpan(composition->leftLocator, composition->rightLocator);
}

// The longer side decides the direction: a rectangle taller than wide picks lanes, any other picks
// a time span, a square included.
void ZoomToRectangle(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
  EditSession& s = TheEditSession();
  if (right - left < bottom - top) {
    std::int32_t first = YToLane(top);
    std::int32_t end = YToLane(bottom);
    // `end` is exclusive: a rectangle from lane 5 to lane 9 shows lanes 5 to 8, and one that stays
    // inside lane 5 shows just that lane.
    if (end == first) end = first + 1;
    first = std::max(first, 0);
    end = std::min(end, s.laneCount);
    // Nothing is left when the rectangle lies wholly outside the lanes.
    if (first >= end) return;
    SetLanes(s, first, end);
    RefitLaneView(s);
    RedrawLaneHeaders(RedrawWhile::kAlways, -1);
    RedrawLanes(RedrawWhile::kAlways, -1);
    UpdateVerticalClientBar();
    return;
  }
  Ticks from = XToTime(left);
  Ticks to = XToTime(right);
  SnapPosition(from);
  SnapPosition(to);
  // Snapping can bring both edges to the same point, and FitToSpan then leaves the window alone.
  // The final argument spares the vertical bar, as the lanes do not change.
  FitToSpan(Earliest(from, to), std::max(from, to), true);
}

void TrackZoomRectangle() {
  Iactor* editor = StructureFrameHost().editor;
  if (editor == nullptr) return;
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(*editor, y1, x1, y2, x2);
  ZoomToRectangle(y1, x1, y2, x2);
}

std::int32_t HandleScrollAndZoom(ScrollBar* horizontal, ScrollBar* vertical) {
  EditSession& s = TheEditSession();
  // The passed bars count only as a pair. If either is null, both of the session's own are used.
  ScrollBar& h = horizontal != nullptr && vertical != nullptr ? *horizontal : s.hScrollBar;
  ScrollBar& v = horizontal != nullptr && vertical != nullptr ? *vertical : s.vScrollBar;
  // A wheel turn scrolls (and with Control zooms) as its arrow key would.
  WheelToArrowKey();
  const InputEvent& event = CurrentEvent;
  if (event.kind == kKeyDown && IsArrowKey(static_cast<std::int32_t>(event.subKind))) {
    return HandleArrowKey(static_cast<std::int32_t>(event.subKind), h, v);
  }
  const bool home = event.kind == kKeyDown && event.subKind == static_cast<std::uint32_t>(kKeyHome);
  const bool zoomButton = event.kind == kButton && event.subKind == kZoomScrollButtonCode;
  if (home || zoomButton) {
    // A modifier or the right button fits the window to the selection, a plain press to
    // everything.
    if (ModifierOrRightButton()) {
      ZoomSelected();
    } else {
      ZoomOut();
    }
    return kHandled;
  }
  if (event.kind == kScrollBar) return HandleScrollBarEvent(h);
  return kNotHandled;
}

void RedrawEditorClient() {
  Iactor* editor = StructureFrameHost().editor;
  if (editor == nullptr || !editor->IsOpen()) return;
  InvalidateIactor(*editor, true);
  // Invalidating still happens while an editor is being hosted; only the immediate screen update
  // waits.
  if (editorsBeingHosted == 0) UpdateScreen();
}

// Instances may nest, as the counter lets drawing resume only when the last one is gone.
EditorBeingHosted::EditorBeingHosted() { ++editorsBeingHosted; }
EditorBeingHosted::~EditorBeingHosted() { --editorsBeingHosted; }

// ---- the view pop-up

void ViewSelecteds() {
  EditModuleState& module = TheEditModule();
  const Part* part = module.editedPart;
  if (part == nullptr || part->sequence == nullptr) return;
  for (Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    // Selected events lose their selection but keep the flags that show them, and all others leave
    // both range and view.
    const std::uint16_t dropped = e->IsSelected() ? kSelected : kInRange | kShown;
    SetEventFlags(*e, static_cast<std::uint16_t>(e->flags & ~dropped));
  }
  module.viewSelecteds = true;
  // Nothing is selected any more, so a filter for selected events would match none.
  module.filter.onlySelected = false;
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

void ViewAll() {
  // The flag must be up before the visibility is worked out again.
  TheEditModule().visibilityReset = true;
  UpdateEventVisibility(TheEditSession());
}

// The counts overlap, since one event can be in range, shown and selected at once, so they need
// not add up to the total. Without an edited part or a sequence the counts stay at their defaults.
EditSessionCounts CountEditSession() {
  EditSessionCounts counts;
  const Part* part = TheEditModule().editedPart;
  if (part == nullptr || part->sequence == nullptr) return counts;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    ++counts.total;
    counts.edited += (e->flags & kInRange) != 0;
    counts.viewed += (e->flags & kShown) != 0;
    counts.selected += e->IsSelected();
  }
  return counts;
}

void ShowEditSessionInfo(std::int32_t y, std::int32_t x) {
  const EditSessionCounts counts = CountEditSession();
  TextDocument info;
  AddTextLine(info, "Total : %l", counts.total);
  AddTextLine(info, "Edited : %l", counts.edited);
  AddTextLine(info, "Viewed : %l", counts.viewed);
  AddTextLine(info, "Selected : %l", counts.selected);
  ShowTextWindow(y, x, "Edit Session Info", info, -1);
  FreeText(info);
}

void ShowViewMenu(std::int32_t y, std::int32_t x) {
  const MenuRow rows[] = {
      {"View Selecteds", [] { ViewSelecteds(); }},
      {"View All", [] { ViewAll(); }},
      {"Info", [y, x] { ShowEditSessionInfo(y, x); }},
  };
  PopUpRowsAsMenu(y, x, StructureFrameHost().editor, rows, 0);
}

// The corners may come in either order during a drag, hence the absolute values. Equal sides read
// as horizontal, in line with what ZoomToRectangle does for a square.
void ShowZoomTitle(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2) {
  const bool vertical = std::abs(y2 - y1) > std::abs(x2 - x1);
  Iactor* editor = StructureFrameHost().editor;
  Frame* frame = editor != nullptr ? AsFrame(editor->frame) : nullptr;
  if (frame == nullptr) return;
  char title[kFormatCapacity];
  Format("Zooming %s", title, vertical ? "Vertically" : "Horizontally");
  DrawTitleBar(*frame, title);
}

}  // namespace velto
