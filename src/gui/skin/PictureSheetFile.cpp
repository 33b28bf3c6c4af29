// Reading a picture sheet: its bitmap and the field lines of its text file.
#include <cstring>
#include <string_view>

#include "gui/canvas/Colour.h"
#include "gui/KernelSeam.h"
#include "gui/skin/PictureSheet.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Number.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr std::int32_t kErrorTooManyFields = 2849;
constexpr int kMaxLineLength = 255;

// A cursor over one cleaned field line.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : rest_(text) {}

  bool AtEnd() const { return rest_.empty(); }

  // Takes the prefix when the text begins with it (without regard to case).
  bool Take(std::string_view prefix) {
    if (rest_.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (UpperChar(rest_[i]) != UpperChar(prefix[i])) return false;
    }
    rest_.remove_prefix(prefix.size());
    return true;
  }

  // The text up to the separator, which is passed; everything left when the
  // separator is missing. `found` tells which.
  std::string_view UpTo(char separator, bool* found = nullptr) {
    const std::size_t end = rest_.find(separator);
    if (found != nullptr) *found = end != std::string_view::npos;
    const std::string_view piece = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return piece;
  }

 private:
  static char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
  std::string_view rest_;
};

// The piece as a terminated text for the number and colour readers.
struct PieceText {
  explicit PieceText(std::string_view piece) {
    const std::size_t n = piece.size() < sizeof text - 1 ? piece.size() : sizeof text - 1;
    std::memcpy(text, piece.data(), n);
    text[n] = '\0';
  }
  char text[kMaxLineLength + 1];
};

std::int32_t NumberOf(std::string_view piece) { return TextToInt(PieceText(piece).text, 0); }
ColourWord ColourOf(std::string_view piece) { return TextToColor(PieceText(piece).text); }

// Characters packed into a code, the first in the highest byte used; of a
// longer name only the last four characters stay.
std::uint32_t PackCode(std::string_view name) {
  std::uint32_t code = 0;
  for (const char c : name) code = code << 8 | static_cast<std::uint8_t>(c);
  return code;
}

void ReadItems(LineCursor& line, SheetField& field) {
  while (!line.AtEnd()) {
    if (line.Take("forecolor=")) {
      field.fore = ColourOf(line.UpTo(';'));
    } else if (line.Take("backcolor=")) {
      field.back = ColourOf(line.UpTo(';'));
    } else if (line.Take("xinfo=")) {
      field.xinfo = NumberOf(line.UpTo(';'));
    } else {
      line.UpTo(';');  // an item of another name is passed over
    }
  }
}

void FillMissingColours(const PictureSheet& sheet, SheetField& field) {
  if (field.back == kPenForeColour) {
    const Canvas* bitmap = BitmapCanvas(sheet.picture.bitmap);
    const Rect& r = field.rect;
    field.back = bitmap != nullptr ? bitmap->AverageColour(r.top, r.left, r.height, r.width) : kBlack;
  }
  if (field.fore == kPenForeColour) field.fore = IsLightColour(field.back) != 0 ? kBlack : kWhite;
}

}  // namespace

void ReadSheetFields(FileObject& file, PictureSheet& sheet) {
  char text[kMaxLineLength + 1];
  while (file.ReadLine(text, kMaxLineLength)) {
    RemoveChar(text, ' ');
    LineCursor line(text);
    if (!line.Take("field'")) continue;
    bool quoted = false;
    const std::string_view name = line.UpTo('\'', &quoted);
    if (!quoted || !line.Take(":rect=")) continue;
    if (sheet.fieldCount >= kSheetFieldCapacity) {
      KernelSeam::ReportKernelError(1, kErrorTooManyFields);
      return;
    }
    SheetField& field = sheet.fields[sheet.fieldCount++];
    field = SheetField{};
    field.code = PackCode(name);
    const std::int32_t left = NumberOf(line.UpTo(','));
    const std::int32_t top = NumberOf(line.UpTo(','));
    const std::int32_t width = NumberOf(line.UpTo(','));
    const std::int32_t height = NumberOf(line.UpTo(';'));
    field.rect = MakeRect(top, left, height, width);
    field.fore = kPenForeColour;
    field.back = kPenForeColour;
    ReadItems(line, field);
    FillMissingColours(sheet, field);
  }
}

std::int32_t LoadSheet(PictureSheet& sheet, const char* path, bool masked, std::int32_t rows) {
  FreeSheet(sheet);
  if (!Succeeded(LoadPicture(path, sheet.picture, 0, masked, rows, 1))) {
    FreePicture(sheet.picture);
    return 0;
  }
  FileObject file;
  file.SetName(path);
  file.SetExtension("Set");
  const bool buffered = Succeeded(file.UseBuffer(-1));
  if (Succeeded(file.OpenForReading())) {
    ReadSheetFields(file, sheet);
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  }
  if (buffered) IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  return 0;
}

void FreeSheet(PictureSheet& sheet) {
  FreePicture(sheet.picture);
  sheet.fields.fill(SheetField{});
  sheet.fieldCount = 0;
}

}  // namespace velto
