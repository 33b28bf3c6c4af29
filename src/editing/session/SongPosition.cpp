/*
 * Turns clicks into the time bar and the engine's play position into song time for the hosted
 * structure editor. HandleTimeBarClick brings the mouse into the editor's coordinates, snaps it,
 * and then locates, hands new locators to the engine, or opens a dialog for locators and beats per
 * bar. While a span is dragged, the tracker calls back into TimeBarDragTitle, which works on two
 * static buffers: the text being shown and the frame title to put back afterwards. The follow
 * functions compare the position with the session's time window and move the window to the beat
 * being played.
 */
#include "editing/session/SongPosition.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "controls/updaters/FramedUpdate.h"
#include "controls/tracking/IactorTracking.h"
#include "controls/updaters/Updater.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/Snapping.h"
#include "gui/canvas/Canvas.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/Frame.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/window/MainWindow.h"
#include "gui/screen/Screen.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Recording.h"
#include "realtime/door/Transport.h"
#include "shell/MainWindowParts.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/panel/TransportCommands.h"

namespace velto {
namespace {

// A drag narrower than this counts as a click: pressed at x 100, a release at 103 locates, while
// one at 104 can set a cycle.
constexpr std::int32_t kMinimumDragPixels = 4;
constexpr std::int32_t kMaxBeatsPerBar = 64;

std::array<char, kFormatCapacity> dragTitle{};
// An empty string means that no title is held. Ending a drag empties it again, so a second end
// call restores nothing.
std::array<char, kFormatCapacity> titleBeforeDrag{};

// Without a screen yet the band has no right edge to stop at.
std::int32_t ScreenWidth() {
  const Canvas* screen = ScreenCanvas();
  const std::int32_t width = screen != nullptr ? screen->Width() : ScreenMetrics.clientWidth;
  return width > 0 ? width : INT32_MAX;
}

Frame* EditorFrame() {
  Iactor* editor = StructureFrameHost().editor;
  return editor != nullptr ? AsFrame(editor->frame) : nullptr;
}

void ShowFrameTitle(const char* text) {
  if (Frame* frame = EditorFrame()) DrawTitleBar(*frame, text);
}

Ticks SnappedTimeAt(std::int32_t x) {
  Ticks t = XToTime(x);
  SnapPosition(t);
  return t;
}

// DrawTimeBar reads the locators from the current composition, so the engine has to be told first.
void SetLocators(Composition& composition, Locators cycle) {
  EngineSetCycle(&composition, cycle.left, cycle.right);
  DrawTimeBar(TheEditSession());
}

void LocateToClick(Composition& composition, Ticks at) {
  composition.lastSetPosition = at;
  EngineLocateTo(at);
}

// `left` is the already snapped time of x. The drag is tracked to its end first, and only then is
// it decided whether it was a click or a new cycle.
void DragCycleOrLocate(Composition& composition, std::int32_t x, Ticks left) {
  Iactor* editor = StructureFrameHost().editor;
  const Rect& bar = TheEditSession().timeBar;
  // Without an editor nothing is tracked: endX stays at x, the width is 0 and the click locates.
  std::int32_t endX = x;
  if (editor != nullptr) {
    Frame* frame = EditorFrame();
    if (frame != nullptr) StrCopy(frame->frameTitle.data(), titleBeforeDrag.data(), kFormatCapacity - 1);
    // The lambda turns the tracker's first pointer into the flag of TimeBarDragTitle, so a null
    // pointer there ends the drag and restores the title.
    DragSpanRight(*editor, bar.top, x, bar.height, 0,
                  [](std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d) {
                    TimeBarDragTitle(a != nullptr ? 1 : 0, b, c != nullptr ? *c : 0, d);
                  });
    endX = CurrentEvent.mouse.localX;
  }
  const Ticks right = SnappedTimeAt(endX);
  // Any drag to the left has a negative width and therefore locates too, as does a span that is
  // shorter than one beat after snapping.
  if (endX - x < kMinimumDragPixels || right < left + kTicksPerBeat) return LocateToClick(composition, left);
  SetLocators(composition, {left, right});
}

void EditLocatorsInDialog(Composition& composition) {
  // The fields edit these copies, so a dialog left without OK changes nothing in the composition.
  std::int32_t left = composition.leftLocator;
  std::int32_t right = composition.rightLocator;
  std::int32_t beatsPerBar = composition.beatsPerBar;
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), "Left-locator", &left, kSongPosition);
  InitPositionField(*AddUpdater(dialog), "Right-locator", &right, kSongPosition);
  InitIntField(*AddUpdater(dialog), "Beats-per-Bar", &beatsPerBar, 1, kMaxBeatsPerBar);
  const Iactor* editor = StructureFrameHost().editor;
  const Rect at = editor != nullptr ? editor->Bounds() : Rect{};
  const Rect& bar = TheEditSession().timeBar;
  RunFramedUpdate(dialog, at.top + bar.Bottom() + bar.height, CurrentEvent.mouse.globalX, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  // Equal or reversed locators are dropped, but the beats per bar entered with them are still
  // taken.
  if (left < right) EngineSetCycle(&composition, left, right);
  composition.beatsPerBar = static_cast<std::uint8_t>(std::clamp(beatsPerBar, 1, kMaxBeatsPerBar));
  FetchBeatsPerBar();
  DrawTimeBar(TheEditSession());
}

bool AnyModifier() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0;
}

