/*
 * Turns a format and its arguments into pixels: DrawTextWith expands and measures the text, places
 * its box from the pen's origin and lets a TextPainter paint what falls into each band. Opaque
 * text takes its pixels from a table of 16 shades; merged text, which includes text over a
 * texture, blends with what the canvas already shows. Both tables are function statics shared
 * between canvases without a lock, so two threads must not draw text at once. The pen's text
 * settings are reset last, because measuring and painting read them.
 */
#include "gui/fonts/FontDrawing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/canvas/PixelRows.h"
#include "gui/fonts/TextSpacing.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr std::int32_t kShadeCount = 16;
constexpr std::uint8_t kBackground = 255;

// The shades of opaque text for the last colour pair, converted once per
// pixel type: the common case writes precomputed pixel values.
class ShadeCache {
 public:
  const std::array<std::uint32_t, kShadeCount>& PixelsFor(const Canvas& canvas,
                                                           ColourWord fore, ColourWord back) {
    if (!pair_ || pair_->first != fore || pair_->second != back) {
      pair_.emplace(fore, back);
      for (std::int32_t i = 0; i < kShadeCount; ++i) {
        shades_[i] = BlendColour(fore, back, i, kShadeCount - 1);
      }
      // New shades make the converted pixels stale even when the pixel type stays the same.
      convertedFor_.reset();
    }
    if (convertedFor_ != canvas.Type()) {
      for (std::int32_t i = 0; i < kShadeCount; ++i) pixels_[i] = canvas.PixelOf(shades_[i]);
      convertedFor_ = canvas.Type();
    }
    return pixels_;
  }

 private:
  std::optional<std::pair<ColourWord, ColourWord>> pair_;
  std::array<ColourWord, kShadeCount> shades_{};
  std::optional<PixelType> convertedFor_;
  std::array<std::uint32_t, kShadeCount> pixels_{};
};

ShadeCache& Shades() {
  static ShadeCache cache;
  return cache;
}

// Tiles the texture over the box with the pattern starting at its top-left
// corner; grey when the texture is not loaded.
void TileUnderText(Canvas& canvas, const Box& box, ColourWord back) {
  const Canvas* texture = TextureCanvas(back);
  for (std::int32_t y = box.top; y < box.bottom; ++y) {
    for (std::int32_t x = box.left; x < box.right; ++x) {
      if (texture == nullptr) {
        canvas.StoreRawPixel(y, x, canvas.PixelOf(kGrey));
        continue;
      }
      const std::int32_t ty = (y - box.top) % texture->Height();
      const std::int32_t tx = (x - box.left) % texture->Width();
      const std::uint32_t pixel = texture->Type() == canvas.Type()
                                      ? texture->RawPixel(ty, tx)
                                      : canvas.PixelOf(texture->ColourAt(ty, tx));
      canvas.StoreRawPixel(y, x, pixel);
    }
  }
}

// Ink of merged text over what the canvas already shows. Full ink is the
// text colour whatever lies under it; a partial shade over a pixel value is
// remembered, since text mostly lies on few colours. The pixels are the
// same as blending each one anew.
class MergedInk {
 public:
  // The ink of `fore` on `canvas`; remembered blends of another colour or
  // pixel type are forgotten.
  void Use(const Canvas& canvas, ColourWord fore) {
    // Set before the early return, because Over reads through this pointer and the next canvas may
    // be another one of the same pixel type.
    canvas_ = &canvas;
    if (fore_ == fore && type_ == canvas.Type()) return;
    fore_ = fore;
    type_ = canvas.Type();
    full_ = canvas.PixelOf(BlendColour(fore, fore, 0, 255));
    // An entry holds neither the text colour nor the pixel type it was made for, so none may
    // outlive a change of either.
    entries_.fill(Entry{});
  }

  std::uint32_t Over(std::uint32_t present, std::uint8_t shade) {
    if (shade == 0) return full_;
    Entry& entry = entries_[Slot(present, shade)];
    // Different pairs can share a slot, so both values are compared; a mismatch overwrites the
    // entry with the new blend.
    if (entry.shade != shade || entry.present != present) {
      entry = {present, shade, canvas_->PixelOf(BlendColour(*fore_, canvas_->ColourOf(present), shade, 255))};
    }
    return entry.pixel;
  }

 private:
  static constexpr std::size_t kSlots = 1024;
  struct Entry {
    std::uint32_t present = 0;
    // -1 matches no shade byte, so an empty entry is not mistaken for a blend over pixel value 0.
    std::int32_t shade = -1;  // none yet
    std::uint32_t pixel = 0;
  };
  static std::size_t Slot(std::uint32_t present, std::uint8_t shade) {
    return ((present * 2654435761u) ^ (shade * 40503u)) % kSlots;
  }

  const Canvas* canvas_ = nullptr;
  std::optional<ColourWord> fore_;
  std::optional<PixelType> type_;
  std::uint32_t full_ = 0;
  std::array<Entry, kSlots> entries_{};
};

MergedInk& Ink() {
  static MergedInk ink;
  return ink;
}

// One text box drawn in one band.
class TextPainter {
 public:
  TextPainter(Canvas& canvas, const BitmapFont& font, const char* text, const Box& area)
      : canvas_(canvas), font_(font), text_(text), area_(area) {}

