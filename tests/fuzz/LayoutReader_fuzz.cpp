// Feeds arbitrary bytes to the layout reader as a layout file, checks the
// record against a small bitmap whose size and mask pixels also come from
// the input, and draws every accepted layout at several box sizes and states.
// Byte 0: bitmap height - 1 (0 to 47), byte 1: width - 1 (0 to 31), byte 2:
// the pixel pattern; the rest is the text of the layout file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "MemoryFile.h"
#include "FuzzTarget.h"
#include "gui/canvas/Canvas.h"
#include "gui/skin/Layout.h"
#include "gui/regions/Region.h"
#include "kernel/messages/Errors.h"
#include "kernel/files/FileObject.h"

namespace {

using namespace velto;

void Prepare() {
  static const bool ready = [] {
    ErrorTreshold = 32000;  // reports are only logged
    InitRegionPool(4096);
    return true;
  }();
  (void)ready;
}

// Black, white, grey and red pixels, chosen by the pattern byte and position.
void Paint(Canvas& canvas, std::uint8_t pattern) {
  static const ColourWord colours[] = {kBlack, kWhite, kGrey, kRed};
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      const std::uint32_t pick = (pattern >> ((y * 3 + x) % 7)) + static_cast<std::uint32_t>(y ^ x);
      canvas.StoreRawPixel(y, x, canvas.PixelOf(colours[pick % 4]));
    }
  }
}

void CheckInvariants(const Layout& layout) {
  const Canvas& bitmap = *layout.bitmap->canvas;
  const bool sound = layout.stateCount >= 1 && (layout.maskCount == 0 || layout.maskCount == 1) &&
                     layout.topHeight >= 0 && layout.bottomHeight >= 0 && layout.leftWidth >= 0 &&
                     layout.rightWidth >= 0 && layout.middleHeight >= 0 && layout.middleWidth >= 0 &&
                     (layout.stateCount + layout.maskCount) * layout.stateHeight == bitmap.Height() &&
                     layout.leftWidth + layout.middleWidth + layout.rightWidth == bitmap.Width();
  if (!sound) __builtin_trap();
}

}  // namespace

VELTO_FUZZ_TARGET(LayoutReader) {
  if (size < 3) return 0;
  Prepare();
  const std::int32_t height = data[0] % 48 + 1;
  const std::int32_t width = data[1] % 32 + 1;
  std::vector<std::uint8_t> text(data + 3, data + size);

  Layout layout;
  FileObject file;
  if (!velto::fuzz::OpenInMemory(file, text)) return 0;
  ReadLayoutText(file, layout);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");

  layout.bitmap = NewBitmap(height, width, data[2] & 1 ? 16 : 32);
  if (!layout.bitmap) return 0;
  Paint(*layout.bitmap->canvas, data[2]);
  if (CheckLayout(layout) != 0) {
    CheckInvariants(layout);
    auto target = Canvas::Create(layout.bitmap->canvas->Type(), 40, 40);
    static const std::int32_t sizes[][2] = {{1, 1}, {3, 2}, {7, 9}, {40, 40}, {0, 5}, {-4, 6}};
    std::int32_t state = -3;
    for (const auto& box : sizes) {
      DrawLayoutOn(*target, layout, state++, 2, -1, box[0], box[1]);
    }
    const LayoutCentre centre = LayoutCentreRect(layout, state);
    if (centre.y < 0 || centre.y + centre.height > layout.bitmap->canvas->Height()) __builtin_trap();
  }
  ClearLayout(layout);
  return 0;
}
