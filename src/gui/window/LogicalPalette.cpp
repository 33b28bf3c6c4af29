// The program's palette of 256 colours for 8-bit screens: the display's
// twenty reserved colours at both ends, a 6 x 6 x 6 colour cube, greys and
// the skin's accent colours.
#include "gui/canvas/Colour.h"
#include "gui/window/MainWindow.h"

namespace velto {
namespace {

constexpr std::int32_t kCubeStart = 20;
// Six levels for each of three channels make 216 entries, so the cube ends at 20 + 216 = 236.
constexpr std::int32_t kCubeEnd = 236;  // exclusive
constexpr std::int32_t kCubeStep = 51;

// Entries 236 to 253.
constexpr std::array<PaletteEntry, 18> kFixedColours = {{
    {238, 238, 238, true}, {221, 221, 221, true}, {187, 187, 187, true}, {170, 170, 170, true},
    {136, 136, 136, true}, {119, 119, 119, true}, {85, 85, 85, true},    {68, 68, 68, true},
    {34, 34, 34, true},    {17, 17, 17, true},    {48, 70, 125, true},   {125, 153, 215, true},
    {255, 153, 51, true},  {253, 133, 2, true},   {243, 230, 110, true}, {230, 191, 66, true},
    {153, 153, 204, true}, {48, 99, 156, true},
}};

// The first ten and the last ten entries of a palette display's own palette.
constexpr std::array<PaletteEntry, 20> kReserved = {{
    {0, 0, 0, false},       {128, 0, 0, false},     {0, 128, 0, false},     {128, 128, 0, false},
    {0, 0, 128, false},     {128, 0, 128, false},   {0, 128, 128, false},   {192, 192, 192, false},
    {192, 220, 192, false}, {166, 202, 240, false}, {255, 251, 240, false}, {160, 160, 164, false},
    {128, 128, 128, false}, {255, 0, 0, false},     {0, 255, 0, false},     {255, 255, 0, false},
    {0, 0, 255, false},     {255, 0, 255, false},   {0, 255, 255, false},   {255, 255, 255, false},
}};

// The remainder keeps the level in 0 to 5, so the result runs from 0 to 5 * 51 = 255 and fits the
// byte.
std::uint8_t CubeLevel(std::int32_t step) { return static_cast<std::uint8_t>((step % 6) * kCubeStep); }

}  // namespace

const std::array<PaletteEntry, 20>& ReservedDisplayColours() { return kReserved; }

// The blocks written below cover 0 to 19, 20 to 235, 236 to 253 and 254 to 255, so each of the 256
// entries is set exactly once; changing the length of one block means moving its neighbours.
std::array<PaletteEntry, 256> BuildLogicalPalette(const std::array<PaletteEntry, 20>& reserved) {
  std::array<PaletteEntry, 256> palette{};
  for (std::size_t i = 0; i < 10; ++i) {
    palette[i] = reserved[i];
    palette[10 + i] = reserved[10 + i];
  }
  for (std::int32_t index = kCubeStart; index < kCubeEnd; ++index) {
    const std::int32_t k = index - kCubeStart;
    // Red changes fastest and blue slowest: index 120 has k = 100, giving red 100 % 6 = 4 (204),
    // green 16 % 6 = 4 (204) and blue 2 (102).
    palette[static_cast<std::size_t>(index)] = PaletteEntry{CubeLevel(k), CubeLevel(k / 6), CubeLevel(k / 36), true};
  }
  for (std::size_t i = 0; i < kFixedColours.size(); ++i) palette[kCubeEnd + i] = kFixedColours[i];
  // The eighteen fixed colours end at 253, which leaves these two entries to be filled with black.
  palette[254] = palette[255] = PaletteEntry{0, 0, 0, true};
  return palette;
}

void CopyPaletteTable() {
  const std::array<PaletteEntry, 256> logical = BuildLogicalPalette(ReservedDisplayColours());
  std::array<ColourWord, 256>& table = Palette();
  // Only the colours are carried over; noCollapse has no place in the table of colour words.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = MakeColour(logical[i].red, logical[i].green, logical[i].blue);
}

}  // namespace velto
