/*
 * Sizes and draws a text label and answers its events. SetupTextLabel stores the text pointer and
 * derives the size from the layout's margins; DrawTextLabel reads the layout again to place the
 * text inside those margins. The two overrides only forward to the free functions.
 */
#include "gui/objects/TextLabel.h"

#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/fonts/TextInRect.h"

namespace velto {
std::int32_t TextLabel::Draw(FourCC) { return DrawTextLabel(*this); }
std::int32_t TextLabel::HandleEvent() { return HandleTextLabelEvent(*this); }

void SetupTextLabel(TextLabel& label, FontSize font, const char* text, std::int32_t width, FourCC vertical,
                    FourCC horizontal) {
  label.fontSize = font;
  label.text = text;
  label.vertical = vertical;
  label.horizontal = horizontal;
  const Layout& layout = IactorLayout(label);
  // With margins that count 3 and 4 and a font 12 high, the label is 19 high.
  const std::int32_t height = MarginOrNone(layout.topMargin) + FontHeight(font) + MarginOrNone(layout.bottomMargin);
  if (width == -1) {
    width = TextWidth(text != nullptr ? text : "", font) + MarginOrNone(layout.leftMargin) + MarginOrNone(layout.rightMargin);
  }
  const Rect bounds = label.Bounds();
  label.shape.SetRegionRect(bounds.top, bounds.left, height, width);
}

std::int32_t DrawTextLabel(TextLabel& label) {
  BeginIactorDraw(label, true);
  // Drawn before the layout box, so that the box lies on top of it.
  DrawParentBehindLayout(label, nullptr, 0, 0, -1, -1);
  const Layout& layout = IactorLayout(label);
  const Rect bounds = label.Bounds();
  DrawLayout(layout, 0, 0, 0, bounds.height, bounds.width);
  // Without a canvas or a text only the box is drawn, and the drawing bracket is still closed
  // below.
  if (Canvas* canvas = CurrentCanvas(); canvas != nullptr && label.text != nullptr) {
    const std::int32_t top = MarginOrNone(layout.topMargin);
    const std::int32_t left = MarginOrNone(layout.leftMargin);
    const Rect inside = MakeRect(top, left, bounds.height - top - MarginOrNone(layout.bottomMargin),
                                 bounds.width - left - MarginOrNone(layout.rightMargin));
    SetColours(layout.foreColours[0], kBlack);
    canvas->pen.copyMode = 1;  // merged: the box shows through the text's background
    DrawTextInRect(inside, label.fontSize, label.text, label.vertical, label.horizontal, 0);
    // Put back to 0, so that later drawing on this canvas does not merge too.
    canvas->pen.copyMode = 0;
  }
  EndIactorDraw(label);
  return 0;
}

std::int32_t HandleTextLabelEvent(TextLabel& label) {
  if (CurrentEvent.kind != kEditLayout) return kNotHandled;
  EditLayoutId(label);
  return kHandled;
}

}  // namespace velto
