// Drawing the Song Composer: lanes, part boxes with loop marks and names,
// track headers, the info line and the fillers, only as far as the redraw
// requests ask; and the headers whose mute state changed while playing.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "arrange/songcomposer/SongComposer.h"
#include "arrange/tracks/TrackHeaders.h"
#include "editing/session/BoxPictures.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorDrawing.h"
#include "editing/events/EventColumns.h"
#include "editing/session/LaneViewShift.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/skin/Icon.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/base/ChangedMarks.h"
#include "model/objects/Clipboards.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "model/base/PartListStamp.h"
#include "shell/fields/PositionText.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// Paints the window in passes that follow the redraw requests, then clears those requests and
// records the view as drawn. SongComposer::Draw first moves what can be moved, then paints
// headers, bare lanes and the part boxes over them, and the info line. Which parts it visits
// depends on changed marks and on stamps kept from the last sweep, so that a pass need not walk
// the whole song. FreshLaneBoxes copies boxes that look alike within a pass. The Draw functions
// for single items open their own window drawing, while the Paint functions rely on one being
// open.
constexpr std::int32_t kLoopMarkSpacingMax = 0x7FFF;

const Layout& PartLayout() { return GetLayout(&ArrangeLayouts[kComposerPartLayout]); }
const Layout& SongLaneLayout() { return GetLayout(&ArrangeLayouts[kComposerTrackLaneLayout]); }

// At least 1, because callers use it as a divisor when they wrap a state onto the layout's
// colours.
std::int32_t SongStateCount(const Layout& layout) { return std::max<std::int32_t>(layout.stateCount, 1); }

// The composition whose every part the lanes' last sweep visited, the count
// of changed marks then and the part list's stamp: while none moved, no part
// outside the window carries a mark, and a pass visits only the parts that
// may show. When only marks came since, and each is on record, the pass
// visits the parts that may show and the marked ones.
using SweptMarks = SongComposerState::SweptMarks;
// Returned by reference, since Draw overwrites the record after each sweep.
SweptMarks& LastSweep() { return TheSongComposer().state.lastSweep; }

bool MarksMayLieOutside(const Composition* composition) {
  const SweptMarks& swept = LastSweep();
  return swept.composition != composition || swept.stamp != ChangedMarksStamp();
}

// The parts of `composition` marked since the last sweep, when every mark
// since is on record and no part came, went or moved; false otherwise.
bool MarkedPartsSinceSweep(const Composition* composition, std::vector<Part*>& parts) {
  std::vector<MarkedObject>& marked = TheSongComposer().state.marksSince;
  parts.clear();
  const SweptMarks& swept = LastSweep();
  // The cheap comparisons come first: the record of marks is consulted only when the same
  // composition was swept and its part list has not changed. The call also fills `marked`.
  if (swept.composition != composition || swept.partList != PartListStamp() ||
      !ObjectsMarkedSince(swept.stamp, marked)) {
    return false;
  }
  for (const MarkedObject& m : marked) {
    // The part list stood still, so a part on record is still a part;
    // checked anyway, as the record keeps no object alive.
    if (m.tag != kPartCode || !TheObjectMemory().IsObjectOfType(m.object, kPartCode)) continue;
    auto* part = static_cast<Part*>(const_cast<ObjectHeader*>(m.object));
    // The record covers objects of all compositions, so parts of others are dropped here.
    if (part->composition == composition) parts.push_back(part);
  }
  return true;
}

bool SongTrackShownInDrawing(int track) {
  const SongComposer& w = TheSongComposer();
  return track >= w.firstTrack && track < w.endTrack;
}

// Draws on the window; each drawing step can run alone.
class SongWindowDrawing {
 public:
  // The constructor begins a window drawing and the destructor ends it, so early returns end it
  // too. Drawings nest: the steps called from Draw open their own inside the one held for the
  // whole pass.
  SongWindowDrawing() : window_(TheSongComposer()) { BeginIactorDraw(window_, false); }
  ~SongWindowDrawing() { EndIactorDraw(window_); }
  // A copy would end the same drawing twice.
  SongWindowDrawing(const SongWindowDrawing&) = delete;
  SongWindowDrawing& operator=(const SongWindowDrawing&) = delete;

