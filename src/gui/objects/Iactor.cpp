/*
 * Holds the base object's construction and destruction, the program-wide tree pointers and the
 * geometry. A move is first reduced to relative changes; a frame then takes its own virtual
 * branch, while another object shifts its shape and those of its descendants and, when shown, has
 * its visibility worked out again. The position helpers compute from the bounds on each call, so
 * no second copy has to be kept in step.
 */
#include "gui/objects/Iactor.h"

#include "gui/objects/IactorSeams.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

template <std::size_t N>
void CopyInto(std::array<char, N>& field, const char* text) {
  StrCopy(text != nullptr ? text : "", field.data(), static_cast<int>(N - 1));
}


// The change a move code asks for, given the present value.
std::int32_t ChangeOf(char code, std::int32_t value, std::int32_t present) {
  // With present 100, '=' 120 gives 20, '+' 20 gives 20 and '-' 20 gives -20.
  switch (code) {
    case '=': return value - present;
    case '+': return value;
    case '-': return -value;
    default: return 0;
  }
}

}  // namespace

Iactor* TopLevelList = nullptr;
Iactor* OpenList = nullptr;
Iactor* FocusIactor = nullptr;
Iactor* HoverIactor = nullptr;
std::uint32_t HoverTime = 0;
bool ScreenUpdatePending = false;

void ResetIactorTree() {
  TopLevelList = nullptr;
  OpenList = nullptr;
  FocusIactor = nullptr;
  HoverIactor = nullptr;
  HoverTime = 0;
  ScreenUpdatePending = false;
}

Iactor::Iactor() { CopyInto(className, "Iactor"); }

Iactor::~Iactor() {
  // Set before the close, which must not call handlers of the derived part that is already gone.
  destroying_ = true;
  if (open != 0) CloseIactor(*this);
}

void Iactor::BecomeFrame() {
  isFrame = kByteOn;
  frame = this;
  CopyInto(className, "Frame");
}

std::int32_t Iactor::Draw(FourCC code) { return DrawIactor(*this, code); }
std::int32_t Iactor::HandleEvent() { return HandleIactorEvent(*this); }
std::int32_t Iactor::Query(FourCC, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 0; }

void SetIactorSize(Iactor& object, std::int32_t height, std::int32_t width) {
  // An open object keeps its size here; MoveIactor can resize it and also renews the visible
  // regions.
  if (object.open != 0) return;
  const Rect bounds = object.Bounds();
  object.shape.SetRegionRect(bounds.top, bounds.left, height, width);
}

void MoveIactor(Iactor& object, char codeY, std::int32_t y, char codeX, std::int32_t x, char codeHeight,
                std::int32_t height, char codeWidth, std::int32_t width) {
  const Rect bounds = object.Bounds();
  const bool frame = object.isFrame != 0;
  // A frame's sizes are compared as client sizes, so '=' with the present client height gives no
  // change.
  const std::int32_t presentHeight = frame ? object.ClientHeight() : bounds.height;
  const std::int32_t presentWidth = frame ? object.ClientWidth() : bounds.width;
  const std::int32_t dy = ChangeOf(codeY, y, bounds.top);
  const std::int32_t dx = ChangeOf(codeX, x, bounds.left);
  const std::int32_t dh = ChangeOf(codeHeight, height, presentHeight);
  const std::int32_t dw = ChangeOf(codeWidth, width, presentWidth);
  if (dy == 0 && dx == 0 && dh == 0 && dw == 0) return;
  if (frame) {
    object.MoveAsFrame(dy, dx, dh, dw);
    return;
  }
  // Only a shape with a Count of 1 can be rebuilt from its bounds; another one is just shifted and
  // its size change dropped.
  if ((dh != 0 || dw != 0) && object.shape.Count() == 1) {
    object.shape.SetRegionRect(bounds.top + dy, bounds.left + dx, bounds.height + dh, bounds.width + dw);
  } else {
    object.shape.OffsetRegion(dy, dx);
  }
  // Shapes are in window coordinates, so the descendants do not follow by themselves. They take
  // the shift but never the size change.
  for (Iactor* member = WalkDescendants(object, WalkStep::kFirst); member != nullptr;
       member = WalkDescendants(object, WalkStep::kNext)) {
    member->shape.OffsetRegion(dy, dx);
  }
  if (object.shown != 0 && object.frame != nullptr) {
    InvalidateIactor(object, true);
    ComputeVisibleRegions(*object.frame);
  }
}

std::int32_t IactorTopInFrame(const Iactor& object) {
  const std::int32_t top = object.Bounds().top;
  return object.frame != nullptr ? top - object.frame->Bounds().top : top;
}

std::int32_t IactorLeftInFrame(const Iactor& object) {
  const std::int32_t left = object.Bounds().left;
  return object.frame != nullptr ? left - object.frame->Bounds().left : left;
}

// With the object's top at 150, its frame's at 100 and a client offset of 20, the result is 30;
// for that frame itself it is -20.
std::int32_t ClientY(const Iactor& object) {
  const std::int32_t offset = object.frame != nullptr ? object.frame->ClientOffsetY() : 0;
  return IactorTopInFrame(object) - offset;
}

std::int32_t ClientX(const Iactor& object) {
  const std::int32_t offset = object.frame != nullptr ? object.frame->ClientOffsetX() : 0;
  return IactorLeftInFrame(object) - offset;
}

// One past the last row: a client top of 30 and a height of 10 give 40.
std::int32_t ClientBottom(const Iactor& object) { return ClientY(object) + object.Bounds().height; }
std::int32_t ClientRight(const Iactor& object) { return ClientX(object) + object.Bounds().width; }

void SetTitleText(Iactor& object, const char* text) { CopyInto(object.title, text); }
void SetHelpKeyText(Iactor& object, const char* text) { CopyInto(object.helpKey, text); }

// MoveIactor returns right after this call, so an override must do its own redrawing.
void Iactor::MoveAsFrame(std::int32_t dy, std::int32_t dx, std::int32_t, std::int32_t) {
  shape.OffsetRegion(dy, dx);
  for (Iactor* member = WalkDescendants(*this, WalkStep::kFirst); member != nullptr;
       member = WalkDescendants(*this, WalkStep::kNext)) {
    member->shape.OffsetRegion(dy, dx);
  }
}

}  // namespace velto
