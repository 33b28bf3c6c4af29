// Feeds arbitrary bytes to the font reader as the contents of a font file;
// a font it accepts must keep every glyph inside its image, and drawing every
// character with it must stay inside the canvas and the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzTarget.h"
#include "gui/canvas/Canvas.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/regions/Region.h"
#include "kernel/files/FileObject.h"

VELTO_FUZZ_TARGET(FontReader) {
  using namespace velto;
  static const bool ready = (InitRegionPool(8192), true);
  (void)ready;
  std::vector<std::uint8_t> bytes(data, data + size);
  FileObject file;
  IgnoreOutcome(file.UseMemoryImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                      static_cast<std::uint32_t>(bytes.size())), "refused only while the file is open, which it is not here");
  FontHandle font = ReadFontFile(file);
  if (!font) return 0;
  if (font->image.size() != static_cast<std::size_t>(font->height) * static_cast<std::size_t>(font->rowBytes)) {
    __builtin_trap();
  }
  for (int code = 0; code < 256; ++code) {
    if (font->xOffsets[code] + font->widths[code] > font->rowBytes) __builtin_trap();
  }
  SetFont(kSmallFont, std::move(font));
  if (FontData(kSmallFont) == nullptr) __builtin_trap();

  char text[256];
  for (int i = 0; i < 255; ++i) text[i] = static_cast<char>(i + 1);
  text[255] = '\0';
  auto canvas = Canvas::Create(PixelType::Rgb32, 8, 64);
  for (const std::int32_t mode : {0, 1}) {
    canvas->pen.font = kSmallFont;
    canvas->pen.literalText = 1;
    canvas->pen.copyMode = mode;
    DrawText(*canvas, -2, -3, text);
  }
  CutTextToWidth(text, kSmallFont, 40, MakeCode("CNTR"));
  FreeFonts();
  return 0;
}
