/*
 * Holds a block of pixels of 8, 16 or 32 bits each, with the geometry, clipping and row copying
 * that go with it. CreateFilled checks type and size before the constructor allocates, and
 * ResetCanvas then sets the starting state. Colour reads go from PixelAddress through RawPixel to
 * ColourOf, and of these readers only GetCanvasPixel checks the range. ClipBox works out where
 * drawing may go, while MarkDirty widens one rectangle around the areas reported to it.
 */
#include "gui/canvas/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/canvas/PixelRows.h"

namespace velto {
namespace {

// Coordinates are kept well inside 32 bits so that sums never overflow.
// (Differences of two such coordinates still fit in 32 bits.)
constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 29;
constexpr std::int32_t kNoBandLimit = 16000;
constexpr std::size_t kColourTableBytes = 1024;

std::int32_t BitsOf(PixelType type) {
  switch (type) {
    case PixelType::Index8: return 8;
    case PixelType::Rgb15: return 16;
    default: return 32;
  }
}

std::int32_t Limit(std::int64_t value) { return LimitCoordinate(value); }

}  // namespace

std::int32_t LimitCoordinate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// Boxes that do not meet give an inverted result: rows 0 to 10 and 20 to 30 yield top 20 and
// bottom 10. Whoever uses the result must take bottom <= top, or right <= left, as empty.
Box Intersect(const Box& a, const Box& b) {
  return Box{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
             std::min(a.right, b.right)};
}

// Each edge is limited by itself, so a box that reaches past the limit is cut short: y = 2^29 - 10
// with height 100 keeps 10 rows.
Box BoxOf(std::int64_t y, std::int64_t x, std::int64_t height, std::int64_t width) {
  // Inputs come from 32-bit values, so these sums cannot overflow 64 bits.
  return Box{Limit(y), Limit(x), Limit(y + height), Limit(x + width)};
}

void ResetPen(Pen& pen) {
  pen = Pen{};
  pen.clipRegion = &UnboundedRegion();
  pen.clipRect = Rect{-16000, -16000, 32000, 32000};
}

// The division by 8 comes last and rounds down once for the whole bitmap: 3 by 3 at 1 bit gives 9
// / 8 = 1 byte. A negative side counts as 0.
std::size_t BitmapSize(std::int32_t height, std::int32_t width, std::int32_t bits) {
  // Bounded inputs keep the product far from overflowing.
  const auto side = [](std::int32_t v) { return static_cast<std::size_t>(std::clamp(v, 0, 65535)); };
  const std::size_t pixels = side(height) * side(width) *
                             static_cast<std::size_t>(std::clamp(bits, 0, 32)) / 8;
  return sizeof(Canvas) + pixels + (bits == 8 ? kColourTableBytes : 0);
}

std::unique_ptr<Canvas> Canvas::Create(PixelType type, std::int32_t height,
                                       std::int32_t width) {
  return CreateFilled(type, height, width, 0);
}

// Arguments out of range give null, while running out of memory throws std::bad_alloc from the
// constructor, so a caller can meet either kind of failure.
std::unique_ptr<Canvas> Canvas::CreateFilled(PixelType type, std::int32_t height, std::int32_t width,
                                             std::uint8_t byte) {
  if (type != PixelType::Index8 && type != PixelType::Rgb15 && type != PixelType::Rgb32) {
    return nullptr;
  }
  if (height <= 0 || width <= 0 || height > kMaxSide || width > kMaxSide) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(height) * static_cast<std::size_t>(width) *
                            static_cast<std::size_t>(BitsOf(type) / 8);
  if (bytes > kMaxPixelBytes) return nullptr;
  return std::unique_ptr<Canvas>(new Canvas(type, height, width, byte));
}

// Rows are packed without padding: 5 pixels of 16 bits take 10 bytes. rowBytes_ comes from
// BitsOf(type) rather than bitsPerPixel_, so it does not depend on the order in which the members
// are declared.
Canvas::Canvas(PixelType type, std::int32_t height, std::int32_t width, std::uint8_t pixelByte)
    : type_(type),
      height_(height),
      width_(width),
      bitsPerPixel_(BitsOf(type)),
      rowBytes_(width * BitsOf(type) / 8) {
  // An 8-bit canvas keeps its colour table in front of the pixels.
  const std::size_t tableBytes = type == PixelType::Index8 ? kColourTableBytes : 0;
  const std::size_t pixelBytes = static_cast<std::size_t>(height_) * rowBytes_;
  // Black (or the byte asked for) to begin with: a pixel nothing draws on
  // (the corner a round frame leaves out) reads the same in every build,
  // never what the memory held.
  const std::size_t bytes = tableBytes + pixelBytes;
  memory_.reset(static_cast<std::uint8_t*>(pixelByte == 0 ? std::calloc(bytes, 1) : std::malloc(bytes)));
  if (memory_ == nullptr) throw std::bad_alloc();
  pixels_ = memory_.get() + tableBytes;
  // calloc has already cleared table and pixels alike; after malloc the table needs its own
  // clearing, since the fill byte goes to the pixels alone.
  if (pixelByte != 0) {
    std::memset(memory_.get(), 0, tableBytes);
    std::memset(pixels_, pixelByte, pixelBytes);
  }
  ResetCanvas();
}

void Canvas::FreeMemory::operator()(std::uint8_t* memory) const { std::free(memory); }

Canvas::~Canvas() {
  // Nothing may keep drawing on, or tiling from, a canvas that is gone.
  ForgetCanvasInContext(this);
  ForgetTextureBitmap(this);
}

void Canvas::ResetCanvas() {
  ResetPen(pen);
  currentBand_.reset();
  useCount = 0;
  dirtyBounds = DirtyBounds{};
}

// The caller keeps y and x inside the canvas. With 32-bit pixels and a width of 100, y = 2 and x =
// 3 give 2 * 400 + 3 * 4 = 812 bytes past the first pixel.
std::uint8_t* Canvas::PixelAddress(std::int32_t y, std::int32_t x) {
  return pixels_ + static_cast<std::ptrdiff_t>(y) * rowBytes_ +
         static_cast<std::ptrdiff_t>(x) * (bitsPerPixel_ / 8);
}

const std::uint8_t* Canvas::PixelAddress(std::int32_t y, std::int32_t x) const {
  return const_cast<Canvas*>(this)->PixelAddress(y, x);
}

std::uint32_t Canvas::RawPixel(std::int32_t y, std::int32_t x) const {
  const std::uint8_t* address = PixelAddress(y, x);
  switch (type_) {
    case PixelType::Index8: return *address;
    case PixelType::Rgb15: return *reinterpret_cast<const AliasedU16*>(address);
    default: return *reinterpret_cast<const AliasedU32*>(address);
  }
}

void Canvas::StoreRawPixel(std::int32_t y, std::int32_t x, std::uint32_t value) {
  FillPixels(PixelAddress(y, x), 1, bitsPerPixel_ / 8, value);
}

std::uint32_t Canvas::PixelOf(ColourWord colour) const {
  switch (type_) {
    case PixelType::Index8: return ColourToPixel8(colour);
    case PixelType::Rgb15: return ColourToPixel15(colour);
    default: return ColourToPixel32(colour);
  }
}

ColourWord Canvas::ColourOf(std::uint32_t pixel) const {
  switch (type_) {
    case PixelType::Index8: return Pixel8ToColour(static_cast<std::int32_t>(pixel));
    case PixelType::Rgb15: return Pixel15ToColour(pixel);
    default: return Pixel32ToColour(pixel);
  }
}

ColourWord Canvas::ColourAt(std::int32_t y, std::int32_t x) const {
  return ColourOf(RawPixel(y, x));
}

// Of the pen only the clip rectangle counts here, not its origin or clipRegion. The box is
// inverted when the three areas share nothing.
Box Canvas::ClipBox() const {
  const Box band = currentBand_.value_or(
      Box{-kNoBandLimit, -kNoBandLimit, kNoBandLimit, kNoBandLimit});
  const Rect& clip = pen.clipRect;
  const Box clipBox{clip.top, clip.left, clip.Bottom(), clip.Right()};
  return Intersect(Intersect(band, clipBox), Bounds());
}

// Only the bottom and right edges are trimmed to the canvas: y = 90 with height 20 on 100 rows
// marks 90 to 100.
void Canvas::MarkDirty(std::int32_t y, std::int32_t x, std::int32_t height,
                       std::int32_t width) {
  if (std::int64_t{y} + height > height_) height = height_ - y;
  if (std::int64_t{x} + width > width_) width = width_ - x;
  DirtyBounds& d = dirtyBounds;
  d.top = ClampTo16(std::min<std::int64_t>(d.top, y));
  d.left = ClampTo16(std::min<std::int64_t>(d.left, x));
  d.bottom = ClampTo16(std::max<std::int64_t>(d.bottom, std::int64_t{y} + height));
  d.right = ClampTo16(std::max<std::int64_t>(d.right, std::int64_t{x} + width));
}

// The pen's origin is added in 64 bits so that the range check sees the true sum. That check is
// what makes the casts and the call to ColourAt valid.
ColourWord Canvas::GetCanvasPixel(std::int32_t y, std::int32_t x) const {
  const std::int64_t row = std::int64_t{y} + pen.originY;
  const std::int64_t column = std::int64_t{x} + pen.originX;
  if (row < 0 || row >= height_ || column < 0 || column >= width_) return 0;
  return ColourAt(static_cast<std::int32_t>(row), static_cast<std::int32_t>(column));
}

// Overlapping areas need backward when the destination lies after the source: moving 3 rows down
// by one takes rows 2, 1, 0, so each is read before it is overwritten. Mode 0 copies; other modes
// OR the source bits into the destination.
void CopyRows(const std::uint8_t* source, std::uint8_t* destination, std::int32_t rows,
              std::int32_t bytesPerRow, std::int32_t sourceStride,
              std::int32_t destinationStride, bool backward, std::int32_t mode) {
  const auto row = static_cast<std::size_t>(bytesPerRow);
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t r = backward ? rows - 1 - i : i;
    const std::uint8_t* from = source + static_cast<std::ptrdiff_t>(r) * sourceStride;
    std::uint8_t* to = destination + static_cast<std::ptrdiff_t>(r) * destinationStride;
    if (mode == 0) {
      std::memmove(to, from, row);
    } else if (backward) {
      // Running from the last byte keeps an overlap within the row readable too; testing before
      // the decrement ends the unsigned count at 0.
      for (std::size_t b = row; b-- > 0;) to[b] |= from[b];
    } else {
      for (std::size_t b = 0; b < row; ++b) to[b] |= from[b];
    }
  }
}

}  // namespace velto
