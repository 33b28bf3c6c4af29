// BMP files: reading every accepted depth, refusing bad files with the
// right message, alias files, and byte-exact writing.
#include "gui/skin/BmpFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/skin/Bitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/SkinFolderTestSupport.h"
#include "kernel/files/FileObject.h"
#include "kernel/OsTestSupport.h"

namespace velto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits, low byte first, as BMP fields are stored. The casts drop anything
// higher, so 0x1234 becomes 0x34, 0x12.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes before the high half, so 40 becomes 40, 0, 0, 0. Signed sizes are cast before
// they get here and keep their two's-complement bits.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A BMP file as a writer other than ours would make it.
struct BmpSpec {
  std::int32_t width = 1;
  // A negative height marks rows stored from the top down; Spec24 makes one when asked.
  std::int32_t height = 1;
  std::uint16_t bits = 24;
  std::uint16_t planes = 1;
  std::uint32_t compression = 0;
  // 0 stands for the full palette of the depth. The 4-bit cases leave it 0 beside 16 entries; the
  // 8-bit case has to say 16, because its palette is shorter than 256.
  std::uint32_t colours = 0;
  std::vector<ColourWord> palette;  // written blue, green, red, 0
  Bytes rows;                       // padded, in file order
  std::string signature = "BM";
};

// Writes the fields just as the spec gives them and checks nothing, so a test can make a header
// that contradicts its own rows.
Bytes BmpBytes(const BmpSpec& spec) {
  // Pixels start after the 14-byte file header, the 40-byte info header and four bytes for each
  // palette entry: at 54 without a palette, at 54 + 64 = 118 with 16 colours.
  const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(spec.palette.size());
  Bytes b{static_cast<std::uint8_t>(spec.signature[0]), static_cast<std::uint8_t>(spec.signature[1])};
  Put32(b, offset + static_cast<std::uint32_t>(spec.rows.size()));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(spec.width));
  Put32(b, static_cast<std::uint32_t>(spec.height));
  Put16(b, spec.planes);
  Put16(b, spec.bits);
  Put32(b, spec.compression);
  // The stored image size and the two resolutions. An image size of 0 is valid for uncompressed
  // pixels.
  for (int i = 0; i < 3; ++i) Put32(b, 0);
  Put32(b, spec.colours);
  Put32(b, 0);
  for (const ColourWord c : spec.palette) {
    b.insert(b.end(), {static_cast<std::uint8_t>(BlueOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                       static_cast<std::uint8_t>(RedOf(c)), 0});
  }
  b.insert(b.end(), spec.rows.begin(), spec.rows.end());
  return b;
}

// A 24-bit spec from rows of legend letters, bottom-up unless topDown.
BmpSpec Spec24(const std::vector<std::string>& picture, bool topDown = false) {
  BmpSpec spec;
  spec.width = static_cast<std::int32_t>(picture.front().size());
  spec.height = static_cast<std::int32_t>(picture.size()) * (topDown ? -1 : 1);
  // Each pass leaves the length of rows a multiple of four, so the padding loop can test the whole
  // length instead of the row's own: with three pixels a row it goes from 9 to 12, then from 21 to
  // 24.
  for (std::size_t i = 0; i < picture.size(); ++i) {
    // A bottom-up file begins with the last picture row: of two rows, i = 0 takes picture[1].
    const std::string& row = picture[topDown ? i : picture.size() - 1 - i];
    for (const char letter : row) {
      const ColourWord c = test::Legend().at(letter);
      spec.rows.insert(spec.rows.end(), {static_cast<std::uint8_t>(BlueOf(c)),
                                         static_cast<std::uint8_t>(GreenOf(c)),
                                         static_cast<std::uint8_t>(RedOf(c))});
    }
    while (spec.rows.size() % 4 != 0) spec.rows.push_back(0);
  }
  return spec;
}

