/*
 * Draws anti-aliased shapes and text into a buffer of float pixels and turns the result into
 * canvas pixels. The shape methods hand an inside test to Fill, which counts sample hits and
 * passes the coverage to Blend; text takes its coverage from FreeType through TextFace::Glyph and
 * ends in the same Blend. The buffer holds colours already multiplied by their coverage, so
 * readers divide by it. Later calls cover earlier ones, so call order is stacking order.
 */
#include "Painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace skinmaker {
namespace {

constexpr std::int32_t kSamples = 4;
constexpr float kPi = 3.14159265f;

float DistanceToSegment(float y, float x, Point a, Point b) {
  const float dy = b.y - a.y, dx = b.x - a.x;
  const float length2 = dy * dy + dx * dx;
  // Projects the point onto the line, 0 at a and 1 at b. The clamp measures beyond the ends to the
  // end point itself, which gives lines round caps; with a equal to b the result is a round dot.
  float t = length2 > 0 ? ((y - a.y) * dy + (x - a.x) * dx) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float py = a.y + t * dy - y, px = a.x + t * dx - x;
  return std::sqrt(py * py + px * px);
}

// Clockwise from 12 o'clock, 0 to 360.
float AngleOf(float dy, float dx) {
  // y grows downwards, so -dy points up. A point straight to the right (dy 0, dx 1) gives 90
  // degrees, 3 o'clock.
  float degrees = std::atan2(dx, -dy) * 180.0f / kPi;
  return degrees < 0 ? degrees + 360.0f : degrees;
}

bool AngleWithin(float angle, float from, float to) {
  // fmod keeps the sign, so 720 is added first to allow angles down to -720. An arc from -135 to
  // 135 becomes 225 to 135; from is then the larger and the range runs through 0. Angles 360 apart
  // collapse to one value, so Arc handles the full circle itself.
  from = std::fmod(from + 720.0f, 360.0f);
  to = std::fmod(to + 720.0f, 360.0f);
  return from <= to ? angle >= from && angle <= to : angle >= from || angle <= to;
}

FT_Face FaceOf(void* face) { return static_cast<FT_Face>(face); }

// Windows-1252 bytes are the program's text; pictures only use ASCII.
std::uint32_t CodePointOf(char c) { return static_cast<unsigned char>(c); }

}  // namespace

Painter::Painter(std::int32_t height, std::int32_t width)
    : height_(height), width_(width), pixels_(static_cast<std::size_t>(height * width)) {}

// Lays the colour over the pixel and clips to the painting, so callers may draw past its edges.
// White at alpha 0.5 on an empty pixel stores 127.5 with a 0.5; dividing gives 255 again. A second
// such layer raises a to 0.75.
void Painter::Blend(std::int32_t y, std::int32_t x, ColourWord colour, float alpha) {
  if (y < 0 || x < 0 || y >= height_ || x >= width_ || alpha <= 0) return;
  Pixel& p = pixels_[static_cast<std::size_t>(y * width_ + x)];
  const float keep = 1 - alpha;
  p.r = velto::RedOf(colour) * alpha + p.r * keep;
  p.g = velto::GreenOf(colour) * alpha + p.g * keep;
  p.b = velto::BlueOf(colour) * alpha + p.b * keep;
  p.a = alpha + p.a * keep;
}

void Painter::Fill(const std::function<bool(float, float)>& inside, ColourWord colour, float opacity) {
  for (std::int32_t y = 0; y < height_; ++y) {
    for (std::int32_t x = 0; x < width_; ++x) {
      std::int32_t hits = 0;
      for (std::int32_t sy = 0; sy < kSamples; ++sy) {
        for (std::int32_t sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel, never on its edge, so
          // shapes on whole coordinates come out sharp. A shape covering half a pixel hits 8 of
          // 16.
          const float py = y + (sy + 0.5f) / kSamples;
          const float px = x + (sx + 0.5f) / kSamples;
          if (inside(py, px)) ++hits;
        }
      }
      Blend(y, x, colour, opacity * hits / float(kSamples * kSamples));
    }
  }
}

void Painter::Rect(float y, float x, float h, float w, ColourWord colour, float opacity) {
  Fill([=](float py, float px) { return py >= y && py < y + h && px >= x && px < x + w; }, colour,
       opacity);
}

void Painter::RoundRect(float y, float x, float h, float w, float radius, ColourWord colour) {
  Fill(
      [=](float py, float px) {
        if (py < y || py >= y + h || px < x || px >= x + w) return false;
        // The nearest point of the rectangle shrunk by radius on each side; only in the corners do
        // both distances count, which rounds them. The radius must not exceed half the shorter
        // side, or clamp gets its bounds in the wrong order.
        const float cy = std::clamp(py, y + radius, y + h - radius);
        const float cx = std::clamp(px, x + radius, x + w - radius);
        const float dy = py - cy, dx = px - cx;
        return dy * dy + dx * dx <= radius * radius;
      },
      colour);
}

