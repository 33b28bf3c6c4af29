// The Loop Composer window: which composer ARED opens, opening the Loop
// Composer in the Structure Frame, its layout from the fonts and the skin's
// insets, the current track and the rule that it always shows the current
// composition.
#include "arrange/loopcomposer/LoopComposer.h"

#include <algorithm>
#include <cstdio>

#include "arrange/base/ComposerHosting.h"
#include "arrange/compositions/CompositionList.h"
#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/RedrawRequests.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Knob.h"
#include "gui/skin/Layout.h"
#include "kernel/messages/Errors.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Project.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

// In the order of LoopColumn, whose values index this table, the needs and the column rectangles.
constexpr const char* kColumnTitles[kLoopColumnCount] = {"Player", "Sequence", "Length", "Transpose", "Velocity"};
constexpr std::int32_t kScrollBarWidth = 16;
// Content height of a row when the track size setting is outside 0 to 2, the sizes that follow a
// font.
constexpr std::int32_t kLargestRowContent = 32;
constexpr std::int32_t kFontRowGap = 5;
constexpr std::int32_t kCouldNotMakeComposition = 131;

const Layout& TitlesLayout() { return GetLayout(&ArrangeLayouts[kLoopArrangeTitlesLayout]); }
const Layout& LaneLayout() { return GetLayout(&ArrangeLayouts[kComposerTrackLaneLayout]); }

std::int32_t Insets(std::int16_t a, std::int16_t b) { return MarginOrNone(a) + MarginOrNone(b); }

// Measures what each column needs before spare width is shared out. The contents are listed in
// column order: 20 large letters plus 32 pixels for Player, 20 letters for Sequence, then room for
// 10, 4 and 4 digits.
LoopColumnNeeds ColumnNeedsFromFonts() {
  const Layout& titles = TitlesLayout();
  const std::int32_t h = Insets(titles.leftMargin, titles.rightMargin);
  LoopColumnNeeds needs;
  for (int i = 0; i < kLoopColumnCount; ++i) {
    needs.titles[static_cast<std::size_t>(i)] = TextWidth(kColumnTitles[i], kLargeFont) + h;
  }
  needs.contents = {LargeLettersWidth(20) + 32, LargeLettersWidth(20), LargeDigitsWidth(10), LargeDigitsWidth(4),
                    LargeDigitsWidth(4)};
  return needs;
}

// The knob picture's width for the row height; a skin without knob
// pictures draws the knobs at their nominal sizes.
std::int32_t KnobWidth(std::int32_t rowHeight) {
  const std::int32_t width = KnobPicture(rowHeight).frameWidth;
  return width > 0 ? width : (rowHeight < 24 ? 12 : 24);
}

// The setting is clamped at each read, so the columns and the pool list, which both ask here,
// agree on where the pool ends.
std::int32_t PoolWidth() { return std::clamp(EditorPoolWidth, 64, 256); }

// Used when the window has no area. The column rectangles are reset so that none from an earlier
// layout stays behind.
void EmptyLayout(LoopComposer& w, std::int32_t height, std::int32_t width) {
  SetIactorSize(w, 0, 0);
  LayoutEditorAreas(AreasKind::kNone, 0, 0, height, width);
  w.columns.fill(Rect{});
}

void LayoutColumns(LoopComposer& w, std::int32_t width) {
  const LoopColumnNeeds needs = ColumnNeedsFromFonts();
  std::array<std::int32_t, kLoopColumnCount> widths{};
  for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(needs.titles[i], needs.contents[i]);
  // The first pass gives the least widths, from which the spare width follows; the second spreads
  // it over the columns. Together they end exactly kScrollBarWidth before the window's right edge,
  // where the scroll bar opens.
  widths = LoopColumnWidths(needs, LoopSpareWidth(width, PoolWidth(), widths));
  std::int32_t x = PoolWidth();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    w.columns[i] = MakeRect(0, x, w.Bounds().height, widths[i]);
    x += widths[i];
  }
}

