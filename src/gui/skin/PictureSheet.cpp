// Looking up, drawing and hit-testing the fields of a picture sheet.
#include "gui/skin/PictureSheet.h"

#include "gui/canvas/DrawingContext.h"
#include "gui/events/InputTests.h"

namespace velto {
namespace {

// The rows of the mask row above the first frame (0 without a mask).
std::int32_t MaskRows(const PictureSheet& sheet) {
  return sheet.picture.maskKind != kMaskNone ? sheet.picture.frameHeight : 0;
}

// The source row comes in 64 bits because a frame number times the frame height may not fit 32; it
// is limited before it is narrowed.
void CopyUnmasked(const Canvas& bitmap, std::int64_t sourceY, std::int32_t sourceX, std::int32_t height,
                  std::int32_t width, std::int32_t y, std::int32_t x) {
  DrawBitmap(bitmap, LimitCoordinate(sourceY), sourceX, height, width, y, x);
}

// Frame n at (y, x) without the rectangles of the fields that leaveOut
// hands to its callback. Field rectangles are bitmap coordinates of the
// first frame, so the frame's area is taken there too.
template <class LeaveOut>
void DrawFrameExcept(const PictureSheet& sheet, std::int32_t frame, std::int32_t y, std::int32_t x,
                     LeaveOut&& leaveOut) {
  const Canvas* bitmap = BitmapCanvas(sheet.picture.bitmap);
  if (bitmap == nullptr) return;
  const std::int32_t firstTop = MaskRows(sheet);
  Region area;
  area.SetRegionRect(firstTop, 0, sheet.picture.frameHeight, sheet.picture.frameWidth);
  // leaveOut gets a function to call once for each field it wants removed; what remains of the
  // frame is copied node by node.
  leaveOut([&](const SheetField& field) { area.SubtractRectRegion(field.rect); });
  const std::int64_t shift = std::int64_t{frame} * sheet.picture.frameHeight;
  area.ForEachNode([&](const RegionNode& node) {
    // The shift moves only the source to frame n, while the target drops the mask row. With a mask
    // and frames 20 high, a node at row 25 in frame 2 is read from row 65 and drawn at y + 5.
    CopyUnmasked(*bitmap, node.y1 + shift, node.x1, node.y2 - node.y1, node.x2 - node.x1,
                 y + node.y1 - firstTop, x + node.x1);
  });
}

}  // namespace

// Codes below kFirstNamedCode are themselves the index and come back without a range check, so
// callers must compare them with fieldCount. Other codes are searched for: the first match wins,
// and -1 means none.
std::int32_t SheetFieldIndex(const PictureSheet& sheet, std::uint32_t code) {
  if (code < kFirstNamedCode) return static_cast<std::int32_t>(code);
  for (std::int32_t i = 0; i < sheet.fieldCount; ++i) {
    if (sheet.fields[i].code == code) return i;
  }
  return -1;
}

// The pointer leads into the sheet's own fields, so it must not outlive them.
const SheetField* FindSheetField(const PictureSheet& sheet, std::uint32_t code) {
  const std::int32_t index = SheetFieldIndex(sheet, code);
  // An index beyond the fields read names no field.
  if (index < 0 || index >= sheet.fieldCount) return nullptr;
  return &sheet.fields[index];
}

void SetSheetFieldColours(const PictureSheet& sheet, std::uint32_t code) {
  // An unknown code leaves the current colours alone.
  if (const SheetField* field = FindSheetField(sheet, code)) SetColours(field->fore, field->back);
}

// Here (y, x) is where the field's own corner goes, unlike in the functions that draw a frame,
// where it is the corner of the frame.
void DrawSheetField(const PictureSheet& sheet, std::uint32_t code, std::int32_t frame,
                    std::int32_t y, std::int32_t x) {
  const Canvas* bitmap = BitmapCanvas(sheet.picture.bitmap);
  const SheetField* field = FindSheetField(sheet, code);
  if (bitmap == nullptr || field == nullptr || field->rect.IsEmpty()) return;
  const Rect& r = field->rect;
  // The field's rectangle already counts the mask row, so only whole frames are added: top 25 in
  // frame 2 of height 20 gives row 65.
  const std::int64_t sourceY = r.top + std::int64_t{frame} * sheet.picture.frameHeight;
  CopyUnmasked(*bitmap, sourceY, r.left, r.height, r.width, y, x);
}

// Draws the frame with the listed fields left out, not the fields themselves. Unknown codes are
// skipped.
void DrawSheetFields(const PictureSheet& sheet, std::int32_t frame, std::int32_t y, std::int32_t x,
                     std::span<const std::uint32_t> codes) {
  DrawFrameExcept(sheet, frame, y, x, [&](auto&& subtract) {
    for (const std::uint32_t code : codes) {
      // A 0 ends the list before the end of the span, so the field at index 0 cannot be left out
      // by its index here.
      if (code == 0) break;
      if (const SheetField* field = FindSheetField(sheet, code)) subtract(*field);
    }
  });
}

void DrawSheetBackground(const PictureSheet& sheet, std::int32_t frame, std::int32_t y,
                         std::int32_t x) {
  DrawFrameExcept(sheet, frame, y, x, [&](auto&& subtract) {
    // With every field taken away, only the area between the fields is drawn.
    for (std::int32_t i = 0; i < sheet.fieldCount; ++i) subtract(sheet.fields[i]);
  });
}

// The mask kind and offset are the caller's; those of the sheet's picture are not consulted.
void DrawSheetPart(const PictureSheet& sheet, std::int32_t sourceY, std::int32_t sourceX,
                   std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x,
                   FourCC maskKind, std::int32_t maskOffset) {
  if (const Canvas* bitmap = BitmapCanvas(sheet.picture.bitmap)) {
    DrawBitmapMasked(*bitmap, sourceY, sourceX, height, width, y, x, maskKind, maskOffset);
  }
}

bool ScalePictureSheet(const PictureSheet& source, std::int32_t factor, PictureSheet& scaled) {
  // Emptied first, so a false result leaves no old sheet behind. For the same reason source and
  // scaled must be different objects.
  FreeSheet(scaled);
  const Canvas* from = BitmapCanvas(source.picture.bitmap);
  if (from == nullptr || factor < 1 || factor > 16) return false;
  BitmapHandle bitmap = NewBitmap(from->Height() * factor, from->Width() * factor, from->BitsPerPixel());
  Canvas* to = BitmapCanvas(bitmap);
  if (to == nullptr) return false;
  for (std::int32_t y = 0; y < to->Height(); ++y) {
    // The integer division repeats each pixel factor times both ways: with factor 3, columns 0 to
    // 2 read column 0 and columns 3 to 5 read column 1. Raw values can be copied as they are
    // because the new bitmap has the same depth.
    for (std::int32_t x = 0; x < to->Width(); ++x) to->StoreRawPixel(y, x, from->RawPixel(y / factor, x / factor));
  }
  // Copies the frame counts and the mask kind along with the source's bitmap, so the new bitmap
  // and frame sizes have to be set after it.
  scaled.picture = source.picture;
  scaled.picture.bitmap = std::move(bitmap);
  scaled.picture.frameHeight = static_cast<std::int16_t>(source.picture.frameHeight * factor);
  scaled.picture.frameWidth = static_cast<std::int16_t>(source.picture.frameWidth * factor);
  scaled.fields = source.fields;
  scaled.fieldCount = source.fieldCount;
  for (std::int32_t i = 0; i < scaled.fieldCount; ++i) {
    Rect& r = scaled.fields[static_cast<std::size_t>(i)].rect;
    // The rectangles count from the top of the bitmap, and the mask row grows by the same factor,
    // so scaling all four values keeps them on their fields.
    r = MakeRect(r.top * factor, r.left * factor, r.height * factor, r.width * factor);
  }
  return true;
}

std::int32_t IsClickOnSheetField(const PictureSheet& sheet, std::uint32_t code) {
  const SheetField* field = FindSheetField(sheet, code);
  if (field == nullptr || IsClick() == 0) return 0;
  // The mouse position is compared with the rectangle as it lies in the bitmap, with no offset for
  // where the sheet was drawn.
  return field->rect.RectContains(CurrentEvent.mouse.localY, CurrentEvent.mouse.localX) ? -1 : 0;
}

// Tests count consecutive codes and returns the distance from firstCode, not the code: a hit on
// firstCode + 2 gives 2. Where fields overlap the lowest code wins; -1 means no hit, also when
// count is 0.
std::int32_t ClickedSheetField(const PictureSheet& sheet, std::uint32_t firstCode,
                               std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (IsClickOnSheetField(sheet, firstCode + static_cast<std::uint32_t>(i)) != 0) return i;
  }
  return -1;
}

}  // namespace velto