void Painter::Frame(float y, float x, float h, float w, ColourWord colour, float width) {
  Fill(
      [=](float py, float px) {
        const bool outer = py >= y && py < y + h && px >= x && px < x + w;
        const bool inner = py >= y + width && py < y + h - width && px >= x + width && px < x + w - width;
        return outer && !inner;
      },
      colour);
}

void Painter::Line(Point a, Point b, float width, ColourWord colour) {
  Fill([=](float py, float px) { return DistanceToSegment(py, px, a, b) <= width / 2; }, colour);
}

void Painter::Polyline(const std::vector<Point>& points, float width, ColourWord colour) {
  Fill(
      [&](float py, float px) {
        // All segments share one Fill, so a pixel where two of them meet is blended once; separate
        // lines would make soft edges heavier at the joints. Fewer than two points draw nothing.
        for (std::size_t i = 1; i < points.size(); ++i) {
          if (DistanceToSegment(py, px, points[i - 1], points[i]) <= width / 2) return true;
        }
        return false;
      },
      colour);
}

void Painter::Disc(Point c, float radius, ColourWord colour) {
  Fill([=](float py, float px) { return (py - c.y) * (py - c.y) + (px - c.x) * (px - c.x) <= radius * radius; },
       colour);
}

void Painter::Ring(Point c, float radius, float width, ColourWord colour) {
  Arc(c, radius, width, 0, 360, colour);
}

void Painter::Arc(Point c, float radius, float width, float from, float to, ColourWord colour) {
  const bool whole = to - from >= 360;
  Fill(
      [=](float py, float px) {
        const float d = std::sqrt((py - c.y) * (py - c.y) + (px - c.x) * (px - c.x));
        // The radius is the outer edge and the width reaches inwards: radius 10 and width 3 cover
        // distances 7 to 10.
        if (d > radius || d < radius - width) return false;
        return whole || AngleWithin(AngleOf(py - c.y, px - c.x), from, to);
      },
      colour);
}

void Painter::Polygon(const std::vector<Point>& points, ColourWord colour) {
  Fill(
      [&](float py, float px) {
        bool inside = false;
        // Counts the edges crossed to the right of the sample; an odd count is inside, so areas
        // overlapped twice become holes. j starts at the last point to close the outline. The
        // first test also rules out level edges, and with them a division by zero.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const Point& a = points[i];
          const Point& b = points[j];
          if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
          }
        }
        return inside;
      },
      colour);
}

void Painter::Text(const TextFace& face, float y, float x, const std::string& text, ColourWord colour) {
  std::int32_t penX = static_cast<std::int32_t>(std::lround(x));
  // The pen and baseline are whole pixels because glyph bitmaps are not resampled.
  const std::int32_t baseline = static_cast<std::int32_t>(std::lround(y)) + face.Ascent();
  for (const char c : text) {
    penX += face.Glyph(CodePointOf(c), baseline, penX, [&](std::int32_t py, std::int32_t px, std::int32_t v) {
      Blend(py, px, colour, v / 255.0f);
    });
  }
}

void Painter::TextCentred(const TextFace& face, float y, float x, float h, float w,
                          const std::string& text, ColourWord colour) {
  // Rounded down to keep the offset whole: a line height of 13 in a height of 20 starts 3 below y.
  // Text larger than the box sticks out on both sides.
  const float top = y + std::floor((h - face.LineHeight()) / 2);
  const float left = x + std::floor((w - face.TextWidth(text)) / 2);
  Text(face, top, left, text, colour);
}

float Painter::AlphaAt(std::int32_t y, std::int32_t x) const {
  return pixels_[static_cast<std::size_t>(y * width_ + x)].a;
}

ColourWord Painter::ColourAt(std::int32_t y, std::int32_t x, ColourWord behind) const {
  const Pixel& p = pixels_[static_cast<std::size_t>(y * width_ + x)];
  // Coverage this small is about half a step of 255; returning here also avoids dividing by zero.
  if (p.a <= 0.002f) return behind;
  const auto channel = [&](float v) { return std::clamp<std::int32_t>(std::lround(v / p.a), 0, 255); };
  return velto::MakeColour(channel(p.r), channel(p.g), channel(p.b));
}

