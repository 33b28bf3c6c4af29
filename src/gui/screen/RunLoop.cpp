// The run loop: one pass updates the screen, pumps input and delivers one
// event, or sends the timed HOLD and POLL when nothing is queued.
#include "gui/screen/RunLoop.h"

#include <algorithm>

#include "gui/developer/DeveloperReports.h"
#include "gui/developer/FontCreator.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/Frame.h"
#include "gui/FrameServiceSeams.h"
#include "gui/events/InputOutlets.h"
#include "gui/screen/Screen.h"
#include "gui/objects/OpenList.h"
#include "gui/screen/ScreenInternal.h"
#include "gui/screen/ScreenPicture.h"
#include "gui/objects/TabFocus.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/memory/Stack.h"
#include "platform/system/StopSignals.h"

namespace velto {

FourCC DeveloperClickMode = 0;

namespace {

constexpr const char* kStackWarning = "Danger for stack overflow !\nIt's best to save & restart !";

struct LoopState {
  std::uint32_t lastPoll = 0;
  std::ptrdiff_t deepestStack = 0;
  bool stackWarned = false;
};

LoopState& TheLoopState() {
  static LoopState state;
  return state;
}

FrameServiceSeams& LoopServices() { return TheFrameServiceSeams(); }

void GuardStack() {
  LoopState& state = TheLoopState();
  const std::ptrdiff_t depth = StackDepth();
  if (depth <= state.deepestStack) return;
  state.deepestStack = depth;
  if (depth >= kStackWarningDepth && !state.stackWarned) {
    state.stackWarned = true;
    OsMessageBox(kStackWarning);
  }
}

bool InRunTree(const Iactor& object, const Frame& frame) {
  return &object == &frame || IsDescendantOf(object, &frame);
}

// Calls visit(frame) for every Frame of the OpenList outside the run's tree.
template <class Visit>
void ForEachFrameOutside(const Frame& runFrame, Visit&& visit) {
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    Frame* other = AsFrame(o);
    if (other != nullptr && !InRunTree(*other, runFrame)) visit(*other);
  }
}

// Copies the frame again (greyed or not, by its grey count).
void RecopyFrame(Frame& frame) {
  frame.pendingScreen.UnionRegion(frame.onScreenVisible);
  ScreenUpdatePending = true;
}

// ---- delivery

bool ModifiersAreDeveloperKeys() {
  return CurrentEvent.control != 0 && CurrentEvent.alt != 0 && CurrentEvent.shift == 0 && CurrentEvent.cmd == 0;
}

void RunDeveloperMenu() {
  static constexpr const char* kEntries[] = {"Start editing layouts ...",
                                             "Start saving frames as bitmap ...",
                                             "Stop !",
                                             "#",
                                             "Edit InterFace Settings",
                                             "Check for unused grafics",
                                             "Search 'Fully Black Mask' Layouts",
                                             "VLT Font Converter"};
  switch (LoopServices().chooseFromListAtMouse(kEntries, static_cast<std::int32_t>(std::size(kEntries)))) {
    case 0: DeveloperClickMode = kDeveloperEditLayouts; break;
    case 1: DeveloperClickMode = kDeveloperSaveFrames; break;
    case 2: DeveloperClickMode = 0; break;
    case 4: LoopServices().chooseInterfaceSettings(); break;
    case 5: ReportUnusedGraphics(); break;
    case 6: ReportFullBlackMaskLayouts(); break;
    case 7: FontCreator(); break;
    default: break;
  }
}

// Ctrl+Alt+F3: a place for a developer to call what is being worked on.
void DeveloperHook() {}

// Ctrl+Alt+F1 to F12 belong to the developer tools.
bool TookDeveloperKey() {
  if (CurrentEvent.kind != kKeyDown || !ModifiersAreDeveloperKeys()) return false;
  const auto key = static_cast<std::int32_t>(CurrentEvent.subKind);
  if (key < kKeyF1 || key > kKeyF1 + 11) return false;
  if (key == kKeyF1 + 3) RunDeveloperMenu();
  if (key == kKeyF1 + 2) DeveloperHook();
  return true;
}

void DeveloperClick(Iactor* target) {
  kInputOutlets.waitMouseRelease();
  const bool shifted = CurrentEvent.shift != 0;
  if (DeveloperClickMode == kDeveloperEditLayouts) {
    if (shifted) {
      LoopServices().chooseInterfaceSettings();
    } else if (target != nullptr) {
      SendEvent(*target, kEditLayout);
    }
    InvalidateAll();
    return;
  }
  Frame* frame = target != nullptr ? AsFrame(target->frame) : nullptr;
  if (shifted || frame == nullptr) {
    SaveScreenAsBitmap();
  } else {
    IgnoreOutcome(SaveFrameBitmap(*frame, nullptr), "it tells the user why itself");
  }
}

Iactor* ObjectUnderCursor() {
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    if (HitTest(*o, CursorState.y, CursorState.x) != 0) return o;
  }
  return nullptr;
}

