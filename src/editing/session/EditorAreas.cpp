/*
 * Divides an editor's client rectangle into areas, opens the session's buttons and scroll bars in
 * them and fits whole lanes into the lanes area. LayoutEditorAreas comes first, because the widget
 * functions and the lane fitting read the rectangles it leaves in the edit session. The lane view
 * works on the client's own first and end lane variables through stored pointers, and the vertical
 * bar then shows them. The horizontal bar takes its view from the time window and its range from
 * the composition's parts or the edited part.
 */
#include "editing/session/EditorAreas.h"

#include <algorithm>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "controls/widgets/ScrollBar.h"
#include "editing/session/EditSession.h"
#include "gui/fonts/Font.h"
#include "gui/objects/Iactor.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

constexpr FourCC kHorizontalScrollCode = MakeCode("HSBR");
constexpr FourCC kVerticalScrollCode = MakeCode("VSBR");
constexpr FourCC kZoomButtonCode = MakeCode("ZOOM");
// Pixels of a track header before the skin's margins are added and the sum is multiplied by 1, 2
// or 3.
constexpr std::int32_t kTrackHeaderBase = 48;
// Half of 0x7FFFFFF, so a latest end up to here can be doubled and still lie within
// kHorizontalScrollRange beats.
constexpr std::int32_t kLargestSectionEnd = 0x3FFFFFF;

// The arrangement window's own scroll end past an endless part; none: the
// farthest beat.
std::int32_t (*endlessArrangementScrollEnd)() = nullptr;

// The marker for a missing margin must not enter the width sum as a number.
std::int32_t MarginOrZero(std::int16_t margin) { return margin == kMarginNotGiven ? 0 : margin; }

// A value other than the large or small code, not just the medium one, gives the middle factor 2.
std::int32_t TrackHeaderFactor() {
  if (ComposerTrackHeaderWidth == static_cast<std::int32_t>(MakeCode("LARG"))) return 3;
  if (ComposerTrackHeaderWidth == static_cast<std::int32_t>(MakeCode("SMAL"))) return 1;
  return 2;
}

// Gives 0 without a composition or without parts, which makes the arrangement's scroll range
// empty.
Ticks LatestPartEnd(const Composition* composition) {
  Ticks latest = 0;
  if (composition == nullptr) return latest;
  for (const Part* part = composition->parts; part != nullptr; part = part->Next()) {
    latest = std::max(latest, PartEnd(part));
  }
  return latest;
}

// A closed bar keeps the values for when it opens.
void SetBarValues(ScrollBar& bar, std::int32_t minimum, std::int32_t start, std::int32_t end, std::int32_t maximum) {
  if (bar.IsOpen()) return SetScrollBar(bar, minimum, start, end, maximum);
  bar.rangeMin = minimum;
  bar.viewStart = start;
  bar.viewEnd = end;
  bar.rangeMax = maximum;
}

// Closes the bar and opens it again over the area when it has room; false
// when it stays closed.
bool OpenBarIn(ScrollBar& bar, const Rect& area, Iactor& parent, FourCC orientation, std::int32_t maximum,
               FourCC code) {
  // Closing comes first, so a repeated layout reopens the bar at its new place, and an area
  // without room leaves it closed.
  CloseIactor(bar);
  if (area.height <= 0 || area.width <= 0) return false;
  const std::int32_t length = orientation == kHorizontalZoom ? area.width : area.height;
  OpenScrollBar(bar, length, orientation, 0, maximum, static_cast<std::int32_t>(code));
  OpenIactor(bar, &parent, area.top, area.left);
  return true;
}

// Drops the part of a beat: 3000 ticks give beat 3. The argument is 64 bits wide so that doubled
// lengths can be passed in.
std::int32_t BeatOf(std::int64_t ticks) { return static_cast<std::int32_t>(ticks / kTicksPerBeat); }

