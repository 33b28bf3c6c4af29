/*
 * Converts colour words to and from 8-, 15- and 32-bit pixels, computes blended, greyed and
 * contrasting colours, and holds the palette, texture and grey-out state these need. The
 * conversions and computations first replace a texture colour by its texture's average, then work
 * on plain channels. InitStandardColours fixes the grey-out channels, and BuildPaletteTables
 * derives its lookup tables from those channels and the palette, so it belongs after both are set.
 * Neither function's results follow a later change until it runs again.
 */
#include "gui/canvas/Colour.h"
#include "gui/canvas/Pixel32.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace velto {
namespace {

constexpr bool kColourBigEndianHost = std::endian::native == std::endian::big;

struct GreyOut {
  Channels channels{96, 96, 96};
};

GreyOut& GreyOutState() {
  static GreyOut state;
  return state;
}

struct TextureTable {
  std::array<const Canvas*, 64> bitmaps{};
  std::array<ColourWord, 64> averages{};
};

TextureTable& ColourTextures() {
  static TextureTable table;
  return table;
}

// Rounds to the nearest step of 8: 11 gives 1 and 12 gives 2. The limit matters for 252 to 255,
// which would round up to 32 and leave the range of a cube index.
std::int32_t Reduce5(std::int32_t v) { return std::min(31, v / 8 + ((v & 4) ? 1 : 0)); }
// Adding v / 4 stretches the range to both ends: 31 gives 248 + 7 = 255 and 0 stays 0.
std::int32_t WidenColour5(std::int32_t v) { return v * 8 + v / 4; }

// The sum of the three channel differences, 0 for equal colours and at most 3 x 255 = 765.
std::int32_t Distance(ColourWord entry, std::int32_t red, std::int32_t green,
                      std::int32_t blue) {
  return std::abs(red - RedOf(entry)) + std::abs(green - GreenOf(entry)) +
         std::abs(blue - BlueOf(entry));
}

// With grey 96, a value of 255 gives 96 + 79 = 175 and 0 gives 96 - 48 = 48.
std::int32_t GreyedChannel(std::int32_t value, std::int32_t grey) {
  return grey + ((value - grey) >> 1);  // arithmetic shift: towards minus infinity
}

}  // namespace

ColourWord PlainColour(ColourWord colour) {
  return IsTextureColour(colour) ? TextureAverage(TextureIndexOf(colour)) : colour;
}

Channels SplitColour(ColourWord colour) {
  const ColourWord plain = PlainColour(colour);
  return Channels{RedOf(plain), GreenOf(plain), BlueOf(plain)};
}

// --- Pixel conversions ------------------------------------------------------

namespace {

struct PaletteTables {
  std::array<ColourWord, 256> palette{};
  std::array<std::uint8_t, 32 * 32 * 32> cube{};
  bool cubeBuilt = false;
  std::array<std::uint8_t, 256> opposite{};
  std::array<std::uint8_t, 256> grey{};
};

PaletteTables& Tables() {
  static PaletteTables tables;
  return tables;
}

}  // namespace

std::uint8_t ColourToPixel8(ColourWord colour) {
  const PaletteTables& tables = Tables();
  if (!tables.cubeBuilt) return 0;
  const Channels c = SplitColour(colour);
  // The cube holds a ready palette index for each 5-bit colour, which saves a palette search per
  // pixel. Pure red lands at 31 x 1024 = 31744.
  return tables.cube[Reduce5(c.red) * 1024 + Reduce5(c.green) * 32 + Reduce5(c.blue)];
}

// The mask keeps the lookup inside the palette: 256 reads entry 0 and -1 reads entry 255.
ColourWord Pixel8ToColour(std::int32_t index) { return Tables().palette[index & 0xFF]; }

std::uint16_t ColourToPixel15(ColourWord colour) {
  const Channels c = SplitColour(colour);
  // This truncates where Reduce5 rounds: a channel of 15 gives 1 here and 2 there. Truncation
  // undoes WidenColour5 exactly, so a 15-bit pixel survives the trip to a colour and back.
  return static_cast<std::uint16_t>((c.red / 8) * 1024 + (c.green / 8) * 32 + c.blue / 8);
}