 private:
  SongComposer& window_;
};

ColourWord ContrastOf(ColourWord back) { return IsLightColour(back) != 0 ? kBlack : kWhite; }

// Visits the columns of the part's loop marks, relative to its box, while
// `visit` answers true; none when the marks would lie too close together.
template <class Visit>
void ForEachLoopMark(const Part* part, const Rect& box, Visit&& visit) {
  const EditSession& s = TheEditSession();
  const Sequence* sequence = part->sequence;
  // A length of zero or less would keep the loop below from advancing, and an endless sequence has
  // no repeats to mark.
  if (sequence == nullptr || sequence->length <= 0 || sequence->length >= kEndless) return;
  const std::int64_t length = sequence->length;
  const std::int64_t a = std::max(part->start, s.windowStart);
  const std::int64_t b = std::min(part->end, s.windowEnd);
  // Counts whole loops in the visible stretch to estimate their spacing. Ten loops in a 200-pixel
  // box are 20 apart and get marks; in a 20-pixel box they are 2 apart and get none. With no whole
  // loop visible, the large default lets a single mark through.
  const std::int64_t n = (b - a) / length;
  const std::int64_t spacing = n == 0 ? kLoopMarkSpacingMax : box.width / n;
  if (spacing <= 2) return;
  // Marks are stepped from the part's start, not the window's, so they keep their place while
  // scrolling. The sum is 64-bit and is narrowed only once it is known to lie before windowEnd.
  // The start and the end of the part get no mark.
  for (std::int64_t t = std::int64_t{part->start} + length; t < part->end && t < s.windowEnd; t += length) {
    if (t < s.windowStart) continue;
    if (!visit(TimeToX(static_cast<Ticks>(t)) - box.left)) return;
  }
}

void DrawLoopMarks(const Part* part, const Rect& box, std::int32_t state) {
  const EditSession& s = TheEditSession();
  const Layout& layout = PartLayout();
  const ColourWord back = LayoutColour(layout.backColours, state % SongStateCount(layout), kGrey);
  // Halfway between the box colour and black or white, so the marks show on light and dark boxes
  // alike.
  const ColourWord colour = BlendColour(back, IsLightColour(back) != 0 ? kBlack : kWhite, 1, 2);
  ForEachLoopMark(part, box, [&](std::int32_t x) {
    DrawVLine(box.left + x, box.top + 2, box.top + s.laneHeight - 2, colour);
    return true;
  });
}

// DrawPartName and LookOf both ask here, so a remembered look includes the name exactly when the
// name is painted.
bool NameShown(const Part* part) {
  return TheEditSession().laneHeight >= FontHeight(kSmallFont) && part->sequence != nullptr;
}

void DrawPartName(const Part* part, const Rect& box, std::int32_t state) {
  const EditSession& s = TheEditSession();
  if (!NameShown(part)) return;
  const Layout& layout = PartLayout();
  const ColourWord fore = LayoutColour(layout.foreColours, state % SongStateCount(layout), kBlack);
  const FontSize font = s.laneHeight >= FontHeight(kMediumFont) ? kMediumFont : kSmallFont;
  Rect saved;
  GetClipRect(saved);
  // Keeps a long name from running into the next box; the caller's clipping is put back
  // afterwards.
  ClipToRect(box);
  DrawTransparentText(font, box.top + (box.height - FontHeight(font)) / 2, box.left + 2, fore,
                  SequenceDisplayName(part->sequence));
  SetClipRect(saved);
}

