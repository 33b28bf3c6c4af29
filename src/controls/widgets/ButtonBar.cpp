/*
 * Fills, measures and arranges the Buttons of a bar, and holds the layout routines that work on
 * the program-wide WidgetList. An arrangement string is first turned into Button pointers; those
 * are then measured, stacked directly, or put into WidgetList for the spreading and equalizing
 * routines, which replaces whatever the list held before. Buttons are set up and opened at 0, 0
 * first and get their real places from ArrangeButtonBar, so equal widths have to be made before
 * arranging. Button events reaching the bar go to its callback with the Button's code.
 */
#include <algorithm>
#include <vector>

#include "controls/widgets/Button.h"
#include "controls/ControlBasics.h"
#include "gui/FrameServiceSeams.h"
#include "gui/events/InputTests.h"
#include "gui/skin/SkinResources.h"
#include "kernel/memory/WidgetList.h"

namespace velto {
namespace {

// The Buttons an arrangement names, in its order; characters that name no
// Button in use are skipped.
std::vector<Button*> Named(ButtonBar& bar, const char* arrangement) {
  std::vector<Button*> named;
  // The count is held to 0 to 16, so a wrong barButtonCount cannot index past the array.
  const std::int32_t count = std::clamp(bar.barButtonCount, 0, kBarButtons);
  if (arrangement == nullptr) {
    for (std::int32_t i = 0; i < count; ++i) named.push_back(&bar.buttons[i]);
    return named;
  }
  for (const char* c = arrangement; *c != '\0'; ++c) {
    // Indexes above 9 use the characters after '9': ':' is Button 10 and '?' is Button 15. With
    // three Buttons in use, "205" gives Buttons 2 and 0, and a repeated character gives its Button
    // twice.
    const std::int32_t i = *c - '0';
    if (i >= 0 && i < count) named.push_back(&bar.buttons[i]);
  }
  return named;
}

std::vector<const Button*> Named(const ButtonBar& bar, const char* arrangement) {
  const auto list = Named(const_cast<ButtonBar&>(bar), arrangement);
  return {list.begin(), list.end()};
}

// Starts from 0, so an arrangement naming no Button measures 0 for sums and maxima alike.
template <class Measure, class Combine>
std::int32_t Fold(const ButtonBar& bar, const char* arrangement, Measure measure, Combine combine) {
  std::int32_t result = 0;
  for (const Button* button : Named(bar, arrangement)) result = combine(result, measure(button->Bounds()));
  return result;
}

std::int32_t Plus(std::int32_t a, std::int32_t b) { return a + b; }
std::int32_t Larger(std::int32_t a, std::int32_t b) { return std::max(a, b); }
std::int32_t HeightOf(const Rect& r) { return r.height; }
std::int32_t WidthOf(const Rect& r) { return r.width; }

void ListWidgets(const std::vector<Button*>& buttons) {
  std::vector<Iactor*> widgets(buttons.begin(), buttons.end());
  SetWidgetListFrom(widgets.data(), static_cast<std::int32_t>(widgets.size()));
}

// Shares the free height as n + 1 equal gaps and halves the rounding rest between top and bottom.
// Three Buttons of 20 in a height of 102 leave 42: the gap is 42 / 4 = 10 and the first Button
// starts (42 - 20) / 2 = 11 below the top. Each Button is centred across by its own width.
void StackButtons(ButtonBar& bar, const std::vector<Button*>& buttons) {
  if (buttons.empty()) return;
  const Rect bounds = bar.Bounds();
  const auto n = static_cast<std::int32_t>(buttons.size());
  std::int32_t total = 0;
  for (const Button* button : buttons) total += button->Bounds().height;
  const std::int32_t gap = (bounds.height - total) / (n + 1);
  std::int32_t y = bounds.top + (bounds.height - total - (n - 1) * gap) / 2;
  for (Button* button : buttons) {
    const Rect own = button->Bounds();
    MoveIactor(*button, '=', y, '=', bounds.left + (bounds.width - own.width) / 2, 0, 0, 0, 0);
    y += own.height + gap;
  }
}

}  // namespace

ButtonBar::ButtonBar() { SetClassName(*this, "ButtonBar"); }

std::int32_t ButtonBar::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  DrawParentBehindLayout(*this, nullptr, 0, 0, -1, -1);
  const Rect bounds = Bounds();
  DrawLayout(GetLayout(layoutReference), 0, 0, 0, bounds.height, bounds.width);
  EndIactorDraw(*this);
  return 0;
}

// A Button's event counts as handled even when no callback is set; its subKind carries the code.
std::int32_t ButtonBar::HandleEvent() {
  if (CurrentEvent.kind != kButton) return kNotHandled;
  if (barCallback != nullptr) barCallback(static_cast<std::int32_t>(CurrentEvent.subKind));
  return kHandled;
}

void SetButtonBarSize(ButtonBar& bar, std::int32_t height, std::int32_t width) { SetIactorSize(bar, height, width); }

// An index outside the array is ignored. barButtonCount is left as it is, so the Button takes part
// in measuring, arranging and searching only once the count covers i. The setup, which sizes the
// Button from its face, has to come before it is opened.
void SetBarTextButton(ButtonBar& bar, std::int32_t i, std::int32_t sizeClass, const char* text, std::int32_t code) {
  if (i < 0 || i >= kBarButtons) return;
  SetupButton(bar.buttons[i], -1, -1, sizeClass, TextFace(text), kToggleButton, code);
  OpenIactor(bar.buttons[i], &bar, 0, 0);
}