ColourWord Pixel15ToColour(std::uint32_t pixel) {
  return MakeColour(WidenColour5((pixel >> 10) & 31), WidenColour5((pixel >> 5) & 31), WidenColour5(pixel & 31));
}

std::uint32_t ColourToPixel32(ColourWord colour) {
  const ColourWord plain = PlainColour(colour);
  return ChannelsToPixel32(static_cast<std::uint32_t>(RedOf(plain)), static_cast<std::uint32_t>(GreenOf(plain)),
                           static_cast<std::uint32_t>(BlueOf(plain)));
}

ColourWord Pixel32ToColour(std::uint32_t pixel) {
  // On a big-endian host the pixel already has the channel layout of a colour word, so clearing
  // the low byte is enough.
  if constexpr (kColourBigEndianHost) return pixel & 0xFFFFFF00u;
  return MakeColour((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// --- Colour computations ----------------------------------------------------

std::int32_t IsLightColour(ColourWord colour) {
  const Channels c = SplitColour(colour);
  const auto red = static_cast<std::int32_t>(c.red * 1.5);
  const auto green = static_cast<std::int32_t>(c.green * 2.5);
  // The weighted sum runs from 0 to 382 + 637 + 255 = 1274. A grey of 125 gives 187 + 312 + 125 =
  // 624 and counts as dark; 126 gives 630 and counts as light.
  return red + green + c.blue > 624 ? 1 : 0;
}

ColourWord BlendColour(ColourWord a, ColourWord b, std::int32_t num, std::int32_t den) {
  const Channels ca = SplitColour(a);
  if (den == 0) return MakeColour(ca.red, ca.green, ca.blue);
  const Channels cb = SplitColour(b);
  auto blend = [&](std::int32_t from, std::int32_t to) {
    // The 64-bit product cannot overflow for a large num. Division truncates towards zero, so
    // half-way from 0 to 255 is 127. A num outside 0 to den extrapolates, and the clamp then holds
    // the channel in its byte.
    const std::int64_t value = from + std::int64_t{num} * (to - from) / den;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, 255));
  };
  return MakeColour(blend(ca.red, cb.red), blend(ca.green, cb.green), blend(ca.blue, cb.blue));
}

void GreyColour(ColourWord& colour) {
  const Channels c = SplitColour(colour);
  const Channels g = GreyOutChannels();
  colour = MakeColour(GreyedChannel(c.red, g.red), GreyedChannel(c.green, g.green),
                      GreyedChannel(c.blue, g.blue));
}

// --- Standard colours and settings ------------------------------------------

ColourSettings& InterfaceColours() {
  static ColourSettings settings;
  return settings;
}

// Only unset entries get a default, so colours already chosen survive, and a second call changes
// no setting.
void InitStandardColours() {
  ColourSettings& settings = InterfaceColours();
  auto defaultTo = [](ColourWord& setting, ColourWord value) {
    if (setting == kPenForeColour) setting = value;
  };
  defaultTo(settings.theGrayoutColor, MakeColour(96, 96, 96));
  defaultTo(settings.textEditorBackGroundColor, kLightGrey);
  defaultTo(settings.textEditorForeGroundColor, kBlack);
  defaultTo(settings.textEditorLinkColor, kBlue);
  // GreyColour reads this split copy, not the setting, so a new grey-out colour takes effect only
  // after another call. If the setting is a texture colour, its average must be stored before this
  // point.
  GreyOutState().channels = SplitColour(settings.theGrayoutColor);
}

Channels GreyOutChannels() { return GreyOutState().channels; }

// --- Palette tables ----------------------------------------------------------

std::array<ColourWord, 256>& Palette() { return Tables().palette; }

std::int32_t NearestPaletteIndex(std::int32_t red, std::int32_t green, std::int32_t blue) {
  const auto& palette = Tables().palette;
  std::int32_t best = 0;
  // One of the 256 entries always beats this start value, since no distance exceeds 765. Equal
  // distances keep the lowest index.
  std::int32_t bestDistance = 768;
  for (std::int32_t i = 0; i < 256; ++i) {
    const std::int32_t distance = Distance(palette[i], red, green, blue);
    if (distance == 0) return i;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// Must run again after the palette changes, because Palette() hands out a writable reference and
// nothing here notices a write. The cube alone takes 32768 palette searches.
void BuildPaletteTables() {
  PaletteTables& tables = Tables();
  for (std::int32_t r = 0; r < 32; ++r) {
    for (std::int32_t g = 0; g < 32; ++g) {
      for (std::int32_t b = 0; b < 32; ++b) {
        tables.cube[r * 1024 + g * 32 + b] =
            static_cast<std::uint8_t>(NearestPaletteIndex(WidenColour5(r), WidenColour5(g), WidenColour5(b)));
      }
    }
  }
  tables.cubeBuilt = true;

  // Opposites are assigned in pairs, so looking up the opposite twice returns the first index.
  // Lower indices choose first; a later one gets the nearest match among the entries still free.
  std::array<bool, 256> paired{};
  for (std::int32_t p = 0; p < 256; ++p) {
    if (paired[p]) continue;
    const ColourWord colour = tables.palette[p];
    const std::int32_t red = 255 - RedOf(colour), green = 255 - GreenOf(colour),
                       blue = 255 - BlueOf(colour);
    // Entry p is itself still free and takes part in the search, so it pairs with itself when no
    // other free entry lies nearer to its inverse.
    std::int32_t best = p;
    std::int32_t bestDistance = 768;
    for (std::int32_t i = 0; i < 256; ++i) {
      if (paired[i]) continue;
      const std::int32_t distance = Distance(tables.palette[i], red, green, blue);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
        if (distance == 0) break;
      }
    }
    tables.opposite[p] = static_cast<std::uint8_t>(best);
    tables.opposite[best] = static_cast<std::uint8_t>(p);
    paired[p] = paired[best] = true;
  }

  for (std::int32_t i = 0; i < 256; ++i) {
    ColourWord colour = tables.palette[i];
    // Greying works on a copy, so the palette itself stays unchanged.
    GreyColour(colour);
    tables.grey[i] = static_cast<std::uint8_t>(
        NearestPaletteIndex(RedOf(colour), GreenOf(colour), BlueOf(colour)));
  }
}

bool HasColourCube() { return Tables().cubeBuilt; }
const std::array<std::uint8_t, 256>& OppositeIndex() { return Tables().opposite; }
const std::array<std::uint8_t, 256>& GreyIndex() { return Tables().grey; }

// --- Textures ------------------------------------------------------------------

namespace {
const Canvas* backgroundTexture = nullptr;
}  // namespace

void SetBackgroundTexture(const Canvas* texture) { backgroundTexture = texture; }
const Canvas* BackgroundTextureCanvas() { return backgroundTexture; }

void SetTextureBitmap(std::int32_t n, const Canvas* bitmap) {
  // An index outside 0 to 63 is ignored here, whereas TextureAverage wraps it: 64 reads entry 0.
  if (n >= 0 && n < 64) ColourTextures().bitmaps[n] = bitmap;
}

void SetTextureAverage(std::int32_t n, ColourWord average) {
  if (n >= 0 && n < 64) ColourTextures().averages[n] = average;
}

ColourWord TextureAverage(std::int32_t n) { return ColourTextures().averages[n & 63]; }

const Canvas* TextureCanvas(ColourWord colour) {
  if (!IsTextureColour(colour)) return nullptr;
  return ColourTextures().bitmaps[TextureIndexOf(colour)];
}

// Clears each entry that uses the bitmap, as several may share it. The averages stay, so
// conversions of those texture colours still work.
void ForgetTextureBitmap(const Canvas* bitmap) {
  for (const Canvas*& entry : ColourTextures().bitmaps) {
    if (entry == bitmap) entry = nullptr;
  }
}

}  // namespace velto
