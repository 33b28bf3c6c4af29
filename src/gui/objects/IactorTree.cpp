// The object tree: opening, closing, the front-to-back OpenList and walks.
#include <algorithm>
#include <array>

#include "gui/objects/Iactor.h"
#include "gui/objects/OpenList.h"
#include "gui/KernelSeam.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

constexpr std::int32_t kErrorNoParent = 8738;
constexpr std::int32_t kErrorTooManyOpen = 9109;

Iactor* DeepestFirstChild(Iactor* object) {
  while (object->firstChild != nullptr) object = object->firstChild;
  return object;
}

// The member after `current` in a post-order walk of root's subtree; null
// after the root.
Iactor* NextInPostOrder(const Iactor& root, Iactor* current) {
  if (current == &root) return nullptr;
  // A sibling's subtree is entered at its deepest first child, so children come before their
  // parent. A root with children A and B, where A holds C, gives C, A, B, root.
  if (current->nextSibling != nullptr) return DeepestFirstChild(current->nextSibling);
  return current->parent;
}

// Calls visit(member) for every member of the subtree, the object last.
template <class Visit>
void ForEachInSubtree(Iactor& root, Visit&& visit) {
  for (Iactor* member = DeepestFirstChild(&root); member != nullptr;) {
    // Fetched before the visit, so the visit may change the member's own links. It must leave the
    // next member in place.
    Iactor* next = NextInPostOrder(root, member);
    visit(*member);
    member = next;
  }
}

// Returns the head pointer itself by reference, so that linking and unlinking can write to it for
// top-level objects and children alike.
Iactor*& ListHeadOf(Iactor* parent) { return parent != nullptr ? parent->firstChild : TopLevelList; }

// The newest object goes to the head of its siblings. The walks reach it first, which puts it in
// front of them on OpenList.
void LinkIactor(Iactor& object) {
  Iactor*& head = ListHeadOf(object.parent);
  object.nextSibling = head;
  head = &object;
}

void UnlinkIactor(Iactor& object) {
  // Follows the links rather than the objects, so removing the head needs no special case.
  for (Iactor** link = &ListHeadOf(object.parent); *link != nullptr; link = &(*link)->nextSibling) {
    if (*link == &object) {
      *link = object.nextSibling;
      break;
    }
  }
  object.nextSibling = nullptr;
}

// Clamps a top-level frame's coordinate into the window: -1 centres it.
std::int32_t PlaceInWindow(std::int32_t value, std::int32_t size, std::int32_t windowSize) {
  // In a window of 600, a size of 200 gives 200 for -1, and a value of 500 is pulled back to 400.
  // Only the far edge is checked.
  if (value == -1) return (windowSize - size) >> 1;
  if (value + size > windowSize) return windowSize - size;
  return value;
}

void PlaceUnderParent(Iactor& object, Iactor& parent, std::int32_t y, std::int32_t x) {
  if (parent.isFrame != 0) {
    if (y != -1) y += parent.ClientOffsetY();
    if (x != -1) x += parent.ClientOffsetX();
  }
  Iactor* frame = object.isFrame != 0 ? &object : parent.frame;
  const Rect parentBounds = parent.Bounds();
  // The whole subtree moves, because descendants may have been opened before the object itself and
  // were placed relative to it.
  ForEachInSubtree(object, [&](Iactor& member) {
    if (member.isFrame == 0) member.frame = frame;
    member.shape.OffsetRegion(parentBounds.top + y, parentBounds.left + x);
  });
  // A second pass, since the extent has to be measured from the final positions.
  if (parent.isFrame != 0 && parent.IsGrowing()) {
    ForEachInSubtree(object, [&](Iactor& member) {
      const Rect bounds = member.Bounds();
      parent.GrowExtent(ClientY(member), ClientX(member), bounds.height, bounds.width);
    });
  }
}

void PlaceTopLevelFrame(Iactor& object, std::int32_t y, std::int32_t x) {
  const Rect bounds = object.Bounds();
  y = PlaceInWindow(y, bounds.height, ScreenMetrics.clientHeight);
  x = PlaceInWindow(x, bounds.width, ScreenMetrics.clientWidth);
  ForEachInSubtree(object, [&](Iactor& member) {
    member.shape.OffsetRegion(y, x);
    member.frame = member.isFrame != 0 ? &member : &object;
  });
}

