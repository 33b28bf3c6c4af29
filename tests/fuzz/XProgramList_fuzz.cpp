// XProgram list files read from arbitrary bytes: every entry stays inside
// the room given, names stay terminated and the reading ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzTarget.h"
#include "model/objects/XProgramList.h"

VELTO_FUZZ_TARGET(XProgramList) {
  if (size > 1 << 20) return 0;
  // The first byte picks the room, so a full list is explored too.
  const std::int32_t capacity = size > 0 ? data[0] : 16;
  std::vector<std::byte> room(sizeof(velto::XProgramList) + std::size_t(capacity) * sizeof(velto::XProgramEntry));
  auto* list = reinterpret_cast<velto::XProgramList*>(room.data());
  const std::vector<char> text(data, data + size);
  bool full = false;
  if (velto::ParseXProgramList("Fuzz", text.data(), std::int64_t(size), list, capacity, &full)) {
    if (list->count < 0 || list->count > capacity) __builtin_trap();
    for (std::int32_t i = 0; i < list->count; ++i) {
      const velto::XProgramEntry& entry = list->Entries()[i];
      if (::strnlen(entry.name, sizeof entry.name) >= sizeof entry.name || entry.format > 5) __builtin_trap();
    }
  }
  return 0;
}
