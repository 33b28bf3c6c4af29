// Reading BMP files: the alias lookup, the header and the pixel rows. Every
// number taken from the file is checked before it sizes or indexes anything.
#include <array>
#include <cstring>
#include <vector>

#include "gui/skin/BmpFile.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/Pixel32.h"
#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/files/Path.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr char kAliasExtension[] = "Bm#";
constexpr char kAliasKey[] = "BMP=";

bool IsReadableDepth(std::int32_t bits) {
  return bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool HasUsableSize(const BmpHeader& header) {
  return header.width > 0 && header.width <= Canvas::kMaxSide && header.height > 0 &&
         header.height <= Canvas::kMaxSide && IsReadableDepth(header.bitsPerPixel);
}

// The name a message shows: the file's name without its extension.
struct ShownBitmapName {
  explicit ShownBitmapName(const char* path) { NameOf(path, text, 255, 0); }
  char text[256];
};

// A path named by an alias file, kept inside the program's folders: an "@A"
// or "@G" path whose rest stays inside, or a name inside the alias's folder.
bool AliasTarget(const char* aliasPath, const char* named, char* destination) {
  if (named[0] == '@') {
    const bool anchored = (named[1] == 'A' || named[1] == 'G') && std::strlen(named) > 4;
    if (!anchored || !IsContainedName(named + 4)) return false;
    StrCopy(named, destination, 255);
    return true;
  }
  if (named[0] == '\0') return false;
  char folder[256];
  FolderOf(aliasPath, folder);
  return Succeeded(JoinDataPath(folder, named, destination));
}

// The path the alias file of a missing bitmap names, when it has a usable one.
bool PathFromAlias(const char* bitmapPath, char* destination) {
  char aliasPath[256];
  StrCopy(bitmapPath, aliasPath, 255);
  SetExtension(aliasPath, kAliasExtension);
  FileObject alias;
  alias.SetName(aliasPath);
  alias.SetMessages(0);
  if (Failed(alias.OpenForReading())) return false;
  char line[256] = {};
  const bool read = alias.ReadLine(line, 255);
  IgnoreOutcome(alias.Close(), "only read: closing loses nothing");
  if (!read || !StrBeginsWith(line, kAliasKey, 0)) return false;
  char named[256];
  StrCopy(line + std::strlen(kAliasKey), named, 255);
  TrimBlanks(named);
  return AliasTarget(aliasPath, named, destination);
}

bool ReadPalette(FileObject& file, BmpHeader& header) {
  for (std::int32_t i = 0; i < kMaxPaletteEntries; ++i) {
    if (i >= header.paletteCount) {
      header.palette[i] = kUnusedPaletteEntry;
      continue;
    }
    std::uint8_t bgrx[4];
    if (Failed(file.Read(4, bgrx))) return false;
    header.palette[i] = MakeColour(bgrx[2], bgrx[1], bgrx[0]);
  }
  return true;
}

// The 54 bytes of the file header and the bitmap header, then the palette.
bool ReadHeaderFields(FileObject& file, BmpHeader& header) {
  std::uint8_t signature[2];
  std::uint32_t dataOffset = 0, compression = 0, colours = 0;
  std::int32_t width = 0, height = 0;
  std::uint16_t planes = 0, bits = 0;
  const bool read = Succeeded(file.Read(2, signature)) && Succeeded(file.Skip(8)) &&
                    Succeeded(file.ReadLong(dataOffset)) && Succeeded(file.Skip(4)) &&
                    Succeeded(file.ReadLong(width)) && Succeeded(file.ReadLong(height)) &&
                    Succeeded(file.ReadWord(planes)) && Succeeded(file.ReadWord(bits)) &&
                    Succeeded(file.ReadLong(compression)) && Succeeded(file.Skip(12)) &&
                    Succeeded(file.ReadLong(colours)) && Succeeded(file.Skip(4));
  if (!read || signature[0] != 'B' || signature[1] != 'M') return false;
  if (planes != 1 || compression != 0) return false;
  header.width = width;
  // A negative height marks top-down rows (the most negative has no size).
  header.topDown = height < 0;
  header.height = height == INT32_MIN ? 0 : (height < 0 ? -height : height);
  header.bitsPerPixel = bits;
  header.dataOffset = dataOffset;
  if (!HasUsableSize(header)) return false;
  if (header.bitsPerPixel > 8) {
    header.paletteCount = 0;
    return true;
  }
  // 0 colours means a full palette for the depth.
  const std::uint32_t full = 1u << header.bitsPerPixel;
  const std::uint32_t count = colours == 0 ? full : colours;
  header.paletteCount = static_cast<std::int32_t>(count > kMaxPaletteEntries ? kMaxPaletteEntries : count);
  return ReadPalette(file, header);
}

// The rows of one file converted into a canvas.
class RowDecoder {
 public:
  RowDecoder(const BmpHeader& header, Canvas& destination)
      : header_(header), destination_(destination), bytesPerPixel_(destination.BitsPerPixel() / 8) {
    // Palette entries are matched to the destination once, not per pixel.
    for (std::int32_t i = 0; i < kMaxPaletteEntries; ++i) {
      const ColourWord entry = header.palette[i];
      paletteColours_[i] = entry == kUnusedPaletteEntry ? kWhite : entry;
      palettePixels_[i] = destination.PixelOf(paletteColours_[i]);
    }
  }

  // One loop per destination depth and file depth, both asked once a row:
  // the start decodes whole skins, so the pixel loops stay free of calls.
  void Decode(const std::uint8_t* row, std::int32_t y, std::int32_t x) {
    std::uint8_t* out = destination_.PixelAddress(y, x);
    switch (bytesPerPixel_) {
      case 1: return DecodeAs<std::uint8_t>(row, out);
      case 2: return DecodeAs<std::uint16_t>(row, out);
      default: return DecodeAs<std::uint32_t>(row, out);
    }
  }

  ColourWord Average() const {
    std::uint64_t red = red_, green = green_, blue = blue_;
    for (std::size_t i = 0; i < paletteUses_.size(); ++i) {
      red += paletteUses_[i] * static_cast<std::uint64_t>(RedOf(paletteColours_[i]));
      green += paletteUses_[i] * static_cast<std::uint64_t>(GreenOf(paletteColours_[i]));
      blue += paletteUses_[i] * static_cast<std::uint64_t>(BlueOf(paletteColours_[i]));
    }
    const std::uint64_t count =
        static_cast<std::uint64_t>(header_.width) * static_cast<std::uint64_t>(header_.height);
    return MakeColour(static_cast<std::int32_t>(red / count), static_cast<std::int32_t>(green / count),
                      static_cast<std::int32_t>(blue / count));
  }

 private:
  static std::int32_t Widen5(std::uint32_t v) { return static_cast<std::int32_t>(v * 8 + v / 4); }

  template <typename Pixel>
  static void Put(std::uint8_t* out, std::int32_t column, Pixel pixel) {
    std::memcpy(out + static_cast<std::ptrdiff_t>(column) * static_cast<std::ptrdiff_t>(sizeof(Pixel)), &pixel,
                sizeof(Pixel));
  }

  template <typename Pixel>
  void DecodeAs(const std::uint8_t* row, std::uint8_t* out) {
    const std::int32_t width = header_.width;
    switch (header_.bitsPerPixel) {
      case 4:
        for (std::int32_t column = 0; column < width; ++column) {
          const std::uint8_t byte = row[column / 2];
          Put(out, column, FromPalette<Pixel>(column % 2 == 0 ? byte >> 4 : byte & 0x0F));
        }
        break;
      case 8:
        for (std::int32_t column = 0; column < width; ++column) Put(out, column, FromPalette<Pixel>(row[column]));
        break;
      case 16:
        for (std::int32_t column = 0; column < width; ++column) {
          const std::uint32_t word = row[2 * column] | std::uint32_t{row[2 * column + 1]} << 8;
          const auto red = static_cast<std::uint32_t>(Widen5((word >> 10) & 31));
          const auto green = static_cast<std::uint32_t>(Widen5((word >> 5) & 31));
          const auto blue = static_cast<std::uint32_t>(Widen5(word & 31));
          Put(out, column, FromChannels<Pixel>(red, green, blue));
        }
        break;
      case 24: DecodeDirect<Pixel, 3>(row, out); break;
      default: DecodeDirect<Pixel, 4>(row, out); break;
    }
  }

  // Blue, green, red bytes (and a fourth, unused) a pixel. The row's sums are
  // kept apart from the pixels written: the compiler then keeps them in
  // registers, where sums in the decoder itself might be the bytes written.
  template <typename Pixel, std::ptrdiff_t kStep>
  void DecodeDirect(const std::uint8_t* row, std::uint8_t* out) {
    std::uint64_t red = 0, green = 0, blue = 0;
    const std::uint8_t* bgr = row;
    for (std::int32_t column = 0; column < header_.width; ++column, bgr += kStep) {
      red += bgr[2];
      green += bgr[1];
      blue += bgr[0];
      Put(out, column, PixelOfChannels<Pixel>(bgr[2], bgr[1], bgr[0]));
    }
    red_ += red;
    green_ += green;
    blue_ += blue;
  }

  // Palette colours are summed by their uses once the rows are done.
  template <typename Pixel>
  Pixel FromPalette(std::uint32_t index) {
    ++paletteUses_[index];
    return static_cast<Pixel>(palettePixels_[index]);
  }

  template <typename Pixel>
  Pixel FromChannels(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    red_ += red;
    green_ += green;
    blue_ += blue;
    return PixelOfChannels<Pixel>(red, green, blue);
  }

  template <typename Pixel>
  Pixel PixelOfChannels(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    if constexpr (sizeof(Pixel) == 4) {
      return ChannelsToPixel32(red, green, blue);
    } else {
      return static_cast<Pixel>(Matched(MakeColour(static_cast<std::int32_t>(red), static_cast<std::int32_t>(green),
                                                   static_cast<std::int32_t>(blue))));
    }
  }

  // Skin pictures are runs of few colours: a colour is matched to a
  // shallower destination once a run.
  std::uint32_t Matched(ColourWord colour) {
    if (!matched_ || colour != lastColour_) {
      lastColour_ = colour;
      lastPixel_ = destination_.PixelOf(colour);
      matched_ = true;
    }
    return lastPixel_;
  }

  const BmpHeader& header_;
  Canvas& destination_;
  const std::int32_t bytesPerPixel_;
  std::array<ColourWord, kMaxPaletteEntries> paletteColours_{};
  std::array<std::uint32_t, kMaxPaletteEntries> palettePixels_{};
  std::array<std::uint64_t, kMaxPaletteEntries> paletteUses_{};
  bool matched_ = false;
  ColourWord lastColour_ = 0;
  std::uint32_t lastPixel_ = 0;
  // 64-bit sums: a large image's channel sums do not fit 32 bits.
  std::uint64_t red_ = 0, green_ = 0, blue_ = 0;
};

bool FitsInside(const BmpHeader& header, const Canvas& canvas, std::int32_t y, std::int32_t x) {
  return y >= 0 && x >= 0 && std::int64_t{y} + header.height <= canvas.Height() &&
         std::int64_t{x} + header.width <= canvas.Width();
}

bool ReadRows(FileObject& file, const BmpHeader& header, Canvas& destination, std::int32_t y,
              std::int32_t x, ColourWord* average) {
  if (!HasUsableSize(header) || !FitsInside(header, destination, y, x)) return false;
  if (!file.IsOpen() || Failed(file.Seek(header.dataOffset))) return false;
  RowDecoder decoder(header, destination);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(header.StoredRowBytes()));
  for (std::int32_t j = 0; j < header.height; ++j) {
    if (Failed(file.Read(static_cast<std::uint32_t>(row.size()), row.data()))) return false;
    const std::int32_t target = header.topDown ? y + j : y + header.height - 1 - j;
    decoder.Decode(row.data(), target, x);
  }
  if (average != nullptr) *average = decoder.Average();
  return true;
}

}  // namespace