void DrawPlayerColumn(const Part* part, std::int32_t y, ColourWord text, ColourWord back) {
  const InfoColumnPositions& x = TheInfoColumns();
  char name[kFormatCapacity];
  const PlayerId trackPlayer = part->composition->trackPlayers[part->track];
  // A track set to OwnPlayerId leaves the choice to each part, so the part's player is shown with
  // its icon. Otherwise the track's player applies and its name is blended towards the background,
  // without an icon but at the same indent.
  if (trackPlayer == OwnPlayerId) {
    if (IconPicture* icon = SkinIconNamed(PlayerIconPath(part->player)); icon != nullptr) {
      SetIconSize(*icon, 12);
      DrawIcon(*icon, y + (FontHeight(kMediumFont) - 12) / 2, x[2], 0);
    }
    PlayerName(part->player, name, kPartPlayerContext);
    DrawTransparentText(kMediumFont, y, x[2] + 14, text, name);
    return;
  }
  PlayerName(trackPlayer, name, 0);
  DrawTransparentText(kMediumFont, y, x[2] + 14, BlendColour(text, back, 3, 4), name);
}

// The jump buttons stand on the info line: behind them the line's own
// colours, not the window's, so they sit on it like the texts beside them.
void FillInfoLineBackground(const EditSession& s) {
  const std::int32_t titles = std::min<std::int32_t>(FontHeight(kSmallFont), s.infoLine.height);
  FillRect(s.infoLine.top, s.infoLine.left, titles, s.infoLine.width, EditingColours[kUpdateCurrentObjectTitleColor]);
  FillRect(s.infoLine.top + titles, s.infoLine.left, s.infoLine.height - titles, s.infoLine.width,
           EditingColours[kUpdateCurrentObjectBackColor]);
}

}  // namespace

bool SequenceShared(const Part* part) {
  if (part->sequence == nullptr) return false;
  const Composition* clipboard = &PartClipboard();
  // Walks the sequence's own chain of parts, not the composition's list, and stops at the first
  // other part that counts.
  for (const Part* other = part->sequence->parts; other != nullptr; other = other->nextOfSequence) {
    if (other == part) continue;
    const Composition* c = other->composition;
    if (c == clipboard || (c != nullptr && c->copiedFrom != nullptr)) continue;
    return true;
  }
  return false;
}

std::int32_t PartBoxState(const Part* part) {
  // Selection hides the other states. Otherwise muting adds 2 to the shared value, so an unshared
  // muted part is 3.
  if (part->IsSelected()) return 4;
  const std::int32_t shared = SequenceShared(part) ? 0 : 1;
  return IsPartMuted(part) ? 2 + shared : shared;
}

