#pragma once
// Anti-aliased drawing for the skin's pictures: shapes are sampled 4 x 4
// times per pixel and laid over each other; Store then writes the colours
// into one band of a canvas and the coverage, as a mask (0 opaque, 255
// transparent), into another band. Coordinates are pixels, y first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/canvas/Canvas.h"

namespace skinmaker {

using velto::ColourWord;

struct Point {
  float y = 0, x = 0;
};

class TextFace;

class Painter {
 public:
  Painter(std::int32_t height, std::int32_t width);

  std::int32_t Height() const { return height_; }
  std::int32_t Width() const { return width_; }

  // Any shape given as an inside test on sample points.
  void Fill(const std::function<bool(float y, float x)>& inside, ColourWord colour, float opacity = 1);

  void Rect(float y, float x, float h, float w, ColourWord colour, float opacity = 1);
  // A rectangle with corners cut round by `radius`.
  void RoundRect(float y, float x, float h, float w, float radius, ColourWord colour);
  // A 1-pixel (or `width`) outline just inside the rectangle's edge.
  void Frame(float y, float x, float h, float w, ColourWord colour, float width = 1);
  void Line(Point a, Point b, float width, ColourWord colour);
  void Polyline(const std::vector<Point>& points, float width, ColourWord colour);
  void Disc(Point centre, float radius, ColourWord colour);
  void Ring(Point centre, float radius, float width, ColourWord colour);
  // An arc of the ring between two angles in degrees, clockwise from 12 o'clock.
  void Arc(Point centre, float radius, float width, float from, float to, ColourWord colour);
  void Polygon(const std::vector<Point>& points, ColourWord colour);
  // Text with its top-left corner at (y, x); the face's line height high.
  void Text(const TextFace& face, float y, float x, const std::string& text, ColourWord colour);
  // The text centred in the rectangle.
  void TextCentred(const TextFace& face, float y, float x, float h, float w, const std::string& text,
                   ColourWord colour);

  // The coverage (0 to 1) and the colour of a pixel; `behind` where nothing
  // was drawn.
  float AlphaAt(std::int32_t y, std::int32_t x) const;
  ColourWord ColourAt(std::int32_t y, std::int32_t x, ColourWord behind) const;

  // Writes the colours at (y, x) of the canvas; with maskY >= 0 the mask at
  // (maskY, x), else transparent pixels take the `behind` colour.
  void Store(velto::Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t maskY,
             ColourWord behind) const;

 private:
  struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
  };
  void Blend(std::int32_t y, std::int32_t x, ColourWord colour, float alpha);

  std::int32_t height_;
  std::int32_t width_;
  std::vector<Pixel> pixels_;
};

// A canvas of the frames stacked below one mask band that covers what any of
// them covers (a picture with a mask row); uncovered pixels take `behind`.
std::unique_ptr<velto::Canvas> MaskedBands(const std::vector<const Painter*>& frames, ColourWord behind);

// A FreeType face at one pixel size.
class TextFace {
 public:
  // Smooth: outlines placed as drawn, fitted to the pixel grid only
  // vertically (pictures, where text is large or scaled). Grid-fitted: stems
  // snapped to whole columns as well, for the bitmap fonts, whose cells are
  // the glyphs' inked columns: a stem spread over two columns would widen
  // every cell by a faint column and space the letters apart.
  enum class Fitting { Smooth, GridFitted };
  TextFace(const std::string& file, std::int32_t pixels, Fitting fitting = Fitting::Smooth);
  ~TextFace();
  TextFace(const TextFace&) = delete;
  TextFace& operator=(const TextFace&) = delete;

  std::int32_t Ascent() const { return ascent_; }
  std::int32_t LineHeight() const { return ascent_ + descent_; }
  std::int32_t TextWidth(const std::string& text) const;
  // Calls draw(dy, dx, coverage 0..255) for every pixel of the glyph of the
  // Unicode code point placed with its pen at (baseline y, x); the pen's
  // advance in pixels is returned.
  std::int32_t Glyph(std::uint32_t codePoint, std::int32_t baseline, std::int32_t x,
                     const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& draw) const;

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
  std::int32_t ascent_ = 0;
  std::int32_t descent_ = 0;
  std::int32_t loadFlags_ = 0;
};

}  // namespace skinmaker
