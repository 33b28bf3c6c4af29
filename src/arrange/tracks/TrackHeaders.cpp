// The composers' track headers: cells, drawing, clicks, track moves and
// the deletion of the selected parts.
#include "arrange/tracks/TrackHeaders.h"

#include <algorithm>
#include <array>

#include "arrange/base/ArrangeRedraw.h"
#include "arrange/compositions/Mutes.h"
#include "arrange/parts/PartCopies.h"
#include "editing/session/SoundFocus.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/skin/Icon.h"
#include "gui/objects/Iactor.h"
#include "gui/objects/IactorLayout.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

constexpr std::uint32_t kSongSoundFilter = 0x80027FFFu;
constexpr std::uint32_t kLoopSoundFilter = 0x80007FFFu;
// The wide or narrow width applies to the mute and solo buttons alike; TrackHeaderCellsFor takes
// the wide one only if the header keeps kWideButtonRoom pixels once the row's and both buttons'
// side margins are taken off.
constexpr std::int32_t kWideButton = 32;
constexpr std::int32_t kNarrowButton = 16;
constexpr std::int32_t kWideButtonRoom = 224;

std::array<std::int8_t, kTrackCount>& ShownMutes() {
  static std::array<std::int8_t, kTrackCount> bytes{};
  return bytes;
}

const Layout& RowLayout() { return GetLayout(&EditingLayouts[kComposerTrackHeaderLayout]); }
const Layout& ButtonLayout() { return GetLayout(&ArrangeLayouts[kComposerTrackHeaderButtonLayout]); }

// At least 1, because the result is used as a divisor for the state's remainder.
std::int32_t StateCount(const Layout& layout) { return std::max<std::int32_t>(layout.stateCount, 1); }

// A cell spans the header's full height. A width below zero, as when the margins and buttons leave
// no room for the name, becomes 0, so the next cell starts at the same place.
Rect Cell(const Rect& header, std::int32_t left, std::int32_t width) {
  return MakeRect(header.top, left, header.height, std::max(width, 0));
}

IconPicture* PlayerIcon(PlayerId player) { return SkinIconNamed(PlayerIconPath(player)); }

// The muted state is noted in ShownMute as the button is drawn, so the note matches the screen. A
// header drawn without a player doesn't come here and leaves its note as it was.
void DrawMuteAndSolo(const TrackHeaderCells& cells, const Composition* composition, int track) {
  const bool muted = IsTrackMuted(composition, track);
  ShownMute(track) = muted ? -1 : 0;
  DrawTrackHeaderButton(cells.mute, kMuteButton, muted, true);
  DrawTrackHeaderButton(cells.solo, kSoloButton, TrackSoloCount(composition, track) > 0, true);
}

void DrawLoopHeader(const Rect& header, const TrackHeaderCells& cells, const Composition* composition, int track,
                    std::int32_t state) {
  const Layout& row = RowLayout();
  const PlayerId player = composition->trackPlayers[track];
  // Without a player the row's background fills the whole header, over the places of the buttons
  // too.
  if (player == NoPlayerId) return DrawLayout(row, state, header.top, header.left, header.height, header.width);
  DrawMuteAndSolo(cells, composition, track);
  // The background starts at the icon, so it doesn't paint over the mute and solo buttons just
  // drawn; it ends at the jump cell's right edge.
  DrawLayout(row, state, header.top, cells.icon.left, header.height, cells.jump.Right() - cells.icon.left);
  if (IconPicture* icon = PlayerIcon(player); icon != nullptr) DrawIconInRect(*icon, cells.icon, 0);
  char name[kFormatCapacity];
  PlayerName(player, name, 0);
  const FontSize font = FontForHeight(cells.name.height, kMediumFont);
  DrawTransparentText(font, cells.name.top + (cells.name.height - FontHeight(font)) / 2, cells.name.left + 2,
                      LayoutColour(row.foreColours, 0, kBlack), name);
  DrawTrackHeaderButton(cells.jump, kJumpButton, false, false);
}

