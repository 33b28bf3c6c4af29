#pragma once
// Layouts: the skin's way of drawing a box of any size. A layout is a small
// bitmap cut into nine parts (four corners, four edges, a centre) and stacked
// in states; a box copies the corners as they are and tiles the edges and the
// centre, so no part is ever stretched. An optional mask row above the states
// makes parts transparent or blended; its white corner pixels are kept as
// regions that shaped windows cut out of themselves.
//
// The skin holds up to 100 layouts ("@GF\Layout%i.Set" with its bitmap
// "@GF\Layout%i.Bmp"); two built-in layouts stand in for the ids -1 (grey)
// and -2 (3D) and for every id whose layout is missing.
#include <array>
#include <cstdint>

#include "gui/skin/Bitmap.h"
#include "gui/fonts/Font.h"
#include "gui/regions/Region.h"
#include "kernel/base/Outcome.h"

namespace velto {


class FileObject;

inline constexpr std::int32_t kLayoutCount = 100;
inline constexpr std::int32_t kLayoutColourStates = 8;
// The layout ids of the two built-in layouts.
inline constexpr std::int32_t kGreyLayoutId = -1;
inline constexpr std::int32_t k3DLayoutId = -2;
// While a layout file is read, a margin holding this value was not given.
inline constexpr std::int16_t kMarginNotGiven = 10794;
// Back and fore colours not given by the file.
inline constexpr ColourWord kColourNotGiven = 0xFFFFFFFFu;

// The nine parts in the order of the mask kinds.
enum LayoutPart : int {
  kPartTop,
  kPartBottom,
  kPartLeft,
  kPartRight,
  kPartTopLeft,
  kPartTopRight,
  kPartBottomLeft,
  kPartBottomRight,
  kPartCentre,
  kLayoutPartCount
};

// The four corner transparency regions.
enum LayoutCorner : int { kCornerTopLeft, kCornerTopRight, kCornerBottomLeft, kCornerBottomRight };

struct Layout {
  BitmapHandle bitmap;  // tagged LYOT; null while the layout is not loaded
  std::int16_t stateHeight = 0;  // top height + middle height + bottom height
  std::int16_t topHeight = 0;
  std::int16_t bottomHeight = 0;
  std::int16_t leftWidth = 0;
  std::int16_t rightWidth = 0;
  std::int16_t middleHeight = 0;
  std::int16_t middleWidth = 0;
  // Insets of a widget's content inside the box.
  std::int16_t topMargin = kMarginNotGiven;
  std::int16_t leftMargin = kMarginNotGiven;
  std::int16_t rightMargin = kMarginNotGiven;
  std::int16_t bottomMargin = kMarginNotGiven;
  // Mask kinds of the parts, indexed by LayoutPart; all 0 without a mask row.
  std::array<FourCC, kLayoutPartCount> partMasks{};
  std::int8_t stateCount = 0;
  std::int8_t maskCount = 0;
  // The white pixels of each corner of the mask row, in the mask row's own
  // coordinates; indexed by LayoutCorner.
  std::array<Region, 4> corners;
  std::array<ColourWord, kLayoutColourStates> backColours{kColourNotGiven, kColourNotGiven,
                                                           kColourNotGiven, kColourNotGiven,
                                                           kColourNotGiven, kColourNotGiven,
                                                           kColourNotGiven, kColourNotGiven};
  std::array<ColourWord, kLayoutColourStates> foreColours{kColourNotGiven, kColourNotGiven,
                                                           kColourNotGiven, kColourNotGiven,
                                                           kColourNotGiven, kColourNotGiven,
                                                           kColourNotGiven, kColourNotGiven};
};

// ---- the table ----

// Frees the bitmap and the regions and sets every field to its cleared
// value (margins not given, colours not given).
void ClearLayout(Layout& layout);
// Loads "@GF\Layout%i.Set" and its bitmap for the ids 0 to 99 and builds the
// two built-in layouts; Failed after "Couldn't make a default layout".
Outcome LoadLayouts();
// Frees every layout's bitmap and empties its regions, the built-in ones too.
void FreeLayouts();
// The layout of the id the variable holds: the grey built-in layout for -1,
// a loaded layout for 0 to 99, the 3D built-in layout for everything else
// (also for a null reference). The variable is read at every call, so a
// changed setting takes effect at the next draw.
const Layout& GetLayout(const std::int32_t* layoutReference);
// The table entry of an id 0 to 99 (loaded or not; other ids are held to
// that range), for loaders and tests.
Layout& LayoutTableEntry(std::int32_t id);
// The built-in layouts: index 0 for -1, index 1 for -2.
Layout& BuiltInLayout(std::int32_t index);

// ---- reading and checking ----

// Reads the name=value lines of an opened layout file into the record; the
// file stays open. Every number is kept within its field's range.
void ReadLayoutText(FileObject& file, Layout& layout);
// Computes the middle sizes, validates the record against its bitmap, fills
// the margins, mask kinds, corner regions and colours: -1 when the layout is
// usable; 0 after "%s : maskcount not ok", "%s has no states" or "%s' heights
// are not correct" (%s the bitmap's file name without its extension).
std::int32_t CheckLayout(Layout& layout);
// Empties each given region and fills it with the pixels of its colour class
// in the area: exactly black, anything else (grey), exactly white.
void BuildMaskRegions(const Canvas& bitmap, std::int32_t y, std::int32_t x, std::int32_t height,
                      std::int32_t width, Region* black, Region* grey, Region* white);

// ---- drawing ----

// Draws the layout in the state (taken modulo the state count) into the
// rectangle of the canvas, relative to its pen origin, clipped to its pen and
// clip region. A layout without bitmap draws nothing.
void DrawLayoutOn(Canvas& canvas, const Layout& layout, std::int32_t state, std::int32_t y,
                  std::int32_t x, std::int32_t height, std::int32_t width);
// The same on the current canvas of the drawing context.
void DrawLayout(const Layout& layout, std::int32_t state, std::int32_t y, std::int32_t x,
                std::int32_t height, std::int32_t width);

// The centre part of a state in the layout's bitmap.
struct LayoutCentre {
  const Canvas* bitmap = nullptr;
  std::int32_t y = 0, x = 0, height = 0, width = 0;
};
LayoutCentre LayoutCentreRect(const Layout& layout, std::int32_t state);

// The layout box over the whole rectangle in state 1 when pressed, else 0,
// with the text (none: null) centred in it in the layout's fore colour of
// that state, merged over the box. Font -1 chooses by the rectangle's height.
void DrawLayoutBoxText(const Rect& rect, FontSize font, const char* text, const Layout& layout,
                       bool pressed);
// The same in any state of the layout.
void DrawLayoutStateText(const Rect& rect, FontSize font, const char* text, const Layout& layout,
                         std::int32_t state);

}  // namespace velto