// Reads the window's height from its bounds, so the size must be set first. The font heights go in
// as small, medium, large, because LoopRowsFor picks one by the track size setting.
void LayoutRows(LoopComposer& w) {
  const Layout& titles = TitlesLayout();
  const Layout& lane = LaneLayout();
  w.titleHeight = Insets(titles.topMargin, titles.bottomMargin) + FontHeight(kSmallFont);
  const LoopRows rows =
      LoopRowsFor(w.Bounds().height, w.titleHeight, Insets(lane.topMargin, lane.bottomMargin), LoopComposerTrackSize,
                  {FontHeight(kSmallFont), FontHeight(kMediumFont), FontHeight(kLargeFont)});
  w.rowHeight = rows.rowHeight;
  w.rowsShown = rows.rowsShown;
  w.rowFont = rows.rowFont;
}

// The widgets live only while the window is open (closing it closes them).
void OpenLoopComposerWidgets(LoopComposer& w) {
  // A new layout of an open window comes through here again, so the widgets of the previous one
  // are closed before they are opened at their new places.
  for (Iactor* child : {static_cast<Iactor*>(&w.poolList), static_cast<Iactor*>(&w.recordButton),
                        static_cast<Iactor*>(&w.trackScrollBar)}) {
    CloseIactor(*child);
  }
  OpenCompositionPoolColumn(w, w.poolList, w.recordButton, PoolWidth());
  const std::int32_t height = w.Bounds().height;
  OpenScrollBar(w.trackScrollBar, height, kVerticalZoom, 0, kTrackCount, 0);
  // Placed at the right edge of the Velocity column, so the columns must be laid out before this
  // runs.
  OpenIactor(w.trackScrollBar, &w, 0, w.Column(kLoopVelocityColumn).Right());
  SetScrollView(w.trackScrollBar, w.firstTrack, w.firstTrack + w.rowsShown);
  ShowIactor(w, true, true);  // the widgets too, and the visible regions anew
}

// Makes the first part on the current track the current part, or none if the track is empty.
// Nothing is set when that already holds.
void FollowCurrentTrack() {
  Part* part = PartOnCurrentTrack();
  if (part == CurrentPart()) return;
  SetCurrentPart(part, true);
}

}  // namespace

LoopComposer::LoopComposer() {
  std::snprintf(className.data(), className.size(), "%s", "LoopComposer");
  barLengths.fill(-1);
}

// Answers -1 to one question only, whether the window can be maximised, and 0 to everything else.
std::int32_t LoopComposer::Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) {
  return code == kQueryCan && static_cast<FourCC>(argument) == kQueryMaximise ? -1 : 0;
}

std::int32_t LoopComposer::HandleEvent() { return HandleLoopComposerEvent(*this); }

LoopComposer& TheLoopComposer() {
  // Built on the first call; the functions here all work on this one window.
  static LoopComposer window;
  return window;
}

void EditComposition() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  if (CurrentComposition() == nullptr) AskNewComposition();
  // Still none after asking, so an unnamed loop is made without further questions. The switch is
  // waited for, and the current composition is read again below instead of assuming that it is the
  // new loop.
  if (CurrentComposition() == nullptr) {
    Composition* loop = NewComposition(project, kLoopComposition, "");
    if (loop == nullptr) return ReportError(1, MakeCode("ARNG"), kCouldNotMakeComposition);
    MakeCompositionCurrent(loop);
    WaitCompositionSwitch();
  }
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  const Part* part = CurrentPart();
  // A current part from another composition, or the initial part, does not belong to a track of
  // this arrangement, so a selected part takes its place. No current part at all is left as it is.
  if (part != nullptr && (part->composition != composition || part == &composition->initialPart)) {
    MakeFirstSelectedPartCurrent(composition);
  }
  // Only songs go to the Song Composer; every other type opens the Loop Composer.
  if (composition->type == kSongComposition) return OpenSongComposer(true);
  OpenLoopComposer(true);
}

void OpenLoopComposer(bool restore) {
  LoopComposer& w = TheLoopComposer();
  // Set before hosting, because the title and the track lookups read the window's composition
  // rather than the current one.
  w.composition = CurrentComposition();
  if (w.composition == nullptr) return CommonMessage(1);
  HostComposer(w, restore, {LayoutLoopComposer, LoopComposerTitle, [] { OpenLoopComposerWidgets(TheLoopComposer()); }});
}

