// Mouse forms, knobs, the background texture and the twelve skin pictures.
#include <array>
#include <cmath>
#include <functional>

#include "IconDraw.h"
#include "Output.h"
#include "Palette.h"
#include "gui/skin/SkinResources.h"

namespace skinmaker {
namespace {

using namespace colour;

// ---- mouse forms: white shapes with a black outline ----

using Strokes = std::vector<std::vector<Point>>;

// Polylines drawn black and wide, then white and narrow.
void OutlinedStrokes(Painter& p, const Strokes& strokes, float width) {
  // All the black passes come before the first white one. Where strokes cross, as in the plus of
  // kMsfCros, a later stroke's black edge would otherwise cut through an earlier stroke's white.
  // The extra width of 2 leaves 1 of black on either side.
  for (const auto& s : strokes) p.Polyline(s, width + 2, kBlack);
  for (const auto& s : strokes) p.Polyline(s, width, kWhite);
}

// The corners come as an open list, without the first one repeated at the end. The list must not
// be empty, because front() is read to close the outline.
void OutlinedShape(Painter& p, const std::vector<Point>& shape) {
  p.Polygon(shape, kWhite);
  std::vector<Point> closed = shape;
  closed.push_back(shape.front());
  // Drawn after the fill, which would otherwise cover the inner half of the line.
  p.Polyline(closed, 1, kBlack);
}

std::vector<Point> Shifted(std::vector<Point> points, float dy, float dx) {
  for (Point& q : points) { q.y += dy; q.x += dx; }
  return points;
}

// Points are row first, then column: from {0.5, 0.5} to {12.5, 0.5} the line runs 12 down, which
// is the arrow's straight left edge.
const std::vector<Point> kArrow{{0.5f, 0.5f}, {12.5f, 0.5f}, {9.5f, 3.5f}, {13.5f, 6},
                                {12, 7.5f}, {8.5f, 5}, {8.5f, 9}};

// Coordinates are rows and columns of the 16 by 16 picture that MakeMouseForms passes in. A form
// without a case of its own gets the help picture.
void MouseForm(Painter& p, std::int32_t form) {
  switch (form) {
    case velto::kMsfCros: OutlinedStrokes(p, {{{1.5f, 7.5f}, {13.5f, 7.5f}}, {{7.5f, 1.5f}, {7.5f, 13.5f}}}, 1); break;
    case velto::kMsfArow: OutlinedShape(p, kArrow); break;
    case velto::kMsfPhnd:
      OutlinedShape(p, {{0.5f, 5.5f}, {0.5f, 7.5f}, {6.5f, 7.5f}, {6.5f, 13.5f}, {14.5f, 13.5f}, {14.5f, 3.5f}, {6.5f, 3.5f}, {6.5f, 5.5f}});
      break;
    case velto::kMsfGhnd:
      OutlinedShape(p, {{4.5f, 2.5f}, {2.5f, 3.5f}, {2.5f, 12.5f}, {4.5f, 13.5f}, {13.5f, 13.5f}, {14.5f, 11.5f}, {14.5f, 3.5f}, {13.5f, 2.5f}});
      for (const float x : {5.5f, 8.5f, 11.5f}) p.Line({3, x}, {7, x}, 1, kBlack);
      break;
    case velto::kMsfPncl:
      OutlinedStrokes(p, {{{14.5f, 0.5f}, {2.5f, 12.5f}}}, 3);
      p.Polygon({{15.5f, 0}, {12, 0.5f}, {15, 3.5f}}, kBlack);
      break;
    case velto::kMsfGum:
      OutlinedStrokes(p, {{{12.5f, 2.5f}, {4.5f, 10.5f}}}, 6);
      // Colours one end of the stroke. The width of 6 matches the white pass, so the black edge,
      // drawn 8 wide, still shows beside it.
      p.Line({12.5f, 2.5f}, {10, 5}, 6, kDimText);
      break;
    case velto::kMsfSisr:
      OutlinedStrokes(p, {{{1.5f, 3.5f}, {10.5f, 10.5f}}, {{1.5f, 11.5f}, {10.5f, 4.5f}}}, 1);
      p.Ring({12.5f, 3.5f}, 2.8f, 1.5f, kBlack);
      p.Ring({12.5f, 11.5f}, 2.8f, 1.5f, kBlack);
      break;
    case velto::kMsfGlue:
      OutlinedShape(p, {{6.5f, 5.5f}, {6.5f, 12.5f}, {14.5f, 12.5f}, {14.5f, 5.5f}});
      OutlinedStrokes(p, {{{6, 9}, {1.5f, 1.5f}}}, 2);
      break;
    case velto::kMsfGlas:
      p.Ring({6.5f, 6.5f}, 6, 3, kBlack);
      // Must follow the wider black ring, which would cover it.
      p.Ring({6.5f, 6.5f}, 5, 1, kWhite);
      OutlinedStrokes(p, {{{10.5f, 10.5f}, {14.5f, 14.5f}}}, 2);
      break;
    case velto::kMsfDisk:
      OutlinedShape(p, {{1.5f, 1.5f}, {1.5f, 14.5f}, {14.5f, 14.5f}, {14.5f, 3.5f}, {12.5f, 1.5f}});
      p.Rect(2, 4, 4, 8, kBlack);
      p.Rect(9, 4, 5, 8, kDimText);
      break;
    case velto::kMsfAlft:
      OutlinedShape(p, {{7.5f, 0.5f}, {2.5f, 5.5f}, {5.5f, 5.5f}, {5.5f, 14.5f}, {9.5f, 14.5f}, {9.5f, 5.5f}, {12.5f, 5.5f}});
      break;
    case velto::kMsfArgt:
      OutlinedShape(p, {{7.5f, 14.5f}, {2.5f, 9.5f}, {5.5f, 9.5f}, {5.5f, 0.5f}, {9.5f, 0.5f}, {9.5f, 9.5f}, {12.5f, 9.5f}});
      break;
    case velto::kMsfMute:
      OutlinedShape(p, {{5.5f, 0.5f}, {5.5f, 3.5f}, {1.5f, 7.5f}, {13.5f, 7.5f}, {9.5f, 3.5f}, {9.5f, 0.5f}});
      OutlinedStrokes(p, {{{4.5f, 9.5f}, {10.5f, 14.5f}}, {{4.5f, 14.5f}, {10.5f, 9.5f}}}, 1.5f);
      break;
    case velto::kMsfAcrs:
      OutlinedStrokes(p, {{{1.5f, 7.5f}, {13.5f, 7.5f}}, {{7.5f, 1.5f}, {7.5f, 13.5f}},
                          {{4, 1.5f}, {1.5f, 4}}, {{4, 13.5f}, {1.5f, 11}}, {{11, 1.5f}, {13.5f, 4}}, {{11, 13.5f}, {13.5f, 11}}},
                      1);
      break;
    default:  // help: the arrow with a question mark beside it
      OutlinedShape(p, Shifted(kArrow, 0, 0));
      // Angles run clockwise from 0 at the top, as in Knob: this arc starts at the left, passes
      // over the top and ends at the lower right, leaving the hook of the question mark open.
      p.Arc({4, 12}, 2.6f, 1.4f, 270, 150, kBlack);
      p.Line({6.5f, 12}, {8.5f, 12}, 1.4f, kBlack);
      p.Disc({11, 12}, 0.9f, kBlack);
      break;
  }
}

// ---- knobs ----

void Knob(Painter& p, float size, float value) {
  const float c = size / 2;
  const bool large = size > 16;
  const float outer = c - 0.5f;
  const float arcWidth = large ? 2.5f : 1.5f;
  const float body = large ? outer - 3.5f : outer - 2;
  // The dial sweeps 270 degrees clockwise from the lower left. A value of 0 gives 225, 0.5 gives
  // 360 (straight up) and 1 gives 495, the same direction as 135, where the dark track ends.
  const float to = 225 + 270 * value;
  p.Arc({c, c}, outer, arcWidth, 225, 135, MakeColour(18, 20, 24));
  // At 0 the arc would start and end at 225, so it is left out. The smallest step MakeKnob draws
  // above that, 1/64 or about 0.016, passes the test.
  if (value > 0.001f) p.Arc({c, c}, outer, arcWidth, 225, to, kAccent);
  p.Disc({c, c}, body, kOutline);
  p.Disc({c, c}, body - 1, kRaised);
  const float radians = to * 3.14159265f / 180;
  // Rows grow downwards, so the cosine is subtracted. For size 24 at value 0.5, c is 12 and body
  // is 8: the pointer runs from row 9.6 up to row 5 in column 12.
  const Point tip{c - std::cos(radians) * (body - 1), c + std::sin(radians) * (body - 1)};
  const Point from{c - std::cos(radians) * body * 0.3f, c + std::sin(radians) * body * 0.3f};
  p.Line(from, tip, large ? 2 : 1.2f, kText);
}

void MakeKnob(std::int32_t size, const char* name) {
  std::vector<Painter> frames;
  // 65 frames rather than 64 let both ends and the middle be exact: frame 0 is 0, frame 32 is 0.5
  // and frame 64 is 1.
  for (std::int32_t f = 0; f < 65; ++f) {
    frames.emplace_back(size, size);
    Knob(frames.back(), static_cast<float>(size), f / 64.0f);
  }
  // The addresses are taken in a second loop because emplace_back may move the frames when the
  // vector grows, which would leave earlier pointers dangling.
  std::vector<const Painter*> pointers;
  for (const Painter& p : frames) pointers.push_back(&p);
  SaveSkinBitmap(*MaskedBands(pointers, kPanel), name);
}

// ---- the button pictures of the file dialog and others ----

constexpr std::int32_t kToolButton = 22;

void ButtonFace(Painter& p, bool on) {
  const float s = static_cast<float>(p.Height());
  p.RoundRect(0, 0, s, static_cast<float>(p.Width()), 2, on ? kAccent : kOutline);
  p.RoundRect(1, 1, s - 2, static_cast<float>(p.Width()) - 2, 1.5f, on ? kPressed : kRaised);
  // The light line on the top edge belongs to the raised state. It starts 2 in and is 4 shorter
  // than the button, which keeps it off the rounded corners.
  if (!on) p.Rect(1, 2, 1, static_cast<float>(p.Width()) - 4, kHighlight);
}

using Glyph = std::function<void(GridPen&)>;

// Runs the glyph twice, for the raised and then the pressed frame. Each run gets a new pen, so an
// ink the glyph sets does not carry over.
void MakeToolButton(const char* name, std::int32_t size, const Glyph& glyph) {
  std::vector<Painter> frames;
  for (std::int32_t f = 0; f < 2; ++f) {
    frames.emplace_back(size, size);
    ButtonFace(frames.back(), f == 1);
    // Centres a 14 wide drawing: 4 for a button of 22, 1 for one of 16. The pressed frame adds 1
    // both ways, so at 16 the drawing ends exactly at the edge.
    const float inset = (size - 14) / 2.0f;
    GridPen pen(frames.back(), 14, inset + f, inset + f, f == 1 ? kAccent : kText);
    glyph(pen);
  }
  SaveSkinBitmap(*MaskedBands({&frames[0], &frames[1]}, kPanel), name);
}

void MakeVuMeter() {
  constexpr std::int32_t kHeight = 72, kWidth = 12;
  auto canvas = NewCanvas(3 * kHeight, kWidth, kBlack);  // the mask band stays black: opaque
  // Band 1 holds the unlit meter and band 2 the lit one, with identical geometry.
  for (std::int32_t band = 1; band <= 2; ++band) {
    const std::int32_t top = band * kHeight;
    const bool lit = band == 2;
    canvas->FillRect(top, 0, kHeight, kWidth, kOutline);
    canvas->FillRect(top + 1, 1, 6, kWidth - 2, lit ? kRecord : MakeColour(70, 30, 34));
    // Gives 21 segments, at rows 9 to 69, each 2 high with a gap of 1. The last ends at row 70, so
    // the outline in row 71 survives.
    for (std::int32_t y = 9; y < kHeight - 1; y += 3) {
      // Level falls from 1 at the top segment to about 0.03 at the bottom one. The thresholds give
      // 4 segments in kRecord, 4 in kWarning and 13 in kPlay.
      const float level = 1.0f - float(y - 9) / float(kHeight - 10);
      const ColourWord on = level > 0.85f ? kRecord : level > 0.65f ? kWarning : kPlay;
      const ColourWord off = MakeColour(40, 45, 52);
      canvas->FillRect(top + y, 1, 2, kWidth / 2 - 2, lit ? on : off);
      canvas->FillRect(top + y, kWidth / 2 + 1, 2, kWidth / 2 - 2, lit ? on : off);
    }
  }
  SaveSkinBitmap(*canvas, "VuMeter");
}

void MakeDummyPicture() {
  Painter p(24, 24);
  p.Rect(0, 0, 24, 24, kRaised);
  p.Frame(0, 0, 24, 24, kDimText);
  p.Line({2, 2}, {22, 22}, 1, kDimText);
  p.Line({2, 22}, {22, 2}, 1, kDimText);
  auto canvas = NewCanvas(24, 24, kPanel);
  p.Store(*canvas, 0, 0, -1, kPanel);
  SaveSkinBitmap(*canvas, "DummyPicture");
}

}  // namespace

void MakeMouseForms() {
  for (std::int32_t form = 0; form < velto::kMouseFormCount; ++form) {
    Painter p(16, 16);
    MouseForm(p, form);
    // The form number also picks the file name, so kMouseFormNames must keep the order of the form
    // constants.
    SaveSkinBitmap(*MaskedBands({&p}, kPanel), velto::kMouseFormNames[form]);
  }
}

void MakeKnobs() {
  MakeKnob(12, "Knob12");
  MakeKnob(24, "Knob24");
}

void MakeTextures() {
  // A barely visible grain keeps large empty areas from looking dead; it
  // follows the skin's screen colour.
  auto canvas = NewCanvas(64, 64, kScreen);
  // A fixed seed makes the grain the same on every run.
  std::uint32_t seed = 12345;
  for (std::int32_t y = 0; y < 64; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      // Unsigned arithmetic wraps on overflow, which this generator relies on.
      seed = seed * 1103515245u + 12345u;
      // Uses the upper bits, since the low bits of such a generator repeat after short periods.
      // The result lies between -2 and 2.
      const std::int32_t d = static_cast<std::int32_t>((seed >> 16) % 5) - 2;
      // One offset for all three channels changes the brightness and hardly the tint.
      canvas->SetPixel(y, x,
                       MakeColour(velto::RedOf(kScreen) + d, velto::GreenOf(kScreen) + d, velto::BlueOf(kScreen) + d));
    }
  }
  SaveSkinBitmap(*canvas, "BackGroundTexture");
}

