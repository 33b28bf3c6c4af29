// XProgram list files, the table of loaded lists and the name lookup.
#include "model/objects/XProgramList.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "kernel/text/Format.h"
#include "kernel/text/Number.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/text/Text.h"
#include "kernel/files/WholeFile.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/SoundObjectSeams.h"

namespace velto {
namespace {

constexpr int kLineSize = 256;
// These index the value array, and kKeys in ReadValueLine must keep the same order. One of them
// also says which value an entry line's leading number goes into.
constexpr int kCountingC0 = 0;
constexpr int kCountingC3 = 1;
constexpr int kCountingPc = 2;

// A null handle marks a free slot. The index of a slot is what players store as their loaded list,
// so lists are not moved between slots.
std::array<Handle, kXProgramListSlots>& Slots() {
  static std::array<Handle, kXProgramListSlots> slots{};
  return slots;
}

XProgramList* DataOf(Handle handle) { return handle != nullptr ? static_cast<XProgramList*>((*handle)->Data()) : nullptr; }

// Lines end with CR LF, LF or CR; a line longer than the buffer is cut.
class LineReader {
 public:
  // A negative size is read as empty text, so the end never lies before the start.
  LineReader(const char* text, std::int64_t size) : at_(text), end_(text + std::max<std::int64_t>(size, 0)) {}
  // CR and LF directly after each other count as one line end, so "a", CR LF, CR LF, "b" gives
  // "a", an empty line and "b". A line end at the very end of the text adds no further empty line.
  bool Next(char (&line)[kLineSize]) {
    if (at_ >= end_) return false;
    int n = 0;
    while (at_ < end_ && *at_ != '\r' && *at_ != '\n') {
      // Keeps the first 255 characters, while the pointer still runs to the line end. The cut-off
      // rest therefore does not turn up as a line of its own.
      if (n < kLineSize - 1) line[n++] = *at_;
      ++at_;
    }
    line[n] = '\0';
    if (at_ < end_ && *at_ == '\r') ++at_;
    if (at_ < end_ && *at_ == '\n') ++at_;
    return true;
  }