void DrawSongHeader(const Rect& header, const TrackHeaderCells& cells, const Composition* composition, int track,
                    std::int32_t state) {
  const Layout& row = RowLayout();
  DrawLayout(row, state, header.top, header.left, header.height, header.width);
  // A row too low for the small font shows only its background: no icon, no name and no buttons.
  if (cells.name.height < FontHeight(kSmallFont)) return;
  const std::int32_t inner = cells.name.height - MarginOrNone(row.topMargin) - MarginOrNone(row.bottomMargin);
  // The outer limit holds the icon to 12 pixels, so only 8 or 12 come out: an inner height of 20
  // gives 16 and then 12, one of 11 gives 8. An 8 pixel icon also forces the small font below.
  const std::int32_t iconPixels = std::min(inner > 15 ? 16 : (inner < 12 ? 8 : 12), 12);
  // The width setting can hold the code SMAL in place of a number; it asks for small text however
  // wide the name cell is.
  const bool smallText = ComposerTrackHeaderWidth == static_cast<std::int32_t>(MakeCode("SMAL")) ||
                         cells.name.width < SmallLettersWidth(12);
  const FontSize font = smallText || iconPixels < 12 ? kSmallFont : kMediumFont;
  const PlayerId player = composition->trackPlayers[track];
  if (player == NoPlayerId) return;
  if (IconPicture* icon = PlayerIcon(player); icon != nullptr) {
    // The size is set before the height is read back, since the centring below uses the height the
    // icon then reports.
    SetIconSize(*icon, iconPixels);
    const std::int32_t size = IconHeight(*icon);
    DrawIcon(*icon, cells.icon.top + (cells.icon.height - size) / 2, cells.icon.left + (cells.icon.width - size) / 2,
             0);
  }
  const ColourWord fore = LayoutColour(row.foreColours, 0, kBlack);
  char name[kFormatCapacity];
  ColourWord colour = fore;
  if (player == OwnPlayerId) {
    std::snprintf(name, sizeof name, "%s", "Part's Player");
    colour = BlendColour(fore, LayoutColour(row.backColours, 0, kWhite), 3, 4);
  } else {
    PlayerName(player, name, 0);
  }
  DrawTransparentText(font, cells.name.top + (cells.name.height - FontHeight(font)) / 2, cells.name.left + 2,
                      colour, name);
  DrawMuteAndSolo(cells, composition, track);
}

bool AnyPartOnTrack(const Composition* composition, int track) {
  for (const Part* p = composition->parts; p != nullptr; p = p->Next()) {
    if (p->track == track) return true;
  }
  return false;
}

// Empty here means without a player; the track may still hold parts, which AnyPartOnTrack finds.
bool TrackEmpty(const Composition* composition, int track) { return composition->trackPlayers[track] == NoPlayerId; }

// What travels with a track when rows move: its player and its mute and solo counts. The parts
// carry their own track number and are moved separately by ReinsertParts.
struct TrackRecord {
  PlayerId player;
  std::uint8_t muteSolo[2];
};
TrackRecord TakeTrack(const Composition* composition, int track) {
  return {composition->trackPlayers[track], {composition->muteSolo[track][0], composition->muteSolo[track][1]}};
}
void PutTrack(Composition* composition, int track, const TrackRecord& record) {
  composition->trackPlayers[track] = record.player;
  SetTrackMuteCount(composition, track, static_cast<std::int8_t>(record.muteSolo[0]));
  SetTrackSoloCount(composition, track, static_cast<std::int8_t>(record.muteSolo[1]));
}

// Every unmarked part is taken out, given its new track and put back in order.
void ReinsertParts(Composition* composition, int (*newTrack)(int track, int from, int to), int from, int to) {
  // The marks keep a part from being handled twice. A part put back may land further on in the
  // list and be met again; with a shift from 0 to 3, a part on track 2 would go to 1 and then,
  // unmarked, on to 0.
  UnmarkAllParts(composition);
  Part* p = composition->parts;
  while (p != nullptr) {
    // Taken before the part is removed, because its link changes when it is put back elsewhere.
    Part* next = p->Next();
    if (!IsMarked(p)) {
      const int track = newTrack(p->track, from, to);
      if (track != p->track) {
        RemovePart(p);
        p->track = static_cast<std::uint8_t>(track);
        InsertPart(composition, p, nullptr);
      }
      Mark(p);
    }
    p = next;
  }
}

// Only the parts of `from` change track; a part already on `to` stays there.
int SwappedTrack(int track, int from, int to) { return track == from ? to : track; }
// The moved track takes row `to` and the rows between close the gap by one. From 1 to 4: 1 becomes
// 4, while 2, 3 and 4 become 1, 2 and 3. From 4 to 1: 4 becomes 1, while 1, 2 and 3 become 2, 3
// and 4.
int ShiftedTrack(int track, int from, int to) {
  if (track == from) return to;
  if (from < to && track > from && track <= to) return track - 1;
  if (to < from && track >= to && track < from) return track + 1;
  return track;
}

