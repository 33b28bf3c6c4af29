#pragma once
// Iactor: the base of every GUI object (widgets, windows, editors, frames).
// An object is constructed as a member or local of its owner and does
// nothing until opened into a parent; closing it dissolves its subtree.
// Coordinates are vertical first; shapes are in window coordinates, the
// visible and dirty regions in coordinates of the object's Frame.
#include <array>
#include <cstdint>

#include "gui/events/InputEvent.h"
#include "gui/regions/Rect.h"
#include "gui/regions/Region.h"
#include "kernel/text/Format.h"

namespace velto {

class Canvas;

struct ModelSeams;

// Flags of an Iactor.
inline constexpr std::uint32_t kShowsFocus = 0x1;
inline constexpr std::uint32_t kFullRedraw = 0x4;
inline constexpr std::uint32_t kScratchMark = 0x8;
inline constexpr std::uint32_t kTakesKeyUp = 0x10;
inline constexpr std::uint32_t kTakesButtonUp = 0x20;
inline constexpr std::uint32_t kTakesMove = 0x40;
inline constexpr std::uint32_t kTakesMidi = 0x80;
inline constexpr std::uint32_t kTakesPoll = 0x100;
inline constexpr std::uint32_t kRedrawOnce = 0x200;
inline constexpr std::uint32_t kRedrawAlways = 0x400;
inline constexpr std::uint32_t kPassToParent = 0x800;
inline constexpr std::uint32_t kFocusOnClick = 0x1000;
inline constexpr std::uint32_t kTakesNotices = 0x2000;
inline constexpr std::uint32_t kHandlesHold = 0x4000;
// Reached by Tab and Shift+Tab in a modal dialog (fields, lists, text buttons).
inline constexpr std::uint32_t kTakesTabFocus = 0x8000;

inline constexpr std::uint8_t kByteOn = 255;
inline constexpr std::int32_t kMaxOpenObjects = 1024;

// What an event handler answers (HandleEvent, event and client callbacks,
// the run loop's deliveries): used, or not used, so it goes on to the
// parent or the next taker. Any other non-zero answer counts as used too;
// the dialogs' own results travel in the frame, not here.
inline constexpr std::int32_t kHandled = -1;
inline constexpr std::int32_t kNotHandled = 0;

// Question asked of windows by the shell: may it be maximised?
inline constexpr FourCC kQueryCan = MakeCode("CAN?");
inline constexpr FourCC kQueryMaximise = MakeCode("MAXI");

class Iactor {
 public:
  using DrawCallback = std::int32_t (*)(Iactor& object, FourCC code);
  using EventCallback = std::int32_t (*)(Iactor& object);

  Iactor();  // ConstructIactor
  // Releases the regions. An object still open is closed first, without
  // calling its handlers (its derived part is gone by now), so that no list
  // keeps a pointer to it.
  virtual ~Iactor();
  Iactor(const Iactor&) = delete;
  Iactor& operator=(const Iactor&) = delete;

  // Draws into the Frame's bitmap: code 0 an ordinary redraw, BACK only the
  // background inside the partial-redraw rectangle. Default: DrawIactor.
  virtual std::int32_t Draw(FourCC code);
  // Handles CurrentEvent; non-zero = handled. Default: HandleIactorEvent.
  virtual std::int32_t HandleEvent();
  // -1 yes, 0 no. Default: DefaultQuery (0 to everything).
  virtual std::int32_t Query(FourCC code, std::int32_t argument, std::int32_t word1, std::int32_t word2,
                             std::int32_t word3);

