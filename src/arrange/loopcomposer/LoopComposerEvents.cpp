// What the Loop Composer does with the events that reach it: its life
// cycle, the keys that walk the tracks and the loop compositions, the
// scroll bar and its zoom, the record button, the clipboard commands, the
// Mouse Tool Box and the object-change notices. The mouse is in
// LoopComposerMouse.cpp.
#include <algorithm>

#include "arrange/compositions/CompositionList.h"
#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/base/ComposerHosting.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/parts/PartClipboardCommands.h"
#include "arrange/tracks/TrackHeaders.h"
#include "kernel/settings/Settings.h"
#include "editing/session/EditSession.h"
#include "editing/tools/MouseToolBox.h"
#include "editing/session/RedrawRequests.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectNotices.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/frames/MainFrames.h"
#include "shell/commands/ShellCommands.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// The tools on offer, ended by 0xFF.
constexpr std::uint8_t kLoopTools[] = {kToolCross, kToolGum, 0xFF};
constexpr int kLoopToolBoxPlace = 0;
// Row sizes run from 0 to 3; zooming stops at either end.
constexpr std::int32_t kLargestTrackSize = 3;

LoopComposer& LoopEventsWindow() { return TheLoopComposer(); }

// Event handlers call this before they touch the composition and do nothing when it fails, which
// is why the functions below use the window's composition without testing it.
bool LoopChecked() { return CheckLoopComposerComposition() != 0; }

// ---- keys
// The nearest loop composition (no undo copy) before or after the window's.
Composition* NeighbourLoop(bool forwards) {
  // One pass over the project's list serves both directions. Backwards it remembers the latest
  // loop seen and returns it on reaching the window's own; forwards it returns the first loop
  // after that one. There is no wrap-around: at either end the result is null.
  const Project* project = CurrentProject();
  const Composition* from = LoopEventsWindow().composition;
  if (project == nullptr || from == nullptr) return nullptr;
  Composition* found = nullptr;
  bool passed = false;
  for (Composition* c = project->compositions; c != nullptr; c = c->Next()) {
    // Tested before the type and copy filters, so the window's composition marks the turning point
    // whatever its own kind.
    if (c == from) {
      if (!forwards) return found;
      passed = true;
      continue;
    }
    if (c->type != kLoopComposition || c->copiedFrom != nullptr) continue;
    if (forwards && passed) return c;
    if (!forwards) found = c;
  }
  return nullptr;
}

void StepComposition(bool forwards) {
  Composition* next = NeighbourLoop(forwards);
  if (next == nullptr) return;
  MakeCompositionCurrent(next);
  WaitCompositionSwitch();
}

// Callers may pass a start outside the valid range: revealing track 1 with 8 rows asks for 1 - 4 =
// -3. Code that goes on working with the position should therefore read firstTrack again, as Page
// does.
void ScrollTo(std::int32_t first) {
  SetLoopComposerFirstTrack(first);
  RedrawLaneHeaders(RedrawWhile::kArrangementHosted, -1);
}

// Shows the track in the middle of the rows when it is not shown.
void Reveal(int track) {
  const LoopComposer& w = LoopEventsWindow();
  if (!w.TrackShown(track)) ScrollTo(track - w.rowsShown / 2);
}

// Stops at the first and last track. If the new track lies outside the rows, the view is first
// centred on the old current track, which brings its neighbour into view, and only then is the new
// one made current.
void StepTrack(int step) {
  const LoopComposer& w = LoopEventsWindow();
  const int track = w.currentTrack + step;
  if (track < 0 || track >= kTrackCount) return;
  if (!w.TrackShown(track)) ScrollTo(w.currentTrack - w.rowsShown / 2);
  SetLoopComposerTrack(track);
}

void Page(int direction) {
  const LoopComposer& w = LoopEventsWindow();
  // Keeps the current track's place within the page: with firstTrack 8, 8 rows and track 10
  // current, the offset is 2 and a page down leads to first track 16 and track 18. rowsShown must
  // be above zero here.
  const int offset = (w.currentTrack - w.firstTrack) % w.rowsShown;
  ScrollTo(w.firstTrack + direction * w.rowsShown);
  // Reads firstTrack after scrolling, because the scroll may have stopped short of the requested
  // row.
  SetLoopComposerTrack(LoopEventsWindow().firstTrack + offset);
}

// Gives -1 for a composition without parts; the End key turns that into track 0.
int LastUsedTrack() {
  int last = -1;
  for (const Part* p = LoopEventsWindow().composition->parts; p != nullptr; p = p->Next()) last = std::max<int>(last, p->track);
  return last;
}