// Gives each test a skin folder that the loader reaches as "@AF\": a file written as "Pic.Bmp" is
// loaded as "@AF\Pic.Bmp". The tests write their files first and then load them by that name.
class BmpFiles : public test::GuiTest {
 protected:
  void Write(const std::string& name, const Bytes& bytes) { skin_.Write(name, bytes); }
  Bytes ReadBack(const std::string& name) { return skin_.ReadBack(name); }

  // Loads "@AF\<name>", answering any message; the text of the message it
  // showed lands in `message`.
  BitmapHandle Load(const std::string& name, std::int32_t bits = 32,
                    ColourWord* average = nullptr) {
    BitmapHandle bitmap;
    // BoxShownBy runs the load and returns the text of the box, empty if none appeared. The bitmap
    // itself comes out through the captured reference.
    message = test::BoxShownBy([&] {
      FileObject file;
      file.SetName(("@AF\\" + name).c_str());
      // The id 7 is what the tests later expect in the bitmap's header.
      bitmap = LoadBitmapFile(file, 7, average, bits);
    });
    return bitmap;
  }

  // Overwritten by each Load, so it has to be checked before the next one.
  std::string message;
  test::SkinFolder skin_;
  const std::filesystem::path& folder() const { return skin_.path(); }
};

TEST_F(BmpFiles, ReadsTwentyFourBitsIntoEveryDepth) {
  const std::vector<std::string> picture{"RGB", "WYM"};
  Write("Pic.Bmp", BmpBytes(Spec24(picture)));
  for (const std::int32_t bits : {8, 16, 32}) {
    const BitmapHandle bitmap = Load("Pic.Bmp", bits);
    ASSERT_TRUE(bitmap) << bits;
    EXPECT_EQ(bitmap->canvas->BitsPerPixel(), bits);
    EXPECT_EQ(test::PictureRows(*bitmap->canvas), picture) << bits;
    EXPECT_EQ(bitmap->header.tag, kBitmapTag);
    EXPECT_EQ(bitmap->header.id, 7);
    EXPECT_EQ(std::string(bitmap->header.name), "@AF\\Pic.Bmp");
    // BitmapSize takes the height before the width: the picture has 2 rows of 3 pixels.
    EXPECT_EQ(bitmap->header.size, BitmapSize(2, 3, bits));
  }
  EXPECT_EQ(message, "");
}

TEST_F(BmpFiles, TopDownAndBottomUpLoadTheSame) {
  const std::vector<std::string> picture{"RGB", "WYM"};
  Write("Up.Bmp", BmpBytes(Spec24(picture)));
  // Same picture, but with a height of -2 and the top row first in the file.
  Write("Down.Bmp", BmpBytes(Spec24(picture, true)));
  EXPECT_EQ(test::PictureRows(*Load("Down.Bmp")->canvas), picture);
  EXPECT_EQ(test::PictureRows(*Load("Up.Bmp")->canvas), picture);
}

