#pragma once
// The header every graphic the program loads carries (bitmaps, pictures,
// icons, layouts, fonts): its tag, id, the file it came from and the size of
// the data behind it.
#include <cstdint>
#include <type_traits>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct GraphicHeader {
  FourCC tag = 0;        // kBitmapTag and the others of gui/skin/Bitmap.h; 0 for graphics made in memory
  std::int32_t id = 0;   // given by the loader
  char name[256] = {};   // the path of the file it was read from
  std::uint32_t size = 0;  // bytes of data behind the header
};
static_assert(std::is_trivially_copyable_v<GraphicHeader>);

}  // namespace velto
