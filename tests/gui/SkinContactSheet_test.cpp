// Draws every layout in every state, the three fonts over their whole range,
// every icon, mouse form, knob and picture of the default skin on one sheet
// and keeps it as build/pictures/DefaultSkin.Bmp for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DefaultSkinTestSupport.h"
#include "gui/skin/BmpFile.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/skin/Knob.h"
#include "gui/skin/Layout.h"

namespace velto {
namespace {

// Rows of layouts and icons wrap at the width. The height is compared with the last section's end
// once everything is drawn, so a skin that grows may need a taller sheet.
constexpr std::int32_t kSheetHeight = 1000;
constexpr std::int32_t kSheetWidth = 1200;

// Each Draw function takes the row where its section starts and returns the row for the next one,
// so sections can be added or reordered in the test without fixed positions.
class ContactSheet : public test::DefaultSkinTest {
 protected:
  void SetUp() override {
    DefaultSkinTest::SetUp();
    ASSERT_EQ(LoadGraphics(), Outcome::Done);
    sheet_ = Canvas::Create(PixelType::Rgb32, kSheetHeight, kSheetWidth);
    const Canvas& texture = *BackGroundTexture()->canvas;
    // The texture is tiled first because everything else is drawn over it.
    sheet_->TileRect(0, 0, kSheetHeight, kSheetWidth, texture, 0, 0, texture.Height(), texture.Width(), 0, 0,
                     kMaskNone, 0);
    // DrawIcon, DrawKnob and DrawPictureFrame take no canvas, so the sheet has to be the pushed
    // one while they run.
    PushCanvas(sheet_.get());
  }
  void TearDown() override {
    // Popped while sheet_ still owns the canvas; the member is destroyed after TearDown.
    PopCanvas();
    DefaultSkinTest::TearDown();
  }

  // Sets the pen fields at each call, so a text doesn't depend on what the previous drawing left
  // in the pen.
  void Text(FontSize font, std::int32_t y, std::int32_t x, const std::string& text, ColourWord fore) {
    sheet_->pen.font = font;
    sheet_->pen.fore = fore;
    sheet_->pen.copyMode = 1;
    sheet_->pen.literalText = 1;
    DrawText(*sheet_, y, x, text.c_str());
  }

  // Every layout id that loaded, each state as a 96 x 22 box with its text.
  std::int32_t DrawLayouts(std::int32_t top) {
    std::int32_t y = top, x = 8;
    for (std::int32_t id = 0; id < kLayoutCount; ++id) {
      const Layout& layout = LayoutTableEntry(id);
      if (!layout.bitmap) continue;
      // A state takes 106 columns: its box of 100 and a gap of 6.
      const std::int32_t width = 106 * layout.stateCount;
      // Wraps before drawing, so the states of one layout stay side by side: three states need 318
      // columns, and from x = 900 they would end at 1218, so they start the next row at 8.
      if (x + width > kSheetWidth) x = 8, y += 30;
      for (std::int32_t s = 0; s < layout.stateCount; ++s) {
        DrawLayoutOn(*sheet_, layout, s, y, x + 106 * s, 24, 100);
        // The modulo keeps the index inside foreColours when a layout has more states than
        // colours; the colours then start over.
        Text(kSmallFont, y + (24 - SmallFontHeight) / 2, x + 106 * s + 8,
             "Layout " + std::to_string(id) + "." + std::to_string(s), layout.foreColours[s % kLayoutColourStates]);
      }
      x += width + 12;
    }
    return y + 36;
  }

  std::int32_t DrawFonts(std::int32_t top) {
    std::int32_t y = top;
    for (FontSize f = kSmallFont; f <= kLargeFont; ++f) {
      // Two lines cover the range: codes 32 to 143, then 144 to 255.
      for (std::int32_t first = 32; first < 256; first += 112) {
        std::string line;
        for (std::int32_t c = first; c < first + 112; ++c) line += static_cast<char>(c);
        Text(f, y, 8, line, MakeColour(216, 220, 226));
        y += FontHeight(f) + 2;
      }
      Text(f, y, 8, "0123456789 +-. bar 12.3.240  Tempo 120.000  The quick brown fox", MakeColour(139, 147, 160));
      y += FontHeight(f) + 8;
    }
    return y;
  }

