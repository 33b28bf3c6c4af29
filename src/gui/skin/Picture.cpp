/*
 * Loads bitmaps cut into equal frames and draws single frames, free parts and level bars from
 * them. Loading works out the frame size and the mask kind once, and the drawing relies on those
 * stored values. Frames and bars only compute source and target coordinates; both end in
 * DrawPicturePart, which finds the mask offset and passes the copy on. A picture without a bitmap
 * draws nothing.
 */
#include "gui/skin/Picture.h"

#include "gui/canvas/DrawingContext.h"
#include "kernel/files/FileObject.h"

namespace velto {
namespace {

// The largest count that the 8-bit rows and columns fields can hold.
constexpr std::int32_t kMaxFrameCount = 255;

// The remainder in C++ takes the sign of the value, so negative ones are lifted: -1 with 4 rows
// gives 3. The divisor must be above 0.
std::int32_t PicturePositiveMod(std::int32_t value, std::int32_t divisor) {
  const std::int32_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

std::int32_t MaskRowHeight(const Picture& picture) {
  return picture.maskKind != kMaskNone ? picture.frameHeight : 0;
}

}  // namespace

// The picture is written only after every check has passed, so a failed load leaves its old
// contents in place.
Outcome LoadPicture(const char* path, Picture& picture, std::int32_t id, bool masked, std::int32_t rows,
                    std::int32_t columns) {
  FileObject file;
  file.SetName(path);
  BitmapHandle bitmap = LoadBitmapFile(file, id, nullptr, -1);
  if (!bitmap) return Outcome::Failed;
  // Frame counts divide the bitmap; none of them may be 0.
  if (rows < 1 || rows > kMaxFrameCount || columns < 1 || columns > kMaxFrameCount) return Outcome::Failed;
  const Canvas& canvas = *bitmap->canvas;
  const std::int32_t bands = masked ? rows + 1 : rows;
  // The mask row counts as one more band, and pixels left over at the bottom or right are not
  // used: a height of 102 with 3 masked rows gives 4 bands of 25.
  const std::int32_t frameHeight = canvas.Height() / bands;
  const std::int32_t frameWidth = canvas.Width() / columns;
  if (frameHeight < 1 || frameWidth < 1) return Outcome::Failed;
  bitmap->header.tag = kPictureTag;
  picture.maskKind = masked ? MaskKindOf(canvas, frameHeight, rows, 0, 0, frameHeight, canvas.Width())
                            : kMaskNone;
  picture.bitmap = std::move(bitmap);
  picture.rows = static_cast<std::uint8_t>(rows);
  picture.columns = static_cast<std::uint8_t>(columns);
  picture.frameHeight = static_cast<std::int16_t>(frameHeight);
  picture.frameWidth = static_cast<std::int16_t>(frameWidth);
  return Outcome::Done;
}

void CopyPicture(const Picture& source, Picture& destination) { destination = source; }

void FreePicture(Picture& picture) { picture = Picture{}; }

void DrawPicturePart(const Picture& picture, std::int32_t sourceY, std::int32_t sourceX,
                     std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x) {
  const Canvas* canvas = BitmapCanvas(picture.bitmap);
  if (canvas == nullptr) return;
  // Added to a source row, this counts from the top of the bitmap, where the mask row lies: with
  // sourceY 50, row 57 reads mask row 7.
  const std::int32_t maskOffset = picture.maskKind != kMaskNone ? -sourceY : 0;
  DrawBitmapMasked(*canvas, sourceY, sourceX, height, width, y, x, picture.maskKind, maskOffset);
}

void DrawPictureFrame(const Picture& picture, std::int32_t row, std::int32_t column,
                      std::int32_t y, std::int32_t x) {
  // Zero rows would make the wrapping below divide by zero.
  if (!picture.bitmap || picture.rows == 0) return;
  const std::int32_t sourceY =
      MaskRowHeight(picture) + PicturePositiveMod(row, picture.rows) * picture.frameHeight;
  const std::int32_t sourceX = column * picture.frameWidth;
  DrawPicturePart(picture, sourceY, sourceX, picture.frameHeight, picture.frameWidth, y, x);
}

std::int32_t PictureBarFill(const Rect& off, float value) {
  // NaN and negative values count as 0.
  if (!(value >= 0.0f)) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  const std::int32_t extent = off.width > off.height ? off.width : off.height;
  // Adding a half rounds to the nearest pixel: 0.5 of 25 is 12.5 and fills 13. The limits above
  // keep the result between 0 and the bar's length.
  return static_cast<std::int32_t>(value * static_cast<float>(extent) + 0.5f);
}

void DrawPictureBar(const Picture& picture, const Rect& off, const Rect& on, float value,
                    std::int32_t y, std::int32_t x) {
  const std::int32_t n = PictureBarFill(off, value);
  if (off.width > off.height) {
    if (n > 0) DrawPicturePart(picture, on.top, on.left, on.height, n, y, x);
    const std::int32_t rest = off.width - n;
    if (rest >= 1) {
      // The off image is entered as far in as the on part reaches, so the two join without a
      // shift: at a width of 100 and n 30, its last 70 columns go to x + 30.
      DrawPicturePart(picture, off.top, off.left + off.width - rest, off.height, rest, y,
                      x + off.width - rest);
    }
    return;
  }
  if (n > 0) {
    // The bar rises, so the lowest n rows of the on image are used: with both heights 40 and n 10,
    // they start 30 rows down in the image and on the canvas.
    DrawPicturePart(picture, on.top + on.height - n, on.left, n, on.width, y + off.height - n, x);
  }
  const std::int32_t rest = off.height - n;
  if (rest > 0) DrawPicturePart(picture, off.top, off.left, rest, off.width, y, x);
}

void DrawPictureBarDefault(const Picture& picture, float value, std::int32_t y, std::int32_t x) {
  const Rect off = MakeRect(0, 0, picture.frameHeight, picture.frameWidth);
  const Rect on = MakeRect(picture.frameHeight, 0, picture.frameHeight, picture.frameWidth);
  DrawPictureBar(picture, off, on, value, y, x);
}

}  // namespace velto
