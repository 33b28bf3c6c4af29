// Group headers and chunk searches over arbitrary bytes in a memory image,
// in both byte orders: the search always ends and never reads outside.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzTarget.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Number.h"

namespace {

// Nothing here rewinds the file between searches, so the order of the codes is part of what each
// input exercises.
void Search(std::vector<std::uint8_t>& bytes, velto::ByteOrder order, velto::FourCC group,
            velto::FourCC form) {
  velto::FileObject file;
  IgnoreOutcome(file.UseMemoryImage(bytes.data(), std::uint32_t(bytes.size()), std::uint32_t(bytes.size())), "refused only while the file is open, which it is not here");
  file.SetByteOrder(order);
  std::uint32_t size = 0;
  // A refused header does not stop the run: the chunk searches below still go ahead on the same
  // file.
  IgnoreOutcome(file.ReadFormHeader(group, form, &size), "hostile input may fail; only a crash or a leak is a finding");
  for (const char* code : {"fmt ", "data", "COMM", "SSND", "smpl", "MARK", "INST"}) {
    if (file.FindChunk(velto::TextToCode(code), &size)) {
      std::uint8_t chunk[64];
      // The chunk's size comes from the input, so it is capped at the array: a claimed 1000 reads
      // 64 bytes, a claimed 10 reads 10.
      IgnoreOutcome(file.Read(size < sizeof chunk ? size : sizeof chunk, chunk), "hostile input may fail; only a crash or a leak is a finding");
    }
  }
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
}

}  // namespace

VELTO_FUZZ_TARGET(ChunkReader) {
  // At most 1048576 bytes go on, so the casts to 32 bits in Search lose nothing.
  if (size > 1 << 20) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  Search(bytes, velto::ByteOrder::Little, velto::MakeCode("RIFF"), velto::MakeCode("WAVE"));
  Search(bytes, velto::ByteOrder::Big, velto::MakeCode("FORM"), velto::MakeCode("AIFF"));
  return 0;
}