// Leaves its answer in the sequences' kMarked flags, which DeleteSelectedParts reads after the
// parts are gone. Old marks are cleared first, or a sequence marked for another purpose would be
// offered too. Since a sequence is marked and not listed, it is asked about once even if several
// selected parts use it.
void ChooseSequencesToDelete(Composition* composition) {
  for (Sequence* s = SequenceList(); s != nullptr; s = s->Next()) s->flags &= static_cast<std::uint16_t>(~kMarked);
  for (Part* p = composition->parts; p != nullptr; p = p->Next()) {
    if (p->IsSelected() && p->sequence != nullptr) p->sequence->flags |= kMarked;
  }
  for (Sequence* s = SequenceList(); s != nullptr; s = s->Next()) {
    if ((s->flags & kMarked) == 0) continue;
    const int uses = SequenceUsage(s, false);
    if (uses < 2) {
      Question_yn("OK to delete %s", SequenceDisplayName(s));
    } else {
      Question_yn("%s is used by %i part(s) -> OK to delete ?", SequenceDisplayName(s), uses);
    }
    // Any answer but yes takes the mark off, so the sequence stays although its selected parts are
    // still deleted.
    if (AnswerKey() != kYesKey) s->flags &= static_cast<std::uint16_t>(~kMarked);
  }
}

// Reaches every part that shares the sequence, not just the one being deleted. A part without a
// sequence passes null, which does nothing.
void MarkPartsOfSequence(const Sequence* sequence) {
  if (sequence == nullptr) return;
  for (Part* p = sequence->parts; p != nullptr; p = p->nextOfSequence) MarkPartChanged(p);
}

}  // namespace

ColourWord LayoutColour(const std::array<ColourWord, kLayoutColourStates>& colours, std::int32_t index,
                        ColourWord fallback) {
  // An index outside the table takes the nearest end, so a state number beyond the colour slots
  // can't read past them.
  const ColourWord colour = colours[static_cast<std::size_t>(std::clamp(index, 0, kLayoutColourStates - 1))];
  return colour == kColourNotGiven ? fallback : colour;
}

void DrawTransparentText(FontSize font, std::int32_t y, std::int32_t x, ColourWord colour, const char* text) {
  // The pen's copy mode belongs to the canvas and outlives this call, so it is put back after the
  // text. The text goes through "%s", so a percent sign in a player's name is drawn as it stands.
  Canvas* canvas = CurrentCanvas();
  const std::int32_t mode = canvas != nullptr ? canvas->pen.copyMode : 0;
  if (canvas != nullptr) canvas->pen.copyMode = 1;  // no text background
  SetColours(colour, kBlack);
  WithFormatArgs([&](FormatArgs list) { DrawTextInFont(font, y, x, "%s", list); }, text);
  if (canvas != nullptr) canvas->pen.copyMode = mode;
}

// With 3 states, state 2 is the highlight and the tracks alternate between 0 and 1, so track 5
// gets 1. With 2 states every track gets 0 and the highlight 1.
std::int32_t TrackRowState(std::int32_t stateCount, int track, bool highlight) {
  if (highlight) return std::max(stateCount - 1, 0);
  return stateCount < 2 ? 0 : track % (stateCount - 1);  // never modulo 0
}

std::int8_t& ShownMute(int track) { return ShownMutes()[static_cast<std::size_t>(std::clamp(track, 0, kTrackCount - 1))]; }
void ClearShownMutes() { ShownMutes().fill(0); }

// Cells run from left to right, each starting where the last ends. Example for a loop without
// margins, 300 pixels wide from 0, icon width 12: 300 reaches 224, so the buttons are 32 wide;
// mute starts at 0, solo at 32, the icon at 64 with width 14, the name at 78 with width 210 and
// the jump cell at 288 with width 12.
TrackHeaderCells TrackHeaderCellsFor(bool loop, const Rect& header, const Layout& row, const Layout& button) {
  const std::int32_t pTop = MarginOrNone(row.topMargin), pBottom = MarginOrNone(row.bottomMargin);
  const std::int32_t pLeft = MarginOrNone(row.leftMargin), pRight = MarginOrNone(row.rightMargin);
  const std::int32_t bMargins = MarginOrNone(button.leftMargin) + MarginOrNone(button.rightMargin);
  const std::int32_t inner = header.height - (pTop + pBottom);
  const std::int32_t sizeClass = inner >= FontHeight(kLargeFont) ? 2 : (inner >= FontHeight(kMediumFont) ? 1 : 0);
  TrackHeaderCells cells;
  cells.iconWidth = SizeClassWidth(sizeClass);
  const std::int32_t w = cells.iconWidth;
  const std::int32_t b = header.width - (pLeft + pRight) - 2 * bMargins >= kWideButtonRoom ? kWideButton : kNarrowButton;
  cells.mute = Cell(header, header.left, b);
  cells.solo = Cell(header, header.left + b, b);
  cells.icon = Cell(header, header.left + 2 * b, pLeft + w + 2);
  const std::int32_t nameLeft = cells.icon.Right();
  cells.name = Cell(header, nameLeft, header.left + header.width - pRight - nameLeft - (loop ? w : 0));
  cells.jump = Cell(header, cells.name.Right(), loop ? w + pRight : 0);
  // A song's jump cell has neither width nor height; DrawTrackHeaderButton draws nothing in such a
  // rectangle.
  if (!loop) cells.jump.height = 0;
  return cells;
}

