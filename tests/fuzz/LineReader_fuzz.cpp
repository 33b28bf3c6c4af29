// Text lines and name=value lines read from arbitrary bytes through a memory
// image: every line stays inside its buffer and the reading ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzTarget.h"
#include "kernel/files/FileObject.h"

VELTO_FUZZ_TARGET(LineReader) {
  if (size > 1 << 20) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  // The first byte picks the line length, so short limits are explored too.
  const int limit = size > 0 ? data[0] : 255;
  {
    velto::FileObject file;
    IgnoreOutcome(file.UseMemoryImage(bytes.data(), std::uint32_t(size), std::uint32_t(size)), "refused only while the file is open, which it is not here");
    std::vector<char> line(std::size_t(limit) + 1);
    while (file.ReadLine(line.data(), limit)) {
      if (std::strlen(line.data()) > std::size_t(limit)) __builtin_trap();
    }
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  }
  {
    velto::FileObject file;
    IgnoreOutcome(file.UseMemoryImage(bytes.data(), std::uint32_t(size), std::uint32_t(size)), "refused only while the file is open, which it is not here");
    char name[256], value[256];
    while (file.ReadSettingLine(name, value)) {
      if (std::strlen(name) > 255 || std::strlen(value) > 255) __builtin_trap();
    }
    file.FindSetting("GrafXFolder", value);
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  }
  return 0;
}