bool AnyLoopKeyModifier() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0;
}

// The first free track among the shown rows, else the first free track; -1 when all are used.
int FreeTrack() {
  const LoopComposer& w = LoopEventsWindow();
  // Shown rows are tried first, so that inserting moves the view only when they are all taken.
  for (int t = w.firstTrack; t < w.firstTrack + w.rowsShown; ++t) {
    if (FirstPartOnTrack(t) == nullptr) return t;
  }
  for (int t = 0; t < kTrackCount; ++t) {
    if (FirstPartOnTrack(t) == nullptr) return t;
  }
  return -1;
}

// Any modifier key asks for a new sequence instead of the pool, the same choice that a click on a
// row offers. The track is brought into view before the dialog opens.
void InsertOnFreeTrack() {
  const int track = FreeTrack();
  if (track < 0) return;
  Reveal(track);
  AssignSequenceToTrack(track, AnyLoopKeyModifier() ? 'N' : 'P');
}

// The snapshot comes first, so that it still holds both the part and the track's player.
// DeleteSelectedParts works on the selection, so the track is set again before it runs, and the
// row is drawn last, when both are gone.
void DeleteCurrentTrackPart() {
  LoopComposer& w = LoopEventsWindow();
  TakeUndoSnapshot(CurrentProject(), w.composition, false, "Delete part(s)");
  SetLoopComposerTrack(w.currentTrack);
  w.composition->trackPlayers[w.currentTrack] = NoPlayerId;
  DeleteSelectedParts();
  DrawLoopComposerRow(w.currentTrack);
}

// Keys without a case do nothing here, yet the event handler still reports them as handled.
void HandleLoopKey() {
  const LoopComposer& w = LoopEventsWindow();
  switch (CurrentKey()) {
    case kKeyArrowLeft: return StepComposition(false);
    case kKeyArrowRight: return StepComposition(true);
    case kKeyArrowUp: return StepTrack(-1);
    case kKeyArrowDown: return StepTrack(1);
    case kKeyPageUp: return Page(-1);
    case kKeyPageDown: return Page(1);
    case kKeyHome:
      ScrollTo(0);
      return SetLoopComposerTrack(0);
    case kKeyEnd: {
      const int last = LastUsedTrack();
      // Puts the last used track on the bottom row: with track 20 last and 8 rows, the view starts
      // at 13 and ends at 20.
      ScrollTo(last + 1 - w.rowsShown);
      return SetLoopComposerTrack(std::max(last, 0));
    }
    case kKeyInsert: return InsertOnFreeTrack();
    case kKeyDelete:
    case kKeyBackspace: return DeleteCurrentTrackPart();
    default: return;
  }
}

// ---- the other events
void SetUpLoopToolBox(LoopComposer& w) {
  ToolBoxPlace& place = MouseToolBoxPlaces[kLoopToolBoxPlace];
  SetMouseToolBoxTools(&w, kLoopTools, nullptr, nullptr);
  // Mode 0 means that no place has been set yet. The default hangs from the bottom right corner,
  // so both offsets are negative, and one already set is left alone.
  if (place.mode == 0) {
    const MouseToolBoxSize size = MouseToolBoxSizeFor(kLoopTools, false, false);
    place.mode = static_cast<std::int32_t>(kAnchorStructureBottomRight);
    place.top = -(size.height + 8);
    // Clears the space right of the Velocity column as well: a box 60 wide, with 20 pixels beyond
    // that column, gives -(60 + 8 + 20) = -88.
    place.left = -(size.width + 8 + (w.Bounds().width - w.Column(kLoopVelocityColumn).Right()));
  }
  OpenMouseToolBox(&w, kLoopTools, &place, nullptr, nullptr, false);
  // The box is opened even for a window without height and then hidden.
  if (w.Bounds().height < 1) HideMouseToolBox();
}

// A chosen tool goes to the active hand; switching alternates the hand between 0 and 1. Either way
// the mouse form is then taken from the tool now in force.
void HandleLoopToolChoice(LoopComposer& w) {
  if (CurrentEvent.subKind == kMouseToolChosen) {
    w.handTools[static_cast<std::size_t>(w.activeHand)] = static_cast<std::int8_t>(CurrentEvent.words[0]);
  } else if (CurrentEvent.subKind == kMouseToolSwitchHand) {
    w.activeHand = static_cast<std::int8_t>((w.activeHand + 1) % 2);
  }
  w.mouseForm = w.Tool();
}

