#pragma once
// Picture sheets: whole panels drawn from one bitmap (frames stacked
// vertically, for instance normal and lit) whose named fields are described
// in a text file beside it, the BMP's path with the extension "Set":
//
//   field'CODE':rect=x,y,width,height;forecolor=COLOUR;backcolor=COLOUR;xinfo=NUMBER;
//
// Blanks are removed first; only lines beginning with "field'" count. The
// rectangle is written horizontal first, in the first frame's bitmap
// coordinates; the items after it are optional and in any order. Code draws
// the panel's background once, its fields one by one, and hit-tests clicks
// by field name.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "gui/skin/Picture.h"

namespace velto {

class FileObject;

struct SheetField {
  // The name packed from its characters, the first in the highest byte used.
  std::uint32_t code = 0;
  Rect rect{};  // inside the first frame, bitmap coordinates
  ColourWord fore = 0;
  ColourWord back = 0;
  std::int32_t xinfo = 0;  // a free number for the code that uses the sheet
};

inline constexpr std::int32_t kSheetFieldCapacity = 64;
// Codes below this name a field by its index.
inline constexpr std::uint32_t kFirstNamedCode = 64;

struct PictureSheet {
  Picture picture;
  std::array<SheetField, kSheetFieldCapacity> fields{};
  std::int16_t fieldCount = 0;
};

// Frees what the sheet held, loads the BMP as a picture of `rows` frames (with
// a mask row when `masked`) and reads the fields of the text file beside it.
// Returns 0. A BMP that cannot be read leaves the sheet without bitmap and
// fields; a missing text file leaves it without fields.
std::int32_t LoadSheet(PictureSheet& sheet, const char* path, bool masked, std::int32_t rows);
// Reads the field lines of an opened text file into the sheet (which has no
// fields yet); missing colours come from the sheet's bitmap. The 65th field
// is reported as KRNL 2849 and ends reading.
void ReadSheetFields(FileObject& file, PictureSheet& sheet);
// Frees the bitmap; the sheet keeps no fields.
void FreeSheet(PictureSheet& sheet);
// `scaled` becomes the sheet enlarged by a whole `factor` (1 to 16): each
// pixel a factor x factor square, each field's rectangle times the factor,
// its colours kept. False (and `scaled` freed) without a bitmap or room.
bool ScalePictureSheet(const PictureSheet& source, std::int32_t factor, PictureSheet& scaled);

// The index of the field with the code, the code itself for 0 to 63, or -1.
std::int32_t SheetFieldIndex(const PictureSheet& sheet, std::uint32_t code);
// The field a code names, or null when it names none of the sheet's fields.
const SheetField* FindSheetField(const PictureSheet& sheet, std::uint32_t code);

// Drawing on the current canvas of the drawing context.
// The field's fore and back colour become the pen's colours.
void SetSheetFieldColours(const PictureSheet& sheet, std::uint32_t code);
// The field's rectangle of frame n, without mask, at (y, x).
void DrawSheetField(const PictureSheet& sheet, std::uint32_t code, std::int32_t frame,
                    std::int32_t y, std::int32_t x);
// Frame n at (y, x) except the rectangles of the listed fields; a 0 ends
// the list early, codes that name no field are skipped.
void DrawSheetFields(const PictureSheet& sheet, std::int32_t frame, std::int32_t y, std::int32_t x,
                     std::span<const std::uint32_t> codes);
inline void DrawSheetFields(const PictureSheet& sheet, std::int32_t frame, std::int32_t y,
                            std::int32_t x, std::initializer_list<std::uint32_t> codes) {
  DrawSheetFields(sheet, frame, y, x, std::span<const std::uint32_t>(codes.begin(), codes.size()));
}
// Frame n at (y, x) with every field left out.
void DrawSheetBackground(const PictureSheet& sheet, std::int32_t frame, std::int32_t y,
                         std::int32_t x);
// Any area of the sheet's bitmap, through the given mask.
void DrawSheetPart(const PictureSheet& sheet, std::int32_t sourceY, std::int32_t sourceX,
                   std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x,
                   FourCC maskKind, std::int32_t maskOffset);

// -1 when the current event is a left or right click whose local position
// lies inside the field's rectangle, else 0.
std::int32_t IsClickOnSheetField(const PictureSheet& sheet, std::uint32_t code);
// The first i below count for which the click lies on field firstCode + i,
// else -1.
std::int32_t ClickedSheetField(const PictureSheet& sheet, std::uint32_t firstCode,
                               std::int32_t count);

}  // namespace velto