std::int32_t SongComposer::Draw(FourCC code) {
  EditSession& s = TheEditSession();
  EditModuleState& module = TheEditModule();
  // A background request only fills and returns; the pending redraw requests stay for the next
  // proper draw.
  if (code == kDrawBackground) {
    SongWindowDrawing drawing;
    FillRect(0, 0, Bounds().height, Bounds().width, ShellColours[kMainAreaColor]);
    FillInfoLineBackground(s);
    return 0;
  }
  if (Bounds().height <= 0) return 0;
  // One drawing for the whole pass: the screen gets the changed rectangle once.
  SongWindowDrawing pass;
  // Uncovered or shown anew, the window is drawn whole, whatever was asked.
  if ((flags & kFullRedraw) != 0 || partialRedraw != nullptr) RedrawEditor(RedrawWhile::kArrangementHosted);
  // Must run before redrawWord is read, because it may ask for the lanes anew and so change what
  // this pass has to draw.
  MoveSongComposerView();
  const std::uint32_t word = module.redrawWord;
  if (word == kRedrawAll) {
    const Layout& filler = GetLayout(&EditingLayouts[kStructureEditorsFillerLayout]);
    for (const Rect& r : {s.corner, s.footer, s.zoomCorner}) DrawLayout(filler, 0, r.top, r.left, r.height, r.width);
    DrawInfoTitles(kPartTitles, s.infoLine.top, 0, kSmallFont);
    DrawSongComposerInfoLine();
  }
  if ((word & kRedrawTimeBar) != 0) DrawTimeBar(s);
  if ((word & kRedrawLaneHeaders) != 0) {
    for (int t = firstTrack; t < endTrack; ++t) {
      if (s.laneRedraw[static_cast<std::size_t>(t)] != 0) DrawSongComposerTrackHeader(t);
    }
    SongWindowDrawing drawing;
    DrawLaneFiller(FillerColumn::kLaneHeaders);
  }
  if ((word & kRedrawLanes) != 0 && composition != nullptr) {
    // The bare lanes are all painted before the boxes, since a lane drawn later would cover the
    // boxes on it.
    for (int t = firstTrack; t < endTrack; ++t) {
      if (s.laneRedraw[static_cast<std::size_t>(t)] != 0) DrawSongComposerLane(t);
    }
    FreshLaneBoxes fresh;
    // A part on a repainted lane is drawn whether marked or not, as its box was just wiped. On
    // other lanes only a marked part is drawn. The mark is cleared in either case, even for a part
    // outside the window.
    const auto draw = [&](Part* p) {
      if (s.laneRedraw[p->track] != 0) {
        fresh.Draw(p);
      } else if ((p->flags & kChanged) != 0) {
        DrawSongComposerPart(p);
      }
      p->flags &= static_cast<std::uint16_t>(~kChanged);
    };
    std::vector<Part*>& marked = TheSongComposer().state.markedParts;
    // Three cases, cheapest that is still correct: marks on record need the visible parts plus the
    // recorded ones, marks not fully on record need the whole list, and an unmoved stamp needs
    // only the visible parts.
    if (MarksMayLieOutside(composition) && MarkedPartsSinceSweep(composition, marked)) {
      ForEachPartReachingSongWindow(composition, s.windowStart, draw);
      // Those outside the window (the window's own are drawn and unmarked).
      for (Part* p : marked) {
        // A recorded part already drawn above has lost its mark, so neither it nor a part recorded
        // twice is drawn again.
        if ((p->flags & kChanged) != 0) draw(p);
      }
      LastSweep() = {composition, ChangedMarksStamp(), PartListStamp()};
    } else if (MarksMayLieOutside(composition)) {
      for (Part* p = composition->parts; p != nullptr; p = p->Next()) draw(p);
      LastSweep() = {composition, ChangedMarksStamp(), PartListStamp()};
    } else {
      // No part carries a mark, and a part that ends before the window
      // draws nothing: only the parts reaching into the window are visited.
      ForEachPartReachingSongWindow(composition, s.windowStart, draw);
    }
    // A changed part may be the current one, so its fields are redrawn along with the lanes.
    DrawSongComposerInfoLine();
    SongWindowDrawing drawing;
    DrawLaneFiller(FillerColumn::kLanes);
  }
  // Comes last because the steps above still read the requests. The view is then kept, so that the
  // next pass can move these pixels.
  ClearRedrawFlags();
  KeepSongComposerView();
  return 0;
}

// Works out where a lane's look can be relied on: between its left and right edge pieces, and only
// if its rows are opaque. The remembered pictures are dropped here, because their keys hold
// neither skin nor colours and must not outlast the pass.
FreshLaneBoxes::FreshLaneBoxes() {
  const EditSession& s = TheEditSession();
  const Layout& lane = SongLaneLayout();
  StartRun();
  bareLanes_ = LayoutRowsOpaque(lane);
  uniform_ = LayoutRepeatsAlong(lane, 1);
  tileLeft_ = s.lanes.left + lane.leftWidth;
  tileWidth_ = std::max<std::int32_t>(lane.middleWidth, 1);
  bareLeft_ = tileLeft_;
  bareRight_ = s.lanes.Right() - lane.rightWidth;
  laneStates_ = lane.stateCount;
  Pictures().Clear();
}

// The lowest possible value marks a lane with no box yet, so the first box passes the overlap test
// wherever it starts.
void FreshLaneBoxes::StartRun() { drawnRight_.fill(INT32_MIN); }

void FreshLaneBoxes::Draw(const Part* part) {
  const Rect box = SongComposerPartBox(part);
  if (box.width > 0) DrawBox(part, box, true);
}

