// Text in layout boxes: the box drawn, the text centred over it.
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/skin/Layout.h"

namespace velto {

void DrawLayoutBoxText(const Rect& rect, FontSize font, const char* text, const Layout& layout,
                       bool pressed) {
  // The released box is state 0 and the pressed one state 1.
  DrawLayoutStateText(rect, font, text, layout, pressed ? 1 : 0);
}

void DrawLayoutStateText(const Rect& rect, FontSize font, const char* text, const Layout& layout,
                         std::int32_t state) {
  // Drawn before the text is looked at, so a null text still gives an empty box.
  DrawLayout(layout, state, rect.top, rect.left, rect.height, rect.width);
  Canvas* canvas = CurrentCanvas();
  if (text == nullptr || canvas == nullptr) return;
  const std::int32_t colourState =
      layout.stateCount > 0 ? state % layout.stateCount % kLayoutColourStates : 0;
  SetColours(layout.foreColours[colourState], kBlack);
  // A font of -1 asks for one chosen by the height of the box, from the heights of the medium and
  // large fonts. It must be settled before the placement, which measures the text in it.
  if (font == -1) font = ChooseFontForHeight(rect.height, FontHeight(kMediumFont), FontHeight(kLargeFont));
  const TextPlacement placement =
      PlaceTextInRect(rect, kAlignCentre, kAlignCentre, 0, FontHeight(font), TextWidth(text, font));
  // Merged, so that the box shows through the text's background.
  canvas->pen.copyMode = 1;
  canvas->pen.font = font;
  canvas->pen.textWidth = placement.widthLimit;
  canvas->pen.literalText = 1;
  canvas->pen.resetTextSettings = 1;
  DrawText(placement.y, placement.x, text);
  // Otherwise the merging set above would carry over into later drawing on this canvas.
  canvas->pen.copyMode = 0;
}

}  // namespace velto
