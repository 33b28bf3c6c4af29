/*
 * Keeps a sorted list of plug-in entries in memory and stores it as a text file of key=value
 * lines. Reading empties the list, starts an entry at each "pluginfile=" line, applies the lines
 * after it and sorts at the end; writing puts out the same keys in list order. Pointers and
 * indexes into the list hold only until it is next changed or sorted, while an entry's id moves
 * with it. The functions that report success as a number return -1 for done and 0 for not done.
 */
#include "plugins/vst/PlugInDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/FileObject.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr const char* kDatabaseFile = "@UF\\Plugins.Set";
constexpr FileTypeCode kSettingsType = MakeCode("SET");
// A few thousand libraries make well under this; a larger file is not ours,
// and reading it whole could take for ever.
constexpr std::int32_t kLargestDatabaseFile = 4 * 1024 * 1024;
// Limits both appending and reading; a file with more entries is read up to this count.
constexpr std::size_t kMostEntries = 4096;

struct PlugInDatabase {
  std::vector<PlugInEntry> entries;
  // Goes on counting when the list is cleared, so an id kept from before a reread does not match a
  // different entry afterwards.
  std::int32_t nextId = 0;
};

PlugInDatabase& TheDatabase() {
  static PlugInDatabase database;
  return database;
}

bool InRange(std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < TheDatabase().entries.size();
}

// The name part of a path up to its first dot.
void NameFromPath(const char* path, char* name) {
  // Both kinds of slash end a folder, so the name starts after the last of either.
  const char* start = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') start = p + 1;
  }
  // Stops at the first dot, not the last: "Echo.v2.dll" gives "Echo". The limit leaves room for
  // the closing zero.
  int length = 0;
  while (start[length] != '\0' && start[length] != '.' && length < kPlugInEntryNameSize - 1) ++length;
  std::memcpy(name, start, static_cast<std::size_t>(length));
  name[length] = '\0';
}

// An optional minus sign and digits up to the first other character; no
// blanks skipped, no digits give 0.
std::int32_t DecimalValue(const char* text) {
  const bool negative = *text == '-';
  if (negative) ++text;
  std::int64_t value = 0;
  // Holding the value at 2^32 keeps a long run of digits from overflowing the 64-bit number.
  for (; *text >= '0' && *text <= '9'; ++text) value = std::min<std::int64_t>(value * 10 + (*text - '0'), 1LL << 32);
  // Going through the unsigned type keeps the low 32 bits, so a number written unsigned reads back
  // as its signed twin: 4294967295 gives -1. Digits from 2^32 upwards give 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(negative ? -value : value));
}

