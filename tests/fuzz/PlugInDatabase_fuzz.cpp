// Feeds arbitrary bytes to the plug-in database reader as the contents of
// Plugins.Set: texts must stay within their fields, and the list within its
// bound.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MemoryFile.h"
#include "FuzzTarget.h"
#include "kernel/files/FileObject.h"
#include "plugins/vst/PlugInDatabase.h"

VELTO_FUZZ_TARGET(PlugInDatabase) {
  using namespace velto;
  ClearPlugInDatabase();
  std::vector<std::uint8_t> bytes(data, data + size);
  FileObject file;
  if (!velto::fuzz::OpenInMemory(file, bytes)) return 0;
  ReadPlugInEntries(file);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  SortPlugInDatabase();
  if (PlugInEntryCount() > 4096) __builtin_trap();
  for (std::int32_t i = 0; i < PlugInEntryCount(); ++i) {
    const PlugInEntry* entry = GetPlugInEntry(i);
    if (strnlen(entry->path, kPlugInPathSize) >= kPlugInPathSize) __builtin_trap();
    if (strnlen(entry->name, kPlugInEntryNameSize) >= kPlugInEntryNameSize) __builtin_trap();
    if (strnlen(entry->group, kPlugInGroupSize) >= kPlugInGroupSize) __builtin_trap();
  }
  return 0;
}