  // ---- the frame's part: what the object tree asks of a frame. These are
  // the answers of a frame with no client offset, no growth, no bitmap and
  // wholly on the screen; Frame gives its own.
  virtual std::int32_t ClientOffsetY() const { return 0; }
  virtual std::int32_t ClientOffsetX() const { return 0; }
  virtual std::int32_t ClientHeight() const { return Bounds().height; }
  virtual std::int32_t ClientWidth() const { return Bounds().width; }
  // While growing the client area covers every object opened into it.
  virtual bool IsGrowing() const { return false; }
  virtual void GrowExtent(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
  // The frame's own branch of MoveIactor (changes already made relative);
  // by default the shape and the subtree's shapes move, sizes stay.
  virtual void MoveAsFrame(std::int32_t dy, std::int32_t dx, std::int32_t dh, std::int32_t dw);
  virtual Canvas* FrameCanvas() { return nullptr; }          // null while it has none
  virtual Canvas* AllocateFrameCanvas() { return nullptr; }  // null when the frame memory is full
  virtual void DiscardFrameCanvas() {}
  // The part not covered by frames in front (frame coordinates); null = all.
  virtual const Region* OnScreenVisible() const { return nullptr; }
  // Parts of the bitmap still to be copied to the window; null = none kept.
  virtual Region* PendingScreen() { return nullptr; }
  // Empties both screen regions of a frame being closed.
  virtual void ClearScreenRegions() {}
  virtual std::int32_t RedrawDeferral() const { return 0; }
  // The frame's screen: a rectangle of its bitmap (frame coordinates) copied
  // to the window, its shadow to be drawn again, and the whole screen
  // composed again once it was shown, hidden, closed or brought to the front.
  virtual void CopyToScreen(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
  virtual void InvalidateShadow() {}
  virtual void ScreenOrderChanged() {}

  Rect Bounds() const { return shape.Bounds(); }
  bool IsOpen() const { return open != 0; }
  bool IsShown() const { return shown != 0; }

  std::array<char, 16> className{};
  std::array<char, 48> title{};
  std::array<char, 32> helpKey{};
  Region shape;    // window coordinates; its bounds are the object's rectangle
  Region visible;  // frame coordinates
  Region dirty;    // frame coordinates
  const Rect* partialRedraw = nullptr;  // relative to the object
  const std::int32_t* layoutReference = nullptr;
  Iactor* parent = nullptr;
  Iactor* firstChild = nullptr;  // the front-most child
  Iactor* nextSibling = nullptr;
  Iactor* openListNext = nullptr;
  Iactor* frame = nullptr;  // a Frame refers to itself
  std::int32_t orderKey = 0;
  std::uint8_t open = 0;
  std::uint8_t closing = 0;
  std::uint8_t shown = 0;
  std::int8_t enableCount = 0;
  std::uint8_t alwaysInFront = 0;
  std::uint8_t isFrame = 0;
  std::int8_t partialClipCount = 0;
  std::int8_t mouseForm = 0;  // negative: leave the form unchanged
  std::uint8_t polling = 0;
  std::uint32_t flags = kPassToParent;
  std::int32_t result = 0;
  Iactor* walkCursor = nullptr;
  DrawCallback drawCallback = nullptr;
  EventCallback eventCallback = nullptr;

 protected:
  // For the Frame's constructor: is-frame set, the frame reference to itself.
  void BecomeFrame();

 private:
  friend std::int32_t DispatchToIactor(Iactor& object);
  bool destroying_ = false;
};

// ---- program-wide state of the tree
extern Iactor* TopLevelList;  // open objects without parent, front first
extern Iactor* OpenList;      // every open object, front to back
extern Iactor* FocusIactor;
extern Iactor* HoverIactor;
extern std::uint32_t HoverTime;
extern bool ScreenUpdatePending;
// Forgets every object (program start and tests); closes nothing.
void ResetIactorTree();

// ---- construction and geometry
void SetIactorSize(Iactor& object, std::int32_t height, std::int32_t width);
// Each pair: '=' absolute, '+' or '-' relative, anything else unchanged. For
// a Frame '=' height and width mean the client size.
void MoveIactor(Iactor& object, char codeY, std::int32_t y, char codeX, std::int32_t x, char codeHeight,
                std::int32_t height, char codeWidth, std::int32_t width);
std::int32_t IactorTopInFrame(const Iactor& object);
std::int32_t IactorLeftInFrame(const Iactor& object);
std::int32_t ClientY(const Iactor& object);
std::int32_t ClientX(const Iactor& object);
std::int32_t ClientBottom(const Iactor& object);
std::int32_t ClientRight(const Iactor& object);
void SetTitleText(Iactor& object, const char* text);
void SetHelpKeyText(Iactor& object, const char* text);
template <class... Args>
void SetTitle(Iactor& object, const char* format, const Args&... args) {
  char text[kFormatCapacity];
  Format(format, text, args...);
  SetTitleText(object, text);
}
template <class... Args>
void SetHelpKey(Iactor& object, const char* format, const Args&... args) {
  char text[kFormatCapacity];
  Format(format, text, args...);
  SetHelpKeyText(object, text);
}

// ---- tree
void OpenIactor(Iactor& object, Iactor* parent, std::int32_t y, std::int32_t x);
void CloseIactor(Iactor& object);
void KickIactor(Iactor& object);
bool IsDescendantOf(const Iactor& object, const Iactor* ancestor);
// Post-order walk of the subtree: kFirst starts, kNext continues; null at
// the end. WalkSubtree returns the object itself last, WalkDescendants ends
// before it. The cursor lives in the object: walks of one object cannot nest.
enum class WalkStep : char { kFirst = '1', kNext = 'N' };
Iactor* WalkSubtree(Iactor& object, WalkStep step);
Iactor* WalkDescendants(Iactor& object, WalkStep step);
void RebuildOpenList();
void CloseAllTopLevel();
void InvalidateAll();

// ---- visibility and drawing
void ShowIactor(Iactor& object, bool withChildren, bool atOnce);
void HideIactor(Iactor& object, bool withChildren, bool atOnce);
void InvalidateIactor(Iactor& object, bool withChildren);
void ComputeVisibleRegions(Iactor& frame);
void BeginIactorDraw(Iactor& object, bool clientOrigin);
void EndIactorDraw(Iactor& object);
std::int32_t DrawIactor(Iactor& object, FourCC code);
// Height or width -1: the object's own. Layout null: the object's own.
void DrawParentBehindLayout(Iactor& object, const std::int32_t* layoutReference, std::int32_t y, std::int32_t x,
                            std::int32_t height, std::int32_t width);
void DrawParentBackground(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height,
                          std::int32_t width);

// ---- events
// Builds the event into CurrentEvent (the interrupted one saved on the event
// stack and restored afterwards) and dispatches it. With the stack full
// nothing is sent and 0 returned, so the interrupted event is never lost.
template <class... Words>
std::int32_t SendEvent(Iactor& object, FourCC kind, Words... words);
template <class... Words>
std::int32_t SendEventToParent(Iactor& object, FourCC kind, Words... words);
// To every open object in turn; an object may receive it several times
// (directly and climbing from each descendant that leaves it unhandled).
template <class... Words>
void BroadcastEvent(FourCC kind, Words... words);
std::int32_t DispatchToIactor(Iactor& object);
// The default handling: the event callback, else EDLO edits the layout id.
std::int32_t HandleIactorEvent(Iactor& object);
// Developer layout editing: the interface settings editor on the object's
// layout-id setting (nothing for an object without one).
void EditLayoutId(const Iactor& object);
std::int32_t WantsEvent(const Iactor& object, const InputEvent& event);
void ToLocalMouse(const Iactor& object);
void PollLocalMouse(const Iactor& object);
std::int32_t HitTest(const Iactor& object, std::int32_t y, std::int32_t x);

// ---- focus and enabling
std::int32_t SetFocus(Iactor& object, bool give);
std::int32_t HasFocus(const Iactor& object);
void EnableIactor(Iactor& object, bool enable);
void EnableAllOutside(Iactor& frame, bool enable);

// ---- dragging
// Brings the object to the front when the drag moved it less than 4 pixels
// either way, else moves it by the drag.
void DragIactor(Iactor& object);

// Lets the program's object-model broadcasts ("VLT!" RORG after a memory
// reorganisation, IACT notices) reach the open objects.
void IactorTreeForModel(ModelSeams& seams);

// ---- templates
namespace iactor_detail {
enum class Target { Object, Parent };
// Saves CurrentEvent, builds the event and dispatches it; false when the
// event stack is full (nothing was sent).
std::int32_t Send(Iactor& object, Target target, FourCC kind, const std::int32_t* words, std::int32_t count);
void Broadcast(FourCC kind, const std::int32_t* words, std::int32_t count);
template <class... Words>
std::array<std::int32_t, sizeof...(Words)> WordList(Words... words) {
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(words))...};
}
}  // namespace iactor_detail

template <class... Words>
std::int32_t SendEvent(Iactor& object, FourCC kind, Words... words) {
  const auto list = iactor_detail::WordList(words...);
  return iactor_detail::Send(object, iactor_detail::Target::Object, kind, list.data(),
                             static_cast<std::int32_t>(list.size()));
}

template <class... Words>
std::int32_t SendEventToParent(Iactor& object, FourCC kind, Words... words) {
  const auto list = iactor_detail::WordList(words...);
  return iactor_detail::Send(object, iactor_detail::Target::Parent, kind, list.data(),
                             static_cast<std::int32_t>(list.size()));
}

template <class... Words>
void BroadcastEvent(FourCC kind, Words... words) {
  const auto list = iactor_detail::WordList(words...);
  iactor_detail::Broadcast(kind, list.data(), static_cast<std::int32_t>(list.size()));
}

}  // namespace velto
