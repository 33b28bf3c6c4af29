#pragma once
// The rows of every list: ChooserEntry is the unpacked row a fill callback
// builds and readers get back; a list keeps its rows packed back to back in
// one object-memory handle, linked in list order (sorting changes only the
// links), filled in two passes (a measure pass sizes the buffer exactly).
#include <array>
#include <cstdint>

#include "gui/fonts/Font.h"
#include "gui/regions/Rect.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/memory/ObjectMemory.h"

namespace velto {

struct IconPicture;
struct Layout;

inline constexpr std::int32_t kEntryTextCapacity = 256;  // 255 characters and the zero
inline constexpr std::int32_t kMaxRightIconColumns = 4;
inline constexpr std::uint8_t kSeparatorMark = 255;
inline constexpr std::uint8_t kTitleMark = 'T';
// The size rule that measures before filling; any other positive value is a
// fixed capacity in bytes.
inline constexpr std::int32_t kMeasureRule = static_cast<std::int32_t>(MakeCode("MESR"));
inline constexpr std::int32_t kMinimumEntryBuffer = 4096;
// Bit 31 of a link tells an entry at position 0 from no entry.
inline constexpr std::uint32_t kLinkBit = 0x80000000u;
// Hit-test modes: exact squares (HARD) or full-height strips (SOFT).
inline constexpr FourCC kHitExact = MakeCode("HARD");
inline constexpr FourCC kHitStrips = MakeCode("SOFT");

struct ChooserEntry {
  std::uint8_t checkColumn = 0;
  std::uint8_t mainIconColumn = 0;
  std::uint8_t rightIconColumns = 0;
  IconPicture* mainIcon = nullptr;  // one of the skin's icon table, or none
  std::uint8_t mainIconState = 0;
  std::array<IconPicture*, kMaxRightIconColumns> rightIcons{};
  std::array<std::uint8_t, kMaxRightIconColumns> rightIconStates{};
  std::array<char, kEntryTextCapacity> text{};
  std::array<char, kEntryTextCapacity> rightText{};
  std::uint8_t kindMark = 0;  // 0 ordinary, 255 separator, 'T' title
  std::uint8_t spareMark = 0;
  std::uint8_t disabled = 0;
  std::uint8_t selectable = 255;
  std::uint8_t selected = 0;
  std::uint8_t currentMark = 0;
  std::int32_t value = 0;
};

// A packed entry: its position in the list's buffer.
using PackedEntry = std::uint32_t;
inline constexpr PackedEntry kNoEntry = 0xFFFFFFFFu;

struct ChooserEntries;
using ChooserFillCallback = void (*)(ChooserEntries& list);
using ChooserCompareCallback = int (*)(ChooserEntries& list, const ChooserEntry& a, const ChooserEntry& b);

// The entry buffer and the column settings of a list. The columns must not
// change between packing and reading: the packed layout depends on them.
struct ChooserEntries {
  Handle buffer = nullptr;
  std::uint32_t capacity = 0;
  std::uint32_t used = 0;
  std::uint32_t head = 0;  // link of the first entry, 0 when empty
  std::int32_t count = 0;
  std::uint8_t measuring = 0;
  std::int32_t sizeRule = kMeasureRule;
  std::uint8_t sortMode = 0;  // 0 none, 'A' by text, other letters by the compare callback
  std::uint8_t checkColumn = 0;
  std::uint8_t mainIconColumn = 0;
  std::uint8_t rightIconColumns = 0;
  std::int32_t code = 0;  // the list's code, for fill callbacks
  ChooserFillCallback fill = nullptr;
  ChooserCompareCallback compare = nullptr;
  // The entry added last (its link is written by the next add), per list so
  // that one list can be filled from inside another's fill callback.
  PackedEntry last = kNoEntry;
  std::int32_t iterationIndex = 0;
  PackedEntry iterationPosition = kNoEntry;
  std::int32_t currentIndex = 0;  // read by NextChooserEntry for the current mark

  ChooserEntries() = default;
  ChooserEntries(const ChooserEntries&) = delete;
  ChooserEntries& operator=(const ChooserEntries&) = delete;
  ~ChooserEntries();
};

void ClearChooserEntry(ChooserEntry& entry);
// The packed size of the entry in a list with these columns.
std::uint32_t PackedEntrySize(const ChooserEntries& list, const ChooserEntry& entry);
bool AddChooserEntry(ChooserEntries& list, const ChooserEntry& entry);
bool FillChooser(ChooserEntries& list);
bool AllocChooserEntries(ChooserEntries& list, std::int32_t size);
void FreeChooserEntries(ChooserEntries& list);
void SortChooserEntries(ChooserEntries& list, std::uint8_t mode);
PackedEntry ChooserEntryAt(const ChooserEntries& list, std::int32_t n);
PackedEntry NextPackedEntry(const ChooserEntries& list, PackedEntry packed);
void UnpackChooserEntry(const ChooserEntries& list, PackedEntry packed, ChooserEntry& entry);
bool GetChooserEntry(const ChooserEntries& list, std::int32_t n, ChooserEntry& entry);
// how: 'I' inverts, 0 clears, anything else sets; the new state.
bool SelectChooserEntry(ChooserEntries& list, PackedEntry packed, std::int32_t how);
bool SelectChooserEntryAt(ChooserEntries& list, std::int32_t n, std::int32_t how);
// how '1' starts at the first entry; false after the last.
bool NextChooserEntry(ChooserEntries& list, std::int32_t how, ChooserEntry& entry);
std::int32_t CountSelectedEntries(const ChooserEntries& list);
// The flags byte of a packed entry (0 for none).
std::uint8_t PackedEntryFlags(const ChooserEntries& list, PackedEntry packed);

// One row drawn into the current canvas, and where a click on it lands:
// 'S' selection box, 'I' main icon, 'X' 'Y' 'Z' '[' right icon columns 1 to
// 4, 0 the text (and always for separators and titles).
void DrawChooserEntry(const ChooserEntry& entry, const Rect& rect, const Layout& layout, std::int32_t state,
                      FontSize font, std::uint8_t alignment, std::int32_t spacing);
std::int32_t HitChooserEntry(const ChooserEntry& entry, const Rect& rect, const Layout& layout, FontSize font,
                             std::int32_t spacing, FourCC mode);

}  // namespace velto
