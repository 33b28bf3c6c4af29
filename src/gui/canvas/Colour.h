#pragma once
#include <array>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

class Canvas;

struct Channels {
  std::int32_t red = 0, green = 0, blue = 0;
};

// The three bytes of an RGB colour; for a texture colour its texture's
// average colour.
Channels SplitColour(ColourWord colour);
// A texture colour replaced by its texture's average.
ColourWord PlainColour(ColourWord colour);

std::uint8_t ColourToPixel8(ColourWord colour);
ColourWord Pixel8ToColour(std::int32_t index);
std::uint16_t ColourToPixel15(ColourWord colour);
ColourWord Pixel15ToColour(std::uint32_t pixel);
std::uint32_t ColourToPixel32(ColourWord colour);
ColourWord Pixel32ToColour(std::uint32_t pixel);

// 1 when black writing suits the colour better than white, else 0.
std::int32_t IsLightColour(ColourWord colour);
// a + num x (b - a) / den per channel; a zero den gives a.
ColourWord BlendColour(ColourWord a, ColourWord b, std::int32_t num, std::int32_t den);
// Half-way towards the grey-out colour.
void GreyColour(ColourWord& colour);

// The colour settings of the interface settings (-1 = not set) and the
// defaults InitStandardColours gives the unset ones.
struct ColourSettings {
  ColourWord theGrayoutColor = kPenForeColour;
  ColourWord textEditorBackGroundColor = kPenForeColour;
  ColourWord textEditorForeGroundColor = kPenForeColour;
  ColourWord textEditorLinkColor = kPenForeColour;
};
ColourSettings& InterfaceColours();
void InitStandardColours();
// The grey-out colour's channels, split by InitStandardColours.
Channels GreyOutChannels();

// The palette of 8-bit canvases and the tables built from it.
std::array<ColourWord, 256>& Palette();
std::int32_t NearestPaletteIndex(std::int32_t red, std::int32_t green, std::int32_t blue);
void BuildPaletteTables();
bool HasColourCube();
const std::array<std::uint8_t, 256>& OppositeIndex();
const std::array<std::uint8_t, 256>& GreyIndex();

// The skin's textures: 64 entries of bitmap and average colour. The skin
// loader fills them; the canvases stay owned by the caller, and a canvas that
// is destroyed leaves its entry.
void SetTextureBitmap(std::int32_t n, const Canvas* bitmap);
void SetTextureAverage(std::int32_t n, ColourWord average);
ColourWord TextureAverage(std::int32_t n);
// The bitmap of a texture colour, or null for an RGB colour or a texture
// that is not loaded.
const Canvas* TextureCanvas(ColourWord colour);
void ForgetTextureBitmap(const Canvas* bitmap);

// The skin's background texture, which the screen paints where no frame
// lies (owned by the skin); null paints black.
void SetBackgroundTexture(const Canvas* texture);
const Canvas* BackgroundTextureCanvas();

}  // namespace velto