  std::int32_t DrawIcons(std::int32_t top) {
    std::int32_t y = top, x = 8;
    for (std::int32_t i = 0; i < kSkinIconCount; ++i) {
      IconPicture& icon = *SkinIconPicture(i);
      // One strip of 16 in the bitmap is not a row of its own: a height of 48 gives 2 rows, 64
      // gives 3.
      const std::int32_t rows = icon.picture.bitmap->canvas->Height() / 16 - 1;
      // The three sizes with 2 columns after each fill 40 exactly (10 + 14 + 18 less the last 2);
      // 8 more part the icons.
      const std::int32_t width = rows * 40 + 8;
      if (x + width > kSheetWidth) x = 8, y += 22;
      for (std::int32_t row = 0; row < rows; ++row) {
        std::int32_t dx = x + row * 40;
        for (const std::int32_t size : {8, 12, 16}) {
          SetIconSize(icon, size);
          // Smaller sizes start lower so that all three share a bottom edge: size 8 begins at y +
          // 8, size 16 at y.
          DrawIcon(icon, y + 16 - size, dx, row);
          dx += size + 2;
        }
      }
      x += width;
    }
    SetIconSize(*SkinIconPicture(0), 8);
    return y + 28;
  }

  std::int32_t DrawCursorsKnobsAndPictures(std::int32_t top) {
    std::int32_t x = 8;
    for (std::int32_t i = 0; i < kMouseFormCount; ++i, x += 22) DrawPictureFrame(MouseFormPicture(i), 0, 0, top, x);
    x += 16;
    for (const float value : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
      // Six rows down centres the 12-row knob beside the 24-row one.
      DrawKnob(SmallKnob(), Rect{static_cast<std::int16_t>(top + 6), static_cast<std::int16_t>(x), 12, 12}, value);
      DrawKnob(LargeKnob(), Rect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(x + 16), 24, 24}, value);
      x += 48;
    }
    std::int32_t y = top + 40;
    x = 8;
    for (std::int32_t i = 0; i < kSkinPictureCount; ++i) {
      const Picture& picture = SkinPictureOf(i);
      for (std::int32_t row = 0; row < picture.rows; ++row) {
        // The rows of a picture are set next to each other, first frame of each, without wrapping.
        DrawPictureFrame(picture, row, 0, y, x);
        x += picture.frameWidth + 4;
      }
      x += 12;
    }
    return y + 80;
  }

  std::unique_ptr<Canvas> sheet_;
};

TEST_F(ContactSheet, ShowsEveryPartOfTheDefaultSkin) {
  std::int32_t y = DrawLayouts(8);
  y = DrawFonts(y);
  y = DrawIcons(y);
  y = DrawCursorsKnobsAndPictures(y);
  // Not fatal, so a sheet that is too tall is still saved and can be looked at.
  EXPECT_LE(y, kSheetHeight);

  ASSERT_EQ(SaveBitmapFile(*sheet_, 0, 0, -1, -1, "@AF\\DefaultSkin.Bmp"), Outcome::Done);
  // The build folder holds the program folder "app" and the pictures.
  const std::filesystem::path pictures =
      (std::filesystem::path(VELTO_DEFAULT_SKIN_DIR) / ".." / ".." / ".." / "pictures").lexically_normal();
  std::filesystem::create_directories(pictures);
  std::filesystem::copy_file(ProgramPath() / "DefaultSkin.Bmp", pictures / "DefaultSkin.Bmp",
                             std::filesystem::copy_options::overwrite_existing);
  // The sheet is more than the background: something was drawn everywhere.
  EXPECT_NE(sheet_->ColourAt(12, 20), sheet_->ColourAt(kSheetHeight - 2, kSheetWidth - 2));
}

}  // namespace
}  // namespace velto