// Whether the object or one of its ancestors stays in front.
bool InFrontTree(const Iactor& object) {
  for (const Iactor* a = &object; a != nullptr; a = a->parent) {
    if (a->alwaysInFront != 0) return true;
  }
  return false;
}

// Takes one member out of the dissolving tree (not the closed object).
void DissolveChildren(Iactor& object) {
  for (Iactor* child = object.firstChild; child != nullptr;) {
    // Read first, because the child's links are cleared below.
    Iactor* next = child->nextSibling;
    DissolveChildren(*child);
    child->parent = nullptr;
    child->nextSibling = nullptr;
    child = next;
  }
  object.firstChild = nullptr;
}

void ForgetRegionsAndFrame(Iactor& member) {
  member.shape.ClearRegion();
  member.visible.ClearRegion();
  member.dirty.ClearRegion();
  if (member.isFrame != 0) {
    member.ClearScreenRegions();
    member.DiscardFrameCanvas();
  } else {
    // A frame keeps its `frame` pointer; other members must not go on pointing to a frame they
    // have left.
    member.frame = nullptr;
  }
}

}  // namespace

namespace iactor_detail {
// Bumped by every rebuild, so a broadcast notices a list that changed under it.
std::uint32_t openListGeneration = 0;
}  // namespace iactor_detail

bool OnOpenList(const Iactor* object) {
  for (const Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    if (o == object) return true;
  }
  return false;
}

// Links and places the object with all it already holds, rebuilds the list, and sends kInit last,
// so that the handler finds a finished object. Children may be opened under a parent that is not
// open yet; they join OpenList when that parent opens. Opening an open object does nothing.
void OpenIactor(Iactor& object, Iactor* parent, std::int32_t y, std::int32_t x) {
  if (object.open != 0) return;
  object.parent = parent;
  LinkIactor(object);
  object.open = kByteOn;
  object.closing = 0;
  object.enableCount = 1;
  object.partialClipCount = 1;
  if (parent != nullptr) {
    PlaceUnderParent(object, *parent, y, x);
  } else if (object.isFrame != 0) {
    PlaceTopLevelFrame(object, y, x);
  } else {
    KernelSeam::ReportKernelError(1, kErrorNoParent);
  }
  // Under a parent that is not open the object cannot be reached from TopLevelList, so a rebuild
  // would not find it.
  if (parent == nullptr || parent->open != 0) RebuildOpenList();
  SendEvent(object, kInit);
}

// Works in stages: first every member, children before parents, loses the focus, is hidden and
// gets kExit while links and regions are still whole; then regions and frame pointers go, and last
// the links. The screen is brought up to date once at the end, and only if something was shown.
// The `closing` flag stops a handler from closing the same member again.
void CloseIactor(Iactor& object) {
  if (object.open == 0 || object.closing != 0) return;
  // Saved here because ForgetRegionsAndFrame clears the pointer before it is needed below.
  Iactor* const formerFrame = object.frame;
  bool hidSomething = false;
  ForEachInSubtree(object, [&](Iactor& member) {
    member.closing = kByteOn;
    if (FocusIactor == &member) {
      FocusIactor = nullptr;
      SendEvent(member, kFocus, 0);
    }
    if (member.shown != 0) {
      HideIactor(member, false, false);
      hidSomething = true;
    }
    if (HoverIactor == &member) HoverIactor = nullptr;
    SendEvent(member, kExit);
    // Cleared only after kExit, since DispatchToIactor drops events for objects that are not open.
    member.enableCount = 0;
    member.open = 0;
  });
  ForEachInSubtree(object, ForgetRegionsAndFrame);
  DissolveChildren(object);
  UnlinkIactor(object);
  object.parent = nullptr;
  RebuildOpenList();
  if (!hidSomething) return;
  if (object.isFrame != 0) {
    object.ScreenOrderChanged();
  } else if (formerFrame != nullptr && formerFrame->open != 0) {
    ComputeVisibleRegions(*formerFrame);
  }
}

