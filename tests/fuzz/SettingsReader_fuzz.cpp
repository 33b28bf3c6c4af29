// Feeds arbitrary bytes to the settings reader as the contents of a settings
// file: every letter of item, texts at their 255-character limit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MemoryFile.h"
#include "FuzzTarget.h"
#include "kernel/files/FileObject.h"
#include "kernel/settings/Settings.h"

namespace {

// Six settings of different type letters are bound to the variables of one local struct, filled
// from the input and checked against the limits they were registered with. The table keeps
// pointers into that struct, so the struct has to outlive it. Afterwards each item is turned back
// into text from whatever value the read left there.
struct Variables {
  std::int32_t colour = 0;
  std::int32_t small = 0;
  std::int32_t large = 0;
  std::int32_t swtch = 0;
  std::int32_t odd = 0;
  char text[256] = {};
  char guard[16] = {};  // a write past the text would land here
};

}  // namespace

VELTO_FUZZ_TARGET(SettingsReader) {
  using namespace velto;
  Variables v;
  SettingsTable table;
  IgnoreOutcome(table.Add("Colour", 'C', &v.colour, INT32_MIN, INT32_MAX), "six items fit the table");
  IgnoreOutcome(table.Add("Small", 'I', &v.small, -32000, 32000), "six items fit the table");
  IgnoreOutcome(table.Add("Large", 'L', &v.large, 0, 2147483647), "six items fit the table");
  IgnoreOutcome(table.Add("Switch", 'W', &v.swtch, 0, 1), "six items fit the table");
  IgnoreOutcome(table.Add("Text", 'S', v.text, 0, 255), "six items fit the table");
  IgnoreOutcome(table.Add("Odd", 'Q', &v.odd, 0, 1), "six items fit the table");
  table.Sort();

  std::vector<std::uint8_t> bytes(data, data + size);
  FileObject file;
  if (!velto::fuzz::OpenInMemory(file, bytes)) return 0;
  table.ReadFrom(file);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");

  // Large needs no upper test because its limit is already the greatest 32-bit value, and Colour
  // spans the full range, so it has nothing to test.
  if (v.small < -32000 || v.small > 32000 || v.large < 0) __builtin_trap();
  // The switch is registered as 0..1, yet the values accepted here are 0 and -1, so a stored 1
  // would trap.
  if (v.swtch != 0 && v.swtch != -1) __builtin_trap();
  if (std::strlen(v.text) > 255 || v.guard[0] != 0) __builtin_trap();
  for (int i = 0; i < table.Count(); ++i) {
    char line[256];
    SettingToText(line, table.Item(i).key, table.Item(i).type, table.Item(i).variable);
  }
  return 0;
}
