// The Song Composer window: opening it in the Structure Frame, its layout,
// the scroll bars, the fitting of the shown tracks and the rule that it
// always shows the current composition.
#include "arrange/songcomposer/SongComposer.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "arrange/base/ComposerHosting.h"
#include "arrange/compositions/CompositionList.h"
#include "arrange/tracks/TrackHeaders.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/EditorDrawing.h"
#include "editing/events/EventColumns.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/ZoomScroll.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "shell/fields/PositionText.h"
#include "shell/frames/MainFrames.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "editing/session/EditingSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

// Lays out one arrangement window and fits its view to the composition shown. OpenSongComposer
// stores the composition and hands HostComposer three callbacks: layout, title and widgets.
// LayoutSongComposer places the areas first, then the info columns and track view that depend on
// them, and rebuilds the widgets itself when the window is already open. Geometry lives in the
// shared EditSession, the time window and filters in EditModuleState, and the shown tracks in the
// window object as a half-open span from firstTrack to endTrack.
constexpr FourCC kEditSequenceCode = MakeCode("EDSQ");
constexpr FourCC kEditPlayerCode = MakeCode("EDPL");
constexpr FourCC kSongOptionsCode = MakeCode("XTRA");
constexpr std::int32_t kShownTracksAtStart = 8;
constexpr std::int32_t kFreeRowsBelow = 2;
constexpr std::int32_t kJumpIconSize = 12;

// Zero when the pool is hidden, so the lanes get the full width; otherwise the setting is held to
// 64 to 256, so 30 gives 64 and 400 gives 256. Layout and widget opening both ask here, which
// keeps the column and the areas beside it in agreement.
std::int32_t SongPoolWidth() { return ShowSongComposerPool != 0 ? std::clamp(EditorPoolWidth, 64, 256) : 0; }

void LayoutJumpButtons(SongComposer& w) {
  const EditSession& s = TheEditSession();
  const InfoColumnPositions& x = TheInfoColumns();
  IconPicture* jump = SkinIconPicture(kIconJump);
  const std::int32_t y = s.infoLine.Bottom() - kJumpIconSize;
  for (auto [button, code, column] : {std::tuple{&w.sequenceButton, kEditSequenceCode, 1},
                                      std::tuple{&w.playerButton, kEditPlayerCode, 3}}) {
    // Closed before the icon is checked, so without an icon neither button is left standing at an
    // old place.
    CloseIactor(*button);
    if (jump == nullptr) continue;
    SetupMediumIconButton(*button, jump, static_cast<std::int32_t>(code));  // the 12-pixel icon
    FitButton(*button, kJumpIconSize, kJumpIconSize);
    // With a column at 200 the button covers 184 to 195, just left of the divider lines that the
    // info line draws at 196 and 197.
    OpenIactor(*button, &w, y, x[static_cast<std::size_t>(column)] - 16);
  }
}

std::int32_t MinimumTrackHeight() {
  const Layout& header = GetLayout(&EditingLayouts[kComposerTrackHeaderLayout]);
  return MarginOrNone(header.topMargin) + MarginOrNone(header.bottomMargin) + FontHeight(kSmallFont);
}

void SetTrackView() {
  SongComposer& w = TheSongComposer();
  // The lane view gets the addresses of the window's track span, not copies. The fitting callback
  // ends by calling SetTrackView again with the span it chose.
  SetLaneView(TheEditSession(), &w.firstTrack, &w.endTrack, kTrackCount, MinimumTrackHeight(), FitSongComposerTracks,
              RedrawSongComposerHeaders);
  TheEditSession().movesScrolledView = true;
}

void OpenSongComposerWidgets(SongComposer& w);

void EmptySongLayout(SongComposer& w) {
  SetIactorSize(w, 0, 0);
  LayoutEditorAreas(AreasKind::kNone, 0, 0, 0, 0);
  TheEditModule().filter.onlyInRange = false;
  TheEditModule().filter.onlySelected = false;
  TheEditModule().viewSelecteds = false;
}

}  // namespace