void FreshLaneBoxes::DrawBox(const Part* part, const Rect& box, bool whole) {
  std::int32_t& right = drawnRight_[part->track];
  // A box may be copied only if it touches no earlier box on its track. After one ending at 150, a
  // box starting at 150 still lies on bare lane, while one starting at 140 overlaps and is
  // painted. The test must come before `right` is moved on.
  const bool bare = whole && bareLanes_ && box.left >= right && box.left >= bareLeft_ && box.Right() <= bareRight_;
  right = std::max(right, box.Right());
  const std::string key = bare ? LookOf(part, box) : std::string{};
  if (key.empty()) return PaintSongComposerPart(part, box);
  // On a hit the copy replaces all painting. On a miss the box is painted first and then
  // remembered, since the picture is taken from the finished pixels.
  if (Pictures().DrawRemembered(key, box)) return;
  PaintSongComposerPart(part, box);
  Pictures().Remember(key, box);
}

BoxPictures& FreshLaneBoxes::Pictures() {
  // Made on first use and kept in the window's state, so successive FreshLaneBoxes objects reuse
  // one store.
  std::unique_ptr<BoxPictures>& pictures = TheSongComposer().state.pictures;
  if (pictures == nullptr) pictures = std::make_unique<BoxPictures>();
  return *pictures;
}

