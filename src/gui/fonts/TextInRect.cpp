/*
 * Turns a rectangle, alignment codes and a margin into a pen position for one text, and builds the
 * box with a centred text on top of that. The font is settled before placing, because the text's
 * height and width both depend on it.
 */
#include "gui/fonts/TextInRect.h"

#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/FontDrawing.h"

namespace velto {

void DrawTextInRect(const Rect& rect, FontSize font, const char* text, FourCC vertical, FourCC horizontal,
                    std::int32_t margin) {
  if (text == nullptr) return;
  if (font == -1) font = ChooseFontForHeight(rect.height, FontHeight(kMediumFont), FontHeight(kLargeFont));
  const TextPlacement placement =
      PlaceTextInRect(rect, vertical, horizontal, margin, FontHeight(font), TextWidth(text, font));
  Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr) return;
  canvas->pen.font = font;
  canvas->pen.textWidth = placement.widthLimit;
  // Set before DrawText, so that the text is not read as a format.
  canvas->pen.literalText = 1;
  canvas->pen.resetTextSettings = 1;
  DrawText(placement.y, placement.x, text);
}

void DrawBoxText(const Rect& rect, FontSize font, const char* text, ColourWord colour, bool pressed) {
  rect.Draw3DBox(colour, pressed);
  SetColours(static_cast<ColourWord>(-1), colour);
  DrawTextInRect(rect, font, text, kAlignCentre, kAlignCentre, 2);
}

}  // namespace velto
