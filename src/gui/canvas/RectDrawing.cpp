// The drawing helpers of Rect, on the current canvas of the drawing context.
#include <array>

#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/regions/Rect.h"

namespace velto {

void Rect::PaintRect(ColourWord colour) const { FillRect(top, left, height, width, colour); }

// The border takes the outermost pixel on each side, so the fill starts one pixel in and is two
// smaller both ways: a 10 by 6 rect has an 8 by 4 inside.
void Rect::FrameRect(ColourWord border, ColourWord fill) const {
  const std::int32_t bottom = Bottom(), right = Right();
  DrawVLine(left, top, bottom, border);
  DrawVLine(right - 1, top, bottom, border);
  DrawHLine(top, left, right, border);
  DrawHLine(bottom - 1, left, right, border);
  FillRect(top + 1, left + 1, height - 2, width - 2, fill);
}

// Draws two one-pixel rings around a filled middle, with shades worked out for each channel
// separately; pressed swaps light and dark between the two sides.
void Rect::Draw3DBox(ColourWord colour, bool pressed) const {
  const Channels c = SplitColour(colour);
  const BoxShades r = ShadesOf(c.red), g = ShadesOf(c.green), b = ShadesOf(c.blue);
  const ColourWord light1 = MakeColour(r.light1, g.light1, b.light1);
  const ColourWord light2 = MakeColour(r.light2, g.light2, b.light2);
  const ColourWord dark2 = MakeColour(r.dark2, g.dark2, b.dark2);
  const ColourWord dark1 = MakeColour(r.dark1, g.dark1, b.dark1);
  const ColourWord outerTopLeft = pressed ? dark1 : light1;
  const ColourWord innerTopLeft = pressed ? dark2 : light2;
  const ColourWord innerBottomRight = pressed ? light2 : dark2;
  const ColourWord outerBottomRight = pressed ? light1 : dark1;

  const std::int32_t bottom = Bottom(), right = Right();
  const std::int32_t lastRow = bottom - 1, lastColumn = right - 1;
  // The corners show what was there before, for a slightly rounded look.
  const std::array<std::array<std::int32_t, 2>, 4> corners{
      {{top, left}, {top, lastColumn}, {lastRow, left}, {lastRow, lastColumn}}};
  // Read before the first line is drawn, since the outer ring covers all four corners; the last
  // loop writes them back.
  std::array<ColourWord, 4> before{};
  for (std::size_t i = 0; i < corners.size(); ++i) before[i] = GetPixel(corners[i][0], corners[i][1]);

  DrawVLine(left, top, bottom, outerTopLeft);
  DrawHLine(top, left, right, outerTopLeft);
  DrawVLine(lastColumn, top, bottom, outerBottomRight);
  DrawHLine(lastRow, left, right, outerBottomRight);
  DrawVLine(left + 1, top + 1, lastRow, innerTopLeft);
  DrawHLine(top + 1, left + 1, lastColumn, innerTopLeft);
  // Starting at offset 2 leaves the inner ring's top right and bottom left corners in the top-left
  // shade. In a 10 by 10 rect at 0 that ring covers 1 to 8, and the fill takes the 6 by 6 pixels
  // within.
  DrawVLine(lastColumn - 1, top + 2, lastRow, innerBottomRight);
  DrawHLine(lastRow - 1, left + 2, lastColumn, innerBottomRight);
  FillRect(top + 2, left + 2, height - 4, width - 4, colour);

  for (std::size_t i = 0; i < corners.size(); ++i) SetPixel(corners[i][0], corners[i][1], before[i]);
}

}  // namespace velto