// Brings the object to the front of its siblings by linking it again at the head of their list.
void KickIactor(Iactor& object) {
  if (object.open == 0) return;
  UnlinkIactor(object);
  LinkIactor(object);
  const bool shown = object.shown != 0;
  if (shown) {
    // Must run before the rebuild, while OpenList still tells which frames were in front of the
    // object.
    for (Iactor* o = OpenList; o != nullptr && o != &object; o = o->openListNext) {
      if (o->isFrame != 0) o->InvalidateShadow();
    }
  }
  RebuildOpenList();
  if (!shown) return;
  if (object.isFrame != 0) {
    object.ScreenOrderChanged();
    object.InvalidateShadow();
  } else if (object.frame != nullptr) {
    // Siblings it now covers lose what it covers of them.
    ComputeVisibleRegions(*object.frame);
  }
}

bool IsDescendantOf(const Iactor& object, const Iactor* ancestor) {
  if (object.open == 0) return false;
  // A null ancestor accepts every open object. An object is not its own descendant.
  if (ancestor == nullptr) return true;
  for (const Iactor* a = object.parent; a != nullptr; a = a->parent) {
    if (a == ancestor) return true;
  }
  return false;
}

// The cursor is kept in the object the walk starts from. Walks from different objects can be
// nested, but a second walk from the same object would upset the first.
Iactor* WalkSubtree(Iactor& object, WalkStep step) {
  if (step == WalkStep::kFirst) {
    object.walkCursor = DeepestFirstChild(&object);
  } else if (object.walkCursor != nullptr) {
    object.walkCursor = NextInPostOrder(object, object.walkCursor);
  }
  return object.walkCursor;
}

Iactor* WalkDescendants(Iactor& object, WalkStep step) {
  Iactor* member = WalkSubtree(object, step);
  // The root comes last in post-order, so reaching it means that all descendants have been
  // visited.
  if (member == &object) {
    object.walkCursor = nullptr;
    return nullptr;
  }
  return member;
}

// Collects all trees in post-order, gives each member a key, sorts by falling key and links the
// result from front to back. It is needed after every change to the tree's links.
void RebuildOpenList() {
  static std::array<Iactor*, kMaxOpenObjects> collected;
  std::int32_t count = 0;
  for (Iactor* top = TopLevelList; top != nullptr; top = top->nextSibling) {
    bool overflow = false;
    ForEachInSubtree(*top, [&](Iactor& member) {
      if (overflow) return;
      if (count == kMaxOpenObjects) {
        overflow = true;
        return;
      }
      // An ancestor's setting is written into the member itself and stays there.
      if (InFrontTree(member)) member.alwaysInFront = kByteOn;
      collected[static_cast<std::size_t>(count++)] = &member;
    });
    // Leaves before any key or link is written, so the previous OpenList remains in force.
    if (overflow) {
      KernelSeam::ReportKernelError(1, kErrorTooManyOpen);
      return;
    }
  }
  for (std::int32_t i = 0; i < count; ++i) {
    Iactor& member = *collected[static_cast<std::size_t>(i)];
    // Earlier members get larger keys, and those that stay in front are lifted above the rest.
    // With three members the keys are 3, 2 and 1; if the last one stays in front, its key becomes
    // 65536 and it moves to the head.
    member.orderKey = (count - i) << (member.alwaysInFront != 0 ? 16 : 0);
  }
  std::stable_sort(collected.begin(), collected.begin() + count,
                   [](const Iactor* a, const Iactor* b) { return a->orderKey > b->orderKey; });
  OpenList = count > 0 ? collected[0] : nullptr;
  for (std::int32_t i = 0; i < count; ++i) {
    collected[static_cast<std::size_t>(i)]->openListNext =
        i + 1 < count ? collected[static_cast<std::size_t>(i + 1)] : nullptr;
  }
  // Tells a running broadcast to check its remaining members against the new list.
  ++iactor_detail::openListGeneration;
}

void CloseAllTopLevel() {
  while (TopLevelList != nullptr) {
    Iactor* top = TopLevelList;
    CloseIactor(*top);
    // An object that refuses to leave the list (closing already) would loop.
    if (TopLevelList == top) break;
  }
}

// Marks every object on the list without looking at its shown state, unlike InvalidateIactor.
void InvalidateAll() {
  for (Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    o->flags |= kFullRedraw;
  }
  ScreenUpdatePending = true;
}

}  // namespace velto