// Drawing and click handling both take their cells from here, so a click is tested against the
// same cells that were drawn.
TrackHeaderCells ComposerTrackHeaderGeometry(const Composition* composition, const Rect& header) {
  const bool loop = composition != nullptr && composition->type == kLoopComposition;
  return TrackHeaderCellsFor(loop, header, RowLayout(), ButtonLayout());
}

// The rectangle is taken by value because a framed button shrinks it to the area inside the
// margins before centring its letter.
void DrawTrackHeaderButton(Rect rect, int kind, bool on, bool framed) {
  if (rect.height <= 0 || rect.width <= 0) return;
  const Layout& layout = ButtonLayout();
  // A pressed mute button has state 2 and a pressed solo button 3; any button that is off has
  // state 0. The letter's colour wraps the state at the layout's state count.
  const std::int32_t state = on ? kind + 2 : 0;
  if (framed) {
    DrawLayout(layout, state, rect.top, rect.left, rect.height, rect.width);
    const std::int32_t top = MarginOrNone(layout.topMargin), left = MarginOrNone(layout.leftMargin);
    rect = MakeRect(rect.top + top, rect.left + left,
                    std::max(rect.height - top - MarginOrNone(layout.bottomMargin), 0),
                    std::max(rect.width - left - MarginOrNone(layout.rightMargin), 0));
  }
  if (kind == kJumpButton) {
    if (IconPicture* icon = SkinIconPicture(kIconJump); icon != nullptr) DrawIconInRect(*icon, rect, on ? 1 : 0);
    return;
  }
  const char* text = kind == kMuteButton ? "M" : "S";
  const FontSize font = FontForHeight(rect.height, kSmallFont);
  const ColourWord colour = LayoutColour(layout.foreColours, state % StateCount(layout), kBlack);
  DrawTransparentText(font, rect.top + (rect.height - FontHeight(font)) / 2,
                      rect.left + (rect.width - TextWidth(text, font)) / 2, colour, text);
}

void DrawComposerTrackHeader(const Rect& header, const Composition* composition, int track, bool highlight) {
  if (composition == nullptr || track < 0 || track >= kTrackCount) return;
  const std::int32_t state = TrackRowState(RowLayout().stateCount, track, highlight);
  const TrackHeaderCells cells = ComposerTrackHeaderGeometry(composition, header);
  if (composition->type == kLoopComposition) return DrawLoopHeader(header, cells, composition, track, state);
  DrawSongHeader(header, cells, composition, track, state);
}