std::int32_t DeliverLocal(Iactor& object) {
  ToLocalMouse(object);
  return DispatchToIactor(object);
}

std::int32_t DeliverToFocusIfWanted(std::int32_t handled) {
  if (FocusIactor == nullptr || WantsEvent(*FocusIactor, CurrentEvent) == 0) return handled;
  return DeliverLocal(*FocusIactor);
}

std::int32_t DeliverClick() {
  // The press names its own place: the move that led there may not have
  // been handled yet when a busy program takes press and release together.
  if (CurrentEvent.mouse.marker == kGlobalMarker) {
    CursorState.y = CurrentEvent.mouse.globalY;
    CursorState.x = CurrentEvent.mouse.globalX;
  }
  Iactor* target = ObjectUnderCursor();
  if (CurrentEvent.control != 0 && DeveloperClickMode != 0) {
    DeveloperClick(target);
    return kHandled;
  }
  if (target != nullptr && target->enableCount >= 1) {
    if ((target->flags & kFocusOnClick) != 0) {
      SetFocus(*target, true);
      UpdateScreen();
    }
    return DeliverLocal(*target);
  }
  return FocusIactor != nullptr ? DeliverLocal(*FocusIactor) : -1;
}

std::int32_t DeliverMove() {
  CursorState.y = CurrentEvent.mouse.globalY;
  CursorState.x = CurrentEvent.mouse.globalX;
  TrackHover();
  std::int32_t handled = -1;
  if (!PushEvent(CurrentEvent)) return handled;
  Iactor* focus = FocusIactor;
  handled = DeliverToFocusIfWanted(handled);
  PopEvent(CurrentEvent);
  // The object under the mouse follows it too (the focus only once).
  if (HoverIactor != nullptr && HoverIactor != focus && (HoverIactor->flags & kTakesMove) != 0) {
    DeliverLocal(*HoverIactor);
  }
  return handled;
}

bool FocusChainTakesMidi() {
  for (const Iactor* o = FocusIactor; o != nullptr; o = o->parent) {
    if ((o->flags & kTakesMidi) != 0) return true;
  }
  return false;
}

std::int32_t DeliverEvent() {
  if (TookDeveloperKey()) return kHandled;
  const FourCC kind = CurrentEvent.kind;
  const FourCC sub = CurrentEvent.subKind;
  if (kind == kMouse) {
    if (sub == kLeftClick || sub == kRightClick || sub == kLeftDoubleClick || sub == kRightDoubleClick) {
      return DeliverClick();
    }
    if (sub == kMove) return DeliverMove();
    return DeliverToFocusIfWanted(-1);
  }
  if (kind == kMidi) return FocusChainTakesMidi() ? DispatchToIactor(*FocusIactor) : -1;
  if (kind == kSystem) {
    DeliverToFocusIfWanted(-1);
    return kHandled;
  }
  return DeliverToFocusIfWanted(-1);
}

// ---- idle: HOLD and POLL

void SendHoldWhenResting(std::uint32_t now) {
  if (HoverIactor == nullptr || HoverTime == 0 || TicksBetween(HoverTime, now) < kHoldDelay) return;
  kInputOutlets.pollInput();
  MakeEvent(CurrentEvent, kMouse, kHold, CursorState.y, CursorState.x);
  Iactor& hover = *HoverIactor;
  HoverTime = 0;
  DeliverLocal(hover);
}

void SendPollWhenDue(std::uint32_t now) {
  LoopState& state = TheLoopState();
  if (TicksBetween(state.lastPoll, now) < kPollInterval) return;
  ForEachOpenObject([](Iactor& object) {
    if ((object.flags & kTakesPoll) == 0 || object.polling != 0) return;
    object.polling = kByteOn;
    SendEvent(object, kPoll);
    object.polling = 0;
  });
  state.lastPoll = now;
}

// How long the loop may sleep: until the next POLL or HOLD is due.
std::uint32_t IdleSpan(std::uint32_t now) {
  const std::uint32_t sincePoll = TicksBetween(TheLoopState().lastPoll, now);
  std::uint32_t span = sincePoll < kPollInterval ? kPollInterval - sincePoll : 0;
  if (HoverIactor != nullptr && HoverTime != 0) {
    const std::uint32_t resting = TicksBetween(HoverTime, now);
    span = std::min(span, resting < kHoldDelay ? kHoldDelay - resting : 0);
  }
  return span;
}

// With nothing queued and nothing to draw, the loop sleeps until input
// arrives or a timed event is due, instead of asking again at once.
void RestWhenIdle() {
  if (ScreenUpdatePending || QueuedEventCount() != 0) return;
  const std::uint32_t span = IdleSpan(TickCount());
  if (span != 0) kInputOutlets.waitForInput(span);
}

// A key or system event goes first to the focus; one it did not use goes to
// `leftOver`, which answers whether it used it.
bool GoesToLeftOver(FourCC kind) { return kind == kKeyDown || kind == kSystem; }

