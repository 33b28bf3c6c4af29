/*
 * Runs one knob in an untitled frame as a modal pop-up. The knob is opened inside the frame first,
 * so that the frame can be fitted to it, measured and centred on the caller's rectangle. RunFrame
 * then keeps control until the pop-up ends, and the chosen value reaches the caller through the
 * bound variable.
 */
#include <algorithm>

#include "controls/ControlBasics.h"
#include "controls/widgets/KnobWidget.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

// The click that opened the pop-up lands on the knob's face, so the knob
// turns under the button still held.
void HandClickToFace(const Knob& knob) {
  const Rect bounds = knob.Bounds();
  const std::int32_t y = bounds.top + knob.bodyRect.top + knob.bodyRect.height / 2;
  const std::int32_t x = bounds.left + knob.bodyRect.left + knob.bodyRect.width / 2;
  SetMousePosition(y, x);
  CurrentEvent.mouse.globalY = CurrentEvent.mouse.localY = static_cast<std::int16_t>(y);
  CurrentEvent.mouse.globalX = CurrentEvent.mouse.localX = static_cast<std::int16_t>(x);
  CurrentEvent.mouse.marker = kGlobalMarker;
  // The altered event goes back to the queue, so the loop in RunFrame meets a click on the face.
  UngetEvent();
}

}  // namespace

void RunKnobPopUp(const Rect& rect, const char*, std::int32_t minimum, std::int32_t maximum, void* variable,
                  std::uint8_t storage) {
  const bool fromClick = IsClick() != 0;
  Frame window;
  window.workLayout = LayoutSetting(kStandardUntitledFrameLayout);
  SetupFrame(window, nullptr, nullptr, -1, -1, nullptr);
  Knob knob;
  knob.variable = variable;
  knob.storage = storage;
  // variable and storage have to be set by now: with a variable, OpenKnob reads the start value
  // from it and ignores the 0 given here.
  OpenKnob(knob, kKnobSize32, nullptr, kFaderVertical, minimum, 0, maximum, 0);
  OpenIactor(knob, &window, 0, 0);
  FitFrame(window, -1, -1);
  const Rect size = window.Bounds();
  // A rect at 100 of height 20 and a window of height 60 give 100 + (20 - 60) / 2 = 80. The inner
  // max keeps the upper limit from falling below 0, as std::clamp needs ordered limits.
  const std::int32_t y = std::clamp(rect.top + (rect.height - size.height) / 2, 0,
                                    std::max(ScreenMetrics.clientHeight - size.height, 0));
  const std::int32_t x = std::clamp(rect.left + (rect.width - size.width) / 2, 0,
                                    std::max(ScreenMetrics.clientWidth - size.width, 0));
  OpenIactor(window, nullptr, y, x);
  ShowIactor(window, true, true);
  SetFocus(knob, true);
  if (fromClick) HandClickToFace(knob);
  RunFrame(&window, kRunSlow);
  CloseIactor(window);
}

}  // namespace velto