FourCC HandleTrackHeaderClick(Iactor& window, const Rect& header, Composition* composition, int track) {
  if (composition == nullptr || track < 0 || track >= kTrackCount) return 0;
  const bool loop = composition->type == kLoopComposition;
  const PlayerId player = composition->trackPlayers[track];
  TrackHeaderCells cells;
  if (player == NoPlayerId) {
    // With no player the name cell is the whole header, so a plain click there offers a choice of
    // sound.
    cells.name = header;
  } else {
    cells = ComposerTrackHeaderGeometry(composition, header);
  }
  const InputEvent& event = CurrentEvent;
  const std::int32_t y = MouseY(), x = MouseX();
  // With a modifier held, only Alt on the mute cell does something: alone it recalls the mute
  // group, with Control it stores it. Every other combination returns 0, so it can't fall through
  // to a plain click.
  if (event.shift != 0 || event.control != 0 || event.alt != 0 || event.cmd != 0) {
    if (event.alt == 0 || !cells.mute.RectContains(y, x)) return 0;
    StoreOrRecallMuteGroup(event.control != 0 ? kStoreMuteGroup : kRecallMuteGroup, composition, track);
    return kHeaderMuteGroup;
  }
  if (cells.icon.RectContains(y, x)) {
    SetFocusPlayer(player, true);
    return kHeaderPlayerIcon;
  }
  if (cells.name.RectContains(y, x)) {
    const Rect& at = player == NoPlayerId ? header : cells.icon;
    PlayerId chosen = player;
    const Rect bounds = window.Bounds();
    // The header's place is relative to the window, so the window's corner is added for the
    // chooser. The choice is written to `chosen`, and the track keeps its player unless the
    // chooser answers true.
    if (ChooseSound(bounds.top + at.top, bounds.left + at.left, nullptr, &chosen, loop ? kLoopSoundFilter : kSongSoundFilter,
                    loop ? 0 : kTrackPlayerContext)) {
      composition->trackPlayers[track] = chosen;
      SetFocusPlayer(chosen, true);
      BeginIactorDraw(window, false);
      DrawComposerTrackHeader(header, composition, track, false);
      EndIactorDraw(window);
    }
    // Returned after a cancelled choice as well, so this code doesn't prove that the player
    // changed.
    return kHeaderPlayer;
  }
  // Mute and solo are only reported; the counts are left for the caller to change.
  if (cells.mute.RectContains(y, x)) return kHeaderMute;
  if (cells.solo.RectContains(y, x)) return kHeaderSolo;
  if (cells.jump.RectContains(y, x)) {
    if (player != OwnPlayerId) OpenSoundEditor(player);
    return kHeaderJump;
  }
  return 0;
}

void MoveCompositionTrack(Composition* composition, int from, int to) {
  if (composition == nullptr || from == to) return;
  if (from < 0 || to < 0 || from >= kTrackCount || to >= kTrackCount) return;
  bool fromEmpty = TrackEmpty(composition, from);
  bool toEmpty = TrackEmpty(composition, to);
  // When neither track has a player, the parts decide which of them counts as empty.
  if (fromEmpty && toEmpty) {
    fromEmpty = !AnyPartOnTrack(composition, from);
    toEmpty = !AnyPartOnTrack(composition, to);
  }
  // A filled track moved to an empty one trades places with it and the rows between stay put. In
  // all other cases the rows between shift by one.
  if (!fromEmpty && toEmpty) {
    const TrackRecord a = TakeTrack(composition, from);
    PutTrack(composition, from, TakeTrack(composition, to));
    PutTrack(composition, to, a);
    ReinsertParts(composition, SwappedTrack, from, to);
  } else {
    // Saved first, because the loop overwrites row `from`. Each loop walks towards `to`, so a row
    // is read before it is overwritten: from 1 to 3, row 1 takes row 2, row 2 takes row 3, and row
    // 3 gets the saved record.
    const TrackRecord moving = TakeTrack(composition, from);
    if (from < to) {
      for (int i = from; i < to; ++i) PutTrack(composition, i, TakeTrack(composition, i + 1));
    } else {
      for (int i = from; i > to; --i) PutTrack(composition, i, TakeTrack(composition, i - 1));
    }
    PutTrack(composition, to, moving);
    ReinsertParts(composition, ShiftedTrack, from, to);
  }
  RequestAllLanesRedraw();
}

void DeleteSelectedParts() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  const bool withSequences = CurrentEvent.shift != 0;
  // Asked before any part is removed, while the selected parts still lead to their sequences and
  // count among the uses.
  if (withSequences) ChooseSequencesToDelete(composition);
  Part* p = composition->parts;
  while (p != nullptr) {
    Part* next = p->Next();
    if (p->IsSelected()) {
      // The sequence's parts are marked and the lane's redraw requested while the part still
      // exists; after FreePart neither its sequence nor its track may be read.
      MarkPartsOfSequence(p->sequence);
      RequestLaneRedraw(p->track);
      RemovePart(p);
      FreePart(p);
    }
    p = next;
  }
  if (withSequences) {
    // Runs after the parts are freed, and takes the next sequence before deleting one, since the
    // deleted one can't be asked for it.
    Sequence* s = SequenceList();
    while (s != nullptr) {
      Sequence* next = s->Next();
      if ((s->flags & kMarked) != 0) DeleteSequence(s);
      s = next;
    }
  }
  // The current part may be among those just freed, so none is left current, even if nothing was
  // selected.
  SetCurrentPart(nullptr, false);
}

}  // namespace velto
