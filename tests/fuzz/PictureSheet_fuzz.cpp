// Feeds arbitrary bytes to the picture-sheet reader as the field file of a
// small two-frame sheet, then draws every field, the background and the
// frame around the fields, and looks fields up by code and by index.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "MemoryFile.h"
#include "FuzzTarget.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/skin/PictureSheet.h"
#include "gui/regions/Region.h"
#include "kernel/messages/Errors.h"
#include "kernel/files/FileObject.h"

namespace {

using namespace velto;

PictureSheet& Sheet() {
  static PictureSheet sheet = [] {
    ErrorTreshold = 32000;  // reports are only logged
    InitRegionPool(4096);
    PictureSheet made;
    made.picture.bitmap = NewBitmap(8, 6, 32);
    Canvas& canvas = *made.picture.bitmap->canvas;
    for (std::int32_t y = 0; y < 8; ++y) {
      for (std::int32_t x = 0; x < 6; ++x) canvas.StoreRawPixel(y, x, canvas.PixelOf(MakeColour(y * 30, x * 40, 99)));
    }
    made.picture.rows = 2;
    made.picture.columns = 1;
    made.picture.frameHeight = 4;
    made.picture.frameWidth = 6;
    return made;
  }();
  return sheet;
}

}  // namespace

VELTO_FUZZ_TARGET(PictureSheet) {
  PictureSheet& sheet = Sheet();
  sheet.fields.fill(SheetField{});
  sheet.fieldCount = 0;
  std::vector<std::uint8_t> text(data, data + size);
  FileObject file;
  if (!velto::fuzz::OpenInMemory(file, text)) return 0;
  ReadSheetFields(file, sheet);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (sheet.fieldCount < 0 || sheet.fieldCount > kSheetFieldCapacity) __builtin_trap();

  auto target = Canvas::Create(PixelType::Rgb32, 12, 12);
  PushCanvas(target.get());
  std::vector<std::uint32_t> codes;
  for (std::int32_t i = 0; i < sheet.fieldCount; ++i) {
    const std::uint32_t code = sheet.fields[i].code;
    const std::int32_t index = SheetFieldIndex(sheet, code);
    if (index < 0 || (code >= kFirstNamedCode && sheet.fields[index].code != code)) __builtin_trap();
    DrawSheetField(sheet, code, i - 1, 1, 1);
    SetSheetFieldColours(sheet, code);
    IsClickOnSheetField(sheet, code);
    codes.push_back(code);
  }
  codes.push_back(0);
  DrawSheetFields(sheet, 1, 0, 0, codes);
  DrawSheetBackground(sheet, -1, 2, 2);
  PopCanvas();
  return 0;
}