// Works in a fixed order: the size, then the columns and rows computed from it, then the scroll
// position, and last the widgets, which need all of these. Following the current track and
// switching off the edit module's filters happen even when the window has no area.
void LayoutLoopComposer(std::int32_t height, std::int32_t width) {
  LoopComposer& w = TheLoopComposer();
  if (height <= 0 || width <= 0) {
    EmptyLayout(w, height, width);
  } else {
    SetIactorSize(w, height, width);
    LayoutEditorAreas(AreasKind::kNone, 0, 0, height, width);
    LayoutColumns(w, width);
    LayoutRows(w);
    // Applies the old first track again because rowsShown may have grown: with 20 rows, a first
    // track of 120 is pulled back to 108.
    SetLoopComposerFirstTrack(w.firstTrack);
    w.flags |= kRedrawAlways | kTakesNotices | kFocusOnClick;
    SetTitleText(w, "This is the Loop Composer");
    SetHelpKeyText(w, "The Loop Composer");
    if (w.IsOpen()) OpenLoopComposerWidgets(w);
  }
  FollowCurrentTrack();
  EditModuleState& module = TheEditModule();
  module.filter.onlyInRange = false;
  module.filter.onlySelected = false;
  module.filter.onlyMarked = false;
  module.viewSelecteds = false;
}

std::int32_t CheckLoopComposerComposition() {
  const LoopComposer& w = TheLoopComposer();
  return CheckComposerComposition(w, w.composition);
}

// The text lives in the window's own buffer, so the pointer stays valid but the next call
// overwrites it. A name too long for the 256 bytes is cut off.
const char* LoopComposerTitle() {
  LoopComposer& w = TheLoopComposer();
  std::array<char, 256>& title = w.state.title;
  const Composition* composition = w.composition;
  if (composition == nullptr) {
    std::snprintf(title.data(), title.size(), "%s", "Loop Composer");
  } else {
    std::snprintf(title.data(), title.size(), "%s : %s", "Loop Composer", composition->name);
  }
  return title.data();
}

std::array<std::int32_t, kLoopColumnCount> LoopColumnWidths(const LoopColumnNeeds& needs, std::int32_t spareWidth) {
  std::array<std::int32_t, kLoopColumnCount> widths{};
  // The remainder goes to Sequence, Length and Player so that no pixel is lost. A spare width of
  // 14 gives each column 2 and leaves 4: one for Sequence, one for Length, two for Player. A
  // negative one shrinks the columns in the same way: -7 takes 1 from each and 2 more from Player.
  const std::int32_t u = spareWidth / kLoopColumnCount;
  const std::int32_t r = spareWidth % kLoopColumnCount;
  for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(needs.titles[i], needs.contents[i]) + u;
  widths[kLoopSequenceColumn] += r / 3;
  widths[kLoopLengthColumn] += r / 3;
  widths[kLoopPlayerColumn] += r - 2 * (r / 3);
  return widths;
}

std::int32_t LoopSpareWidth(std::int32_t width, std::int32_t poolWidth,
                            const std::array<std::int32_t, kLoopColumnCount>& widths) {
  // A window of 1000 with a pool of 200 and columns of 600 in total leaves 1000 - 200 - 16 - 600 =
  // 184. The result is negative when the columns do not fit.
  std::int32_t spare = width - poolWidth - kScrollBarWidth;
  for (const std::int32_t w : widths) spare -= w;
  return spare;
}

// With font heights 10, 13 and 16, size 1 and insets of 2, a row is 2 + 13 + 5 = 20 high. A height
// of 500 less a title row of 16 then holds 484 / 20 = 24 whole rows.
LoopRows LoopRowsFor(std::int32_t height, std::int32_t titleHeight, std::int32_t laneInsets, std::int32_t trackSize,
                     const std::array<std::int32_t, 3>& fontHeights) {
  const std::int32_t content = trackSize >= 0 && trackSize <= 2
                                   ? fontHeights[static_cast<std::size_t>(trackSize)] + kFontRowGap
                                   : kLargestRowContent;
  LoopRows rows{};
  // At least 1, since the next line divides by it.
  rows.rowHeight = std::max(laneInsets + content, 1);
  // One row is kept even if the window is lower than its title row. The upper limit matches the
  // size of jumpIconRects.
  rows.rowsShown = std::clamp((height - titleHeight) / rows.rowHeight, 1, kMostLoopRows);
  // The font follows from the finished row height, not from the size setting, so large insets can
  // lead to a larger font. In the example above, 20 is below 16 + 5 but reaches 13 + 5, which
  // gives the medium font.
  if (rows.rowHeight >= fontHeights[2] + kFontRowGap) {
    rows.rowFont = kLargeFont;
  } else if (rows.rowHeight >= fontHeights[1] + kFontRowGap) {
    rows.rowFont = kMediumFont;
  } else {
    rows.rowFont = kSmallFont;
  }
  return rows;
}