std::int64_t BmpHeader::StoredRowBytes() const {
  const std::int64_t bytes = (std::int64_t{width} * bitsPerPixel + 7) / 8;
  return (bytes + 3) / 4 * 4;
}

std::int64_t BmpHeader::FileBytesNeeded() const {
  return std::int64_t{dataOffset} + std::int64_t{height} * StoredRowBytes();
}

Outcome ReadBmpHeader(FileObject& file, BmpHeader& header, std::int32_t messages) {
  const ShownBitmapName shown(file.Name());
  // Without a free shared buffer the file is read unbuffered.
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  file.SetByteOrder(ByteOrder::Little);
  bool opened = Succeeded(file.OpenForReading());
  // Only a bitmap that is not there may be named by an alias file.
  if (char target[256]; !opened && file.OpeningFoundNoFile() && PathFromAlias(file.Name(), target)) {
    file.SetName(target);
    opened = Succeeded(file.OpenForReading());
  }
  if (opened && ReadHeaderFields(file, header)) return Outcome::Done;
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (messages != 0) Message("Couldn't open bitmap '%s'", shown.text);
  return Outcome::Failed;
}

Outcome CheckBmpDataPresent(FileObject& file, const BmpHeader& header, std::int32_t messages) {
  if (file.Size() >= header.FileBytesNeeded()) return Outcome::Done;
  const ShownBitmapName shown(file.Name());
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (messages != 0) Message("Couldn't read bitmap '%s'", shown.text);
  return Outcome::Failed;
}

Outcome ReadBmpPixels(FileObject& file, const BmpHeader& header, Canvas& destination,
                      std::int32_t destinationY, std::int32_t destinationX, ColourWord* average,
                      std::int32_t messages) {
  const bool read = ReadRows(file, header, destination, destinationY, destinationX, average);
  const ShownBitmapName shown(file.Name());
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (!read && messages != 0) Message("Couldn't read bitmap '%s'", shown.text);
  return OutcomeOf(read);
}

}  // namespace velto
