/*
 * Draws buttons with a text, icon or picture face and reports presses to the parent as kButton
 * events carrying the button's code. The setup functions store face, behaviour and size class,
 * then FitButton measures the button. On a click, HandleEvent either reports at once or enters a
 * loop that polls the mouse until release. The state field links the two halves: tracking changes
 * it through ShowState, and drawing picks the pressed or released look from it.
 */
#include "controls/widgets/Button.h"

#include <algorithm>

#include "controls/ControlBasics.h"
#include "kernel/settings/Settings.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/skin/Icon.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "gui/skin/Picture.h"
#include "gui/fonts/TextInRect.h"
#include "gui/skin/SkinResources.h"
#include "kernel/system/KernelSettings.h"

namespace velto {
namespace {

const std::int32_t* StandardButtonLayout() { return LayoutSetting(kStandardButtonLayout); }

std::int32_t IconSide(std::int32_t sizeClass) { return IconSideOf(sizeClass); }

// Gives the natural height for a caller that passed -1. Text adds the layout's margins, while
// icons and pictures use their bare size; a missing picture counts as 0.
std::int32_t FaceHeight(const Button& button, const Layout& layout) {
  switch (button.face.kind) {
    case kTextFace: return FontHeight(button.sizeClass) + layout.topMargin + layout.bottomMargin;
    case kIconFace: return IconSide(button.sizeClass);
    case kPictureFace: return button.face.picture != nullptr ? button.face.picture->frameHeight : 0;
    default: return 0;
  }
}

std::int32_t FaceWidth(const Button& button, const Layout& layout) {
  switch (button.face.kind) {
    case kTextFace: {
      const char* text = button.face.text != nullptr ? button.face.text : "";
      return TextWidth(text, button.sizeClass) + layout.leftMargin + layout.rightMargin;
    }
    case kIconFace: return IconSide(button.sizeClass);
    case kPictureFace: return button.face.picture != nullptr ? button.face.picture->frameWidth : 0;
    default: return 0;
  }
}

// The size class a text Button takes when both sizes were given.
std::int8_t TextSizeClassFor(std::int32_t height, const Layout& layout) {
  // The font has to fit between the margins, so the larger ones are tried first. A height too
  // small for either still gets class 0.
  const std::int32_t inner = height - layout.topMargin - layout.bottomMargin;
  if (inner >= FontHeight(kLargeFont)) return 2;
  if (inner >= FontHeight(kMediumFont)) return 1;
  return 0;
}

// A height of 14 gives class 1: it reaches 12 but not 16.
std::int8_t IconSizeClassForHeight(std::int32_t height) {
  if (height >= 16) return 2;
  if (height >= 12) return 1;
  return 0;
}

// A dotted line just inside the edge marks the button that Return and
// Space press.
void DrawFocusRing(const Rect& bounds, ColourWord colour) {
  constexpr std::int32_t kInset = 2;
  const std::int32_t top = kInset, left = kInset;
  const std::int32_t bottom = bounds.height - 1 - kInset, right = bounds.width - 1 - kInset;
  // A button too small to hold a ring gets none. At 20 high and 60 wide the ring uses rows 2 and
  // 17 and columns 2 and 57.
  if (bottom <= top || right <= left) return;
  for (std::int32_t x = left; x <= right; x += 2) {
    SetPixel(top, x, colour);
    SetPixel(bottom, x, colour);
  }
  for (std::int32_t y = top; y <= bottom; y += 2) {
    SetPixel(y, left, colour);
    SetPixel(y, right, colour);
  }
}

void DrawTextFace(Button& button, const Rect& bounds) {
  // The parent's background goes down first, since the layout, text and focus ring are painted
  // over it.
  DrawParentBehindLayout(button, nullptr, 0, 0, -1, -1);
  const Layout& layout = GetLayout(button.layoutReference);
  const std::int32_t state = button.IsOn() ? 1 : 0;
  DrawLayout(layout, state, 0, 0, bounds.height, bounds.width);
  SetColours(LayoutFore(layout, state), kBlack);
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 1;
  // A pressed button moves its text one pixel down and right, which makes the face seem to sink.
  const std::int32_t shift = button.IsOn() ? 1 : 0;
  DrawTextInRect(MakeRect(shift, shift, bounds.height, bounds.width), button.sizeClass, button.face.text,
                 kAlignCentre, kAlignCentre, 0);
  // The changed copy mode is meant for the text alone, so it is put back to 0 before the focus
  // ring is drawn.
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
  if (HasFocus(button) != 0) DrawFocusRing(bounds, LayoutFore(layout, state));
}

void DrawIconFace(Button& button) {
  IconPicture* icon = button.face.icon;
  if (icon == nullptr) return;
  if (icon->picture.maskKind != kMaskBlack) DrawParentBackground(button, 0, 0, -1, -1);
  // The icon belongs to the caller and may serve several buttons, so its size is set again before
  // each drawing. Clamping turns an unsettled class of -1 into 0.
  icon->sizeClass = static_cast<IconSizeClass>(std::clamp<std::int32_t>(button.sizeClass, 0, 2));
  DrawIcon(*icon, 0, 0, button.IsOn() ? 1 : 0);
}

void DrawPictureFace(Button& button) {
  const Picture* picture = button.face.picture;
  if (picture == nullptr) return;
  if (picture->maskKind != kMaskBlack) DrawParentBackground(button, 0, 0, -1, -1);
  // Frame 1 is the pressed look and frame 0 the released one.
  DrawPictureFrame(*picture, button.IsOn() ? 1 : 0, 0, 0, 0);
}

// The position comes from the global CurrentEvent, which is why the tracking loops poll the mouse
// between tests.
bool PointerOver(const Button& button) {
  return HitTest(button, CurrentEvent.mouse.globalY, CurrentEvent.mouse.globalX) != 0;
}

void ShowState(Button& button, std::uint8_t state) {
  // The tracking loops call this on every pass; returning early here avoids redrawing an unchanged
  // button each time.
  if (button.state == state) return;
  button.state = state;
  RedrawButton(button);
}

// Toggle: pressed while the pointer is over it, BUTN when released over it.
void TrackToggle(Button& button) {
  bool over = true;
  while (IsMouseDown() != 0) {
    over = PointerOver(button);
    ShowState(button, over ? kByteOn : 0);
    PollMouse();
  }
  // Tested once more because the last poll may have moved the pointer, and because the loop body
  // may not have run at all.
  over = PointerOver(button);
  // The button is released and redrawn before the event goes out, so the parent's handler finds it
  // already up.
  button.state = 0;
  RedrawButton(button);
  if (over) SendEventToParent(button, kButton, button.code);
}

// Switch: shows the flipped state while the pointer is over it.
void TrackSwitch(Button& button) {
  const std::uint8_t old = button.state;
  // The goal is fixed from the state at the start. Deriving it from the current state inside the
  // loop would make the switch flip back and forth while held.
  const std::uint8_t target = old != 0 ? 0 : kByteOn;
  while (IsMouseDown() != 0) {
    ShowState(button, PointerOver(button) ? target : old);
    PollMouse();
  }
  ShowState(button, PointerOver(button) ? target : old);
  // Releasing outside the button has restored the old state, so the parent hears nothing.
  if (button.state == target) SendEventToParent(button, kButton, button.code);
}

}  // namespace

Button::Button() { SetClassName(*this, "Button"); }

// The drawing calls must stay between BeginIactorDraw and EndIactorDraw. An unknown face kind
// draws nothing but still closes the pair.
std::int32_t Button::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  const Rect bounds = Bounds();
  switch (face.kind) {
    case kTextFace: DrawTextFace(*this, bounds); break;
    case kIconFace: DrawIconFace(*this); break;
    case kPictureFace: DrawPictureFace(*this); break;
    default: break;
  }
  EndIactorDraw(*this);
  return 0;
}