// Shift moves one end of the cycle, the left or right button choosing which, even when other
// modifiers are held with it. Control, Alt or Cmd without Shift do nothing. With no modifier the
// left button drags or locates and the right one opens the dialog.
void HandleClickAt(Composition& composition, std::int32_t x, bool left) {
  const Ticks at = SnappedTimeAt(x);
  const Locators cycle{composition.leftLocator, composition.rightLocator};
  if (AnyModifier()) {
    if (CurrentEvent.shift == 0) return;
    SetLocators(composition, left ? CycleFromLeftClick(cycle, at) : CycleFromRightClick(cycle, at));
    return;
  }
  if (left) return DragCycleOrLocate(composition, x, at);
  EditLocatorsInDialog(composition);
}

}  // namespace

// A negative WindPosition means that nothing is winding. While winding, the distance between tick
// counter and song position is taken off: wind 1000, counter 700, song position 500 and origin 100
// give 1000 - 200 - 100 = 700. The sums run in 64 bits and are clamped before narrowing.
Ticks DisplayedSongPosition() {
  const PlayPositions positions = EnginePlayPositions();
  const std::int64_t wind = WindPosition;
  const std::int64_t engine =
      wind >= 0 ? wind - (std::int64_t{positions.tickCounter} - positions.songPosition) : positions.songPosition;
  return static_cast<Ticks>(std::clamp<std::int64_t>(engine - positions.compositionOrigin, INT32_MIN, INT32_MAX));
}

// A part starting at 1000 with a sequence of length 300 gives 100 for a displayed position of
// 1700, since 700 % 300 is 100.
Ticks SongPositionInPart(const Part* part) {
  if (part == nullptr) return -1;
  const std::int64_t start = PartStart(part);
  const std::int64_t p = std::int64_t{DisplayedSongPosition()} - start;
  if (p < 0 || p >= std::int64_t{PartEnd(part)} - start) return -1;
  const Sequence* sequence = part->sequence;
  // Sequences without a usable length are not folded, which also keeps a zero out of the remainder
  // below.
  if (sequence == nullptr || sequence->length <= 0 || sequence->length >= kEndless) return static_cast<Ticks>(p);
  return static_cast<Ticks>(p % sequence->length);
}

Ticks EditorSongPosition() {
  if (!SequenceEditorHosted()) return DisplayedSongPosition();
  const Part* part = TheEditModule().editedPart;
  const Ticks inPart = SongPositionInPart(part);
  if (inPart < 0) return -1;
  // A null part has returned by now, because SongPositionInPart answers -1 for it.
  return static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{PartStart(part)} + inPart, INT32_MAX));
}

void ToggleFollowPosition() {
  EditSession& session = TheEditSession();
  session.followPosition = session.followPosition != 0 ? 0 : -1;
}

void FollowSongPosition() {
  const EditSession& session = TheEditSession();
  if (session.followPosition == 0) return;
  const Ticks position = EditorSongPosition();
  // The window includes its start but not its end, so a position exactly at windowEnd already
  // makes it jump.
  if (position >= 0 && (position < session.windowStart || position >= session.windowEnd)) JumpToSongPosition();
}

void JumpToSongPosition() {
  const Ticks position = EditorSongPosition();
  if (position < 0) return;
  // The division rounds down to a whole beat. The position is not negative here, so it comes to
  // lie within the first beat of the new window.
  SetTimeWindow(position / kTicksPerBeat * kTicksPerBeat, TheEditSession().windowBeats);
  RedrawTimeBar(RedrawWhile::kAlways);
  RedrawLanes(RedrawWhile::kAlways, -1);
  RememberArrangementWindow();
  ListRowsFollowWindow();
}

