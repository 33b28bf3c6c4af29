/*
 * Implements a separator, a picture view and a two-channel level meter on top of Iactor. Clicks on
 * the view and the meter go to the parent as events, while the separator just takes them. The
 * meter reuses the view's picture and code fields: SetVuMeterLevels stores both levels and the
 * over flag, then draws at once if something changed and the meter is shown. In this code only a
 * click clears the over flag.
 */
#include "controls/widgets/SmallWidgets.h"

#include <algorithm>

#include "controls/ControlBasics.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectInputTests.h"
#include "gui/skin/Picture.h"
#include "gui/skin/SkinResources.h"

namespace velto {
namespace {

constexpr FourCC kVerticalDividor = MakeCode("VER");
constexpr float kFallPerCall = 0.05f;
constexpr std::int32_t kOverRows = 8;

bool IsWidgetClickEvent() {
  return CurrentEvent.kind == kMouse && (CurrentEvent.subKind == kLeftClick || CurrentEvent.subKind == kRightClick);
}

// Falling mode: the held level follows a rise at once and falls slowly.
bool Fall(float& held, float level, std::uint8_t& over) {
  if (level > 1) {
    // A bar already standing at 1 still counts as changed when the flag was off, because the over
    // strip must then be redrawn.
    const bool changed = held != 1 || over == 0;
    over = kByteOn;
    held = 1;
    return changed;
  }
  if (level > 0 && level >= held) {
    const bool changed = held != level;
    held = level;
    return changed;
  }
  if (held > 0) {
    // The fall is per call, so the caller's rate sets its speed: a bar at 0.5 given 0.2 goes to
    // 0.45, and a full one needs about 20 calls to empty.
    held = std::max(0.0f, held - kFallPerCall);
    return true;
  }
  return false;
}

float Direct(float level, std::uint8_t& over) {
  if (level > 1) {
    over = kByteOn;
    return 1;
  }
  return level;
}

// One channel's bar: unlit rows above, lit rows at the bottom.
void DrawChannel(const Picture& picture, float level, std::int32_t left, std::int32_t width) {
  // The picture stacks frames of height a, the second unlit and the third lit, each with the over
  // strip in its top 8 rows. With a = 108 and level 0.25, d is 100 and e is 25: 75 unlit rows come
  // from row 116 and 25 lit rows from row 299, so both parts keep their place within the frame.
  const std::int32_t a = picture.frameHeight, d = a - kOverRows;
  if (d <= 0 || width <= 0) return;
  const auto e = std::clamp(static_cast<std::int32_t>(static_cast<float>(d) * level + 0.5f), 0, d);
  if (e < d) DrawPicturePart(picture, a + kOverRows, left, d - e, width, kOverRows, left);
  if (e > 0) DrawPicturePart(picture, 3 * a - e, left, e, width, a - e, left);
}

}  // namespace

Dividor::Dividor() { SetClassName(*this, "Dividor"); }

std::int32_t Dividor::HandleEvent() { return IsWidgetClickEvent() && IsClickOnIactor(*this) != 0 ? -1 : 0; }

void SetupDividor(Dividor& dividor, FourCC orientation, std::int32_t length) {
  dividor.orientation = orientation;
  dividor.layoutReference = LayoutSetting(kDividorLayout);
  const Layout& layout = GetLayout(dividor.layoutReference);
  length = std::max(0, length);
  if (orientation == kVerticalDividor) {
    SetIactorSize(dividor, length, layout.leftWidth + layout.middleWidth + layout.rightWidth);
  } else {
    SetIactorSize(dividor, layout.topHeight + layout.middleHeight + layout.bottomHeight, length);
  }
}

PictureView::PictureView() { SetClassName(*this, "PictureView"); }

std::int32_t PictureView::Draw(FourCC /*code*/) {
  BeginIactorDraw(*this, false);
  if (picture != nullptr && picture->bitmap) DrawPictureFrame(*picture, row, column, 0, 0);
  EndIactorDraw(*this);
  return 0;
}

std::int32_t PictureView::HandleEvent() {
  if (!IsWidgetClickEvent()) return kNotHandled;
  // The send below reads the local coordinates, so they have to be worked out first.
  ToLocalMouse(*this);
  SendEventToParent(*this, kPicture, code, CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
  return kHandled;
}

void SetPictureViewPicture(PictureView& view, const Picture* picture, std::int32_t code, std::int32_t row,
                           std::int32_t column) {
  // Only the pointer is kept, so the picture must outlive the view.
  view.picture = picture;
  view.code = code;
  // Row and column are stored as bytes; clamping turns 300 into 255 instead of letting it wrap to
  // 44.
  view.row = static_cast<std::uint8_t>(std::clamp(row, 0, 255));
  view.column = static_cast<std::uint8_t>(std::clamp(column, 0, 255));
  if (picture != nullptr) SetIactorSize(view, picture->frameHeight, picture->frameWidth);
}

VuMeter::VuMeter() { SetClassName(*this, "VuMeter"); }

std::int32_t VuMeter::Draw(FourCC /*code*/) {
  if (picture == nullptr || !picture->bitmap) return 0;
  BeginIactorDraw(*this, false);
  const std::int32_t a = picture->frameHeight, half = picture->frameWidth / 2;
  DrawPicturePart(*picture, over != 0 ? 2 * a : a, 0, kOverRows, picture->frameWidth, 0, 0);
  DrawChannel(*picture, level1, 0, half);
  DrawChannel(*picture, level2, half, half);
  EndIactorDraw(*this);
  return 0;
}

std::int32_t VuMeter::HandleEvent() {
  if (!IsWidgetClickEvent()) return kNotHandled;
  over = 0;
  InvalidateIactor(*this, false);
  SendEventToParent(*this, kLevelMeter, code);
  return kHandled;
}

void SetupVuMeter(VuMeter& meter, std::int32_t code) {
  SetPictureViewPicture(meter, &SkinPictureOf(kVuMeter), code, 0, 0);
}

bool SetVuMeterLevels(VuMeter& meter, float level1, float level2) {
  bool changed = false;
  if (meter.falling != 0) {
    changed = Fall(meter.level1, level1, meter.over);
    // Fall stands left of the || so that the second channel still moves when the first has already
    // changed.
    changed = Fall(meter.level2, level2, meter.over) || changed;
  } else {
    // Direct may set the flag, so its earlier state is kept for the comparison.
    const std::uint8_t overBefore = meter.over;
    const float new1 = Direct(level1, meter.over), new2 = Direct(level2, meter.over);
    changed = level1 != meter.level1 || level2 != meter.level2 || meter.over != overBefore;
    meter.level1 = new1;
    meter.level2 = new2;
  }
  if (changed && meter.IsShown()) meter.Draw(0);
  return changed;
}

}  // namespace velto