std::int32_t Button::HandleEvent() {
  // Return and Enter press the button without a focus check, whereas Space requires the focus.
  // This path sends the event whatever the behaviour.
  if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0 || (IsKey(' ') != 0 && HasFocus(*this) != 0)) {
    SendEventToParent(*this, kButton, code);
    return kHandled;
  }
  if (IsClick() != 0) {
    switch (behaviour) {
      case kToggleButton: TrackToggle(*this); return kHandled;
      case kSwitchButton: TrackSwitch(*this); return kHandled;
      // A push button reports on the press itself, without waiting for release. This branch leaves
      // it on; TrackButtonPress can turn it off later.
      case kPushButton:
        state = kByteOn;
        RedrawButton(*this);
        SendEventToParent(*this, kButton, code);
        return kHandled;
      default: return kNotHandled;
    }
  }
  if (CurrentEvent.kind == kEditLayout) {
    EditLayoutSettings({layoutReference});
    return kHandled;
  }
  return kNotHandled;
}

// State may change while the button is hidden, in which case drawing is skipped.
void RedrawButton(Button& button) {
  if (button.IsShown()) button.Draw(0);
}

// A height or width of -1 means "measure the face", and a size class of -1 lets FitButton choose.
// The button keeps pointers to texts, icons and pictures inside the face, so these must outlive
// it.
void SetupButton(Button& button, std::int32_t height, std::int32_t width, std::int32_t sizeClass,
                 const ButtonFace& face, FourCC behaviour, std::int32_t code) {
  button.face = face;
  button.behaviour = behaviour;
  button.code = code;
  button.sizeClass = static_cast<std::int8_t>(std::clamp(sizeClass, -1, 2));
  button.state = 0;
  // Text buttons are the ones a dialog's Tab reaches; they show when they
  // have the focus.
  constexpr std::uint32_t kTabStop = kTakesTabFocus | kShowsFocus;
  // The flags are also cleared for other faces, so a text button set up again with an icon drops
  // out of the Tab order.
  button.flags = face.kind == kTextFace ? button.flags | kTabStop : button.flags & ~kTabStop;
  // Comes last because measuring depends on the face and size class stored above.
  FitButton(button, height, width);
}