TEST_F(BmpFiles, DecodesPaletteAndDirectPixels) {
  struct Case {
    const char* name;
    BmpSpec spec;
    std::vector<ColourWord> expected;  // the top row
  };
  // The position is the palette index: 1 is red, 4 is white, 8 is grey. The black entries fill it
  // up to the 16 that four bits can name.
  const std::vector<ColourWord> sixteen{kBlack, kRed, kGreen, kBlue, kWhite, kYellow, kCyan,
                                        kMagenta, kGrey, kBlack, kBlack, kBlack, kBlack,
                                        kBlack, kBlack, kBlack};
  // Builds a one-row 4-bit file. The high half of a byte is the left pixel, so 0x12, 0x30 reads as
  // 1, 2, 3 and the last half byte goes unused.
  auto four = [&](std::int32_t width, Bytes row) {
    BmpSpec s;
    s.width = width;
    s.bits = 4;
    s.palette = sixteen;
    s.rows = std::move(row);
    return s;
  };
  std::vector<Case> cases;
  // 3 wide: 2 bytes of pixels and 2 of padding; 5 wide: 3 and 1; 7: 4 and 0.
  cases.push_back({"4-bit 3 wide", four(3, {0x12, 0x30, 0, 0}), {kRed, kGreen, kBlue}});
  cases.push_back({"4-bit 5 wide", four(5, {0x45, 0x67, 0x80, 0}),
                   {kWhite, kYellow, kCyan, kMagenta, kGrey}});
  cases.push_back({"4-bit 7 wide", four(7, {0x01, 0x23, 0x45, 0x60}),
                   {kBlack, kRed, kGreen, kBlue, kWhite, kYellow, kCyan}});
  BmpSpec eight;
  eight.bits = 8;
  eight.width = 2;
  eight.colours = 16;
  eight.palette = sixteen;
  eight.rows = {1, 200, 0, 0};  // 200 lies beyond the 16 colours: white
  cases.push_back({"8-bit short palette", eight, {kRed, kWhite}});
  BmpSpec sixteenBits;
  sixteenBits.bits = 16;
  sixteenBits.width = 2;
  // The words are 0x7FFF and 0x0421, low byte first, with five bits a channel. 31 in each channel
  // has to come out as 255, and 1 in each as 8.
  sixteenBits.rows = {0xFF, 0x7F, 0x21, 0x04};
  cases.push_back({"16-bit", sixteenBits, {kWhite, MakeColour(8, 8, 8)}});
  BmpSpec thirtyTwo;
  thirtyTwo.bits = 32;
  thirtyTwo.width = 2;
  // Blue, green, red and a fourth byte. The 99 there must not affect the colour.
  thirtyTwo.rows = {0, 0, 255, 99, 255, 0, 0, 99};
  cases.push_back({"32-bit", thirtyTwo, {kRed, kBlue}});
  BmpSpec twentyFour;
  twentyFour.bits = 24;
  twentyFour.width = 3;  // 9 bytes of pixels and 3 of padding
  // The padding is 7 rather than 0, so padding read as a pixel would show up in the colours or in
  // the average.
  twentyFour.rows = {0, 0, 255, 255, 0, 0, 0, 128, 0, 7, 7, 7};
  cases.push_back({"24-bit", twentyFour, {kRed, kBlue, MakeColour(0, 128, 0)}});
  for (const Case& c : cases) {
    Write("Case.Bmp", BmpBytes(c.spec));
    const BitmapHandle bitmap = Load("Case.Bmp");
    ASSERT_TRUE(bitmap) << c.name;
    for (std::size_t x = 0; x < c.expected.size(); ++x) {
      EXPECT_EQ(bitmap->canvas->ColourAt(0, static_cast<std::int32_t>(x)), c.expected[x])
          << c.name << " column " << x;
    }
    // Every screen depth holds the pixel its canvas makes of the colour, and
    // the average is the row's (one row high).
    std::int32_t red = 0, green = 0, blue = 0;
    // Each channel is summed on its own and the division drops the fraction: red and white give
    // (510, 255, 255) / 2 = (255, 127, 127).
    for (const ColourWord colour : c.expected) {
      red += RedOf(colour);
      green += GreenOf(colour);
      blue += BlueOf(colour);
    }
    const auto count = static_cast<std::int32_t>(c.expected.size());
    for (const std::int32_t bits : {8, 16, 32}) {
      ColourWord average = 0;
      const BitmapHandle deep = Load("Case.Bmp", bits, &average);
      ASSERT_TRUE(deep) << c.name << " " << bits;
      // The same average is expected at all three depths, so it must not depend on what the canvas
      // can hold.
      EXPECT_EQ(average, MakeColour(red / count, green / count, blue / count)) << c.name << " " << bits;
      for (std::size_t x = 0; x < c.expected.size(); ++x) {
        EXPECT_EQ(deep->canvas->RawPixel(0, static_cast<std::int32_t>(x)), deep->canvas->PixelOf(c.expected[x]))
            << c.name << " " << bits << " bits, column " << x;
      }
    }
  }
}

TEST_F(BmpFiles, GivesTheAverageColour) {
  Write("Avg.Bmp", BmpBytes(Spec24({"RW", "..", "BB"})));
  ColourWord average = 0;
  ASSERT_TRUE(Load("Avg.Bmp", 32, &average));
  // Six pixels: red 510 / 6 = 85, green 255 / 6 = 42.5 and blue 765 / 6 = 127.5, the last two cut
  // to 42 and 127.
  EXPECT_EQ(average, MakeColour(85, 42, 127));
}