std::string FreshLaneBoxes::LookOf(const Part* part, const Rect& box) const {
  std::string key;
  // Each number goes in as its raw bytes at a fixed size, so neighbouring fields cannot run
  // together as digits would.
  const auto add = [&key](std::int32_t value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  add(PartBoxState(part));
  // The row state is stored instead of the track number, so tracks whose lanes look alike can
  // share pictures.
  add(TrackRowState(laneStates_, part->track, false));
  // On a patterned lane the box's offset within the pattern matters: with tiles of 8 from 100,
  // boxes at 117 and 125 both give 1 and may share a picture. A uniform lane gives -1 for any
  // place.
  add(uniform_ ? -1 : ((box.left - tileLeft_) % tileWidth_ + tileWidth_) % tileWidth_);
  add(box.height);
  add(box.width);
  std::int32_t marks = 0;
  ForEachLoopMark(part, box, [&](std::int32_t x) {
    add(x);
    // The 65th mark stops the walk, and the empty key returned below makes DrawBox paint this box
    // without remembering it.
    return ++marks <= kMostMarksRemembered;
  });
  if (marks > kMostMarksRemembered) return {};
  add(-1);  // the marks end: columns are never negative
  if (NameShown(part)) key += SequenceDisplayName(part->sequence);
  return key;
}

void RedrawSongComposerChanges() {
  SongComposer& w = TheSongComposer();
  // Pending requests take the full path. With none, only headers whose drawn mute state differs
  // from the present one are redrawn, which is how mute changes during playback appear. Tracks
  // without a player are skipped.
  if (TheEditModule().redrawWord != 0) {
    w.Draw(0);
  } else if (w.composition != nullptr) {
    for (int t = w.firstTrack; t < w.endTrack; ++t) {
      if (w.composition->trackPlayers[t] == NoPlayerId) continue;
      const std::int8_t muted = IsTrackMuted(w.composition, t) ? -1 : 0;
      if (ShownMute(t) != muted) DrawSongComposerTrackHeader(t);
    }
  }
  // The position line is drawn after the rest so that it lies on top of fresh pixels.
  DrawSongPosition(TheEditSession(), SongPositionLine::kDraw);
  FollowSongPosition();
}

void DrawSongComposerLane(int track) {
  if (!SongTrackShownInDrawing(track)) return;
  SongWindowDrawing drawing;
  PaintSongComposerLane(track);
}

void PaintSongComposerLane(int track) {
  const EditSession& s = TheEditSession();
  const Layout& layout = SongLaneLayout();
  DrawLayout(layout, TrackRowState(layout.stateCount, track, false), LaneToY(track), s.lanes.left, s.laneHeight, s.lanes.width);
}

void DrawSongComposerTrackHeader(int track) {
  SongComposer& w = TheSongComposer();
  if (track < 0) {
    // A negative track stands for all shown ones; each is drawn by a call of its own.
    for (int t = w.firstTrack; t < w.endTrack; ++t) DrawSongComposerTrackHeader(t);
    return;
  }
  if (!SongTrackShownInDrawing(track)) return;
  const EditSession& s = TheEditSession();
  SongWindowDrawing drawing;
  DrawComposerTrackHeader(MakeRect(LaneToY(track), s.laneHeaders.left, s.laneHeight, s.laneHeaders.width),
                          w.composition, track, false);
}

Rect SongComposerPartBox(const Part* part) {
  const EditSession& s = TheEditSession();
  // A part that only touches the window's edge is not shown: one ending exactly at windowStart
  // gets an empty box.
  if (part->start >= s.windowEnd || part->end <= s.windowStart || !SongTrackShownInDrawing(part->track)) return Rect{};
  const std::int32_t lanesRight = s.lanes.left + s.lanes.width;
  const std::int32_t left = std::max<std::int32_t>(TimeToX(part->start), s.lanes.left);
  // Even a very short part gets 3 pixels, so left 100 and right 101 become a box from 100 to 103,
  // unless the lanes end sooner.
  const std::int32_t right = std::min(std::max(TimeToX(part->end), left + 3), lanesRight);
  return MakeRect(LaneToY(part->track), left, s.laneHeight, right - left);
}

bool PartsBeyondSongWindow(const Part* part) {
  // 32768, the largest distance a 16-bit shift can cover in either direction. With the window
  // ending at 10000, the walk may stop at the first part playing from 42768 on. The sum is 64-bit
  // so that a late window end cannot overflow.
  constexpr std::int64_t kLongestShift = std::int64_t{std::numeric_limits<std::int16_t>::max()} + 1;
  return PartStart(part) >= std::int64_t{TheEditSession().windowEnd} + kLongestShift;
}

void DrawSongComposerPart(Part* part) {
  const Rect box = SongComposerPartBox(part);
  if (box.width <= 0) return;
  SongWindowDrawing drawing;
  PaintSongComposerPart(part, box);
}

void PaintSongComposerPart(const Part* part, const Rect& box) {
  const std::int32_t state = PartBoxState(part);
  // The order matters: the box covers what lay there, the loop marks go over it, and the name
  // stays readable on top of both.
  DrawLayout(PartLayout(), state, box.top, box.left, box.height, box.width);
  DrawLoopMarks(part, box, state);
  DrawPartName(part, box, state);
}

void DrawSongComposerInfoLine() {
  const EditSession& s = TheEditSession();
  const InfoColumnPositions& x = TheInfoColumns();
  const std::int32_t y = s.infoLine.top + FontHeight(kSmallFont);
  const std::int32_t height = FontHeight(kMediumFont);
  const ColourWord back = EditingColours[kUpdateCurrentObjectBackColor];
  SongWindowDrawing drawing;
  // Clears the value row below the titles first, so that returning early for want of a suitable
  // current part leaves it blank, with dividers only.
  FillRect(y, x[0], height, s.infoLine.width, back);
  for (std::size_t i = 1; i <= 5; ++i) {
    DrawVLine(x[i] - 4, y, y + height - 1, kWhite);
    DrawVLine(x[i] - 3, y, y + height - 1, kGrey);
  }
  const Part* part = CurrentPart();
  if (part == nullptr || part->composition != TheSongComposer().composition || part->sequence == nullptr) return;
  const ColourWord text = ContrastOf(back);
  DrawTransparentText(kMediumFont, y, x[0], text, SequenceDisplayName(part->sequence));
  char buffer[kFormatCapacity];
  // The conversion takes a pointer, so it gets a local copy and not the sequence's own length.
  std::int32_t length = part->sequence->length;
  ConvertPositionText(kLength, buffer, kValueToText, &length);
  DrawTransparentText(kMediumFont, y, x[1], text, buffer);
  DrawPlayerColumn(part, y, text, back);
  // Padded to four characters, the length of the "-123" by which the column's width was measured:
  // 7 becomes three spaces and 7.
  std::snprintf(buffer, sizeof buffer, "%4i", PartTranspose(part));
  DrawTransparentText(kMediumFont, y, x[3], text, buffer);
  std::snprintf(buffer, sizeof buffer, "%4i", PartVelocityOffset(part));
  DrawTransparentText(kMediumFont, y, x[4], text, buffer);
  DrawTransparentText(kMediumFont, y, x[5], text, " ...");
}

}  // namespace velto