void MakeSkinPictures() {
  MakeDummyPicture();
  MakeToolButton("FileChooserInfoButton", kToolButton, [](GridPen& g) {
    g.Disc(3, 8, 1.5f); g.Box(6.5f, 6.5f, 7.5f, 3);
  });
  MakeToolButton("FileChooserRenameButton", kToolButton, [](GridPen& g) {
    g.Line(13, 3, 4, 12, 2.5f); g.Line(14.5f, 1.5f, 14.5f, 14.5f);
  });
  MakeToolButton("FileChooserDeleteButton", kToolButton, [](GridPen& g) {
    g.Line(3, 3, 13, 13, 2); g.Line(3, 13, 13, 3, 2);
  });
  MakeToolButton("FileChooserDuplicateButton", kToolButton, [](GridPen& g) {
    g.Outline(1, 1, 10, 9); g.Box(5, 6, 10, 9);
  });
  MakeToolButton("FileChooserNewFolderButton", kToolButton, [](GridPen& g) {
    g.Shape({{3, 1}, {3, 6}, {5, 8}, {5, 15}, {14, 15}, {14, 1}});
    // The plus sign is drawn over the folder in kField in both frames, while the folder itself
    // takes the pen's starting ink.
    g.SetInk(kField); g.Line(9.5f, 5, 9.5f, 11, 1.5f); g.Line(6.5f, 8, 12.5f, 8, 1.5f);
  });
  MakeToolButton("FileChooserFilterButton", kToolButton, [](GridPen& g) {
    g.Shape({{2, 1}, {2, 15}, {8, 10}, {14, 10}, {14, 6}, {8, 6}});
  });
  MakeToolButton("FileChooserDesktopButton", kToolButton, [](GridPen& g) {
    g.Outline(2, 1, 9, 14); g.Box(12, 6, 1.5f, 4); g.Box(14, 3, 1.5f, 10);
  });
  MakeToolButton("FileChooserGotoButton", kToolButton, [](GridPen& g) {
    // Rows come first here too, so the shaft runs along row 8 and the arrow points right.
    g.Line(8, 2, 8, 12, 2); g.Lines({{3, 8}, {8, 13}, {13, 8}}, 2);
  });
  MakeToolButton("SoundPreviewButton", kToolButton, [](GridPen& g) { g.Shape({{2, 4}, {14, 4}, {8, 14}}); });
  MakeToolButton("MouseOverHelpButton", 16, [](GridPen& g) {
    g.Arc(5.5f, 8, 4, 270, 150, 2); g.Line(9, 8, 10.5f, 8, 2); g.Disc(13.5f, 8, 1.4f);
  });
  MakeVuMeter();
}

}  // namespace skinmaker