void RefillPool(LoopComposer& w) {
  if (w.poolList.IsOpen()) ScrollChooserToCurrent(w.poolList, true);
}

void HandleScrollBar() {
  const InputEvent& event = CurrentEvent;
  if (event.subKind == kScroll) {
    // The scroll event carries the new first track in its second word. The titles do not move, so
    // drawing the rows is enough.
    SetLoopComposerFirstTrack(static_cast<std::int32_t>(event.words[1]));
    return DrawLoopComposerRows();
  }
  // The stored setting is limited before use, so an out-of-range value still leads to a valid
  // step. The new size is stored before OpenLoopComposer, which lays the window out again.
  const std::int32_t size = std::clamp(LoopComposerTrackSize, 0, kLargestTrackSize);
  if (event.subKind == kZoomIn && size < kLargestTrackSize) {
    LoopComposerTrackSize = size + 1;
    OpenLoopComposer(false);
  } else if (event.subKind == kZoomOut && size > 0) {
    LoopComposerTrackSize = size - 1;
    OpenLoopComposer(false);
  }
}

void HandleClipboard() {
  if (CurrentEvent.subKind == kClipboardCut) CutParts();
  if (CurrentEvent.subKind == kClipboardCopy) CopyParts();
  if (CurrentEvent.subKind == kClipboardPaste) PasteParts();
}

}  // namespace

const std::uint8_t* LoopComposerTools() { return kLoopTools; }

// The order of the tests matters. Life-cycle, reorganise and resize events come before
// HandleGlobalKey, which then sees everything else ahead of the window's own keys and mouse.
// Drawing, keys, mouse and object notices go ahead only when the composition check succeeds, but
// count as handled even when it fails.
std::int32_t HandleLoopComposerEvent(LoopComposer& window) {
  const InputEvent& event = CurrentEvent;
  if (event.kind == kInit) return SetUpLoopToolBox(window), -1;
  if (event.kind == MakeCode("BYE") && event.subKind == MakeCode("BYE")) {
    // The tool box is shared between windows, so it is closed only while this one owns it.
    if (MouseToolBoxOwner() == &window) CloseMouseToolBox();
    ResetChooser(window.poolList);  // its entries live in the object memory
    return kHandled;
  }
  if (event.kind == kExit) return ResetChooser(window.poolList), -1;
  if (event.kind == kProgramBroadcast && event.subKind == kReorganised) {
    // The composition is checked before the pool list is scrolled to its current entry.
    CheckLoopComposerComposition();
    return RefillPool(window), -1;
  }
  // As the Song Composer: no composition yet, nothing to lay out or say.
  if (event.kind == kFrameNotice && event.subKind == kResized) {
    if (CurrentComposition() != nullptr) OpenLoopComposer(false);
    return -1;
  }
  if (HandleGlobalKey() != 0) return kHandled;
  // The regular redraw request is what keeps mutes and loop bars moving during playback.
  if (event.kind == kDraw && event.subKind == kRedrawRequest) {
    if (LoopChecked()) RedrawLoopComposerChanges();
    return kHandled;
  }
  if (event.kind == kKeyDown) {
    if (LoopChecked()) HandleLoopKey();
    return kHandled;
  }
  if (event.kind == kMouse) {
    if (LoopChecked()) HandleLoopComposerMouse(window);
    return kHandled;
  }
  if (event.kind == kButton && event.subKind == kRecordJamCode) return ToggleJamRecording(window.recordButton), -1;
  if (HandleCompositionPoolEvent() != 0) return kHandled;
  if (event.kind == kScrollBar) return HandleScrollBar(), -1;
  if (event.kind == kClipboardEvent) return HandleClipboard(), -1;
  if (event.kind == kMouseToolMessage) return HandleLoopToolChoice(window), -1;
  if (const ObjectNotice* notice = CurrentObjectNotice(); notice != nullptr) {
    if (LoopChecked()) HandleComposerNotice(window.poolList, LoopComposerTitle, *notice);
    return kHandled;
  }
  if (event.kind == kEditLayout) {
    // The layouts that the titles, headers, lanes and position bar are drawn with, offered
    // together for editing.
    EditLayoutSettings({&ArrangeLayouts[kLoopArrangeTitlesLayout], &EditingLayouts[kComposerTrackHeaderLayout],
                        &ArrangeLayouts[kComposerTrackHeaderButtonLayout], &ArrangeLayouts[kComposerTrackLaneLayout],
                        &ArrangeLayouts[kLoopArrangeLooperLayout]});
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