TEST_F(BmpFiles, RefusesFilesItDoesNotAccept) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas below capture nothing. Each changes
    // one header field of a file that is otherwise good.
    void (*spoil)(BmpSpec&);
  };
  // The most negative height has no positive counterpart in 32 bits, so negating it to get a row
  // count would overflow. The last two sizes are well-formed numbers that are too large to be
  // accepted.
  const Case cases[] = {
      {"signature", [](BmpSpec& s) { s.signature = "MB"; }},
      {"two planes", [](BmpSpec& s) { s.planes = 2; }},
      {"one bit", [](BmpSpec& s) { s.bits = 1; }},
      {"run-length", [](BmpSpec& s) { s.compression = 1; }},
      {"bit fields", [](BmpSpec& s) { s.compression = 3; }},
      {"no width", [](BmpSpec& s) { s.width = 0; }},
      {"negative width", [](BmpSpec& s) { s.width = -3; }},
      {"no height", [](BmpSpec& s) { s.height = 0; }},
      {"most negative height", [](BmpSpec& s) { s.height = INT_MIN; }},
      {"huge width", [](BmpSpec& s) { s.width = 100000; }},
      {"huge height", [](BmpSpec& s) { s.height = -2000000000; }},
  };
  for (const Case& c : cases) {
    // A new spec for each case keeps one case's change out of the next.
    BmpSpec spec = Spec24({"RG"});
    c.spoil(spec);
    Write("Bad.Bmp", BmpBytes(spec));
    EXPECT_FALSE(Load("Bad.Bmp")) << c.name;
    // The message names the bitmap without its folder and extension.
    EXPECT_EQ(message, "Couldn't open bitmap 'Bad'") << c.name;
  }
  const Bytes whole = BmpBytes(Spec24({"RG"}));
  // 40 of the 54 header bytes: the file ends inside the info header, which counts as failing to
  // open, not to read.
  Write("Short.Bmp", Bytes(whole.begin(), whole.begin() + 40));
  EXPECT_FALSE(Load("Short.Bmp"));
  EXPECT_EQ(message, "Couldn't open bitmap 'Short'");
  EXPECT_FALSE(Load("Missing.Bmp"));
  EXPECT_EQ(message, "Couldn't open bitmap 'Missing'");
}

TEST_F(BmpFiles, ShortPixelDataIsAReadError) {
  const Bytes whole = BmpBytes(Spec24({"RG", "BW"}));
  // The byte cut off is padding of the top row, which is last in the file. All the pixels are
  // still there, but the row is incomplete and the read has to fail.
  Write("Cut.Bmp", Bytes(whole.begin(), whole.end() - 1));
  EXPECT_FALSE(Load("Cut.Bmp"));
  EXPECT_EQ(message, "Couldn't read bitmap 'Cut'");
  // Sizes that promise far more than the file holds fail before any memory
  // is taken for them.
  BmpSpec lying = Spec24({"RG"});
  // 16000 rows of 48000 bytes promise 768,000,000 bytes, while the file holds 8 bytes of pixels.
  lying.width = 16000;
  lying.height = 16000;
  Write("Lying.Bmp", BmpBytes(lying));
  EXPECT_FALSE(Load("Lying.Bmp"));
  EXPECT_EQ(message, "Couldn't read bitmap 'Lying'");
}