SongComposer::SongComposer() {
  std::snprintf(className.data(), className.size(), "%s", "SongComposer");
}

std::int32_t SongComposer::Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) {
  return code == kQueryCan && static_cast<FourCC>(argument) == kQueryMaximise ? -1 : 0;
}

std::int32_t SongComposer::HandleEvent() { return HandleSongComposerEvent(*this); }

SongComposer& TheSongComposer() {
  static SongComposer window;
  return window;
}

void OpenSongComposer(bool restore) {
  SongComposer& w = TheSongComposer();
  w.composition = CurrentComposition();
  // The title callback reads w.composition, so it is set before hosting. With no current
  // composition it is left null and nothing is hosted.
  if (w.composition == nullptr) return CommonMessage(1);
  HostComposer(w, restore, {LayoutSongComposer, SongComposerTitle, [] { OpenSongComposerWidgets(TheSongComposer()); }});
}

namespace {

// The widgets live only while the window is open (closing it closes them).
void OpenSongComposerWidgets(SongComposer& w) {
  EditSession& s = TheEditSession();
  // Closed whether or not the pool is shown, so switching the pool off and laying out again leaves
  // neither widget behind.
  for (Iactor* child : {static_cast<Iactor*>(&w.poolList), static_cast<Iactor*>(&w.recordButton)}) CloseIactor(*child);
  if (ShowSongComposerPool != 0) OpenCompositionPoolColumn(w, w.poolList, w.recordButton, SongPoolWidth());
  LayoutCornerButtons(w, {{"Options", kSongOptionsCode}});
  LayoutJumpButtons(w);
  // Past an endless part the song scrolls by its own rule.
  SetEndlessArrangementScrollEnd([] { return SongComposerEndlessScrollEnd(PositionBeatsPerBar); });
  LayoutHorizontalScrollBar(s, w);
  LayoutVerticalScrollBar(s, w);
  SetArrangementScrollBars(&s.hScrollBar, &s.vScrollBar);
  LayoutZoomButton(s, w);
  ShowIactor(w, true, true);  // the widgets too, and the visible regions anew
}

}  // namespace

void LayoutSongComposer(std::int32_t height, std::int32_t width) {
  SongComposer& w = TheSongComposer();
  // Comes before the early return, so that an emptied window also stops counting as a source of
  // pixels to move.
  ForgetSongComposerView();
  if (height <= 0 || width <= 0) return EmptySongLayout(w);
  SetIactorSize(w, height, width);
  const std::int32_t poolWidth = SongPoolWidth();
  LayoutEditorAreas(AreasKind::kArrangement, 0, poolWidth, height, width - poolWidth);
  LayoutSongComposerInfoColumns();
  SetTrackView();
  EditSession& s = TheEditSession();
  EditModuleState& module = TheEditModule();
  // The arrangement's time window is kept in the module, apart from the session's. It is put back,
  // and the time bar and lanes asked for anew, only when the two differ.
  if (s.windowStart != module.arrangeWindowStart || s.windowBeats != module.arrangeWindowBeats) {
    SetTimeWindow(module.arrangeWindowStart, module.arrangeWindowBeats);
    RedrawTimeBar(RedrawWhile::kArrangementHosted);
    RedrawLanes(RedrawWhile::kArrangementHosted, -1);
  }
  DrawSongPosition(s, SongPositionLine::kForget);
  w.flags |= kRedrawAlways | kTakesNotices | kFocusOnClick;
  SetTitleText(w, "This is the Song Composer");
  SetHelpKeyText(w, "The Song Composer");
  module.filter.onlyInRange = false;
  module.filter.onlySelected = false;
  module.viewSelecteds = false;
  // A relayout of an open window must place the widgets again; while it is still closed, that is
  // left to the callback given to HostComposer.
  if (w.IsOpen()) OpenSongComposerWidgets(w);
}

void UpdateSongComposerHScroll() { UpdateHorizontalScrollBar(TheEditSession()); }

