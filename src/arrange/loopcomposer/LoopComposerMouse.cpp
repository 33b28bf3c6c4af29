// The mouse in the Loop Composer: the sequence jump icons, the track
// headers (player, mute and solo bands, Shift-drag to move a track), the
// cells of a row (sequence, length, the two knobs and their values), the
// eraser band and the right-click menu. Every part edit takes its undo
// snapshot first; mutes, solos and track moves take none.
#include <algorithm>

#include "arrange/base/ArrangeDialogs.h"
#include "arrange/compositions/Housekeeping.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/compositions/Mutes.h"
#include "arrange/tracks/TrackHeaders.h"
#include "controls/menus/MenuRows.h"
#include "controls/tracking/IactorTracking.h"
#include "controls/tracking/MouseTracking.h"
#include "editing/tools/MouseToolBox.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SoundFocus.h"
#include "gui/events/EventQueue.h"
#include "gui/skin/Icon.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Knob.h"
#include "gui/window/MainWindow.h"
#include "gui/skin/SkinResources.h"
#include "gui/fonts/TextInRect.h"
#include "gui/objects/PressTracking.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"

namespace velto {
namespace {

LoopComposer& LoopMouseWindow() { return TheLoopComposer(); }
Composition* MouseLoop() { return LoopMouseWindow().composition; }

void SnapshotObject(void* object, const char* name) { TakeUndoSnapshot(CurrentProject(), object, false, name); }

bool AnyLoopMouseModifier() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0;
}
// Passed to AssignSequenceToTrack: 'N' for a new sequence when any modifier is held, 'P' for the
// pool.
char AssignMode() { return AnyLoopMouseModifier() ? 'N' : 'P'; }

// Must cover the same area that the header is drawn in, since the header's mute, solo and name
// parts are worked out from this rectangle.
Rect HeaderRect(int track) {
  const LoopComposer& w = LoopMouseWindow();
  return MakeRect(w.RowTop(track), w.RowsLeft(), w.rowHeight, w.Column(kLoopPlayerColumn).width);
}

// The tracks under a rubber band dragged from the click.
struct LoopTrackBand {
  // Both ends belong to the band, and first lies at or above last whichever way the mouse was
  // dragged. Without vertical movement the two are equal and the band is a single track.
  int first;
  int last;
};
LoopTrackBand DragTrackBand() {
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(LoopMouseWindow(), y1, x1, y2, x2);
  return {LoopComposerRowAt(std::min(y1, y2)), LoopComposerRowAt(std::max(y1, y2))};
}

// ---- the jump icons
bool PressedJumpIcon() {
  // Tests the rectangles stored by the last drawing, one per shown row. Empty ones belong to rows
  // without an icon and are skipped.
  LoopComposer& w = LoopMouseWindow();
  IconPicture* icon = SkinIconPicture(kIconJump);
  for (int row = 0; row < w.rowsShown; ++row) {
    const Rect rect = w.jumpIconRects[static_cast<std::size_t>(row)];
    if (rect.IsEmpty() || !rect.RectContains(MouseY(), MouseX())) continue;
    if (icon == nullptr || TrackIconButton(w, rect, *icon)) {
      // The editor is opened without naming a part, so the track has to be made current first.
      SetLoopComposerTrack(std::min(w.firstTrack + row, kTrackCount - 1));
      OpenPartEditor();
    }
    // Also true when the press on the icon came to nothing, so that LeftClick does not go on to
    // treat it as a click on the sequence cell.
    return true;
  }
  return false;
}

// ---- the track headers
void HeaderClick() {
  // A click on the name of another track only selects it. Everything else goes to the header's own
  // handling, whose answer tells whether a mute or solo stroke begins; that stroke may then be
  // dragged over several tracks.
  LoopComposer& w = LoopMouseWindow();
  const int track = LoopComposerRowAt(MouseY());
  const Rect header = HeaderRect(track);
  const TrackHeaderCells cells = ComposerTrackHeaderGeometry(MouseLoop(), header);
  if (cells.name.RectContains(MouseY(), MouseX()) && track != w.currentTrack) return SetLoopComposerTrack(track);
  const FourCC answer = HandleTrackHeaderClick(w, header, MouseLoop(), track);
  if (answer == kHeaderMute) {
    const LoopTrackBand band = DragTrackBand();
    ToggleTrackMutes(MouseLoop(), band.first, band.last);
    w.Draw(0);
  } else if (answer == kHeaderSolo) {
    const LoopTrackBand band = DragTrackBand();
    ToggleTrackSolos(MouseLoop(), band.first, band.last);
    // A solo redraws all shown headers, not just those in the band, because it can change how the
    // other tracks are heard.
    for (int t = w.firstTrack; t < w.firstTrack + w.rowsShown; ++t) DrawLoopComposerHeader(t);
  } else if (answer == kHeaderPlayerIcon && track != w.currentTrack) {
    SetLoopComposerTrack(track);
  }
}

void DragTrack() {
  const LoopComposer& w = LoopMouseWindow();
  const int track = LoopComposerRowAt(MouseY());
  // In window coordinates plus the window's own position when passed in; after the call, dy is
  // used as the distance dragged.
  std::int32_t dy = w.RowTop(track) + w.Bounds().top;
  std::int32_t dx = w.RowsLeft() + w.Bounds().left;
  DragRectangleVertically(dy, dx, w.rowHeight, w.RowsWidth(), nullptr);
  // Measured from the middle of the row, so the track lands on the nearest row: with rows 20 high,
  // a drag of 9 pixels stays put and one of 12 reaches the next row.
  const int target = LoopComposerRowAt(w.RowTop(track) + w.rowHeight / 2 + dy);
  if (target == track) return;
  MoveCompositionTrack(MouseLoop(), track, target);
  RedrawLaneHeaders(RedrawWhile::kArrangementHosted, -1);
}

// ---- the cells of a row
void EditLength(int track, Part* part) {
  const LoopComposer& w = LoopMouseWindow();
  const std::int32_t y = w.Bounds().top + w.RowTop(track);
  const std::int32_t x = w.Bounds().left + w.Column(kLoopLengthColumn).left + LargeLettersWidth(1);
  if (EditSequenceLengthAt(part->sequence, y, x)) DrawLoopComposerRow(track);
}

void TurnKnob(int track, Part* part, FourCC cell) {
  const LoopComposer& w = LoopMouseWindow();
  const bool transpose = cell == kTransposeCell;
  // One snapshot before the turn covers all the values that LoopComposerKnobChanged sets while the
  // knob moves, so a single undo takes back the whole turn.
  SnapshotObject(MouseLoop(), transpose ? "Change part Trp" : "Change part Vel");
  const float value = transpose ? static_cast<float>(PartTranspose(part) + 24) / 48.0f
                                : static_cast<float>(PartVelocityOffset(part) + 127) / 254.0f;
  // The cell code and the track travel as one number, which the callback takes apart again.
  TrackKnob(KnobPicture(w.rowHeight), value, LoopComposerKnobChanged, static_cast<std::intptr_t>(cell) + track);
  DrawLoopComposerRow(track);
}

void TypeValue(int track, Part* part, FourCC cell) {
  const LoopComposer& w = LoopMouseWindow();
  const bool transpose = cell == kTransposeCell;
  std::int8_t value = transpose ? PartTranspose(part) : PartVelocityOffset(part);
  const Rect at = LoopComposerCellRect(track, cell, kValuePiece);
  // Asks before the snapshot, so a cancelled entry leaves no undo step. The limits of 24 and 127
  // match the knobs' ranges, and both fit in a signed byte.
  if (!AskSignedByteAt(value, transpose ? 24 : 127, w.Bounds().top + at.top, w.Bounds().left + at.left)) return;
  SnapshotObject(MouseLoop(), transpose ? "Change part Trp" : "Change part Vel");
  if (transpose) {
    SetPartTranspose(part, value);
  } else {
    SetPartVelocityOffset(part, value);
  }
  DrawLoopComposerRow(track);
}

bool InCell(int track, FourCC cell, FourCC piece) {
  return LoopComposerCellRect(track, cell, piece).RectContains(MouseY(), MouseX());
}

// A first click on another track selects it; the sequence and length cells, and empty rows, react
// only to a click on the track that is already current. Knobs and values respond at once, even on
// a track just selected.
void RowClick() {
  LoopComposer& w = LoopMouseWindow();
  const int track = LoopComposerRowAt(MouseY());
  const bool justSelected = track != w.currentTrack;
  if (justSelected) {
    SetLoopComposerTrack(track);
    // Shows the new selection before a dialog or a knob turn takes over the mouse.
    w.Draw(0);
  }
  Part* part = FirstPartOnTrack(track);
  const std::int32_t x = MouseX();
  const auto inColumn = [x, &w](LoopColumn column) {
    const Rect& c = w.Column(column);
    // The right edge is left out, so a click on the border between two columns counts for just one
    // of them.
    return x >= c.left && x < c.Right();
  };
  if (part == nullptr || part->sequence == nullptr) {
    if (!justSelected) AssignSequenceToTrack(track, AssignMode());
  } else if (inColumn(kLoopSequenceColumn)) {
    // Tested before justSelected, so a double click opens the editor on a newly selected track as
    // well.
    if (IsDoubleClick()) return OpenPartEditor();
    if (!justSelected) AssignSequenceToTrack(track, AssignMode());
  } else if (inColumn(kLoopLengthColumn)) {
    if (!justSelected) EditLength(track, part);
  } else {
    for (const FourCC cell : {kTransposeCell, kVelocityCell}) {
      if (InCell(track, cell, kKnobPiece)) return TurnKnob(track, part, cell);
      if (InCell(track, cell, kValuePiece)) return TypeValue(track, part, cell);
    }
  }
}

void Erase() {
  const LoopTrackBand band = DragTrackBand();
  EraseTrackParts(band.first, band.last);
}

void LeftClick() {
  LoopComposer& w = LoopMouseWindow();
  // Jump icons come before the choice of tool, so they work with the eraser too.
  if (PressedJumpIcon()) return;
  const Rect& player = w.Column(kLoopPlayerColumn);
  const bool inPlayer = MouseX() >= player.left && MouseX() < player.Right();
  switch (w.Tool()) {
    case kToolCross:
      // Shift on the header moves the whole track instead of operating the header's buttons.
      if (inPlayer && CurrentEvent.shift != 0) {
        DragTrack();
      } else if (inPlayer) {
        HeaderClick();
      } else {
        RowClick();
      }
      break;
    case kToolGum: Erase(); break;
    default: break;
  }
  // Holds until the button is up, so that the same press is not taken for another action.
  WaitMouseRelease();
}

void RightClick() {
  const MenuRow rows[] = {
      {"Beats per Bar", [] { AskBeatsPerBar(MouseLoop()); }},
      {"Cleanup empty tracks", [] { CleanupTracks(MouseLoop()); }},
      {"Copy unmuted Parts to ClipBoard", [] { CopyUnmutedParts(); }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

// The window reports a second press in time as a double click of its own:
// on a track's sequence it opens the part's editor, as the first click's
// wait for a second one does.
void DoubleClick() {
  LoopComposer& w = LoopMouseWindow();
  const int track = LoopComposerRowAt(MouseY());
  const Rect& column = w.Column(kLoopSequenceColumn);
  const Part* part = FirstPartOnTrack(track);
  if (part == nullptr || part->sequence == nullptr || MouseX() < column.left || MouseX() >= column.Right()) return;
  // OpenPartEditor takes no argument, so the double-clicked track must be current before the call.
  if (track != w.currentTrack) SetLoopComposerTrack(track);
  OpenPartEditor();
}

}  // namespace

// Clicks count only below the titles and within the rows' width; the wheel is not held to that
// area.
void HandleLoopComposerMouse(LoopComposer& window) {
  const std::int32_t rowsHeight = window.Bounds().height - window.titleHeight;
  const bool inRows =
      IsMouseDownIn(window.titleHeight, window.RowsLeft(), rowsHeight, window.RowsWidth()) != 0;
  if (inRows && IsLeftClick() != 0) return LeftClick();
  if (inRows && CurrentEvent.subKind == kLeftDoubleClick) return DoubleClick();
  if (inRows && IsRightClick() != 0) return RightClick();
  // The wheel is turned into an arrow key and sent through the window's event handler again, so it
  // steps through the tracks by the same path as the keyboard.
  if (WheelToArrowKey()) DispatchToIactor(window);
}

}  // namespace velto