// Fits the lane view: as many lanes as fit at least `minLaneHeight` high,
// then spare rows filled with more lanes (moving back from the last lane).
void FitLaneView(EditSession& s) {
  // A client without an end variable shows one lane, which takes the whole area height.
  std::int32_t first = *s.firstLane;
  std::int32_t end = s.endLane != nullptr ? *s.endLane : first + 1;
  const std::int32_t areaHeight = s.lanes.height;
  if (end <= first || s.minLaneHeight < 1 || areaHeight < s.minLaneHeight) {
    // No room for one lane: nothing is shown and no map divides by zero.
    s.shownLanes = 0;
    s.laneHeight = 0;
    s.lanesBottom = s.lanes.top;
    // The client's lane variables stay as they were, so a later fit in a larger area starts from
    // the same lanes.
    return;
  }
  // An area 100 high with a minimum of 16 holds 6 lanes. Lanes 0 to 10 are then cut to 0 to 6,
  // each 16 high, and 4 pixels stay below them.
  const std::int32_t most = std::max(areaHeight / s.minLaneHeight, 1);
  s.shownLanes = end - first;
  if (s.shownLanes > most) {
    end -= s.shownLanes - most;
    s.shownLanes = most;
  }
  s.laneHeight = areaHeight / s.shownLanes;
  s.lanesBottom = s.lanes.top + s.shownLanes * s.laneHeight;
  // Rounding the lane height down can leave whole rows free. With 17 lanes in 100 pixels and a
  // minimum of 4, each is 5 high, 15 pixels remain and 3 more lanes fit.
  const std::int32_t spare = (s.lanes.top + areaHeight - s.lanesBottom) / s.laneHeight;
  if (spare > 0) {
    end += spare;
    if (end > s.laneCount) {
      // The view slides back when the added rows pass the last lane: first 110 and end 130 of 128
      // lanes become 108 and 128. If first stops at 0, fewer lanes than rows are shown.
      first = std::max(first - (end - s.laneCount), 0);
      end = s.laneCount;
    }
    s.shownLanes = end - first;
    s.lanesBottom = s.lanes.top + s.shownLanes * s.laneHeight;
  }
  *s.firstLane = first;
  if (s.endLane != nullptr) *s.endLane = end;
}

}  // namespace

// With neither margin given, a medium track header is 48 x 2 = 96 wide; margins of 4 and 4 make it
// 112. The other kinds take their width from the large font.
std::int32_t LaneHeaderWidth(AreasKind kind) {
  if (kind == AreasKind::kArrangement) {
    const Layout& layout = GetLayout(&EditingLayouts[kComposerTrackHeaderLayout]);
    return (MarginOrZero(layout.leftMargin) + MarginOrZero(layout.rightMargin) + kTrackHeaderBase) *
           TrackHeaderFactor();
  }
  return TypicalTextWidth(kLargeFont, 'a', 10);
}

// Stores rectangles only; the lane view must be fitted again afterwards because its lane height
// depends on the new lanes area.
void LayoutEditorAreas(AreasKind kind, std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width) {
  EditSession& s = TheEditSession();
  const bool none = kind == AreasKind::kNone;
  const std::int32_t t = none ? 0 : FontHeight(kMediumFont) + 4;
  const std::int32_t info = none ? 0 : FontHeight(kSmallFont) + FontHeight(kMediumFont);
  const std::int32_t bar = none ? 0 : kScrollBarThickness;
  const std::int32_t h = LaneHeaderWidth(kind);
  // The lanes get what the fixed strips leave. With height 400, a time bar of 20, info line of 30
  // and scroll bar of 16, they are 334 high. A very small window can make this negative, which is
  // why the bar opening and the lane fitting test for room.
  const std::int32_t laneHeight = none ? 0 : height - t - info - bar;
  const std::int32_t laneWidth = width - h - bar;
  s.corner = MakeRect(top, left, t, h);
  s.timeBar = MakeRect(top, left + h, t, laneWidth);
  s.laneHeaders = MakeRect(top + t, left, laneHeight, h);
  s.lanes = MakeRect(top + t, left + h, laneHeight, laneWidth);
  s.footer = MakeRect(top + t + laneHeight, left, bar + info, h);
  s.hScrollArea = MakeRect(top + t + laneHeight, left + h, bar, laneWidth);
  // Runs from the top of the time bar down to the bottom of the lanes, so it is taller than the
  // lanes area by the time bar's height.
  s.vScrollArea = MakeRect(top, left + h + laneWidth, t + laneHeight, bar);
  s.infoLine = MakeRect(top + height - info, left + h, info, laneWidth);
  s.zoomCorner = MakeRect(top + t + laneHeight, left + h + laneWidth, bar + info, bar);
}