void Painter::Store(velto::Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t maskY,
                    ColourWord behind) const {
  for (std::int32_t py = 0; py < height_; ++py) {
    for (std::int32_t px = 0; px < width_; ++px) {
      const Pixel& p = pixels_[static_cast<std::size_t>(py * width_ + px)];
      const std::int32_t alpha = static_cast<std::int32_t>(std::lround(p.a * 255));
      ColourWord colour = behind;
      if (alpha > 0 && p.a > 0) {
        const auto channel = [&](float v) { return std::clamp<std::int32_t>(std::lround(v / p.a), 0, 255); };
        colour = velto::MakeColour(channel(p.r), channel(p.g), channel(p.b));
      }
      // Without a mask the canvas cannot carry coverage, so soft edges are mixed with the
      // background here. With a mask the colour stays unmixed, as the mask does that job.
      if (maskY < 0 && alpha < 255) {
        const float a = p.a;
        colour = velto::MakeColour(
            std::lround(velto::RedOf(colour) * a + velto::RedOf(behind) * (1 - a)),
            std::lround(velto::GreenOf(colour) * a + velto::GreenOf(behind) * (1 - a)),
            std::lround(velto::BlueOf(colour) * a + velto::BlueOf(behind) * (1 - a)));
      }
      canvas.SetPixel(y + py, x + px, colour);
      if (maskY >= 0) {
        const std::int32_t m = 255 - std::clamp(alpha, 0, 255);
        canvas.SetPixel(maskY + py, x + px, velto::MakeColour(m, m, m));
      }
    }
  }
}

// The frames must not be empty and must share one size, taken from the first. Two frames 16 high
// give a canvas 48 high: mask at row 0, frames at rows 16 and 32. Where only another frame covers
// a pixel, the mask still shows it, so this frame supplies the background colour there.
std::unique_ptr<velto::Canvas> MaskedBands(const std::vector<const Painter*>& frames, ColourWord behind) {
  const std::int32_t h = frames.front()->Height(), w = frames.front()->Width();
  auto canvas = velto::Canvas::Create(velto::PixelType::Rgb32, h * static_cast<std::int32_t>(frames.size() + 1), w);
  if (!canvas) throw std::runtime_error("no canvas for the picture");
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      float alpha = 0;
      for (const Painter* p : frames) alpha = std::max(alpha, p->AlphaAt(y, x));
      const std::int32_t m = 255 - static_cast<std::int32_t>(std::lround(alpha * 255));
      canvas->SetPixel(y, x, velto::MakeColour(m, m, m));
      for (std::size_t f = 0; f < frames.size(); ++f) {
        canvas->SetPixel(static_cast<std::int32_t>(f + 1) * h + y, x, frames[f]->ColourAt(y, x, behind));
      }
    }
  }
  return canvas;
}

// ---- text ----

TextFace::TextFace(const std::string& file, std::int32_t pixels, Fitting fitting) {
  // The auto-hinter fits both axes in its normal mode; the font's own
  // instructions are only applied vertically by current FreeType versions.
  loadFlags_ = fitting == Fitting::GridFitted ? FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT
                                              : FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
  library_ = library;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    // The destructor does not run when a constructor throws, so the library is released by hand.
    FT_Done_FreeType(library);
    throw std::runtime_error("cannot read the font " + file);
  }
  face_ = face;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  // FreeType metrics are in 64ths of a pixel and are rounded up here: an ascender of 720 (11.25
  // pixels) gives 12. The descender is negative below the baseline, hence the sign change.
  ascent_ = static_cast<std::int32_t>((face->size->metrics.ascender + 63) >> 6);
  descent_ = static_cast<std::int32_t>((-face->size->metrics.descender + 63) >> 6);
}

TextFace::~TextFace() {
  // The face goes first, as closing the library would free its faces too.
  FT_Done_Face(FaceOf(face_));
  FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::int32_t TextFace::TextWidth(const std::string& text) const {
  std::int32_t width = 0;
  // Adds up the same rounded advances that Text moves its pen by, so centring matches what is
  // drawn.
  for (const char c : text) width += Glyph(CodePointOf(c), 0, 0, [](std::int32_t, std::int32_t, std::int32_t) {});
  return width;
}

std::int32_t TextFace::Glyph(std::uint32_t codePoint, std::int32_t baseline, std::int32_t x,
                             const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& draw) const {
  FT_Face face = FaceOf(face_);
  // A character that fails to load draws nothing and takes no width. The slot is overwritten by
  // the next load, so draw must not load another glyph from this face.
  if (FT_Load_Char(face, codePoint, loadFlags_) != 0) return 0;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  for (std::uint32_t row = 0; row < bitmap.rows; ++row) {
    for (std::uint32_t column = 0; column < bitmap.width; ++column) {
      const std::int32_t v = bitmap.buffer[row * bitmap.pitch + column];
      if (v > 0) draw(baseline - slot->bitmap_top + std::int32_t(row), x + slot->bitmap_left + std::int32_t(column), v);
    }
  }
  // Rounds to the nearest pixel: 480 64ths, or 7.5 pixels, advance by 8.
  return static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
}

}  // namespace skinmaker
