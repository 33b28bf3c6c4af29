// A BMP file on disk loaded as the skin loads its pictures: through the file
// reader with a shared buffer, into bitmaps of 8, 16 and 32 bits. Whatever the
// file holds, the load ends with the file closed and a bitmap within the
// canvas limits, or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzDiskFile.h"
#include "FuzzTarget.h"
#include "gui/skin/Bitmap.h"
#include "kernel/files/FileObject.h"

VELTO_FUZZ_TARGET(BmpFileOnDisk) {
  using namespace velto;
  // The failure messages go to the log, not a window.
  static const bool quiet = ::setenv("SDL_VIDEODRIVER", "dummy", 0) == 0;
  (void)quiet;
  if (size > (1 << 20)) return 0;
  const std::string path = fuzz::DiskFolder::The().Put("Fuzz.Bmp", data, size);
  for (const std::int32_t bits : {8, 16, 32}) {
    FileObject file;
    file.SetName(path.c_str());
    if (!Succeeded(file.UseBuffer(-1))) __builtin_trap();  // the buffers must all have come back
    ColourWord average = 0;
    BitmapHandle bitmap = LoadBitmapFile(file, 7, &average, bits);
    if (file.IsOpen()) __builtin_trap();
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    if (!bitmap) continue;
    const Canvas* canvas = BitmapCanvas(bitmap);
    if (canvas == nullptr || canvas->Height() <= 0 || canvas->Width() <= 0 || canvas->Height() > Canvas::kMaxSide ||
        canvas->Width() > Canvas::kMaxSide) {
      __builtin_trap();
    }
    FreeBitmap(bitmap);
  }
  return 0;
}