void LayoutCornerButtons(Iactor& parent, std::initializer_list<CornerButtonSpec> buttons) {
  EditSession& s = TheEditSession();
  // Closes the whole array first, so a shorter list leaves no button of the previous editor open.
  for (Button& button : s.cornerButtons) CloseIactor(button);
  const std::int32_t count = std::min<std::int32_t>(static_cast<std::int32_t>(buttons.size()), kEditorButtonCount);
  std::int32_t x = s.corner.left;
  std::int32_t freeWidth = s.corner.width;
  std::int32_t i = 0;
  for (const CornerButtonSpec& spec : buttons) {
    // A null face ends the list, but count still includes the entries from there on, so their
    // share of the width stays empty. The test against count also keeps the division below from
    // reaching zero.
    if (i == count || spec.face == nullptr) break;
    // Dividing the remaining width by the remaining buttons spreads the rounding: 100 pixels for
    // three buttons give 33, 33 and 34, with no gap at the right.
    const std::int32_t width = freeWidth / (count - i);
    Button& button = s.cornerButtons[static_cast<std::size_t>(i)];
    SetupButton(button, s.corner.height, width, 0, TextFace(spec.face), kToggleButton, static_cast<std::int32_t>(spec.code));
    OpenIactor(button, &parent, s.corner.top, x);
    x += width;
    freeWidth -= width;
    ++i;
  }
}

// The order of the list matters: UpdateFilterButtons drives the first two buttons by position. A
// null icon ends the list, so entries after it are not opened either.
void LayoutFooterButtons(Iactor& parent, std::initializer_list<FooterButtonSpec> buttons) {
  EditSession& s = TheEditSession();
  for (Button& button : s.footerButtons) CloseIactor(button);
  std::int32_t x = s.footer.left;
  std::size_t i = 0;
  for (const FooterButtonSpec& spec : buttons) {
    if (i == s.footerButtons.size() || spec.icon == nullptr) break;
    Button& button = s.footerButtons[i++];
    SetupIconButton(button, spec.icon, static_cast<std::int32_t>(spec.code));
    FitButton(button, kScrollBarThickness, kScrollBarThickness);
    OpenIactor(button, &parent, s.footer.top, x);
    // Advances by the width the button has after fitting, not by a fixed step.
    x += button.Bounds().width;
  }
}

std::int32_t ArrangementScrollEnd(Ticks latestEnd) {
  // Parts ending at beat 100 give a scroll end of 200, which leaves as much empty room behind the
  // parts as they fill.
  return latestEnd > kLargestSectionEnd ? kHorizontalScrollRange : BeatOf(2 * std::int64_t{latestEnd});
}

// Takes effect at the next update of a horizontal bar; nothing is redrawn here.
void SetEndlessArrangementScrollEnd(std::int32_t (*scrollEnd)()) { endlessArrangementScrollEnd = scrollEnd; }

void LayoutHorizontalScrollBar(EditSession& session, Iactor& parent) {
  if (OpenBarIn(session.hScrollBar, session.hScrollArea, parent, kHorizontalZoom, kHorizontalScrollRange,
                kHorizontalScrollCode)) {
    // The bar has just been opened with the full range, so the real range and view must follow.
    UpdateHorizontalScrollBar(session);
  }
}

void UpdateHorizontalScrollBar(EditSession& session) { UpdateHorizontalScrollBarOf(session, session.hScrollBar); }

// With neither an arrangement hosted nor an edited part, the range and view are all 0. The session
// is only read, so a second bar can be given the same values.
void UpdateHorizontalScrollBarOf(const EditSession& session, ScrollBar& bar) {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t start = 0;
  std::int32_t end = 0;
  if (ArrangementHosted()) {
    const Ticks latest = LatestPartEnd(CurrentComposition());
    maximum = ArrangementScrollEnd(latest);
    // The installed function is asked only past the limit; a shorter arrangement keeps twice its
    // latest end.
    if (latest > kLargestSectionEnd && endlessArrangementScrollEnd != nullptr) {
      maximum = endlessArrangementScrollEnd();
    }
    start = BeatOf(session.windowStart);
    end = BeatOf(session.windowEnd);
  } else if (const Part* part = TheEditModule().editedPart; part != nullptr) {
    const std::int64_t partStart = PartStart(part);
    const Sequence* sequence = part->sequence;
    minimum = BeatOf(partStart);
    // The range starts at the part and reaches two sequence lengths past its start: a part at beat
    // 10 with a sequence of 20 beats gives 10 to 50. A missing or endless sequence gets the
    // farthest beat.
    maximum = sequence == nullptr || sequence->length >= kEndless
                  ? kHorizontalScrollRange
                  : BeatOf(std::min<std::int64_t>(partStart + 2 * std::int64_t{sequence->length}, kEndless));
    start = BeatOf(session.windowStart);
    end = BeatOf(session.windowEnd);
  }
  SetBarValues(bar, minimum, start, end, maximum);
}

