#pragma once
#include <cstdint>

#include "kernel/bytes/ColourWord.h"
#include "kernel/bytes/FourCC.h"

namespace velto {


// A rectangle of the GUI, vertical first: rows top .. top + height - 1 and
// columns left .. left + width - 1. Bottom and right are exclusive; a height
// or width of 0 or below makes it empty. Sums are formed in 32 bits.
struct Rect {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t height = 0;
  std::int16_t width = 0;

  std::int32_t Bottom() const { return std::int32_t{top} + height; }
  std::int32_t Right() const { return std::int32_t{left} + width; }
  bool IsEmpty() const { return height <= 0 || width <= 0; }

  bool RectContains(std::int32_t y, std::int32_t x) const;
  bool RectInsideRect(const Rect& other) const;
  bool RectsOverlap(const Rect& other) const;
  // Becomes the intersection when that is not empty (true); else unchanged.
  bool IntersectRect(std::int32_t y, std::int32_t x, std::int32_t h, std::int32_t w);
  // Null: true and no change.
  bool ClipRectToRect(const Rect* other);
  void KeepRectOnScreen();
  void CentreRectOnScreen();

  // Drawing on the current canvas of the drawing context, relative to its
  // pen origin.
  void PaintRect(ColourWord colour) const;
  void FrameRect(ColourWord border, ColourWord fill) const;
  void Draw3DBox(ColourWord colour, bool pressed) const;
};

// A Rect from 32-bit values, each kept inside the 16-bit range.
Rect MakeRect(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width);
std::int16_t ClampTo16(std::int64_t value);
std::int32_t ClampTo32(std::int64_t value);

// Where DrawTextInRect puts a text: its row, its column and the width it may
// take (-1 = no limit).
struct TextPlacement {
  std::int32_t y = 0;
  std::int32_t x = 0;
  std::int32_t widthLimit = -1;
};

// Alignment codes of texts placed by a rectangle.
inline constexpr FourCC kAlignTop = MakeCode("TOP");
inline constexpr FourCC kAlignCentre = MakeCode("CNTR");
inline constexpr FourCC kAlignBottom = MakeCode("BOTM");
inline constexpr FourCC kAlignOutsideTop = MakeCode("OTOP");
inline constexpr FourCC kAlignOutsideBottom = MakeCode("OBTM");
inline constexpr FourCC kAlignLeft = MakeCode("LEFT");
inline constexpr FourCC kAlignRight = MakeCode("RGHT");
inline constexpr FourCC kAlignOutsideLeft = MakeCode("OLFT");
inline constexpr FourCC kAlignOutsideRight = MakeCode("ORGT");

// The placement of a text of the given height and width by the vertical and
// horizontal codes with a margin.
TextPlacement PlaceTextInRect(const Rect& rect, FourCC vertical, FourCC horizontal,
                              std::int32_t margin, std::int32_t textHeight,
                              std::int32_t textWidth);

// The font a text in a rectangle of this height takes when the caller lets
// it choose: 2 (large), 1 (medium) or 0 (small).
std::int32_t ChooseFontForHeight(std::int32_t rectHeight, std::int32_t mediumFontHeight,
                                 std::int32_t largeFontHeight);

// The four shades of a 3D box edge for one channel value.
struct BoxShades {
  std::int32_t light1, light2, dark2, dark1;
};
BoxShades ShadesOf(std::int32_t channel);

}  // namespace velto
