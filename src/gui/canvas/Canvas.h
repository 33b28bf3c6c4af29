#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "kernel/bytes/ColourWord.h"
#include "gui/regions/Rect.h"
#include "gui/regions/Region.h"

namespace velto {

// The pixel layouts: one palette index byte, one native 16-bit word
// 0RRRRRGGGGGBBBBB, or four bytes blue, green, red, 0.
enum class PixelType : std::int32_t { Index8 = 0, Rgb15 = 1, Rgb32 = 2 };

// The drawing state of a canvas.
struct Pen {
  std::int16_t originY = 0;
  std::int16_t originX = 0;
  const Region* clipRegion = nullptr;  // null = the unbounded region
  Rect clipRect{};                     // canvas coordinates
  std::int32_t copyMode = 0;           // 0 replace, 1 merge
  ColourWord fore = kWhite;
  ColourWord back = kBlack;
  std::int32_t font = 2;
  std::int32_t textWidth = -1;
  std::uint8_t literalText = 0;
  std::uint8_t resetTextSettings = 255;
};
void ResetPen(Pen& pen);

// What was drawn since the canvas was first pushed; bottom and right exclusive.
struct DirtyBounds {
  std::int16_t top = 32767;
  std::int16_t left = 32767;
  std::int16_t bottom = 0;
  std::int16_t right = 0;
  bool IsEmpty() const { return !(top < bottom && left < right); }
};

// A box of canvas coordinates with exclusive bottom and right.
struct Box {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
  bool IsEmpty() const { return bottom <= top || right <= left; }
  std::int32_t Height() const { return bottom - top; }
  std::int32_t Width() const { return right - left; }
};
Box Intersect(const Box& a, const Box& b);
// A coordinate kept in a range where sums of two cannot overflow.
std::int32_t LimitCoordinate(std::int64_t value);
// A box from 64-bit top, left, height and width, kept in a range where sums
// cannot overflow.
Box BoxOf(std::int64_t y, std::int64_t x, std::int64_t height, std::int64_t width);

// The mask kinds of masked copies.
inline constexpr FourCC kMaskNone = 0;
inline constexpr FourCC kMaskBlack = MakeCode("BLAK");
inline constexpr FourCC kMaskWhite = MakeCode("WHIT");
inline constexpr FourCC kMaskBinary = MakeCode("BIN");
inline constexpr FourCC kMaskRgb = MakeCode("RGB");

// A pixel buffer of 8, 16 or 32 bits with its pen and dirty bounds. Every
// drawing operation takes coordinates relative to the pen's origin, clips
// to the pen and walks the rectangles of the clip region one by one.
class Canvas {
 public:
  // The largest canvas side and pixel memory a canvas may have.
  static constexpr std::int32_t kMaxSide = 16000;
  static constexpr std::size_t kMaxPixelBytes = std::size_t{256} << 20;

  // A reset canvas with uncleared pixels, or null for a size that is not
  // positive or too large.
  static std::unique_ptr<Canvas> Create(PixelType type, std::int32_t height,
                                        std::int32_t width);
  // As Create, every pixel byte `byte` from the start (the colour table of an
  // 8-bit canvas still zero): one pass over the memory instead of clearing it
  // and then filling it.
  static std::unique_ptr<Canvas> CreateFilled(PixelType type, std::int32_t height, std::int32_t width,
                                              std::uint8_t byte);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  PixelType Type() const { return type_; }
  std::int32_t Height() const { return height_; }
  std::int32_t Width() const { return width_; }
  std::int32_t BitsPerPixel() const { return bitsPerPixel_; }
  std::int32_t RowBytes() const { return rowBytes_; }

  Pen pen;
  std::int16_t useCount = 0;
  DirtyBounds dirtyBounds;

  void ResetCanvas();
  std::uint8_t* PixelAddress(std::int32_t y, std::int32_t x);
  const std::uint8_t* PixelAddress(std::int32_t y, std::int32_t x) const;
  // Raw pixel value and colour word at canvas coordinates; no checks.
  std::uint32_t RawPixel(std::int32_t y, std::int32_t x) const;
  void StoreRawPixel(std::int32_t y, std::int32_t x, std::uint32_t value);
  ColourWord ColourAt(std::int32_t y, std::int32_t x) const;
  std::uint32_t PixelOf(ColourWord colour) const;
  ColourWord ColourOf(std::uint32_t pixel) const;

  Box ClipBox() const;
  Box Bounds() const { return Box{0, 0, height_, width_}; }
  void MarkDirty(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);

