// The 47 icons: a mask row and two rows (three for IconSelect), each row
// holding the icon at 8, 12 and 16 pixels side by side. Row 0 is the normal
// look, row 1 the pressed or lit look in the accent colour.
#include <array>
#include <functional>
#include <stdexcept>

#include "IconDraw.h"
#include "Output.h"
#include "Palette.h"
#include "gui/skin/SkinResources.h"

namespace skinmaker {
namespace {

using namespace colour;
using Draw = std::function<void(GridPen&, std::int32_t row)>;

// The pixel size of each icon, chosen by the same index as kColumns. GridPen scales the 16-unit
// grid to it, so one drawing serves the three sizes: a grid length of 4 becomes 2, 3 or 4 pixels.
constexpr std::array<std::int32_t, 3> kSizes{8, 12, 16};
// The left edge of each size is the sum of the widths before it: 0, 8, 8 + 12 = 20. The last icon
// ends at 20 + 16 = 36, the canvas width in MakeIcons, so a change to kSizes needs both changed.
constexpr std::array<std::int32_t, 3> kColumns{0, 8, 20};
// The folder and page drawings set fixed colours in place of the row's ink, so a plain folder or
// page does not turn to the accent colour in row 1.
constexpr ColourWord kFolder = MakeColour(214, 170, 92);
constexpr ColourWord kPage = MakeColour(196, 202, 212);

// Points are given as (y, x): {8, 3} is 8 down and 3 across. The corners go through Shape and so
// are not snapped to pixel centres.
void Triangle(GridPen& g, Point a, Point b, Point c) { g.Shape({a, b, c}); }

void Magnifier(GridPen& g, bool plus) {
  g.Ring(6.5f, 6.5f, 5.5f, 1.2f);
  // The handle starts about 5.7 units from the lens centre (4 down and 4 across), just outside the
  // ring's radius of 5.5, so it joins the rim without entering the lens.
  g.Line(10.5f, 10.5f, 14.5f, 14.5f, 2);
  g.Line(6.5f, 4, 6.5f, 9);
  if (plus) g.Line(4, 6.5f, 9, 6.5f);
}

void Speaker(GridPen& g) {
  // The outline mirrors about y = 8 and ends at x = 8.5, which leaves the right half free for the
  // sound waves or the mute cross.
  g.Shape({{5.5f, 1.5f}, {5.5f, 4.5f}, {2, 8.5f}, {14, 8.5f}, {10.5f, 4.5f}, {10.5f, 1.5f}});
}

void Page(GridPen& g) {
  // The row's ink is kept and put back at the end, so the page's own colours do not stay in the
  // pen for the caller.
  const ColourWord ink = g.ink();
  g.SetInk(kPage);
  g.Shape({{1, 2.5f}, {1, 10}, {5, 14}, {15, 14}, {15, 2.5f}});
  g.SetInk(MakeColour(140, 148, 160));
  g.Shape({{1, 10}, {5, 10}, {5, 14}});
  g.SetInk(ink);
}

void Cross(GridPen& g, float inset) {
  g.Line(inset, inset, 15 - inset, 15 - inset, 1.5f);
  g.Line(inset, 15 - inset, 15 - inset, inset, 1.5f);
}

// The position in the table is the icon's number: DrawSize picks the drawing by it and MakeIcons
// the file name, so an entry out of place would be saved under another icon's name. The table is
// built at the first call and then shared. Most drawings ignore the row and use the ink the pen
// comes with.
const std::array<Draw, velto::kSkinIconCount>& Drawings() {
  static const std::array<Draw, velto::kSkinIconCount> drawings{{
      [](GridPen& g, int) { Triangle(g, {8, 3}, {2, 12}, {14, 12}); },   // ArrowLeft
      [](GridPen& g, int) { Triangle(g, {3, 8}, {12, 2}, {12, 14}); },   // ArrowUp
      [](GridPen& g, int) { Triangle(g, {8, 13}, {2, 4}, {14, 4}); },    // ArrowRight
      [](GridPen& g, int) { Triangle(g, {13, 8}, {4, 2}, {4, 14}); },    // ArrowDown
      [](GridPen& g, int) { g.Lines({{3, 10}, {8, 5}, {13, 10}}, 1.5f); },  // ScrollLeft as a chevron
      [](GridPen& g, int) { g.Lines({{10, 3}, {5, 8}, {10, 13}}, 1.5f); },  // ScrollUp
      [](GridPen& g, int) { g.Lines({{6, 3}, {11, 8}, {6, 13}}, 1.5f); },   // ScrollDown
      [](GridPen& g, int) { g.Lines({{3, 6}, {8, 11}, {13, 6}}, 1.5f); },   // ScrollRight
      [](GridPen& g, int) { Magnifier(g, false); },
      [](GridPen& g, int) { Magnifier(g, true); },
      [](GridPen& g, int) { g.Lines({{8, 2}, {12, 6}, {3, 14}}, 2); },     // Check
      [](GridPen& g, int) { g.Ring(8, 4.5f, 3.5f); g.Ring(8, 11.5f, 3.5f); },  // Infinite
      [](GridPen& g, int row) { g.SetInk(row == 1 ? kPlay : kDimText); g.Disc(8, 8, 5.5f); },  // Led
      [](GridPen& g, int row) {  // Select: empty box, ticked box, greyed box
        // The row's ink is replaced here, since row 2 is the greyed look and row 1 keeps a normal
        // frame with only the tick in the accent colour. The field goes first because the frame
        // and tick lie over it.
        g.SetInk(row == 2 ? MakeColour(60, 65, 74) : kField);
        g.Box(2, 2, 12, 12);
        g.SetInk(row == 2 ? kDimText : kText);
        g.Outline(2, 2, 12, 12);
        if (row == 1) { g.SetInk(kAccent); g.Lines({{7.5f, 4.5f}, {10.5f, 7}, {5, 12}}, 2); }
      },
      [](GridPen& g, int) { Triangle(g, {5, 3}, {5, 13}, {11.5f, 8}); },   // PullDown
      [](GridPen& g, int) {  // Midi: a round socket with five pins
        g.Ring(8, 8, 7, 1.2f);
        for (const Point p : {Point{9, 3.5f}, Point{5.5f, 5}, Point{4, 8}, Point{5.5f, 11}, Point{9, 12.5f}}) g.Disc(p.y, p.x, 1.1f);
      },
      [](GridPen& g, int) {  // MidiPlayer: keys
        g.Outline(2, 1, 12, 14);
        // Three lines split the lower part into four white keys; the boxes of the next line are
        // the black keys above those joins.
        for (const float x : {4.5f, 8.0f, 11.5f}) g.Line(8, x, 13, x);
        for (const float x : {3.5f, 7.0f, 10.5f}) g.Box(3, x, 5, 1.5f);
      },
      [](GridPen& g, int) { g.Shape({{1, 9}, {9, 3}, {9, 7.5f}, {15, 6}, {7, 13}, {7, 8.5f}}); },  // Trigger
      [](GridPen& g, int) { g.Arc(8, 8, 6, 40, 320, 1.5f); Triangle(g, {1.5f, 10}, {6.5f, 13.5f}, {7, 8.5f}); },  // Spin
      [](GridPen& g, int) { Speaker(g); g.Arc(8, 8, 4.5f, 45, 135); g.Arc(8, 8, 7, 45, 135); },  // Speaker
      [](GridPen& g, int) { Speaker(g); g.Line(5.5f, 10, 10.5f, 15, 1.2f); g.Line(5.5f, 15, 10.5f, 10, 1.2f); },  // Mute
      [](GridPen& g, int) {  // Solo: headphones
        g.Arc(9, 8, 6.5f, 270, 90, 1.5f);
        g.Box(9, 1, 5, 3); g.Box(9, 12, 5, 3);
      },
      [](GridPen& g, int) { g.Box(3, 1, 2, 6); g.Box(7, 5, 2, 8); g.Box(11, 3, 2, 5); },  // Sequence
      [](GridPen& g, int) { g.Lines({{8, 1}, {3, 3.5f}, {8, 6}, {13, 10}, {8, 13}, {6, 15}}, 1.2f); },  // PatchPlayer
      [](GridPen& g, int) { g.Outline(1, 5, 8, 10); g.Outline(4, 3, 8, 10); g.Box(8, 1, 7, 10); },  // MultiPlayer
      [](GridPen& g, int) { g.Ring(6, 6, 4.5f, 1.2f); g.Line(6, 6, 3, 6); g.Line(2, 13, 14, 13); g.Box(9, 11.5f, 3, 3); },  // SynthPlayer
      [](GridPen& g, int) {  // Jump: an arrow leaving a box
        // Only the left and bottom sides are drawn, so the upper right corner stays open for the
        // arrow.
        g.Lines({{6, 2}, {14, 2}, {14, 10}});
        g.Line(9, 7, 2, 14, 1.5f);
        g.Lines({{2, 9}, {2, 14}, {7, 14}}, 1.5f);
      },
      [](GridPen& g, int) { g.Ring(8, 8, 7, 1.2f); g.Line(1.5f, 8, 14.5f, 8); g.Line(8, 1.5f, 8, 14.5f); g.Arc(8, 8, 4, 330, 210, 1); },  // World
      [](GridPen& g, int) {  // AudioMixPlayer: three faders
        for (const float x : {3.5f, 8.0f, 12.5f}) g.Line(2, x, 14, x);
        // Each knob is 3 wide and starts 1.5 left of its track: 3.5 - 1.5 = 2, 8 - 1.5 = 6.5, 12.5
        // - 1.5 = 11.
        g.Box(9, 2, 3, 3); g.Box(4, 6.5f, 3, 3); g.Box(7, 11, 3, 3);
      },
      [](GridPen& g, int) { g.Arc(8, 8, 6, 60, 330, 1.5f); Triangle(g, {1, 9}, {5, 14}, {7, 9.5f}); },  // LoopArrange
      [](GridPen& g, int) { g.Box(2, 1, 3, 6); g.Box(6, 6, 3, 8); g.Box(10, 3, 3, 5); g.Line(14.5f, 0, 14.5f, 15); },  // SongArrange
      [](GridPen& g, int) { Cross(g, 3.5f); },                                     // FrameClose
      [](GridPen& g, int) { g.Box(11, 3, 2, 10); },                                // FrameHide
      [](GridPen& g, int) { g.Outline(2, 2, 8, 8); g.Box(6, 6, 8, 8); },          // FrameKick
      [](GridPen& g, int) { g.Arc(5.5f, 8, 4, 270, 150, 1.5f); g.Line(9, 8, 10.5f, 8, 1.5f); g.Disc(13.5f, 8, 1.1f); },  // FrameHelp
      [](GridPen& g, int) {  // Eye
        // The lids are parts of two circles of radius 9 with centres 5 below and 5 above the
        // middle; these cross at y = 8, near x = 0.5 and x = 15.5, which gives the corners of the
        // eye.
        g.Arc(13, 8, 9, 300, 60, 1.2f); g.Arc(3, 8, 9, 120, 240, 1.2f); g.Disc(8, 8, 2.5f);
      },
      [](GridPen& g, int) {  // Selection: a dashed frame
        // t takes 1, 5, 9 and 13, so each side gets four dashes of 1.5 units, the last ending at
        // 14.5.
        for (float t = 1; t < 14; t += 4) { g.Line(1.5f, t, 1.5f, t + 1.5f); g.Line(13.5f, t, 13.5f, t + 1.5f); g.Line(t, 1.5f, t + 1.5f, 1.5f); g.Line(t, 13.5f, t + 1.5f, 13.5f); }
      },
      [](GridPen& g, int) { g.Outline(1, 1, 14, 14); g.Line(8, 4, 8, 11.5f, 1.5f); g.Line(4, 8, 11.5f, 8, 1.5f); },  // AutoInsert
      [](GridPen& g, int) { g.Outline(1, 1, 14, 14); g.Line(8, 4, 8, 11.5f, 1.5f); },  // AutoDelete
      [](GridPen& g, int) { g.Outline(2, 1, 9, 14); g.Box(12, 6, 1.5f, 4); g.Box(14, 3, 1.5f, 10); },  // Computer
      [](GridPen& g, int) { g.Outline(4, 1, 8, 14); g.SetInk(kPlay); g.Box(9, 11, 1.5f, 2); },  // Disk1
      [](GridPen& g, int) {  // Disk2: a disk with an arrow down into it
        g.Outline(9, 1, 6, 14); g.Line(1, 8, 7, 8, 1.5f); g.Lines({{4.5f, 5}, {7.5f, 8}, {4.5f, 11}}, 1.5f);
      },
      [](GridPen& g, int) { g.SetInk(kFolder); g.Shape({{3, 1}, {3, 6}, {5, 8}, {5, 15}, {14, 15}, {14, 1}}); },  // Folder
      [](GridPen& g, int) { Page(g); },                                            // GenericFile
      [](GridPen& g, int) { Page(g); g.SetInk(kAccent); g.Disc(11.5f, 7, 2); g.Box(4, 8.5f, 7.5f, 1.2f); },  // VltFile
      [](GridPen& g, int) { Page(g); g.SetInk(MakeColour(80, 88, 100)); for (const float y : {7.0f, 9.5f, 12.0f}) g.Box(y, 4.5f, 1, 7); },  // TextFile
      [](GridPen& g, int) { Page(g); g.SetInk(kPlay); g.Lines({{10, 3.5f}, {7, 5.5f}, {12.5f, 8}, {8, 10}, {10, 12}}, 1.2f); },  // WaveFile
  }};
  return drawings;
}

// Counts the looks without the mask row, so the bitmap is one row taller than this.
std::int32_t RowsOf(std::int32_t icon) { return icon == velto::kIconSelect ? 3 : 2; }

ColourWord InkOf(std::int32_t row) { return row == 1 ? kAccent : kText; }

// Draws every row at one size, then writes the colours and the shared mask.
void DrawSize(velto::Canvas& canvas, std::int32_t icon, std::int32_t sizeIndex) {
  const std::int32_t size = kSizes[sizeIndex];
  const std::int32_t x0 = kColumns[sizeIndex];
  const std::int32_t rows = RowsOf(icon);
  // Each row keeps its own painter until the end, because the mask needs the coverage of them all.
  std::vector<Painter> painters;
  for (std::int32_t row = 0; row < rows; ++row) {
    painters.emplace_back(size, size);
    // The pen holds a reference to its painter, and the next emplace_back may move the painters,
    // so a pen must not outlive its turn of the loop.
    GridPen pen(painters.back(), static_cast<float>(size), 0, 0, InkOf(row));
    Drawings()[icon](pen, row);
  }
  for (std::int32_t y = 0; y < size; ++y) {
    for (std::int32_t x = 0; x < size; ++x) {
      float alpha = 0;
      // One mask serves the rows together, so a pixel counts as covered as far as the row that
      // covers it most.
      for (const Painter& p : painters) alpha = std::max(alpha, p.AlphaAt(y, x));
      // The mask is inverted: full cover gives 0 (black), none gives 255 (white), and an alpha of
      // 0.25 gives 255 - 64 = 191.
      const std::int32_t m = 255 - static_cast<std::int32_t>(std::lround(alpha * 255));
      canvas.SetPixel(y, x0 + x, MakeColour(m, m, m));
      for (std::int32_t row = 0; row < rows; ++row) {
        // Row + 1 skips the mask. Bands are 16 pixels high for the smaller sizes too, so row 1
        // starts at y = 32 for each size.
        canvas.SetPixel((row + 1) * 16 + y, x0 + x, painters[row].ColourAt(y, x, kPanel));
      }
    }
  }
}

}  // namespace

void MakeIcons() {
  for (std::int32_t icon = 0; icon < velto::kSkinIconCount; ++icon) {
    // White is the mask's value for no cover, so the space below the smaller icons in the mask row
    // already reads as empty.
    auto canvas = NewCanvas(16 * (RowsOf(icon) + 1), 36, kWhite);
    // The fill starts below the mask row and must come before DrawSize, or it would wipe out the
    // pictures.
    for (std::int32_t row = 1; row <= RowsOf(icon); ++row) canvas->FillRect(row * 16, 0, 16, 36, kPanel);
    for (std::int32_t s = 0; s < 3; ++s) DrawSize(*canvas, icon, s);
    SaveSkinBitmap(*canvas, velto::kSkinIconFiles[icon].name);
  }
}

}  // namespace skinmaker
