/*
 * Stores a list's entries as variable-length records in one buffer and packs, unpacks, sorts,
 * selects and walks them. FillChooser runs the fill callback, which adds each entry through
 * AddChooserEntry; under kMeasureRule it runs twice, first to add up the sizes and then to store.
 * Records are named by byte offset and chained by links, so sorting changes the links and not the
 * records. The main and right icon columns decide the record's layout and must not change while
 * entries are stored.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/choosers/ChooserEntry.h"
#include "gui/skin/Icon.h"
#include "kernel/bytes/Sorting.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr std::uint8_t kFlagMarked = 0x01;  // separator or title
constexpr std::uint8_t kFlagTitle = 0x02;
constexpr std::uint8_t kFlagSpare = 0x04;
constexpr std::uint8_t kFlagDisabled = 0x08;
constexpr std::uint8_t kFlagSelectable = 0x10;
constexpr std::uint8_t kFlagSelected = 0x20;
constexpr std::uint8_t kNoIcon = 255;
// Link, main icon pair, right icon pairs, two texts, flags and value. Pack writes without checking
// room, so a new field must be added here as well as in PackedEntrySize, FlagsOffset and
// UnpackChooserEntry.
constexpr std::uint32_t kMaxPackedSize = 4 + 2 + 2 * kMaxRightIconColumns + 2 * kEntryTextCapacity + 1 + 4;

// The cap keeps the loops inside the entry's icon arrays even if the list asks for more columns.
std::int32_t RightColumns(const ChooserEntries& list) {
  return std::min<std::int32_t>(list.rightIconColumns, kMaxRightIconColumns);
}

// An icon is stored as its one-byte place in the icon table; a pointer from elsewhere, null
// included, becomes kNoIcon.
std::uint8_t IconIndex(const IconPicture* icon) {
  const auto& table = IconTable();
  if (icon < table.data() || icon >= table.data() + table.size()) return kNoIcon;
  return static_cast<std::uint8_t>(icon - table.data());
}

IconPicture* IconOf(std::uint8_t index) { return index < kIconTableSize ? &IconTable()[index] : nullptr; }

// Counts the closing zero and never exceeds the capacity, so a text without a terminator is cut by
// one character.
std::uint32_t TextBytes(const std::array<char, kEntryTextCapacity>& text) {
  return static_cast<std::uint32_t>(::strnlen(text.data(), kEntryTextCapacity - 1)) + 1;
}

std::uint8_t FlagsOf(const ChooserEntry& entry) {
  std::uint8_t flags = 0;
  if (entry.kindMark == kSeparatorMark || entry.kindMark == kTitleMark) flags |= kFlagMarked;
  if (entry.kindMark == kTitleMark) flags |= kFlagTitle;
  if (entry.spareMark != 0) flags |= kFlagSpare;
  if (entry.disabled != 0) flags |= kFlagDisabled;
  if (entry.selectable != 0) flags |= kFlagSelectable;
  if (entry.selected != 0) flags |= kFlagSelected;
  return flags;
}

// Writes the packed entry (link 0) into out; returns its size.
std::uint32_t Pack(const ChooserEntries& list, const ChooserEntry& entry, std::uint8_t* out) {
  std::uint32_t n = 0;
  const std::uint32_t link = 0;
  std::memcpy(out, &link, 4);
  n = 4;
  if (list.mainIconColumn != 0) {
    out[n++] = IconIndex(entry.mainIcon);
    out[n++] = entry.mainIconState;
  }
  for (std::int32_t c = 0; c < RightColumns(list); ++c) {
    out[n++] = IconIndex(entry.rightIcons[c]);
    out[n++] = entry.rightIconStates[c];
  }
  // Both texts keep their closing zero, even when empty, because readers find the next field by
  // it: "Ab" with no right text takes 3 + 1 bytes.
  for (const auto* text : {&entry.text, &entry.rightText}) {
    const std::uint32_t bytes = TextBytes(*text);
    std::memcpy(out + n, text->data(), bytes - 1);
    out[n + bytes - 1] = 0;
    n += bytes;
  }
  out[n++] = FlagsOf(entry);
  std::memcpy(out + n, &entry.value, 4);
  return n + 4;
}

std::uint8_t* Data(const ChooserEntries& list) {
  return list.buffer != nullptr ? static_cast<std::uint8_t*>(HandleData(list.buffer)) : nullptr;
}

// Promises only that the four link bytes lie within the used part; readers check the later fields
// themselves.
bool Valid(const ChooserEntries& list, PackedEntry packed) {
  return packed != kNoEntry && Data(list) != nullptr && packed + 4 <= list.used;
}

// Records begin at any offset, so the word is copied out rather than read through a cast pointer,
// which would need alignment.
std::uint32_t ReadWord(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, 4);
  return value;
}

// Offset 0 is a real record, the first one, so kLinkBit tells a link to it from the 0 that ends
// the chain. An offset beyond the used bytes also counts as the end.
PackedEntry FromLink(const ChooserEntries& list, std::uint32_t link) {
  if ((link & kLinkBit) == 0) return kNoEntry;
  const PackedEntry position = link & ~kLinkBit;
  return position + 4 <= list.used ? position : kNoEntry;
}

// The offset of the flags byte within a packed entry.
std::uint32_t FlagsOffset(const ChooserEntries& list, PackedEntry packed) {
  const std::uint8_t* data = Data(list);
  std::uint32_t n = packed + 4 + (list.mainIconColumn != 0 ? 2 : 0) + 2 * RightColumns(list);
  // Steps over the two texts. With a main icon, one right column, "Ab" and an empty right text,
  // the flags stand 4 + 2 + 2 + 3 + 1 = 12 bytes into the record. A missing terminator yields
  // list.used, which callers must test for.
  for (int text = 0; text < 2 && n < list.used; ++text) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(data + n, 0, list.used - n));
    n = end != nullptr ? static_cast<std::uint32_t>(end - data) + 1 : list.used;
  }
  return n;
}

// The position moves past the whole text and its zero even when the copy is cut short, so the next
// field is still found.
void CopyEntryText(const std::uint8_t* data, std::uint32_t& n, std::uint32_t limit, std::array<char, kEntryTextCapacity>& text) {
  std::uint32_t i = 0;
  while (n < limit && data[n] != 0) {
    if (i < kEntryTextCapacity - 1) text[i++] = static_cast<char>(data[n]);
    ++n;
  }
  text[i] = '\0';
  ++n;
}

// kNoEntry as the place means the list's head, which lets appending and sorting treat the first
// record like the others.
void WriteLink(ChooserEntries& list, PackedEntry at, std::uint32_t link) {
  if (at == kNoEntry) {
    list.head = link;
  } else {
    std::memcpy(Data(list) + at, &link, 4);
  }
}

struct SortContext {
  ChooserEntries* list;
  ChooserEntry a, b;
};

// The sorted items are record offsets. The link and the icon pairs are skipped to reach the text:
// a main icon and two right columns put it at 4 + 2 + 4 = 10 bytes.
int CompareByText(void* context, const void* a, const void* b) {
  const auto& list = *static_cast<SortContext*>(context)->list;
  const char* ta = reinterpret_cast<const char*>(Data(list) + *static_cast<const std::uint32_t*>(a) + 4);
  const char* tb = reinterpret_cast<const char*>(Data(list) + *static_cast<const std::uint32_t*>(b) + 4);
  const std::uint32_t skip = (list.mainIconColumn != 0 ? 2 : 0) + 2 * RightColumns(list);
  return StrCompare(ta + skip, tb + skip, 255, 1);
}

// Both entries are unpacked into the context's scratch entries, overwritten at each comparison;
// without a compare callback all entries count as equal.
int CompareByCallback(void* context, const void* a, const void* b) {
  auto& sort = *static_cast<SortContext*>(context);
  UnpackChooserEntry(*sort.list, *static_cast<const std::uint32_t*>(a), sort.a);
  UnpackChooserEntry(*sort.list, *static_cast<const std::uint32_t*>(b), sort.b);
  return sort.list->compare != nullptr ? sort.list->compare(*sort.list, sort.a, sort.b) : 0;
}

}  // namespace

ChooserEntries::~ChooserEntries() { FreeChooserEntries(*this); }

void ClearChooserEntry(ChooserEntry& entry) { entry = ChooserEntry{}; }

// Must give exactly the size Pack writes, since AddChooserEntry checks room and copies by this
// number.
std::uint32_t PackedEntrySize(const ChooserEntries& list, const ChooserEntry& entry) {
  return 4 + (list.mainIconColumn != 0 ? 2 : 0) + 2 * RightColumns(list) + TextBytes(entry.text) +
         TextBytes(entry.rightText) + 1 + 4;
}

// While measuring, only the size is added up and nothing is stored. Otherwise false means that
// there is no buffer or no room left, and the list is unchanged.
bool AddChooserEntry(ChooserEntries& list, const ChooserEntry& entry) {
  const std::uint32_t size = PackedEntrySize(list, entry);
  if (list.measuring != 0) {
    list.used += size;
    return true;
  }
  if (Data(list) == nullptr || std::uint64_t{list.used} + size > list.capacity) return false;
  std::uint8_t packed[kMaxPackedSize];
  Pack(list, entry, packed);
  const PackedEntry position = list.used;
  std::memcpy(Data(list) + position, packed, size);
  // The former last record, or the head for the first one, must be linked before last moves on;
  // the new record's own link of 0 ends the chain.
  WriteLink(list, list.count == 0 ? kNoEntry : list.last, position | kLinkBit);
  list.last = position;
  list.used += size;
  ++list.count;
  return true;
}

// Without a callback the present entries stay and this counts as success. Under kMeasureRule the
// callback should add the same entries both times, because whatever exceeds the measured size is
// refused.
bool FillChooser(ChooserEntries& list) {
  if (list.fill == nullptr) return true;
  FreeChooserEntries(list);
  std::int32_t size = list.sizeRule;
  if (list.sizeRule == kMeasureRule) {
    list.measuring = 1;
    list.used = 0;
    list.fill(list);
    list.measuring = 0;
    size = static_cast<std::int32_t>(std::clamp<std::uint32_t>(list.used, kMinimumEntryBuffer, 0x7FFFFFFF));
  }
  // This also sets used back to 0, where the second pass has to start; the measuring pass left its
  // total there.
  if (!AllocChooserEntries(list, size)) return false;
  list.fill(list);
  if (list.sortMode != 0) SortChooserEntries(list, list.sortMode);
  return true;
}

bool AllocChooserEntries(ChooserEntries& list, std::int32_t size) {
  FreeChooserEntries(list);
  if (size < 0) size = list.sizeRule == kMeasureRule ? kMinimumEntryBuffer : list.sizeRule;
  list.buffer = TheObjectMemory().NewHandle(std::max(size, 4));
  if (list.buffer == nullptr) return false;
  list.capacity = static_cast<std::uint32_t>(size);
  return true;
}

// Harmless on an empty list. The running iteration is dropped too, as its offset means nothing
// without the buffer.
void FreeChooserEntries(ChooserEntries& list) {
  if (list.buffer != nullptr) TheObjectMemory().FreeHandle(list.buffer);
  list.buffer = nullptr;
  list.capacity = list.used = list.head = 0;
  list.count = 0;
  list.last = kNoEntry;
  list.iterationPosition = kNoEntry;
}

// Mode 'A' sorts by text, other modes by the callback. Records stay where they are, so their
// offsets hold while their row numbers change; if the order table cannot be had, the old order
// remains.
void SortChooserEntries(ChooserEntries& list, std::uint8_t mode) {
  if (list.count < 2 || Data(list) == nullptr) return;
  Handle order = TheObjectMemory().NewHandle(std::int64_t{4} * list.count);
  if (order == nullptr) return;
  std::int32_t n = 0;
  // The bound on n keeps the writes inside the table, which has room for just count offsets.
  for (PackedEntry p = FromLink(list, list.head); p != kNoEntry && n < list.count; p = NextPackedEntry(list, p)) {
    static_cast<std::uint32_t*>(HandleData(order))[n++] = p;
  }
  SortContext context{&list, {}, {}};
  QuickSort(HandleData(order), n, 4, mode == 'A' ? CompareByText : CompareByCallback, &context);
  const auto* sorted = static_cast<const std::uint32_t*>(HandleData(order));
  // Relinks the chain in sorted order: records at 0, 20 and 44 sorted as 44, 0, 20 give head to
  // 44, 44 to 0, 0 to 20, and a closing 0 in 20.
  PackedEntry previous = kNoEntry;
  for (std::int32_t i = 0; i < n; ++i) {
    WriteLink(list, previous, sorted[i] | kLinkBit);
    previous = sorted[i];
  }
  WriteLink(list, previous, 0);
  list.last = previous;
  TheObjectMemory().FreeHandle(order);
}

// Walks from the head, so the cost grows with n; to visit many rows, go on with NextPackedEntry.
PackedEntry ChooserEntryAt(const ChooserEntries& list, std::int32_t n) {
  if (n < 0 || n >= list.count) return kNoEntry;
  PackedEntry p = FromLink(list, list.head);
  for (std::int32_t i = 0; i < n && p != kNoEntry; ++i) p = NextPackedEntry(list, p);
  return p;
}

PackedEntry NextPackedEntry(const ChooserEntries& list, PackedEntry packed) {
  if (!Valid(list, packed)) return kNoEntry;
  return FromLink(list, ReadWord(Data(list) + packed));
}

// Clearing first means that an invalid or truncated record leaves defaults in the fields that
// could not be read.
void UnpackChooserEntry(const ChooserEntries& list, PackedEntry packed, ChooserEntry& entry) {
  ClearChooserEntry(entry);
  if (!Valid(list, packed)) return;
  const std::uint8_t* data = Data(list);
  const std::uint32_t limit = list.used;
  std::uint32_t n = packed + 4;
  if (list.mainIconColumn != 0 && n + 2 <= limit) {
    entry.mainIcon = IconOf(data[n]);
    entry.mainIconState = data[n + 1];
    n += 2;
  }
  for (std::int32_t c = 0; c < RightColumns(list) && n + 2 <= limit; ++c, n += 2) {
    entry.rightIcons[c] = IconOf(data[n]);
    entry.rightIconStates[c] = data[n + 1];
  }
  CopyEntryText(data, n, limit, entry.text);
  CopyEntryText(data, n, limit, entry.rightText);
  if (n + 5 > limit) return;
  const std::uint8_t flags = data[n];
  // A title carries both flags, so it must be tested before the separator.
  entry.kindMark = (flags & kFlagTitle) != 0 ? kTitleMark : (flags & kFlagMarked) != 0 ? kSeparatorMark : 0;
  entry.spareMark = (flags & kFlagSpare) != 0 ? 255 : 0;
  entry.disabled = (flags & kFlagDisabled) != 0 ? 255 : 0;
  entry.selectable = (flags & kFlagSelectable) != 0 ? 255 : 0;
  entry.selected = (flags & kFlagSelected) != 0 ? 255 : 0;
  entry.value = static_cast<std::int32_t>(ReadWord(data + n + 1));
}

bool GetChooserEntry(const ChooserEntries& list, std::int32_t n, ChooserEntry& entry) {
  const PackedEntry packed = ChooserEntryAt(list, n);
  if (packed == kNoEntry) return false;
  UnpackChooserEntry(list, packed, entry);
  return true;
}

std::uint8_t PackedEntryFlags(const ChooserEntries& list, PackedEntry packed) {
  if (!Valid(list, packed)) return 0;
  const std::uint32_t at = FlagsOffset(list, packed);
  return at < list.used ? Data(list)[at] : 0;
}

// 'I' flips the selection, 0 clears it and other values set it; the result is the state
// afterwards. An entry that is not selectable is cleared and gives false.
bool SelectChooserEntry(ChooserEntries& list, PackedEntry packed, std::int32_t how) {
  if (!Valid(list, packed)) return false;
  const std::uint32_t at = FlagsOffset(list, packed);
  if (at >= list.used) return false;
  std::uint8_t& flags = Data(list)[at];
  if ((flags & kFlagSelectable) == 0) {
    flags &= static_cast<std::uint8_t>(~kFlagSelected);
    return false;
  }
  const bool on = how == 'I' ? (flags & kFlagSelected) == 0 : how != 0;
  flags = static_cast<std::uint8_t>(on ? flags | kFlagSelected : flags & ~kFlagSelected);
  return on;
}

bool SelectChooserEntryAt(ChooserEntries& list, std::int32_t n, std::int32_t how) {
  const PackedEntry packed = ChooserEntryAt(list, n);
  return packed != kNoEntry && SelectChooserEntry(list, packed, how);
}

// '1' starts over and other values go on to the next entry. The position lives in the list, so two
// walks cannot run side by side; after the end it stays false until a restart.
bool NextChooserEntry(ChooserEntries& list, std::int32_t how, ChooserEntry& entry) {
  if (how == '1') {
    list.iterationIndex = 0;
    list.iterationPosition = FromLink(list, list.head);
  } else if (list.iterationPosition != kNoEntry) {
    list.iterationPosition = NextPackedEntry(list, list.iterationPosition);
    ++list.iterationIndex;
  }
  if (list.iterationPosition == kNoEntry) return false;
  UnpackChooserEntry(list, list.iterationPosition, entry);
  entry.currentMark = list.iterationIndex == list.currentIndex ? 255 : 0;
  return true;
}

// Without a check column the answer is 0, even if records still carry the selected flag.
std::int32_t CountSelectedEntries(const ChooserEntries& list) {
  if (list.checkColumn == 0) return 0;
  std::int32_t selected = 0;
  std::int32_t seen = 0;
  for (PackedEntry p = FromLink(list, list.head); p != kNoEntry && seen < list.count; p = NextPackedEntry(list, p)) {
    ++seen;
    if ((PackedEntryFlags(list, p) & kFlagSelected) != 0) ++selected;
  }
  return selected;
}

}  // namespace velto