TEST_F(BmpFiles, ReadsPixelsOnlyWhereTheyFit) {
  Write("Pic.Bmp", BmpBytes(Spec24({"RG"})));
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 2, 2);
  // The picture is one row of two pixels on a 2 x 2 canvas. At column 1 it would end at column 3;
  // rows -1 and 2 lie outside altogether.
  for (const auto& [y, x] : {std::pair{0, 1}, {-1, 0}, {2, 0}}) {
    FileObject file;
    file.SetName("@AF\\Pic.Bmp");
    BmpHeader header;
    ASSERT_EQ(ReadBmpHeader(file, header, 0), Outcome::Done);
    EXPECT_EQ(ReadBmpPixels(file, header, *canvas, y, x, nullptr, 0), Outcome::Failed);
    // A refused read closes the file too, so each round starts with a new FileObject and reads the
    // header again.
    EXPECT_FALSE(file.IsOpen());
  }
  FileObject file;
  file.SetName("@AF\\Pic.Bmp");
  BmpHeader header;
  ASSERT_EQ(ReadBmpHeader(file, header, 0), Outcome::Done);
  EXPECT_EQ(ReadBmpPixels(file, header, *canvas, 1, 0, nullptr, 0), Outcome::Done);
  EXPECT_EQ(test::PictureRows(*canvas), (std::vector<std::string>{"..", "RG"}));
}

TEST_F(BmpFiles, AliasNamesAnotherBitmapInsideItsFolder) {
  const std::vector<std::string> picture{"RGB"};
  Write("Skin/Real.Bmp", BmpBytes(Spec24(picture)));
  // A good bitmap one folder above the alias. The refused aliases that lead here therefore fail
  // because of where they point, not because nothing is there.
  Write("Top.Bmp", BmpBytes(Spec24({"WWW"})));
  const std::string outside = "BMP=" + (folder() / "Top.Bmp").string() + "\r\n";
  // The accepted texts show that the key may be in either case, that spaces around the name are
  // dropped, that further lines are ignored and that a full "@AF\" name may be used if it stays in
  // the folder.
  const std::pair<std::string, bool> aliases[] = {
      {"BMP= Real.Bmp  \r\nmore\r\n", true},
      {"bmp=Real.Bmp\r\n", true},
      {"BMP=@AF\\Skin\\Real.Bmp\r\n", true},
      {"BMP=..\\Top.Bmp\r\n", false},
      {"BMP=Sub\\..\\..\\Top.Bmp\r\n", false},
      {"BMP=@AF\\Skin\\..\\Top.Bmp\r\n", false},
      {outside, false},
      {"BMP=\\Top.Bmp\r\n", false},
      {"BMP=C:\\Top.Bmp\r\n", false},
      {"BMP=\r\n", false},
      {"PATH=Real.Bmp\r\n", false},
  };
  for (const auto& [text, loads] : aliases) {
    Write("Skin/Knob.Bm#", Bytes(text.begin(), text.end()));
    const BitmapHandle bitmap = Load("Skin\\Knob.Bmp");
    EXPECT_EQ(static_cast<bool>(bitmap), loads) << text;
    if (loads) {
      EXPECT_EQ(test::PictureRows(*bitmap->canvas), picture) << text;
    } else {
      // The message names the bitmap that was asked for, not the one its alias points to.
      EXPECT_EQ(message, "Couldn't open bitmap 'Knob'") << text;
    }
  }
}

// Only a bitmap that is not there goes by its alias: one that is there is
// read, and one that is there but cannot be read stays unread.
TEST_F(BmpFiles, AnAliasStandsInOnlyForAMissingBitmap) {
  Write("Skin/Real.Bmp", BmpBytes(Spec24({"RGB"})));
  Write("Skin/Knob.Bmp", BmpBytes(Spec24({"WWW"})));
  Write("Skin/Knob.Bm#", Bytes{'B', 'M', 'P', '=', 'R', 'e', 'a', 'l', '.', 'B', 'm', 'p'});
  const BitmapHandle present = Load("Skin\\Knob.Bmp");
  ASSERT_TRUE(present);
  EXPECT_EQ(test::PictureRows(*present->canvas), (std::vector<std::string>{"WWW"}));

  std::filesystem::remove(folder() / "Skin" / "Knob.Bmp");
  // A folder of that name is there but cannot be read as a file. The alias still exists at this
  // point and must not be followed.
  std::filesystem::create_directory(folder() / "Skin" / "Knob.Bmp");
  EXPECT_FALSE(Load("Skin\\Knob.Bmp"));
  EXPECT_EQ(message, "Couldn't open bitmap 'Knob'");
}