// With a cycle of 100 to 200, a click at 150 gives 150 to 200, while one at 250 moves it to 250 to
// 350. The moved end is capped at kEndless.
Locators CycleFromLeftClick(Locators cycle, Ticks at) {
  if (at < cycle.right) return {at, cycle.right};
  return {at, static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{cycle.right} + at - cycle.left, kEndless))};
}

// With a cycle of 100 to 200, a click at 50 gives 0 to 50: the length of 100 is cut to what fits
// after 0.
Locators CycleFromRightClick(Locators cycle, Ticks at) {
  if (cycle.left < at) return {cycle.left, at};
  const Ticks length = std::max<Ticks>(cycle.right - cycle.left, 0);
  return {at - std::min(length, at), at};
}

std::int32_t HandleTimeBarClick() {
  if (CurrentEvent.kind != kMouse) return kNotHandled;
  const bool left = CurrentEvent.subKind == kLeftClick;
  if (!left && CurrentEvent.subKind != kRightClick) return kNotHandled;
  // The areas are in the hosted editor's own coordinates.
  if (Iactor* editor = StructureFrameHost().editor) ToLocalMouse(*editor);
  const EditSession& session = TheEditSession();
  // Read only after the conversion above, since the time bar's rectangle is compared in local
  // coordinates.
  const std::int32_t y = MouseY();
  const std::int32_t x = MouseX();
  if (!session.timeBar.RectContains(y, x)) return kNotHandled;
  Composition* composition = CurrentComposition();
  // A click while recording changes no locators and no position, yet it still counts as handled.
  if (EngineIsRecording()) {
    BriefMessage("Not while recording");
  } else if (composition != nullptr) {
    HandleClickAt(*composition, x, left);
  }
  RememberArrangementWindow();
  WaitMouseRelease();
  return kHandled;
}

// Called repeatedly during a drag. `currentX` is both input and output: the tracker passes the
// pointer's x and gets back the x of the snap point, kept between the start and the screen's last
// column.
void TimeBarDragTitle(std::int32_t flag, std::int32_t* startX, std::int32_t, std::int32_t* currentX) {
  if (flag == 0 || startX == nullptr || currentX == nullptr) {
    dragTitle[0] = '\0';
    if (titleBeforeDrag[0] != '\0') ShowFrameTitle(titleBeforeDrag.data());
    titleBeforeDrag[0] = '\0';
    return;
  }
  // Every drag that shows its span here gets its title back when it ends,
  // whichever window started it.
  const Frame* frame = EditorFrame();
  if (titleBeforeDrag[0] == '\0' && frame != nullptr) {
    StrCopy(frame->frameTitle.data(), titleBeforeDrag.data(), kFormatCapacity - 1);
  }
  const Ticks left = SnappedTimeAt(*startX);
  Ticks right = SnappedTimeAt(*currentX);
  const std::int32_t screenRight = ScreenWidth() - 1;
  *currentX = std::clamp(TimeToX(right), *startX, std::max(*startX, screenRight));
  // Dragging left of the start shows an empty span instead of a negative length.
  right = std::max(right, left);
  std::int32_t start = left;
  std::int32_t end = right;
  std::int32_t length = right - left;
  char startText[kFormatCapacity];
  char endText[kFormatCapacity];
  char lengthText[kFormatCapacity];
  ConvertPositionText(kSongPosition, startText, kValueToText, &start);
  ConvertPositionText(kSongPosition, endText, kValueToText, &end);
  if (length != 0) {
    ConvertPositionText(kTriggerLength, lengthText, kValueToText, &length);
  } else {
    // Blanks take the place of a zero length.
    StrCopy("          ", lengthText, kFormatCapacity - 1);
  }
  Format("Start : %s   <--->   End : %s   <--->   Length : %s ", dragTitle.data(), startText, endText, lengthText);
  ShowFrameTitle(dragTitle.data());
}

const char* DragTitleText() { return dragTitle.data(); }

void MousePositionInfo(char* text) {
  // Set first, so that both early returns leave the caller an empty string.
  text[0] = '\0';
  Iactor* editor = StructureFrameHost().editor;
  if (editor == nullptr) return;
  PollLocalMouse(*editor);
  const std::int32_t x = CurrentEvent.mouse.localX;
  // Only the left edge of the lanes is tested, which keeps the lane headers from giving a
  // position.
  if (x < TheEditSession().lanes.left) return;
  std::int32_t at = SnappedTimeAt(x);
  char position[kFormatCapacity];
  ConvertPositionText(kSongPosition, position, kValueToText, &at);
  StrCopy(position, text, 60);
}

}  // namespace velto
