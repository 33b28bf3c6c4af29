// Sending and dispatching events, focus, enabling and dragging.
#include <array>

#include "gui/events/EventQueue.h"
#include "gui/objects/Iactor.h"
#include "gui/objects/IactorSeams.h"
#include "gui/objects/OpenList.h"
#include "kernel/settings/Settings.h"
#include "kernel/system/KernelSettings.h"
#include "model/objects/ModelSeams.h"

namespace velto {

namespace {

WidgetSeam& Widgets() { return TheIactorSeams().widgets; }

// Kinds that an object never passes on to its parent.
bool StaysWithObject(FourCC kind) {
  return kind == kInit || kind == kExit || kind == kEnable || kind == kFocus || kind == kDraw || kind == kPoll;
}

// Needs a non-null parent. The mouse position is rewritten for the parent and stays so afterwards,
// even if the parent does not handle the event.
std::int32_t PassToParent(Iactor& object) {
  Iactor& parent = *object.parent;
  ToLocalMouse(parent);
  return DispatchToIactor(parent);
}

// A hold climbs without regard to kPassToParent until it finds an object that handles holds itself
// or has a title to show. With mouse-over help off, an object without kHandlesHold ends the climb.
std::int32_t DispatchHold(Iactor& object) {
  if ((object.flags & kHandlesHold) != 0) return object.HandleEvent();
  if (MouseOverHelp == 0) return kNotHandled;
  if (object.title[0] != '\0') {
    Widgets().showMouseOver(object);
    return kHandled;
  }
  return object.parent != nullptr ? PassToParent(object) : 0;
}

void BroadcastFromModel(FourCC kind, FourCC subKind) { BroadcastEvent(kind, subKind); }

}  // namespace

// Works like a nested call: the event in progress is pushed, CurrentEvent is rebuilt for the new
// message and dispatched, and the pop brings the old one back. Handlers can therefore send further
// events. If there is no receiver or the push fails, nothing is sent and the result is 0.
std::int32_t iactor_detail::Send(Iactor& object, Target target, FourCC kind, const std::int32_t* words,
                                 std::int32_t count) {
  Iactor* receiver = target == Target::Parent ? object.parent : &object;
  if (receiver == nullptr) return 0;
  if (!PushEvent(CurrentEvent)) return 0;
  BuildEvent(CurrentEvent, kind, words, count);
  if (target == Target::Parent) CurrentEvent.sender = &object;
  const std::int32_t result = DispatchToIactor(*receiver);
  PopEvent(CurrentEvent);
  return result;
}

void iactor_detail::Broadcast(FourCC kind, const std::int32_t* words, std::int32_t count) {
  // A handler may open or close objects: work from a snapshot of the list,
  // and skip members that have left it since.
  std::array<Iactor*, kMaxOpenObjects> members;
  std::size_t total = 0;
  for (Iactor* o = OpenList; o != nullptr && total < members.size(); o = o->openListNext) members[total++] = o;
  if (!PushEvent(CurrentEvent)) return;
  BuildEvent(CurrentEvent, kind, words, count);
  const InputEvent message = CurrentEvent;
  const std::uint32_t generation = openListGeneration;
  for (std::size_t i = 0; i < total; ++i) {
    // The list is searched only after a rebuild has changed the generation. OnOpenList merely
    // compares addresses, so a member that has been destroyed is not dereferenced.
    if (generation != openListGeneration && !OnOpenList(members[i])) continue;
    CurrentEvent = message;  // a climb may have made it local
    DispatchToIactor(*members[i]);
  }
  PopEvent(CurrentEvent);
}

std::int32_t DispatchToIactor(Iactor& object) {
  if (object.open == 0 || object.destroying_) return kNotHandled;
  const FourCC kind = CurrentEvent.kind;
  // Draw, init and exit reach disabled objects too; every other kind needs an enable count of at
  // least 1.
  if (kind != kDraw && kind != kInit && kind != kExit && object.enableCount < 1) return kNotHandled;
  if (kind == kMouse && CurrentEvent.subKind == kHold) return DispatchHold(object);
  // Whatever non-zero value the handler returns becomes kHandled, and the parent does not see the
  // event.
  if (object.HandleEvent() != 0) return kHandled;
  const bool passes = object.parent != nullptr && (object.flags & kPassToParent) != 0 && !StaysWithObject(kind);
  return passes ? PassToParent(object) : 0;
}

void EditLayoutId(const Iactor& object) { EditLayoutSettings({object.layoutReference}); }

std::int32_t HandleIactorEvent(Iactor& object) {
  if (object.eventCallback != nullptr) return object.eventCallback(object);
  if (CurrentEvent.kind == kEditLayout) {
    EditLayoutId(object);
    return kHandled;
  }
  return kNotHandled;
}

// Returns -1 for yes and 0 for no. Kinds without a flag of their own leave `needed` at 0 and are
// wanted by every object.
std::int32_t WantsEvent(const Iactor& object, const InputEvent& event) {
  std::uint32_t needed = 0;
  if (event.kind == kKeyUp) {
    needed = kTakesKeyUp;
  } else if (event.kind == kMidi) {
    needed = kTakesMidi;
  } else if (event.kind == kMouse && (event.subKind == kLeftUp || event.subKind == kRightUp)) {
    needed = kTakesButtonUp;
  } else if (event.kind == kMouse && event.subKind == kMove) {
    needed = kTakesMove;
  }
  return needed == 0 || (object.flags & needed) != 0 ? -1 : 0;
}

// Always worked out from the global position, so it can be repeated for each ancestor during a
// climb. Global y 120 in an object whose top is 100 gives local y 20.
void ToLocalMouse(const Iactor& object) {
  if (CurrentEvent.kind != kMouse) return;
  const Rect bounds = object.Bounds();
  MouseEventPart& mouse = CurrentEvent.mouse;
  mouse.localY = static_cast<std::int16_t>(mouse.globalY - bounds.top);
  mouse.localX = static_cast<std::int16_t>(mouse.globalX - bounds.left);
  mouse.marker = kLocalMarker;
}

void PollLocalMouse(const Iactor& object) {
  PollMouse();
  ToLocalMouse(object);
}

// The point must lie in the frame's on-screen region, if it has one, and in the object's visible
// region. Both are relative to the frame, hence the shift. Returns -1 for a hit.
std::int32_t HitTest(const Iactor& object, std::int32_t y, std::int32_t x) {
  if (object.open == 0 || object.frame == nullptr) return 0;
  const Rect frameBounds = object.frame->Bounds();
  const std::int32_t frameY = y - frameBounds.top;
  const std::int32_t frameX = x - frameBounds.left;
  const Region* onScreen = object.frame->OnScreenVisible();
  if (onScreen != nullptr && !onScreen->PointInRegion(frameY, frameX)) return 0;
  return object.visible.PointInRegion(frameY, frameX) ? -1 : 0;
}

// Returns -1 only when the focus really changed. FocusIactor is updated before the event goes out,
// so the handler sees the new state. The former holder loses the focus, and is told so, before the
// new one gets it.
std::int32_t SetFocus(Iactor& object, bool give) {
  if (object.open == 0) return 0;
  if (give) {
    if (FocusIactor == &object || object.shown == 0 || object.enableCount < 1) return 0;
    if (FocusIactor != nullptr) SetFocus(*FocusIactor, false);
    FocusIactor = &object;
    SendEvent(object, kFocus, -1);
  } else {
    if (FocusIactor != &object) return 0;
    FocusIactor = nullptr;
    SendEvent(object, kFocus, 0);
  }
  if ((object.flags & kShowsFocus) != 0) InvalidateIactor(object, false);
  return -1;
}

std::int32_t HasFocus(const Iactor& object) { return FocusIactor == &object ? -1 : 0; }

// Disabling nests: after two disables from 1 the count is -1, and it takes two enables to reach 1
// again. Events go out only on the steps between 0 and 1, and the count stops at 127 and -128.
void EnableIactor(Iactor& object, bool enable) {
  if (object.open == 0) return;
  if (enable) {
    if (object.enableCount < 127) ++object.enableCount;
    if (object.enableCount == 1) SendEvent(object, kEnable, -1);
    return;
  }
  // Both calls come before the decrement, because DispatchToIactor would refuse these events once
  // the count is below 1.
  if (object.enableCount == 1) {
    SetFocus(object, false);
    SendEvent(object, kEnable, 0);
  }
  if (object.enableCount > -128) --object.enableCount;
}

// Marks every open object, unmarks the frame's subtree, then changes the enable count of those
// still marked. Calls with false and true have to be paired, since the counts nest.
void EnableAllOutside(Iactor& frame, bool enable) {
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) o->flags |= kScratchMark;
  for (Iactor* m = WalkSubtree(frame, WalkStep::kFirst); m != nullptr; m = WalkSubtree(frame, WalkStep::kNext))
    m->flags &= ~kScratchMark;
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    if ((o->flags & kScratchMark) == 0) continue;
    o->flags &= ~kScratchMark;
    EnableIactor(*o, enable);
  }
}

void DragIactor(Iactor& object) {
  std::int32_t dy = 0;
  std::int32_t dx = 0;
  Widgets().dragRectangle(object, dy, dx);
  // A movement of less than 4 in both directions counts as a click and brings the object to the
  // front: (3, -3) raises it, (4, 0) moves it.
  if (dy > -4 && dy < 4 && dx > -4 && dx < 4) {
    KickIactor(object);
  } else {
    MoveIactor(object, '+', dy, '+', dx, 0, 0, 0, 0);
  }
}

// The model code gets a function pointer to broadcast through and so needs no direct call into the
// object tree.
void IactorTreeForModel(ModelSeams& seams) { seams.gui.broadcast = BroadcastFromModel; }

}  // namespace velto