// ---- Writing ---------------------------------------------------------------

Bytes HeaderBytes(std::uint32_t fileSize, std::uint32_t offset, std::int32_t width,
                  std::int32_t height, std::uint16_t bits) {
  // Builds the expected 54 header bytes separately from the code that saves. The six zeros at the
  // end are compression, image size, two resolutions and two colour counts.
  Bytes b{'B', 'M'};
  Put32(b, fileSize);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, bits);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  return b;
}

TEST_F(BmpFiles, WritesEightBitsWithThePaletteAndPaddedRows) {
  auto canvas = test::CanvasFrom(PixelType::Index8, {"RGB", "WY."});
  // A height and width of -1 save the whole canvas.
  ASSERT_EQ(SaveBitmapFile(*canvas, 0, 0, -1, -1, "@AF\\Out.Bmp"), Outcome::Done);
  const Bytes file = ReadBack("Out.Bmp");
  // 54 header bytes and 256 palette entries of four bytes make 1078; then come two rows of three
  // pixels, each padded to four bytes.
  ASSERT_EQ(file.size(), 1078u + 4 * 2);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), HeaderBytes(1086, 1078, 3, 2, 8));
  const ColourWord entry5 = Palette()[5];
  EXPECT_EQ(file[54 + 4 * 5], BlueOf(entry5));
  EXPECT_EQ(file[54 + 4 * 5 + 2], RedOf(entry5));
  EXPECT_EQ(file[54 + 4 * 5 + 3], 0);
  // The bottom row first, each with one zero byte of padding.
  const Bytes rows(file.begin() + 1078, file.end());
  EXPECT_EQ(rows, (Bytes{static_cast<std::uint8_t>(canvas->RawPixel(1, 0)),
                         static_cast<std::uint8_t>(canvas->RawPixel(1, 1)),
                         static_cast<std::uint8_t>(canvas->RawPixel(1, 2)), 0,
                         static_cast<std::uint8_t>(canvas->RawPixel(0, 0)),
                         static_cast<std::uint8_t>(canvas->RawPixel(0, 1)),
                         static_cast<std::uint8_t>(canvas->RawPixel(0, 2)), 0}));
}

TEST_F(BmpFiles, WritesSixteenAndThirtyTwoBitsByteExact) {
  auto sixteen = test::CanvasFrom(PixelType::Rgb15, {"RW."});
  // The name has no extension here, yet the file is read back as "S16.Bmp": saving adds it.
  ASSERT_EQ(SaveBitmapFile(*sixteen, 0, 0, -1, -1, "@AF\\S16"), Outcome::Done);
  Bytes expected = HeaderBytes(54 + 8, 54, 3, 1, 16);
  // Red is 0x7C00 and white 0x7FFF, low byte first. Three pixels take 6 bytes, so two of padding
  // follow.
  expected.insert(expected.end(), {0x00, 0x7C, 0xFF, 0x7F, 0x00, 0x00, 0, 0});
  EXPECT_EQ(ReadBack("S16.Bmp"), expected);

  auto wide = test::CanvasFrom(PixelType::Rgb32, {"RG", "BW"});
  // Row 1, column 1, one pixel high and wide: just the white corner.
  ASSERT_EQ(SaveBitmapFile(*wide, 1, 1, 1, 1, "@AF\\S32.Bmp"), Outcome::Done);
  expected = HeaderBytes(54 + 4, 54, 1, 1, 32);
  expected.insert(expected.end(), {255, 255, 255, 0});
  EXPECT_EQ(ReadBack("S32.Bmp"), expected);
}

TEST_F(BmpFiles, RoundTripsEveryDepth) {
  const std::vector<std::string> picture{"RGBW.", "YMC.R", "gh..W"};
  for (const PixelType type : test::AllDepths()) {
    auto canvas = test::CanvasFrom(type, picture);
    ASSERT_EQ(SaveBitmapFile(*canvas, 0, 0, -1, -1, "@AF\\Round.Bmp"), Outcome::Done);
    const BitmapHandle loaded = Load("Round.Bmp", canvas->BitsPerPixel());
    ASSERT_TRUE(loaded) << test::DepthName(type);
    EXPECT_EQ(test::PictureRows(*loaded->canvas), picture) << test::DepthName(type);
    // Without this the next depth would save over an existing file, which asks a question first.
    std::filesystem::remove(folder() / "Round.Bmp");
  }
}