std::int32_t SongComposerEndlessScrollEnd(std::int32_t beatsPerBar) {
  constexpr std::int64_t kBarsPastAnEndlessPart = 8001;
  // A metre of 3 gives 24003 beats, and zero or less counts as 4, giving 32004. The product is
  // formed in 64 bits so that a huge metre cannot overflow before the cap.
  const std::int64_t beats = (beatsPerBar > 0 ? beatsPerBar : 4) * kBarsPastAnEndlessPart;
  return static_cast<std::int32_t>(std::min<std::int64_t>(beats, kHorizontalScrollRange));
}
void UpdateSongComposerVScroll() { UpdateVerticalScrollBar(TheEditSession()); }

std::int32_t CheckSongComposerComposition() {
  const SongComposer& w = TheSongComposer();
  return CheckComposerComposition(w, w.composition);
}

const char* SongComposerTitle() {
  SongComposer& w = TheSongComposer();
  // The text is written into the window's own buffer, so the returned pointer stays valid but its
  // content changes with the next call. A long name is cut to fit.
  std::array<char, kFormatCapacity>& title = w.state.title;
  if (w.composition == nullptr) {
    std::snprintf(title.data(), title.size(), "%s", "Song Composer");
  } else {
    std::snprintf(title.data(), title.size(), "%s : %s", "Song Composer", w.composition->name);
  }
  return title.data();
}

// Takes an inclusive range and returns an exclusive end. Parts on tracks 5 to 6 widen to 5 to 12
// and return {5, 14}, which shows one free row below; no parts return {0, 9}.
FittedTracks FitTracks(std::int32_t lo, std::int32_t hi) {
  if (lo > hi) {
    lo = 0;
    hi = kShownTracksAtStart - 1;
  } else if (hi - lo < kShownTracksAtStart) {
    hi = lo + kShownTracksAtStart - 1;
    if (hi > kTrackCount - 1) {
      // What sticks out past the last track is taken off the top instead. With 128 tracks, 125 to
      // 127 becomes 120 to 127 here and {119, 128} after the free rows are added.
      lo -= hi - (kTrackCount - 1);
      hi = kTrackCount - 1;
    }
  }
  hi += kFreeRowsBelow;
  if (hi > kTrackCount) {
    lo -= hi - kTrackCount;
    hi = kTrackCount;
  }
  // A span over nearly all tracks can push lo below zero, as 0 to 127 gives -1, hence the floor.
  return {std::max(lo, 0), hi};
}

void FitSongComposerTracks() {
  SongComposer& w = TheSongComposer();
  const Composition* composition = CurrentComposition();
  if (composition != nullptr) {
    std::int32_t lo = kTrackCount - 1, hi = 0;
    for (const Part* p = composition->parts; p != nullptr; p = p->Next()) {
      lo = std::min<std::int32_t>(lo, p->track);
      hi = std::max<std::int32_t>(hi, p->track);
    }
    // An empty part list is passed on as lo 1 and hi 0, which FitTracks takes as no parts.
    if (composition->parts == nullptr) lo = hi + 1;
    const FittedTracks span = FitTracks(lo, hi);
    w.firstTrack = span.first;
    w.endTrack = span.end;
  }
  SetTrackView();
}

void RedrawSongComposerHeaders() { DrawSongComposerTrackHeader(-1); }

void LayoutSongComposerInfoColumns() {
  InfoColumnPositions& x = TheInfoColumns();
  const std::int32_t g = LargeDigitsWidth(1);
  x[0] = TheEditSession().lanes.left;
  x[1] = x[0] + MediumLettersWidth(15) + g;
  // The column must hold both its heading and a long position text, so the wider of the two
  // counts.
  x[2] = x[1] + std::max(TextWidth("Length", kMediumFont), TextWidth("9999.9.999", kMediumFont)) + g;
  // The extra 14 pixels are the room DrawPlayerColumn leaves for the player icon before the name.
  x[3] = x[2] + LargeLettersWidth(15) + 14 + g;
  x[4] = x[3] + TextWidth("-123", kMediumFont) + g;
  x[5] = x[4] + TextWidth("-123", kMediumFont) + g;
  x[6] = x[5] + TextWidth("Extra", kMediumFont) + g;
}

}  // namespace velto