  // Pixels, lines and fills.
  ColourWord GetCanvasPixel(std::int32_t y, std::int32_t x) const;
  void SetPixel(std::int32_t y, std::int32_t x, ColourWord colour);
  void DrawLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2,
                ColourWord colour);
  void DrawHLine(std::int32_t y, std::int32_t x1, std::int32_t x2, ColourWord colour);
  void DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2, ColourWord colour);
  void FillRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                ColourWord colour);
  void FillAll(ColourWord colour);
  // Plain-coloured boxes (no texture, inverting or dimming), each filled
  // in order as FillRect would, under one walk of the clip: a shape of many
  // small fills (a note box with its edges) costs one walk instead of one a
  // fill.
  struct ColouredBox {
    std::int32_t y, x, height, width;
    ColourWord colour;
  };
  void FillBoxes(const ColouredBox* boxes, std::int32_t count);
  void InvertRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
  void DimRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
  void FillRamp(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                std::int32_t direction, ColourWord colour1, ColourWord colour2,
                std::int32_t steps);
  ColourWord AverageColour(std::int32_t y, std::int32_t x, std::int32_t height,
                           std::int32_t width) const;
  void ShadeMaskLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2,
                     std::int32_t factor);

  // Copies, masked copies, scrolling and tiling.
  void CopyRect(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x);
  void CopyRectMasked(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                      std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x,
                      FourCC maskKind, std::int32_t maskOffset);
  void ScrollVertical(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                      std::int32_t n);
  void ScrollHorizontal(std::int32_t y, std::int32_t x, std::int32_t height,
                        std::int32_t width, std::int32_t n);
  void TileRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                const Canvas& source, std::int32_t tileY, std::int32_t tileX,
                std::int32_t tileHeight, std::int32_t tileWidth, std::int32_t patternY,
                std::int32_t patternX, FourCC maskKind, std::int32_t maskOffset);

  // Runs draw(box) for each rectangle of the clip region that can touch an
  // area ending above areaBottom (canvas coordinates), with that rectangle
  // as the current band and box its non-empty ClipBox.
  template <class Draw>
  void ForEachBand(std::int64_t areaBottom, Draw&& draw);

  // One copy clipped to the destination box and the source box, in canvas
  // coordinates. Mask kinds 0 and BLAK copy plainly (mode 0 replaces, 1 ORs),
  // BIN and RGB blend through the mask; any other kind draws nothing.
  void CopyClipped(const Box& destinationBox, const Canvas& source, const Box& sourceBox,
                   std::int64_t sourceY, std::int64_t sourceX, std::int64_t height,
                   std::int64_t width, std::int64_t y, std::int64_t x, FourCC maskKind,
                   std::int32_t maskOffset, std::int32_t mode);

 private:
  void BlendClipped(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                    std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x,
                    std::int32_t maskOffset);

  Canvas(PixelType type, std::int32_t height, std::int32_t width, std::uint8_t pixelByte);

  PixelType type_;
  std::int32_t height_;
  std::int32_t width_;
  std::int32_t bitsPerPixel_;
  std::int32_t rowBytes_;
  std::optional<Box> currentBand_;
  // The pixel memory. Canvases own plain buffers for now; the frame memory
  // will hand out this memory once it exists; Create is the one place to
  // change for that.
  struct FreeMemory {
    void operator()(std::uint8_t* memory) const;
  };
  std::unique_ptr<std::uint8_t[], FreeMemory> memory_;
  std::uint8_t* pixels_ = nullptr;
};

// Bytes a canvas of this size needs: the record, the pixels and, at 8 bits,
// the 1024-byte colour table in front of them.
std::size_t BitmapSize(std::int32_t height, std::int32_t width, std::int32_t bits);

// The mask kind of an area of a bitmap whose top frame row is the mask of
// frameCount frames of frameHeight rows (canvas coordinates). Reports
// KRNL 6046 when the bitmap's height does not match and still answers.
FourCC MaskKindOf(const Canvas& canvas, std::int32_t frameHeight, std::int32_t frameCount,
                  std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);

// Raw copies in canvas coordinates that ignore pens and bands, clipped only
// to both canvases.
void CopyCanvasArea(const Canvas& source, std::int32_t y, std::int32_t x, std::int32_t height,
                    std::int32_t width, Canvas& destination, std::int32_t destinationY,
                    std::int32_t destinationX);
void CopyCanvasAreaBack(Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t height,
                        std::int32_t width, const Canvas& saved, std::int32_t savedY,
                        std::int32_t savedX);

// A saved screen area: a canvas of its own. (Held as an owned canvas until
// the object memory hands out handles.)
using SavedArea = std::unique_ptr<Canvas>;
// Null while the GUI is not up (after KRNL 7189) or when no canvas can be made.
SavedArea SaveCanvasArea(const Canvas& canvas, std::int32_t y, std::int32_t x,
                         std::int32_t height, std::int32_t width);
// Copies the saved area back to (y, x); frees it when freeHandle is set.
void RestoreCanvasArea(Canvas& canvas, SavedArea& handle, std::int32_t y, std::int32_t x,
                       std::int32_t height, std::int32_t width, bool freeHandle);

// Every pixel copy that is carried out is reported here (for tests that
// count the copies of tiling); null to stop.
using CopyObserver = void (*)(std::int32_t height, std::int32_t width);
void SetCopyObserver(CopyObserver observer);

template <class Draw>
void Canvas::ForEachBand(std::int64_t areaBottom, Draw&& draw) {
  const Region& clip = pen.clipRegion != nullptr ? *pen.clipRegion : UnboundedRegion();
  for (std::int32_t i = clip.FirstNode(); i != kNoNode;) {
    const RegionNode node = RegionNodeAt(i);
    if (node.y1 >= areaBottom) break;
    currentBand_ = Box{node.y1, node.x1, node.y2, node.x2};
    const Box box = ClipBox();
    if (!box.IsEmpty()) draw(box);
    i = node.next;
  }
  currentBand_.reset();
}

}  // namespace velto