  // `clip` must lie inside the area, since GlyphRow counts rows from the area's top and reads the
  // image unchecked.
  void Paint(const Box& clip) {
    const Pen& pen = canvas_.pen;
    const bool textured = pen.copyMode == 0 && IsTextureColour(pen.back);
    const bool merged = pen.copyMode != 0 || textured;
    if (textured) TileUnderText(canvas_, clip, pen.back);
    const std::array<std::uint32_t, kShadeCount>* shades =
        merged ? nullptr : &Shades().PixelsFor(canvas_, pen.fore, pen.back);
    MergedInk& ink = Ink();
    if (merged) ink.Use(canvas_, pen.fore);

    // Counting starts at the area's left edge, not the clip's, so that cells left of the clip
    // still move cx on.
    std::int32_t cx = area_.left;
    for (TextCells cells(font_, text_); !cells.AtEnd() && cx < clip.right; cells.Next()) {
      const TextCells::Cell cell = cells.Current();
      const std::int32_t width = cell.width;
      // Only the visible columns are drawn: a cell 8 wide at cx 10 with clip.left 13 starts at x =
      // 13, 3 columns into the glyph. A cell wholly left of the clip gives from >= to and writes
      // nothing.
      const std::int32_t from = std::max(cx, clip.left);
      const std::int32_t to = std::min(cx + width, clip.right);
      for (std::int32_t y = clip.top; y < clip.bottom && from < to; ++y) {
        const std::uint8_t* glyph = GlyphRow(y) + cell.column + (from - cx);
        if (canvas_.BitsPerPixel() == 32) {
          // The common screen: the row's pixels written in place.
          auto* pixel = reinterpret_cast<AliasedU32*>(canvas_.PixelAddress(y, from));
          for (std::int32_t x = from; x < to; ++x, ++glyph, ++pixel) {
            if (shades != nullptr) {
              *pixel = (*shades)[*glyph >> 4];
            } else if (*glyph != kBackground) {
              *pixel = ink.Over(*pixel, *glyph);
            }
          }
          continue;
        }
        for (std::int32_t x = from; x < to; ++x, ++glyph) {
          if (shades != nullptr) {
            // The upper four bits pick the shade: 0 gives index 0, full ink; 128 gives 8; 255
            // gives 15, the back colour.
            canvas_.StoreRawPixel(y, x, (*shades)[*glyph >> 4]);
          } else if (*glyph != kBackground) {
            canvas_.StoreRawPixel(y, x, ink.Over(canvas_.RawPixel(y, x), *glyph));
          }
        }
      }
      cx += width;
    }
    if (shades != nullptr && cx < clip.right) FillRest(std::max(cx, clip.left), clip);
    canvas_.MarkDirty(clip.top, clip.left, clip.Height(), clip.Width());
  }

 private:
  const std::uint8_t* GlyphRow(std::int32_t y) const {
    return font_.image.data() + static_cast<std::ptrdiff_t>(y - area_.top) * font_.rowBytes;
  }

  // Opaque text paints the rest of its box in the back colour.
  void FillRest(std::int32_t left, const Box& clip) {
    const std::uint32_t back = canvas_.PixelOf(canvas_.pen.back);
    const std::int32_t bytes = canvas_.BitsPerPixel() / 8;
    for (std::int32_t y = clip.top; y < clip.bottom; ++y) {
      FillPixels(canvas_.PixelAddress(y, left), clip.right - left, bytes, back);
    }
  }

  Canvas& canvas_;
  const BitmapFont& font_;
  const char* text_;
  const Box area_;
};

void ResetTextSettings(Pen& pen) {
  if (pen.resetTextSettings == 0) return;
  pen.font = kLargeFont;
  pen.textWidth = -1;
  pen.literalText = 0;
  // The flag becomes 255 rather than 0, so the settings are reset after each later text too, until
  // other code clears it.
  pen.resetTextSettings = 255;
}

}  // namespace

void DrawTextWith(Canvas& canvas, std::int32_t y, std::int32_t x, const char* format,
                  FormatArgs args) {
  // Zeroed, so a null format counts as an empty text; with a set text width, an opaque box is
  // still painted.
  char text[kTextBufferSize] = {};
  if (format != nullptr) {
    if (canvas.pen.literalText != 0) {
      StrCopy(format, text, kMaxTextLength);
    } else {
      FormatV(format, text, args);
    }
  }
  if (const BitmapFont* font = FontData(canvas.pen.font)) {
    const std::int32_t width = canvas.pen.textWidth == -1 ? TextWidth(text, canvas.pen.font)
                                                          : canvas.pen.textWidth;
    // Added in 64 bits, so a coordinate near the 32-bit limit does not overflow when the origin is
    // added.
    const Box area = BoxOf(std::int64_t{y} + canvas.pen.originY,
                           std::int64_t{x} + canvas.pen.originX, font->height, width);
    if (!area.IsEmpty()) {
      TextPainter painter(canvas, *font, text, area);
      canvas.ForEachBand(area.bottom, [&](const Box& box) {
        const Box clip = Intersect(area, box);
        if (!clip.IsEmpty()) painter.Paint(clip);
      });
    }
  }
  // Also reached when the font is not loaded or the box is empty, so settings meant for this text
  // do not leak into the next.
  ResetTextSettings(canvas.pen);
}

void DrawTextInFont(FontSize font, std::int32_t y, std::int32_t x, const char* format,
                    FormatArgs args) {
  Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr) return;
  // With resetTextSettings at 0 this font stays in the pen for later texts.
  if (font != -1) canvas->pen.font = font;
  DrawTextWith(*canvas, y, x, format, args);
}

}  // namespace velto