// Signed-byte comparison as the list has always been ordered.
int CompareSigned(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Bytes from 0x80 up count as negative and sort before plain letters, and even before the end
    // of a text: 0xE9 is -23, less than 'A' at 65 and less than the closing 0.
    const auto x = static_cast<signed char>(*a);
    const auto y = static_cast<signed char>(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// The bit VST calls effFlagsIsSynth, here read from the stored flags, so the plug-in need not be
// loaded.
bool IsInstrument(const PlugInEntry& entry) { return (entry.flags & 0x100) != 0; }

bool SortsBefore(const PlugInEntry& a, const PlugInEntry& b) {
  // Effects come before instruments, whatever their group or name. Equal entries give false in
  // both directions, as the sort requires.
  if (IsInstrument(a) != IsInstrument(b)) return !IsInstrument(a);
  const int group = CompareSigned(a.group, b.group);
  if (group != 0) return group < 0;
  return CompareSigned(a.name, b.name) < 0;
}

// One line of an entry's block applied to the entry.
void ApplyLine(PlugInEntry& entry, const char* line) {
  // Pairs a key with the field it fills. A new number needs a row here and a matching put in
  // WriteEntry, or it is lost between writing and reading.
  struct NumberKey {
    const char* key;
    std::int32_t PlugInEntry::*field;
  };
  static constexpr NumberKey kNumbers[] = {
      {"numprograms=", &PlugInEntry::programs}, {"numparams=", &PlugInEntry::params},
      {"numinputs=", &PlugInEntry::inputs},     {"numoutputs=", &PlugInEntry::outputs},
      {"flags=", &PlugInEntry::flags},          {"uniqueid=", &PlugInEntry::uniqueId},
      {"version=", &PlugInEntry::version}};
  const auto starts = [line](const char* key) { return StrBeginsWith(line, key, 0); };
  if (starts("enabled=")) {
    // The offset is the length of "enabled=". The byte is written as a signed number, so 255 goes
    // out as -1 and the cast here makes it 255 again.
    entry.enabled = static_cast<std::uint8_t>(DecimalValue(line + 8));
  } else if (starts("group=")) {
    StrCopy(line + 6, entry.group, kPlugInGroupSize - 1);
  } else if (starts("type=")) {
    entry.type = static_cast<FourCC>(DecimalValue(line + 5));
  } else if (starts("#ClearBeforeProcessReplacing")) {
    // A line without a value: its presence sets the mark, and its absence leaves what
    // ResetPlugInEntry put there.
    entry.clearBeforeProcessReplacing = 255;
  } else if (starts("#IsMultiTimbral")) {
    entry.isMultiTimbral = 255;
  } else if (starts("checkedsize=")) {
    // Size and time are 64-bit numbers, too wide for DecimalValue.
    entry.checkedSize = std::strtoll(line + 12, nullptr, 10);
  } else if (starts("checkedtime=")) {
    entry.checkedTimeNs = std::strtoll(line + 12, nullptr, 10);
  } else {
    // A key found nowhere in the table is passed over, so unfamiliar lines do not stop the
    // reading.
    for (const NumberKey& number : kNumbers) {
      if (starts(number.key)) {
        entry.*number.field = DecimalValue(line + std::strlen(number.key));
        return;
      }
    }
  }
}

// Writes one block and stops at the first line that fails. The path has to come first, because the
// reader opens a new entry on it. The checked size and time are written as a pair, and left out
// when the size is 0.
bool WriteEntry(FileObject& file, const PlugInEntry& entry) {
  char line[kFormatCapacity];
  const auto put = [&](const char* format, auto value) {
    Format(format, line, value);
    return Succeeded(file.WriteLine(line));
  };
  return put("pluginfile=%s", entry.path) && put("enabled=%i", static_cast<std::int32_t>(static_cast<std::int8_t>(entry.enabled))) &&
         put("group=%s", entry.group) && put("type=%l", static_cast<std::int32_t>(entry.type)) &&
         put("numprograms=%l", entry.programs) && put("numparams=%l", entry.params) &&
         put("numinputs=%l", entry.inputs) && put("numoutputs=%l", entry.outputs) && put("flags=%l", entry.flags) &&
         put("uniqueid=%l", entry.uniqueId) && put("version=%l", entry.version) &&
         (entry.clearBeforeProcessReplacing == 0 || Succeeded(file.WriteLine("#ClearBeforeProcessReplacing"))) &&
         (entry.isMultiTimbral == 0 || Succeeded(file.WriteLine("#IsMultiTimbral"))) &&
         (entry.checkedSize == 0 ||
          (Succeeded(file.WriteLine(("checkedsize=" + std::to_string(entry.checkedSize)).c_str())) &&
           Succeeded(file.WriteLine(("checkedtime=" + std::to_string(entry.checkedTimeNs)).c_str()))));
}

}  // namespace

// Sets the fields back to their defaults before filling in path and name. The name is taken from
// the stored path, after any cutting to its size.
void ResetPlugInEntry(PlugInEntry& entry, const char* path) {
  entry = PlugInEntry{};
  StrCopy(path, entry.path, kPlugInPathSize - 1);
  NameFromPath(entry.path, entry.name);
}

std::int32_t PlugInEntryCount() { return static_cast<std::int32_t>(TheDatabase().entries.size()); }

PlugInEntry* GetPlugInEntry(std::int32_t index) {
  return InRange(index) ? &TheDatabase().entries[static_cast<std::size_t>(index)] : nullptr;
}

const char* GetPlugInName(std::int32_t index) {
  const PlugInEntry* entry = GetPlugInEntry(index);
  return entry != nullptr ? entry->name : nullptr;
}

PlugInEntry* FindPlugInEntryById(std::int32_t id) {
  for (PlugInEntry& entry : TheDatabase().entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// Names need not be unique, as appending compares paths; the first match in sorted order is
// returned.
std::int32_t FindPlugInByName(const char* name) {
  const std::vector<PlugInEntry>& entries = TheDatabase().entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (StrEqual(entries[i].name, name, 0)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Compares as many characters as an entry can store, so a longer path still finds the entry that
// holds its cut form.
std::int32_t IndexOfPlugInPath(const char* path) {
  const std::vector<PlugInEntry>& entries = TheDatabase().entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (std::strncmp(entries[i].path, path, kPlugInPathSize - 1) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Answers yes or no rather than where: -1 when the path is listed, 0 when it is not.
// IndexOfPlugInPath uses -1 for the opposite.
std::int32_t FindPlugInPath(const char* path) { return IndexOfPlugInPath(path) >= 0 ? -1 : 0; }

void ClearPlugInDatabase() { TheDatabase().entries.clear(); }

// Returns null when the list is full or the path is already in it. The new entry gets its own id
// and starts unused and unselected, whatever the given one held.
PlugInEntry* AppendPlugInEntry(const PlugInEntry& entry) {
  PlugInDatabase& database = TheDatabase();
  if (database.entries.size() >= kMostEntries || FindPlugInPath(entry.path) != 0) return nullptr;
  PlugInEntry added = entry;
  added.id = database.nextId++;
  added.useCount = 0;
  added.selected = 0;
  database.entries.push_back(added);
  SortPlugInDatabase();
  // Sorting may have moved the new entry away from the end, so it is looked up again by its id.
  return FindPlugInEntryById(added.id);
}

std::int32_t RemovePlugInEntry(PlugInEntry* entry) {
  std::vector<PlugInEntry>& entries = TheDatabase().entries;
  // The pointer must lie within the list's storage, as its distance from the start becomes the
  // index to erase.
  if (entry == nullptr || entries.empty() || entry < entries.data() || entry >= entries.data() + entries.size()) {
    return 0;
  }
  // An entry in use stays in the list, and the user is told why.
  if (entry->useCount > 0) {
    BriefMessage("Cannot remove '%s' while it is used", entry->name);
    return 0;
  }
  entries.erase(entries.begin() + (entry - entries.data()));
  return -1;
}

void SortPlugInDatabase() {
  std::vector<PlugInEntry>& entries = TheDatabase().entries;
  // The stable sort keeps entries that compare equal in their present order, so sorting again
  // changes nothing.
  std::stable_sort(entries.begin(), entries.end(), SortsBefore);
}

// Adds to the list without clearing or sorting it, which ReadPlugInDatabase does around the call.
// Lines ahead of the first "pluginfile=" belong to no entry and are skipped.
void ReadPlugInEntries(FileObject& file) {
  PlugInDatabase& database = TheDatabase();
  char line[kTextBufferSize];
  PlugInEntry* current = nullptr;
  while (!file.AtEnd() && file.ReadLine(line, kMaxTextLength)) {
    if (StrBeginsWith(line, "pluginfile=", 0)) {
      if (database.entries.size() >= kMostEntries) break;
      PlugInEntry& entry = database.entries.emplace_back();
      ResetPlugInEntry(entry, line + 11);
      entry.id = database.nextId++;
      // Growing the list can move its entries, so the pointer is taken anew after each addition
      // and used only until the next.
      current = &entry;
    } else if (current != nullptr) {
      ApplyLine(*current, line);
    }
  }
}

// The list is emptied before the file is looked at, so a missing, unreadable or oversized file
// leaves it empty and gives 0.
std::int32_t ReadPlugInDatabase() {
  ClearPlugInDatabase();
  FileObject file;
  file.SetName(kDatabaseFile);
  if (!file.Exists() || Failed(file.UseBuffer(-1)) || Failed(file.Open())) return 0;
  if (file.Size() > kLargestDatabaseFile) {
    Message("%s is too big ...", ShownPlace(kDatabaseFile).c_str());
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    return 0;
  }
  ReadPlugInEntries(file);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  SortPlugInDatabase();
  return -1;
}

std::int32_t WritePlugInDatabase() {
  char folder[kTextBufferSize];
  FolderOf(kDatabaseFile, folder);
  IgnoreOutcome(CreateFolder(folder, false), "the Create below reports a missing folder");
  FileObject file;
  file.SetName(kDatabaseFile);
  if (!Succeeded(file.SetType(kSettingsType)) || !Succeeded(file.UseBuffer(-1)) || !Succeeded(file.Create(-1))) return 0;
  for (const PlugInEntry& entry : TheDatabase().entries) {
    // One failed line gives up the whole file rather than keeping a partial list.
    if (!WriteEntry(file, entry)) {
      IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way");
      return 0;
    }
  }
  // A failing Close counts as a failed write, so -1 is returned only once the file has been closed
  // successfully.
  return Succeeded(file.Close()) ? -1 : 0;
}

}  // namespace velto
