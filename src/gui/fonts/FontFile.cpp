// The font file reader and the three loaded fonts.
//
// File ("VLT!" "FONT", big-endian): first code (16), end code (16,
// exclusive), height (16), row bytes (16), per character an x offset (16)
// and a width (8), average width (16), maximum width (16), "data", then the
// glyph image of height x row bytes bytes.
#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "gui/fonts/Font.h"
#include "gui/fonts/TextSpacing.h"
#include "kernel/files/FileObject.h"

namespace velto {

// RecordMetrics fills all six from the loaded fonts, with 0 for a size that has none;
// FontForHeight chooses by the heights.
std::int8_t SmallFontHeight = 0;
std::int8_t MediumFontHeight = 0;
std::int8_t LargeFontHeight = 0;
std::uint8_t SmallFontAverageWidth = 0;
std::uint8_t MediumFontAverageWidth = 0;
std::uint8_t LargeFontAverageWidth = 0;

namespace {

std::string& FailedFontPath() {
  static std::string path;
  return path;
}

constexpr FourCC kMagic = MakeCode("VLT!");
constexpr FourCC kFontKind = MakeCode("FONT");
constexpr FourCC kDataTag = MakeCode("data");
constexpr std::int32_t kCodeCount = 256;

// In FontSize order, because LoadFonts uses the size as the index.
constexpr std::array<const char*, 3> kFontPaths = {
    "@GF\\SmallFont.Vft", "@GF\\MediumFont.Vft", "@GF\\LargeFont.Vft"};

std::array<FontHandle, 3>& Fonts() {
  static std::array<FontHandle, 3> fonts;
  return fonts;
}

bool IsFontSize(FontSize size) { return size >= kSmallFont && size <= kLargeFont; }

bool ReadCodeIs(FileObject& file, FourCC expected) {
  FourCC code = 0;
  return Succeeded(file.ReadCode(code)) && code == expected;
}

// The character table: every glyph must lie inside the image's rows and be
// no wider than a character may be.
bool ReadCharacters(FileObject& file, BitmapFont& font) {
  for (std::int32_t code = font.first; code < font.end; ++code) {
    std::uint16_t offset = 0;
    std::uint8_t width = 0;
    if (Failed(file.ReadWord(offset)) || Failed(file.ReadByte(width))) return false;
    // Added in 32 bits, so a large offset cannot wrap: with 100 row bytes, offset 95 takes width 5
    // and refuses width 6.
    if (width > kMaxCharWidth || std::int32_t{offset} + width > font.rowBytes) return false;
    font.xOffsets[code] = offset;
    font.widths[code] = width;
  }
  return true;
}

bool ReadImage(FileObject& file, BitmapFont& font) {
  // Both factors are at most 32767, so the product is at most 1,073,676,289 and fits the 32-bit
  // length Read takes.
  const std::int64_t bytes = std::int64_t{font.height} * font.rowBytes;
  // The image must be in the file before memory is taken for it.
  if (file.Size() - std::int64_t{file.Tell()} < bytes) return false;
  try {
    font.image.resize(static_cast<std::size_t>(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return bytes == 0 || Succeeded(file.Read(static_cast<std::uint32_t>(bytes), font.image.data()));
}

// The && and || chains read the fields from left to right, so their order is the file's layout and
// must not change. On false the font may be partly filled; ReadFontFile drops it then.
bool ReadFont(FileObject& file, BitmapFont& font) {
  if (!ReadCodeIs(file, kMagic) || !ReadCodeIs(file, kFontKind)) return false;
  std::int16_t first = 0, end = 0;
  if (Failed(file.ReadWord(first)) || Failed(file.ReadWord(end)) ||
      Failed(file.ReadWord(font.height)) || Failed(file.ReadWord(font.rowBytes))) {
    return false;
  }
  if (font.height < 0 || font.rowBytes < 0) return false;
  // Clamped to the 256 entries of the tables that ReadCharacters indexes with these codes.
  font.first = std::max<std::int16_t>(first, 0);
  font.end = std::min<std::int16_t>(end, kCodeCount);
  return ReadCharacters(file, font) && Succeeded(file.ReadWord(font.averageWidth)) &&
         Succeeded(file.ReadWord(font.maximumWidth)) && ReadCodeIs(file, kDataTag) &&
         ReadImage(file, font);
}

// Every glyph lies inside the image, as drawing relies on.
bool IsSoundFont(const BitmapFont& font) {
  // The signs are tested first: cast to size_t, a negative number would become a huge one.
  if (font.height < 0 || font.rowBytes < 0 ||
      font.image.size() != static_cast<std::size_t>(font.height) * static_cast<std::size_t>(font.rowBytes)) {
    return false;
  }
  // All 256 codes are checked, not just first to end - 1, because a text may hold any byte. The
  // running cells are left out: SetFont derives them afterwards.
  for (std::int32_t code = 0; code < kCodeCount; ++code) {
    if (font.widths[code] > kMaxCharWidth ||
        std::int32_t{font.xOffsets[code]} + font.widths[code] > font.rowBytes) {
      return false;
    }
  }
  return true;
}

// Capped, not cut to a byte: a height of 200 becomes 127, where a plain cast would give -56.
std::int8_t HeightByte(const BitmapFont& font) {
  return static_cast<std::int8_t>(std::min<std::int32_t>(font.height, INT8_MAX));
}

// Keeps the low byte only: an average width of 300 becomes 44.
std::uint8_t AverageByte(const BitmapFont& font) {
  return static_cast<std::uint8_t>(font.averageWidth & 0xFF);
}

void RecordMetrics() {
  const auto& fonts = Fonts();
  auto height = [&](FontSize size) { return fonts[size] ? HeightByte(*fonts[size]) : std::int8_t{0}; };
  auto average = [&](FontSize size) { return fonts[size] ? AverageByte(*fonts[size]) : std::uint8_t{0}; };
  SmallFontHeight = height(kSmallFont);
  MediumFontHeight = height(kMediumFont);
  LargeFontHeight = height(kLargeFont);
  SmallFontAverageWidth = average(kSmallFont);
  MediumFontAverageWidth = average(kMediumFont);
  LargeFontAverageWidth = average(kLargeFont);
}

}  // namespace

FontHandle ReadFontFile(FileObject& file) {
  file.SetByteOrder(ByteOrder::Big);
  file.SetMessages(0);
  // Without a free shared buffer the file is read unbuffered.
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  if (!Succeeded(file.OpenForReading())) {
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    return nullptr;
  }
  FontHandle font;
  try {
    font = std::make_unique<BitmapFont>();
  } catch (const std::bad_alloc&) {
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    return nullptr;
  }
  // The result is kept aside so that the file is closed on success and failure alike.
  const bool read = ReadFont(file, *font);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (!read) return nullptr;
  DeriveRunningCells(*font);
  return font;
}

Outcome LoadFonts() {
  FailedFontPath().clear();
  for (FontSize size = kSmallFont; size <= kLargeFont; ++size) {
    FileObject file;
    file.SetName(kFontPaths[size]);
    FontHandle font = ReadFontFile(file);
    if (!font) {
      FailedFontPath() = file.Name();
      return Outcome::Failed;
    }
    // Reached only with a complete font, so a failed read leaves the slot as it was.
    Fonts()[size] = std::move(font);
  }
  RecordMetrics();
  return Outcome::Done;
}

// The pointer leads into the stored path, so it holds only until the next LoadFonts.
const char* FailedFontFile() { return FailedFontPath().c_str(); }

void FreeFonts() {
  for (FontHandle& font : Fonts()) font.reset();
}

void SetFont(FontSize size, FontHandle font) {
  // A refused font is destroyed with the parameter and the old one stays; a null font is accepted
  // and empties the slot.
  if (!IsFontSize(size) || (font && !IsSoundFont(*font))) return;
  if (font) DeriveRunningCells(*font);
  Fonts()[size] = std::move(font);
  RecordMetrics();
}

// The pointer does not own the font: it dangles once LoadFonts, SetFont or FreeFonts replaces or
// frees that size.
const BitmapFont* FontData(FontSize size) {
  return IsFontSize(size) ? Fonts()[size].get() : nullptr;
}

}  // namespace velto