void SetBarPictureButton(ButtonBar& bar, std::int32_t i, const Picture* picture, std::int32_t code) {
  if (i < 0 || i >= kBarButtons) return;
  SetupPictureButton(bar.buttons[i], picture, code);
  OpenIactor(bar.buttons[i], &bar, 0, 0);
}

std::int32_t BarButtonsHeight(const ButtonBar& bar, const char* a) { return Fold(bar, a, HeightOf, Plus); }
std::int32_t BarButtonsWidth(const ButtonBar& bar, const char* a) { return Fold(bar, a, WidthOf, Plus); }
std::int32_t BarButtonsMaxHeight(const ButtonBar& bar, const char* a) { return Fold(bar, a, HeightOf, Larger); }
std::int32_t BarButtonsMaxWidth(const ButtonBar& bar, const char* a) { return Fold(bar, a, WidthOf, Larger); }

std::int32_t EqualizeBarButtonWidths(ButtonBar& bar, const char* arrangement) {
  ListWidgets(Named(bar, arrangement));
  return EqualizeWidgetListWidths();
}

// Stacking uses the bar's whole bounds and returns 0. Spreading keeps to the layout's margins and
// returns the width used, which is more than the bar offers when the Buttons need it.
std::int32_t ArrangeButtonBar(ButtonBar& bar, FourCC orientation, const char* arrangement) {
  const std::vector<Button*> buttons = Named(bar, arrangement);
  if (orientation != MakeCode("HOR")) {
    StackButtons(bar, buttons);
    return 0;
  }
  const Layout& layout = GetLayout(bar.layoutReference);
  ListWidgets(buttons);
  return SpreadWidgetListAcross(layout.topMargin, layout.leftMargin,
                                bar.Bounds().width - layout.leftMargin - layout.rightMargin);
}

// When several Buttons share a code, the one with the lowest index is returned.
Button* FindBarButton(ButtonBar& bar, std::int32_t code) {
  for (Button* button : Named(bar, nullptr)) {
    if (button->code == code) return button;
  }
  return nullptr;
}

std::int32_t SpreadWidgetListAcross(std::int32_t top, std::int32_t left, std::int32_t width) {
  const std::int32_t n = std::clamp(WidgetList.count, 0, kWidgetListCapacity);
  if (n == 0) return width;
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) sum += WidgetList.widgets[i]->Bounds().width;
  // Three widgets of 50 need at least 150 + 16 = 166. Given 200, the gap is 50 / 4 = 12 with
  // remainder 2, so the first stands at left + 1 + 12; given 100, the width becomes 166 and the
  // gap 16 / 4 = 4.
  width = std::max(width, sum + 8 * (n - 1));
  const std::int32_t gap = (width - sum) / (n + 1);
  const std::int32_t remainder = (width - sum) % (n + 1);
  std::int32_t x = left + remainder / 2 + gap;
  std::int32_t y = top;
  // Positions are the parent's client coordinates; shapes are the window's.
  if (const Iactor* parent = WidgetList.widgets[0]->parent; parent != nullptr) {
    // The first widget's parent gives the origin for the whole list, so the listed widgets must
    // share one parent.
    x += ClientOriginX(*parent);
    y += ClientOriginY(*parent);
  }
  for (std::int32_t i = 0; i < n; ++i) {
    Iactor& widget = *WidgetList.widgets[i];
    // A top of -1 passes mode 0 instead of '=', which leaves the vertical place alone.
    MoveIactor(widget, top == -1 ? 0 : '=', y, '=', x, 0, 0, 0, 0);
    x += widget.Bounds().width + gap;
  }
  return width;
}

// Two passes, because the widest is known only after all have been measured; returns 0 for an
// empty list.
std::int32_t EqualizeWidgetListWidths() {
  const std::int32_t n = std::clamp(WidgetList.count, 0, kWidgetListCapacity);
  std::int32_t widest = 0;
  for (std::int32_t i = 0; i < n; ++i) widest = std::max<std::int32_t>(widest, WidgetList.widgets[i]->Bounds().width);
  for (std::int32_t i = 0; i < n; ++i) MoveIactor(*WidgetList.widgets[i], 0, 0, 0, 0, 0, 0, '=', widest);
  return widest;
}

// The setup functions cast the Iactor to Button unchecked, so they must be given objects that came
// from makeButton. The frames' FourCC becomes the Button's code, and fontSize is taken as its size
// class.
void ButtonsForFrames(FrameServiceSeams& services) {
  services.makeButton = []() -> std::unique_ptr<Iactor> { return std::make_unique<Button>(); };
  services.setupIconButton = [](Iactor& object, std::int32_t sizeClass, const char* path, FourCC code) {
    auto& button = static_cast<Button&>(object);
    SetupButton(button, -1, -1, sizeClass, IconFace(SkinIconNamed(path)), kToggleButton,
                static_cast<std::int32_t>(code));
  };
  services.setupTextButton = [](Iactor& object, std::int32_t fontSize, const char* text, FourCC code) {
    auto& button = static_cast<Button&>(object);
    SetupButton(button, -1, -1, fontSize, TextFace(text), kToggleButton, static_cast<std::int32_t>(code));
  };
}

}  // namespace velto