void LayoutVerticalScrollBar(EditSession& session, Iactor& parent) {
  if (OpenBarIn(session.vScrollBar, session.vScrollArea, parent, kVerticalZoom, kLaneFlagCount,
                kVerticalScrollCode)) {
    UpdateVerticalScrollBar(session);
  }
}

void UpdateVerticalScrollBar(EditSession& session) { UpdateVerticalScrollBarOf(session, session.vScrollBar); }

// Without a first lane the view is 0 to 0, and without an end variable it is empty at the first
// lane.
void UpdateVerticalScrollBarOf(const EditSession& session, ScrollBar& bar) {
  const std::int32_t first = session.firstLane != nullptr ? *session.firstLane : 0;
  const std::int32_t end = session.endLane != nullptr ? *session.endLane : first;
  SetBarValues(bar, 0, first, end, session.laneCount);
}

// A skin without the icon leaves the corner empty (Home still zooms out).
void LayoutZoomButton(EditSession& session, Iactor& parent) {
  // Closed before the checks, so leaving early below cannot keep an old button on screen.
  CloseIactor(session.zoomButton);
  IconPicture* icon = SkinIconPicture(kIconWorld);
  // Without a corner (an editor without room) the button would lie at the
  // window's origin, over its frame's title.
  if (icon == nullptr || session.zoomCorner.IsEmpty()) return;
  SetupIconButton(session.zoomButton, icon, static_cast<std::int32_t>(kZoomButtonCode));
  OpenIactor(session.zoomButton, &parent, session.zoomCorner.top, session.zoomCorner.left);
}

void SetShownEventTypes(EditSession& session, std::initializer_list<int> types) {
  // The list replaces the former set: types not named become 0, hidden, and the named ones 255.
  session.shownTypes.fill(0);
  for (const int type : types) {
    if (type >= 0 && type < static_cast<int>(session.shownTypes.size())) {
      session.shownTypes[static_cast<std::size_t>(type)] = 255;
    }
  }
}

// The pointers are kept and written through at later fits, so the client's variables must outlive
// their use by the session. The lanes area should be laid out before this call.
void SetLaneView(EditSession& session, std::int32_t* firstLane, std::int32_t* endLane, std::int32_t laneCount,
                 std::int32_t minLaneHeight, void (*onWindowFitted)(), void (*onLanesChanged)()) {
  session.firstLane = firstLane;
  session.endLane = endLane;
  session.laneCount = laneCount;
  session.minLaneHeight = minLaneHeight;
  session.onWindowFitted = onWindowFitted;
  session.onLanesChanged = onLanesChanged;
  // Cleared for each new client, so an editor that moves its pixels on a scroll has to set the
  // flag after this call.
  session.movesScrolledView = false;
  RefitLaneView(session);
}

void RefitLaneView(EditSession& session) {
  // Without a client the lane height and lane count shown stay at their last values.
  if (session.firstLane != nullptr) FitLaneView(session);
}

void UpdateFilterButtons() {
  EditSession& s = TheEditSession();
  const EditModuleState& module = TheEditModule();
  const bool wanted[2] = {module.filter.onlySelected, module.viewSelecteds};
  for (std::size_t i = 0; i < 2; ++i) {
    Button& button = s.footerButtons[i];
    // A button already in the wanted state is skipped, which avoids needless redrawing; a closed
    // one just gets its state stored.
    if (button.IsOn() == wanted[i]) continue;
    button.state = wanted[i] ? 255 : 0;
    if (button.IsOpen()) RedrawButton(button);
  }
}

}  // namespace velto