std::int32_t DeliverOrLeaveOver(LeftOverHandler leftOver) {
  if (TookDeveloperKey()) return kHandled;
  const bool taken = FocusIactor != nullptr && WantsEvent(*FocusIactor, CurrentEvent) != 0 &&
                     DeliverLocal(*FocusIactor) != 0;
  return taken ? -1 : leftOver();
}

std::int32_t RunOnePass(LeftOverHandler leftOver = nullptr) {
  UpdateScreen();
  PumpInput();
  if (const InputEvent* event = NextQueuedEvent()) {
    CurrentEvent = *event;
    if (leftOver != nullptr && GoesToLeftOver(CurrentEvent.kind)) return DeliverOrLeaveOver(leftOver);
    return DeliverEvent();
  }
  const std::uint32_t now = TickCount();
  SendHoldWhenResting(now);
  SendPollWhenDue(now);
  // What HOLD and POLL drew is shown before the loop rests, rather than by
  // a pass at once after this one: that pass would pump again within the
  // same millisecond and sleep first (SoftIactPolling), a wake of its own.
  if (ScreenUpdatePending) UpdateScreen();
  RestWhenIdle();
  return kHandled;
}

bool GreysOthers(RunMode mode) {
  return mode == kRunGray || (mode == kRunHard && GrayoutDisabledIactors != 0);
}

void BeginFrameRun(Frame& frame, bool greying) {
  if (frame.alwaysInFront == 0) {
    frame.alwaysInFront = kByteOn;
    RebuildOpenList();
    RecomposeScreen(false);
  }
  if (FocusIactor == nullptr || !InRunTree(*FocusIactor, frame)) SetFocus(frame, true);
  EnableAllOutside(frame, false);
  if (!greying) return;
  ForEachFrameOutside(frame, [](Frame& other) {
    if (other.greyCount == 0) RecopyFrame(other);
    if (other.greyCount < 255) ++other.greyCount;
  });
}

void EndFrameRun(Frame& frame, bool greyed) {
  EnableAllOutside(frame, true);
  // Only a run that greyed the others takes its grey back, so an inner run
  // that did not grey leaves an outer run's greying alone.
  if (!greyed) return;
  ForEachFrameOutside(frame, [](Frame& other) {
    if (other.greyCount == 1) RecopyFrame(other);
    if (other.greyCount > 0) --other.greyCount;
  });
}

// A stop signal ends every modal run as Cancel would, so that no question
// waits for an answer nobody gives. The QUIT is queued again: the run may
// have taken the first one, and the main loop must see it to end.
bool EndedByStopSignal(Frame& frame) {
  if (platform::StopSignalReceived() == 0) return false;
  CloseIactor(frame);
  QueueSystemEvent(kQuit);
  return true;
}

}  // namespace

void RunFrame(Frame* frame, RunMode mode) {
  if (frame == nullptr) {
    RunMainPasses(nullptr);
    return;
  }
  GuardStack();
  const bool greying = GreysOthers(mode);
  if (mode == kRunGray) mode = kRunHard;
  BeginFrameRun(*frame, greying);
  while (frame->open != 0) {
    const std::int32_t handled = RunOnePass();
    if (EndedByStopSignal(*frame)) break;
    // A Tab that no member used moves the focus through the dialog.
    if (handled == 0 && mode == kRunHard && frame->open != 0 && MoveFocusByTab(*frame)) continue;
    if (mode == kRunHard || handled != 0) continue;
    CloseIactor(*frame);
    if (mode == kRunFast) UngetEvent();
    break;
  }
  EndFrameRun(*frame, greying);
}

void RunMainPasses(LeftOverHandler leftOver) {
  GuardStack();
  while (TopLevelList != nullptr) RunOnePass(leftOver);
}

void TrackHover() {
  Iactor* candidate = HoverIactor;
  if (candidate == nullptr || HitTest(*candidate, CursorState.y, CursorState.x) == 0) {
    candidate = ObjectUnderCursor();
  }
  if (candidate == nullptr) {
    if (HoverIactor != nullptr) {
      Iactor& old = *HoverIactor;
      HoverIactor = nullptr;
      SendEvent(old, kMouse, kLeave, 0, 0);
    }
    return;
  }
  if (candidate != HoverIactor) {
    Iactor* old = HoverIactor;
    if (old != nullptr) SendEvent(*old, kMouse, kLeave, 0, 0);
    HoverIactor = candidate;
    if (candidate->mouseForm >= 0) kInputOutlets.setMouseForm(candidate->mouseForm);
    SendEvent(*candidate, kMouse, kEnter, 0, 0);
  }
  const std::uint32_t now = TickCount();
  HoverTime = now != 0 ? now : 1;  // 0 means HOLD was sent
}

void ResetRunLoopState() {
  TheLoopState() = LoopState{};
  DeveloperClickMode = 0;
}

}  // namespace velto