// Searches the window's composition in list order; if several parts share a track, the first one
// in the list stands for it.
Part* FirstPartOnTrack(int track) {
  const Composition* composition = TheLoopComposer().composition;
  if (composition == nullptr) return nullptr;
  for (Part* p = composition->parts; p != nullptr; p = p->Next()) {
    if (p->track == track) return p;
  }
  return nullptr;
}

Part* PartOnCurrentTrack() { return FirstPartOnTrack(TheLoopComposer().currentTrack); }

void SetLoopComposerTrack(int track) {
  LoopComposer& w = TheLoopComposer();
  track = std::clamp(track, 0, kTrackCount - 1);
  // The old track's header is redrawn as well as the new one's, so that both show the change.
  RedrawLaneHeaders(RedrawWhile::kArrangementHosted, w.currentTrack);
  w.currentTrack = track;
  RedrawLaneHeaders(RedrawWhile::kArrangementHosted, track);
  Part* first = FirstPartOnTrack(track);
  if (w.composition != nullptr) {
    // Leaves the track's first part as the only selected one. On an empty track first is null, so
    // everything is unselected and there is no current part.
    for (Part* p = w.composition->parts; p != nullptr; p = p->Next()) {
      if (p == first) {
        p->flags |= kSelected;
      } else {
        p->flags &= static_cast<std::uint16_t>(~kSelected);
      }
    }
  }
  SetCurrentPart(first, false);
}

std::int32_t CurrentLoopComposerTrack() { return TheLoopComposer().currentTrack; }

void LoopComposerForModel(ModelSeams& seams) {
  // The track is read each time the model asks, so the model sees later changes without being
  // told.
  seams.gui.loopComposerTrack = [] { return static_cast<int>(CurrentLoopComposerTrack()); };
}

int LoopComposerRowAt(std::int32_t y) {
  const LoopComposer& w = TheLoopComposer();
  // With a title height of 16 and rows of 20, y = 70 gives 54 / 20 = 2, the third row shown. The
  // divisor is held to 1 because rowHeight is -1 until the first layout. Positions in the title
  // row or below the last row end up on the nearest shown track.
  const std::int32_t row = (y - w.titleHeight) / std::max(w.rowHeight, 1);
  return std::clamp(w.firstTrack + row, w.firstTrack, w.firstTrack + w.rowsShown - 1);
}

Rect LoopComposerCellRect(int track, FourCC column, FourCC piece) {
  const LoopComposer& w = TheLoopComposer();
  const Rect& cell = w.Column(column == kTransposeCell ? kLoopTransposeColumn : kLoopVelocityColumn);
  const std::int32_t k = KnobWidth(w.rowHeight);
  const std::int32_t d = TypicalTextWidth(w.rowFont, '0', 4);
  // Splits what knob and value leave free into three equal gaps: before, between and after. A cell
  // of 100 with a knob of 24 and a value of 40 has gaps of 12, so the knob starts at 12 and the
  // value at 48. In a cell too narrow for both the gap is 0 and each sits at its own edge.
  const std::int32_t gap = std::max((cell.width - k - d) / 3, 0);
  if (piece == kKnobPiece) return MakeRect(w.RowTop(track), cell.left + gap, w.rowHeight, k);
  return MakeRect(w.RowTop(track), cell.left + cell.width - gap - d, w.rowHeight, d);
}

void SetLoopComposerFirstTrack(std::int32_t first) {
  LoopComposer& w = TheLoopComposer();
  // rowsShown is at most kMostLoopRows, so the upper limit cannot fall below 0.
  w.firstTrack = std::clamp(first, 0, kTrackCount - w.rowsShown);
  // The layout calls this before the scroll bar is first opened; OpenLoopComposerWidgets sets the
  // view itself then.
  if (w.trackScrollBar.IsOpen()) SetScrollView(w.trackScrollBar, w.firstTrack, w.firstTrack + w.rowsShown);
}

}  // namespace velto
