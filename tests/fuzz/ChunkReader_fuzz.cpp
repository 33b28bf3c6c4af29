// Group headers and chunk searches over arbitrary bytes in a memory image,
// in both byte orders: the search always ends and never reads outside.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzTarget.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Number.h"

namespace {

void Search(std::vector<std::uint8_t>& bytes, velto::ByteOrder order, velto::FourCC group,
            velto::FourCC form) {
  velto::FileObject file;
  file.UseMemoryImage(bytes.data(), std::uint32_t(bytes.size()), std::uint32_t(bytes.size()));
  file.SetByteOrder(order);
  std::uint32_t size = 0;
  file.ReadFormHeader(group, form, &size);
  for (const char* code : {"fmt ", "data", "COMM", "SSND", "smpl", "MARK", "INST"}) {
    if (file.FindChunk(velto::TextToCode(code), &size)) {
      std::uint8_t chunk[64];
      file.Read(size < sizeof chunk ? size : sizeof chunk, chunk);
    }
  }
  file.Close();
}

}  // namespace

VELTO_FUZZ_TARGET(ChunkReader) {
  if (size > 1 << 20) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  Search(bytes, velto::ByteOrder::Little, velto::MakeCode("RIFF"), velto::MakeCode("WAVE"));
  Search(bytes, velto::ByteOrder::Big, velto::MakeCode("FORM"), velto::MakeCode("AIFF"));
  return 0;
}