TEST_F(BmpFiles, SavingRefusesRectanglesOutsideTheCanvas) {
  auto canvas = test::CanvasFrom(PixelType::Rgb32, {"RG", "BW"});
  // The order is y, x, height, width. The first two run past the bottom and the right edge, the
  // third starts above the canvas, and the last two have no usable size: -5 does not mean "all" as
  // -1 does.
  for (const auto& [y, x, h, w] : {std::tuple{0, 0, 3, 2}, {0, 1, 2, 2}, {-1, 0, 1, 1},
                                   {0, 0, 0, 2}, {0, 0, 2, -5}}) {
    EXPECT_EQ(SaveBitmapFile(*canvas, y, x, h, w, "@AF\\No.Bmp"), Outcome::Failed);
  }
  EXPECT_FALSE(std::filesystem::exists(folder() / "No.Bmp"));
}

TEST_F(BmpFiles, SavingOverAFileAsksFirst) {
  auto canvas = test::CanvasFrom(PixelType::Rgb32, {"RG"});
  Write("Old.Bmp", Bytes{1, 2, 3});
  // Starts as Done, so the Failed expected below can only come from the save.
  Outcome result = Outcome::Done;
  const std::string question = test::BoxShownBy(
      [&] { result = SaveBitmapFile(*canvas, 0, 0, -1, -1, "@AF\\Old.Bmp"); }, 1);
  EXPECT_NE(question.find("already exists"), std::string::npos);
  EXPECT_EQ(result, Outcome::Failed);
  EXPECT_EQ(ReadBack("Old.Bmp"), (Bytes{1, 2, 3}));
}

// ---- Graphics and bitmaps ---------------------------------------------------

TEST_F(BmpFiles, NewBitmapAndGraphics) {
  // 24 bits is a depth of files, not of canvases.
  EXPECT_FALSE(NewBitmap(2, 2, 24));
  EXPECT_FALSE(NewBitmap(0, 2, 32));
  // Height first: 3 rows of 5 pixels. The row length of 5 checked below shows that rows in memory
  // are not padded to four bytes as they are in a file.
  BitmapHandle bitmap = NewBitmap(3, 5, 8);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->header.tag, 0u);
  EXPECT_EQ(bitmap->header.size, BitmapSize(3, 5, 8));
  EXPECT_EQ(bitmap->canvas->RowBytes(), 5);
  FreeBitmap(bitmap);
  EXPECT_FALSE(bitmap);
  // The first call emptied the handle, and freeing an empty handle is allowed.
  FreeBitmap(bitmap);

  const GraphicHandle empty = NewGraphicHandle(16);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->header.size, 16u);
  EXPECT_FALSE(NewGraphicHandle(-1));
  // Widened to 64 bits before adding 1, so the sum cannot overflow whatever the limit is.
  EXPECT_FALSE(NewGraphicHandle(std::int64_t{kMaxGraphicBytes} + 1));

  Write("Sheet.Dat", Bytes{9, 8, 7});
  FileObject file;
  file.SetName("@AF\\Sheet.Dat");
  const GraphicHandle sheet = LoadFileAsGraphic(file, kLayoutTag, 12);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->data, (Bytes{9, 8, 7}));
  EXPECT_EQ(sheet->header.tag, kLayoutTag);
  EXPECT_EQ(sheet->header.id, 12);
  EXPECT_EQ(std::string(sheet->header.name), "@AF\\Sheet.Dat");
  FileObject missing;
  missing.SetName("@AF\\None.Dat");
  EXPECT_FALSE(LoadFileAsGraphic(missing, kLayoutTag, 1));
}

}  // namespace
}  // namespace velto