 private:
  const char* at_;
  const char* end_;
};

bool Begins(const char* text, const char* key) { return StrBeginsWith(text, key, 0); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The format code a first line names, or -1.
int FormatOfLine(const char* line) {
  // Formats with digits need the whole prefix: "30P" gives 5 and "3P" gives 3, and neither begins
  // with the other. Code 1 is not reachable from a file, although MakeXProgramMessages handles it.
  if (!Begins(line, "Format=")) return -1;
  const char* format = line + 7;
  if (UpperChar(format[0]) == 'P') return 0;
  if (Begins(format, "0P")) return 2;
  if (Begins(format, "3P")) return 3;
  if (Begins(format, "03P")) return 4;
  if (Begins(format, "30P")) return 5;
  return -1;
}

// The values of an entry in the order its format names them.
void SetEntryValues(XProgramEntry& entry, const std::array<std::uint32_t, 3>& v) {
  // With C0=1, C3=2 and PC=7, format 4 stores 1, 2, 7 and format 5 stores 2, 1, 7. Formats with
  // fewer values leave zeros at the end. Matches and MakeXProgramMessages depend on this order.
  const std::uint32_t c0 = v[kCountingC0], c3 = v[kCountingC3], pc = v[kCountingPc];
  std::array<std::uint32_t, 3> ordered{};
  switch (entry.format) {
    case 0: ordered = {pc, 0, 0}; break;
    case 2: ordered = {c0, pc, 0}; break;
    case 3: ordered = {c3, pc, 0}; break;
    case 4: ordered = {c0, c3, pc}; break;
    default: ordered = {c3, c0, pc}; break;  // 5
  }
  for (int i = 0; i < 3; ++i) entry.values[i] = static_cast<std::uint8_t>(ordered[i] & 0xFF);
}

// A number of any length keeps its low byte: unsigned arithmetic wraps.
std::uint32_t ReadNumber(const char*& text) {
  // The caller's pointer moves along and stops at the first character that is not a digit, where
  // the parser expects the separator.
  std::uint32_t value = 0;
  while (IsDigit(*text)) value = value * 10u + static_cast<std::uint32_t>(*text++ - '0');
  return value;
}

void SetEntryName(XProgramEntry& entry, const char* text) {
  char name[kLineSize];
  StrCopy(text, name, kLineSize - 1);
  // Trimmed before the length test, so surrounding blanks do not use up any of the 31 characters.
  TrimBlanks(name);
  if (StrLength(name) >= kXProgramTextSize) ShortenText(name, kXProgramTextSize - 1);
  std::memset(entry.name, 0, sizeof entry.name);
  StrCopy(name, entry.name, kXProgramTextSize - 1);
}

// A value line "C0=", "C3=" or "PC=": a number, or "*" to count that value.
bool ReadValueLine(const char* line, std::array<std::uint32_t, 3>& values, int& counting) {
  // A "*" only moves the counting and leaves the stored value alone. A plain number sets a value
  // but does not end its counting, so the next entry line overwrites it if that value is the
  // counted one.
  static constexpr const char* kKeys[3] = {"C0=", "C3=", "PC="};
  for (int i = 0; i < 3; ++i) {
    if (!Begins(line, kKeys[i])) continue;
    const char* rest = line + 3;
    if (*rest == '*') {
      counting = i;
    } else {
      values[i] = static_cast<std::uint32_t>(TextToInt(rest, -1));
    }
    return true;
  }
  return false;
}

// Whole entries are exchanged, so format and values stay with their name. The comparison is by
// character code: "10" comes before "9", and "Z" before "a". Entries with equal names may change
// their relative order.
void SortEntries(XProgramList* list) {
  XProgramEntry* entries = list->Entries();
  for (std::int32_t i = 0; i < list->count; ++i) {
    for (std::int32_t j = i + 1; j < list->count; ++j) {
      if (std::strncmp(entries[i].name, entries[j].name, kXProgramTextSize) > 0) std::swap(entries[i], entries[j]);
    }
  }
}

// The name comes without its extension: "Bank" becomes "XProgramLists\Bank.Txt" before AppPath
// completes it. The path buffer needs kLineSize characters, as in ReadListFile.
void ListPath(const char* name, char* path) {
  char file[kLineSize];
  Format("XProgramLists\\%s.Txt", file, name);
  AppPath(file, path);
}

// Copying stops at 31 characters and the row is zeroed first, so a terminator always remains.
void NameUpToDot(const char* name, char* destination) {
  std::memset(destination, 0, kXProgramTextSize);
  int n = 0;
  while (name[n] != '\0' && name[n] != '.' && n < kXProgramTextSize - 1) {
    destination[n] = name[n];
    ++n;
  }
}

// The number of entries is unknown until the text is parsed, so the list starts in the largest
// block and is shrunk afterwards. The file's handle is freed on each path once it is loaded; the
// list's handle passes to the caller only on success.
Handle ReadListFile(const char* name) {
  char path[kLineSize];
  ListPath(name, path);
  if (!FileExists(path)) return nullptr;
  ObjectMemory& memory = TheObjectMemory();
  Handle file = nullptr;
  std::int32_t size = 0;
  if (Failed(LoadFileToHandle(path, &file, size, 0))) return nullptr;
  Handle list = memory.NewHandle(kLargestBlock);
  if (list == nullptr) {
    memory.FreeHandle(file);
    return nullptr;
  }
  // Header and entry are 36 bytes each, so a block of 3600 bytes has room for (3600 - 36) / 36 =
  // 99 entries.
  const auto capacity = static_cast<std::int32_t>(
      std::min<std::int64_t>(((*list)->size - sizeof(XProgramList)) / sizeof(XProgramEntry), INT32_MAX));
  char listName[kXProgramTextSize];
  NameUpToDot(name, listName);
  bool full = false;
  const bool read = ParseXProgramList(listName, static_cast<const char*>((*file)->Data()), size, DataOf(list),
                                      capacity, &full);
  memory.FreeHandle(file);
  if (!read) {
    memory.FreeHandle(list);
    return nullptr;
  }
  // A list that did not fit is still used, with the entries read so far.
  if (full) CommonMessage(kOutOfMemoryMessage);
  // Ten entries need 36 + 10 * 36 = 396 bytes. The count is read from the block before the call
  // that shrinks it.
  memory.ShrinkHandle(list, static_cast<std::int64_t>(sizeof(XProgramList) + DataOf(list)->count * sizeof(XProgramEntry)));
  return list;
}

}  // namespace

bool IsPlainListName(const char* name) {
  // A leading dot would also leave nothing of the name after NameUpToDot.
  if (name == nullptr || name[0] == '\0' || name[0] == '.') return false;
  const int length = StrLength(name);
  if (length >= kXProgramTextSize) return false;
  for (int i = 0; i < length; ++i) {
    const char c = name[i];
    // The cast keeps characters above 127 from comparing as negative and being refused as control
    // characters.
    if (c == '\\' || c == '/' || c == ':' || c == '@' || static_cast<unsigned char>(c) < 32) return false;
  }
  return IsContainedName(name);
}

bool ParseXProgramList(const char* name, const char* text, std::int64_t size, XProgramList* list,
                       std::int32_t capacity, bool* full) {
  LineReader reader(text, size);
  char line[kLineSize];
  if (list == nullptr || !reader.Next(line)) return false;
  const int format = FormatOfLine(line);
  if (format < 0) return false;
  // Nothing is written to the list before the format is accepted, so a false return leaves it as
  // it was.
  std::memset(list->name, 0, sizeof list->name);
  StrCopy(name, list->name, kXProgramTextSize - 1);
  list->count = 0;
  // Values carry over from line to line, so one bank line serves the entries below it.
  // "Format=0P", "C0=3", "5 Piano", "6 Organ" gives Piano the values 3, 5, 0 and Organ 3, 6, 0.
  std::array<std::uint32_t, 3> values{};
  // Without a "*" line the leading number of an entry is its program.
  int counting = kCountingPc;
  bool sort = false;
  while (reader.Next(line)) {
    // Sorting waits until the end, so this line may stand anywhere after the first. Lines that are
    // neither a setting nor start with a digit are skipped.
    if (Begins(line, "Sort=Alfa")) {
      sort = true;
    } else if (!ReadValueLine(line, values, counting) && IsDigit(line[0])) {
      // Reading stops here, but the entries already stored are still sorted and the result is
      // true.
      if (list->count >= capacity) {
        if (full != nullptr) *full = true;
        break;
      }
      const char* at = line;
      values[counting] = ReadNumber(at);
      if (*at != '\0') ++at;  // the one separator character
      XProgramEntry& entry = list->Entries()[list->count++];
      entry.format = static_cast<std::uint8_t>(format);
      SetEntryValues(entry, values);
      SetEntryName(entry, at);
    }
  }
  if (sort) SortEntries(list);
  return true;
}

// Takes over the handle in either case, so the caller must not free or use it after a result of
// -1.
std::int32_t StoreXProgramList(Handle list) {
  auto& slots = Slots();
  for (std::int32_t i = 0; i < kXProgramListSlots; ++i) {
    if (slots[i] == nullptr) {
      slots[i] = list;
      return i;
    }
  }
  TheObjectMemory().FreeHandle(list);
  return -1;
}

std::int32_t LoadXProgramList(const char* name) {
  if (!IsPlainListName(name)) return -1;
  char listName[kXProgramTextSize];
  NameUpToDot(name, listName);
  // Players that name the same list share one slot, so freeing that slot takes the list from all
  // of them.
  for (std::int32_t i = 0; i < kXProgramListSlots; ++i) {
    const XProgramList* list = XProgramListData(i);
    if (list != nullptr && StrEqual(list->name, listName, 0)) return i;
  }
  Handle list = ReadListFile(name);
  return list != nullptr ? StoreXProgramList(list) : -1;
}

XProgramList* XProgramListData(std::int32_t index) {
  // Callers may pass on a failed load's -1 and get null.
  if (index < 0 || index >= kXProgramListSlots) return nullptr;
  return DataOf(Slots()[index]);
}

void FreeXProgramList(std::int32_t index) {
  if (index < 0 || index >= kXProgramListSlots) return;
  Handle& slot = Slots()[index];
  if (slot != nullptr) TheObjectMemory().FreeHandle(slot);
  // Makes the slot free for StoreXProgramList and a second call for the same index harmless.
  slot = nullptr;
}

void FreeAllXProgramLists() {
  for (std::int32_t i = 0; i < kXProgramListSlots; ++i) FreeXProgramList(i);
}

void ReloadXProgramLists() {
  FreeAllXProgramLists();
  for (int i = 0; i < kMidiPlayerCount; ++i) {
    MidiPlayer* player = MidiPlayerAt(i);
    if (player == nullptr) continue;
    // The old index refers to a slot just emptied, which another list may now take, so it is reset
    // even when nothing is loaded below.
    player->loadedList = kNoLoadedList;
    if (player->name[0] == '\0' || player->xProgramList[0] == '\0') continue;
    // Ends the name inside its field before it is read as text.
    player->xProgramList[kXProgramNameSize - 1] = '\0';
    const std::int32_t index = LoadXProgramList(player->xProgramList);
    if (index >= 0) player->loadedList = static_cast<std::uint8_t>(index);
  }
}

std::int32_t ListXProgramListFiles(Handle* result) {
  if (result == nullptr) return 0;
  ObjectMemory& memory = TheObjectMemory();
  Handle rows = memory.NewHandle(kLargestBlock);
  *result = nullptr;
  if (rows == nullptr) return 0;
  // Two rows are the minimum: "Default" and one file.
  if ((*rows)->size < 2 * kXProgramTextSize) {
    memory.FreeHandle(rows);
    return 0;
  }
  // At most 4096 rows, which is 131072 bytes at 32 bytes each.
  const auto capacity = static_cast<std::int32_t>(std::min<std::uint32_t>((*rows)->size / kXProgramTextSize, 4096));
  char* text = static_cast<char*>((*rows)->Data());
  std::memset(text, 0, static_cast<std::size_t>(capacity) * kXProgramTextSize);
  StrCopy("Default", text, kXProgramTextSize - 1);
  std::int32_t count = 1;
  char folder[kLineSize];
  AppPath("XProgramLists", folder);
  for (std::int32_t found = OsFindFiles('1', folder, "*.Txt"); found != 0 && count < capacity;
       found = OsFindFiles('N')) {
    if (FoundFile.folder == 0) NameUpToDot(FoundFile.name, text + count++ * kXProgramTextSize);
  }
  // Ends the search whether the files ran out or the rows did.
  OsFindFiles('E');
  // Sorting starts at the second row, which keeps "Default" on top. With only that row the range
  // is empty.
  auto* first = reinterpret_cast<std::array<char, kXProgramTextSize>*>(text + kXProgramTextSize);
  std::sort(first, first + (count - 1), [](const auto& a, const auto& b) {
    return std::strncmp(a.data(), b.data(), kXProgramTextSize) < 0;
  });
  memory.ShrinkHandle(rows, std::int64_t{count} * kXProgramTextSize);
  *result = rows;
  return count;
}

std::int32_t MakeXProgramMessages(std::int32_t format, std::int32_t v1, std::int32_t v2, std::int32_t v3,
                                  std::int32_t channel, std::uint32_t* word1, std::uint32_t* word2,
                                  std::uint32_t* word3) {
  // The bytes lie in memory as status, first data, second data and zero, whatever the machine's
  // byte order. Data is masked to MIDI's seven bits, so 130 is sent as 2.
  const auto word = [](int status, int d1, int d2) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(d1 & 0x7F),
                                   static_cast<std::uint8_t>(d2 & 0x7F), 0};
    std::uint32_t w;
    std::memcpy(&w, bytes, sizeof w);
    return w;
  };
  const int program = 0xC0 | (channel & 0x0F);
  const int controller = 0xB0 | (channel & 0x0F);
  std::array<std::uint32_t, 3> words{};
  std::int32_t count = 0;
  // Bank selects come before the program, since a MIDI bank select takes effect with the next
  // program change. Format 4 with 1, 2, 5 on channel 0 gives B0 00 01, B0 20 02 and C0 05 in
  // hexadecimal. Unused words are zero, and an unknown format returns 0.
  switch (format) {
    case 0: words = {word(program, v1, 0), 0, 0}; count = 1; break;
    case 1: words = {word(program, v1, 0), word(program, v2, 0), 0}; count = 2; break;
    case 2: words = {word(controller, 0, v1), word(program, v2, 0), 0}; count = 2; break;
    case 3: words = {word(controller, 32, v1), word(program, v2, 0), 0}; count = 2; break;
    case 4: words = {word(controller, 0, v1), word(controller, 32, v2), word(program, v3, 0)}; count = 3; break;
    case 5: words = {word(controller, 32, v1), word(controller, 0, v2), word(program, v3, 0)}; count = 3; break;
    default: break;
  }
  if (word1 != nullptr) *word1 = words[0];
  if (word2 != nullptr) *word2 = words[1];
  if (word3 != nullptr) *word3 = words[2];
  return count;
}

Outcome ObjxInit(FourCC phase) {
  // Nulling the slots frees nothing, so lists that are still loaded have to go through ObjxExit
  // first.
  if (phase != MakeCode("COLD")) Slots().fill(nullptr);
  return Outcome::Done;
}

void ObjxExit() { FreeAllXProgramLists(); }

}  // namespace velto