// This and the similar functions below pass -1 for both sizes, so the face decides them. They
// differ in face, size class and behaviour.
void SetupTextButton(Button& b, const char* text, std::int32_t code) {
  SetupButton(b, -1, -1, 2, TextFace(text), kToggleButton, code);
}
void SetupMediumTextButton(Button& b, const char* text, std::int32_t code) {
  SetupButton(b, -1, -1, 1, TextFace(text), kToggleButton, code);
}
void SetupSmallTextButton(Button& b, const char* text, std::int32_t code) {
  SetupButton(b, -1, -1, 0, TextFace(text), kToggleButton, code);
}
void SetupIconButton(Button& b, IconPicture* icon, std::int32_t code) {
  SetupButton(b, -1, -1, 2, IconFace(icon), kToggleButton, code);
}
void SetupMediumIconButton(Button& b, IconPicture* icon, std::int32_t code) {
  SetupButton(b, -1, -1, 1, IconFace(icon), kToggleButton, code);
}
void SetupSmallIconButton(Button& b, IconPicture* icon, std::int32_t code) {
  SetupButton(b, -1, -1, 0, IconFace(icon), kToggleButton, code);
}
void SetupPushIconButton(Button& b, IconPicture* icon, std::int32_t code) {
  SetupButton(b, -1, -1, 2, IconFace(icon), kPushButton, code);
}
// The size class plays no part in measuring a picture, whose frame gives both dimensions.
void SetupPictureButton(Button& b, const Picture* picture, std::int32_t code) {
  SetupButton(b, -1, -1, 0, PictureFace(picture), kToggleButton, code);
}

// Has no effect while the button is open.
void FitButton(Button& button, std::int32_t height, std::int32_t width) {
  if (button.IsOpen()) return;
  const bool measured = height == -1 || width == -1;
  const bool sized = button.face.kind == kTextFace || button.face.kind == kIconFace;
  // Fonts and icons can't be measured without a class, so 2 is assumed as soon as one dimension is
  // missing.
  if (sized && button.sizeClass == -1 && measured) button.sizeClass = 2;
  if (button.layoutReference == nullptr) button.layoutReference = StandardButtonLayout();
  const Layout& layout = GetLayout(button.layoutReference);
  if (height == -1) height = FaceHeight(button, layout);
  if (width == -1) width = FaceWidth(button, layout);
  const Rect bounds = button.Bounds();
  button.shape.SetRegionRect(bounds.top, bounds.left, std::max(height, 0), std::max(width, 0));
  // A class still at -1 here means both dimensions were given, so it is derived from the height.
  if (button.sizeClass == -1 && button.face.kind == kTextFace) button.sizeClass = TextSizeClassFor(height, layout);
  if (button.sizeClass == -1 && button.face.kind == kIconFace) button.sizeClass = IconSizeClassForHeight(height);
}

// One tracking step for callers that run their own loop. It polls first, shows the button pressed
// only while the mouse is held over it, and returns that same condition without sending an event.
bool TrackButtonPress(Button& button) {
  PollMouse();
  const bool held = IsMouseDown() != 0;
  const bool over = held && PointerOver(button);
  ShowState(button, over ? kByteOn : 0);
  return over;
}

}  // namespace velto
