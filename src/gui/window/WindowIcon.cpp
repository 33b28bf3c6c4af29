/*
 * Turns a bitmap holding a mask above a picture into ARGB pixels and hands them to the platform
 * window as its icon. GiveMainWindowItsIcon loads the file and passes its canvas to IconPixels,
 * which merges the two halves pixel by pixel. A missing file, a bitmap without a canvas or an
 * empty result ends the work quietly before any icon is set.
 */
#include "gui/window/WindowIcon.h"

#include "gui/skin/Bitmap.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "kernel/files/FileObject.h"
#include "platform/window/MainWindow.h"

namespace velto {

std::vector<std::uint32_t> IconPixels(const Canvas& canvas) {
  const std::int32_t side = canvas.Height() / 2;
  const std::int32_t width = canvas.Width();
  std::vector<std::uint32_t> pixels;
  if (side < 1 || width < 1) return pixels;
  pixels.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(width));
  for (std::int32_t y = 0; y < side; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const Channels mask = SplitColour(canvas.GetCanvasPixel(y, x));
      const Channels colour = SplitColour(canvas.GetCanvasPixel(side + y, x));
      // A mask of (90, 120, 150) averages 120 and gives alpha 255 - 120 = 135.
      const auto alpha = static_cast<std::uint32_t>(255 - (mask.red + mask.green + mask.blue) / 3);
      pixels.push_back(alpha << 24 | static_cast<std::uint32_t>(colour.red) << 16 |
                       static_cast<std::uint32_t>(colour.green) << 8 | static_cast<std::uint32_t>(colour.blue));
    }
  }
  return pixels;
}

void GiveMainWindowItsIcon() {
  FileObject file;
  file.SetName(kWindowIconPath);
  if (!file.Exists()) return;
  const BitmapHandle bitmap = LoadBitmapFile(file, 0, nullptr, 32);
  const Canvas* canvas = BitmapCanvas(bitmap);
  if (canvas == nullptr) return;
  const std::vector<std::uint32_t> pixels = IconPixels(*canvas);
  if (pixels.empty()) return;
  // The height is halved as in IconPixels, so height times width matches the number of pixels
  // passed.
  platform::SetMainWindowIcon(pixels.data(), canvas->Height() / 2, canvas->Width());
}

}  // namespace velto
