/*
 * Turns a value field's value into the text and icon columns of a chooser entry, and works out the
 * field's geometry. FillUpdaterEntry is the centre: it picks a callback's text or the built-in
 * text for the field's kind, then lets typed characters replace it. ForEachUpdaterValue runs it
 * once per listed value by lending the field a temporary variable. LayoutUpdater assigns the icon
 * columns that AddUpdaterIcons reads, so it has to run first. The Align functions settle a common
 * label width before they lay out each field.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "controls/ControlBasics.h"
#include "controls/ControlSeams.h"
#include "controls/updaters/Updater.h"
#include "gui/fonts/Font.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Errors.h"
#include "kernel/text/Format.h"
#include "kernel/text/Number.h"
#include "kernel/text/Text.h"
#include "model/base/NoteName.h"

namespace velto {
namespace {

constexpr std::int32_t kMaxAligned = 32;
constexpr std::int32_t kTooManyIconColumns = 9317;

using EntryText = std::array<char, kEntryTextCapacity>;

void Put(EntryText& text, const char* value) { StrCopy(value, text.data(), kEntryTextCapacity - 1); }

// The converted number may carry leading blanks, which are stripped so that the text starts at its
// sign or first digit.
void PutNumber(EntryText& text, std::int32_t value) {
  char number[kFormatCapacity];
  IntToText(value, number);
  StripLeading(number, ' ');
  Put(text, number);
}

// The text of element n of the field's list (empty outside it).
void PutListText(const Updater& u, std::int32_t n, EntryText& text) {
  if (u.listTexts == nullptr || n < 0 || n >= u.listCount) return Put(text, "");
  const auto* base = static_cast<const char*>(u.listTexts);
  // The characters lie inside the element itself, at a byte offset. With stride 40 and offset 8,
  // element 2 starts at byte 88. The product is taken in 64 bits so that a long list cannot
  // overflow it.
  const char* element = base + std::int64_t{n} * u.listStride + u.listOffset;
  Put(text, element);
}

// The letter in kindData[0] chooses a controller name, a note name or a plain number. Negative
// values get a placeholder in each mode, and the two name lookups receive at most 127.
void PutMidiData1(const Updater& u, std::int32_t value, EntryText& text) {
  const std::int32_t mode = u.kindData[0];
  char buffer[kFormatCapacity];
  if (mode == 'C' || mode == 'c') {
    if (value < 0) return Put(text, "No Controller");
    TheControlSeams().controllerName(std::min(value, 127), buffer);
    return Put(text, buffer);
  }
  if (mode == 'K' || mode == 'k') {
    if (value < 0) return Put(text, "None");
    NoteName(std::min(value, 127), buffer);
    return Put(text, buffer);
  }
  if (value < 0) return Put(text, "***");
  IntToText16(value, buffer);
  StripLeading(buffer, ' ');
  Put(text, buffer);
}

// kindData[0] is the value that counts as 100 per cent, and kindData[1] the number of decimals.
// With base 200 and one decimal, 301 gives 150.5, split into whole 150 and fraction 5, and shown
// as "150.5 %".
void PutPercent(const Updater& u, std::int32_t value, EntryText& text) {
  // A base of 0 is replaced by 1, which keeps the division defined.
  const std::int32_t base = u.kindData[0] != 0 ? u.kindData[0] : 1;
  const std::int32_t decimals = std::clamp(u.kindData[1], 0, 9);
  const double v = static_cast<double>(value) * 100.0 / base;
  // Clamping comes before the cast because converting a double outside the 32-bit range is
  // undefined. The cast drops the decimals, which are worked out separately below.
  const auto whole = static_cast<std::int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
  char buffer[kFormatCapacity];
  if (decimals == 0) {
    Format("%4l %%", buffer, whole);
    return Put(text, buffer);
  }
  const auto fraction = static_cast<std::int32_t>(std::fabs(v - whole) * std::pow(10.0, decimals) + 0.5);
  char digits[kFormatCapacity];
  IntToText(fraction, digits);
  const std::int32_t length = StrLength(digits);
  // Blanks among the last digits become zeros. With two decimals, a fraction of 5 padded to " 5"
  // turns into "05", so it reads as five hundredths and not as five tenths.
  for (std::int32_t i = std::max(0, length - decimals); i < length; ++i) {
    if (digits[i] == ' ') digits[i] = '0';
  }
  Format("%4l.%s %%", buffer, whole, digits + std::max(0, length - decimals));
  Put(text, buffer);
}

// The value text of the display-mode table.
void PutByMode(const Updater& u, std::int32_t value, EntryText& text) {
  switch (u.subKind) {
    case kShowFromOne: return PutNumber(text, value + 1);
    case kShowOff: return value == u.minimum ? Put(text, "Off") : PutNumber(text, value);
    // Off is tied to the minimum, not to zero. With a minimum of -1, value -1 shows "Off" and
    // value 0 shows "1".
    case kShowOffFromOne: return value == u.minimum ? Put(text, "Off") : PutNumber(text, value + 1);
    case kShowNone: return value == u.minimum ? Put(text, "None") : PutNumber(text, value);
    case kShowNoneFromOne: return value == u.minimum ? Put(text, "None") : PutNumber(text, value + 1);
    case kShowList: return PutListText(u, value, text);
    // Element 0 is the text for value -1, so the list holds the "none" text first and value 0
    // takes element 1.
    case kShowListWithNone: return PutListText(u, value + 1, text);
    case kShowSwitch: return Put(text, "");
    default: return PutNumber(text, value);
  }
}

// For a text field, maximum is a length limit, clamped here to what the entry can hold. A null
// variable leaves the entry's text untouched.
void PutTextKind(const Updater& u, EntryText& text) {
  const std::int32_t length = std::clamp(u.maximum, 0, kEntryTextCapacity - 1);
  if (u.variable != nullptr) StrCopy(static_cast<const char*>(u.variable), text.data(), length);
  if (u.subKind != kShowStars) return;
  // Trailing blanks go first, otherwise padding would be starred too: "ab  " becomes "**".
  StripTrailing(text.data(), ' ');
  for (char* c = text.data(); *c != '\0'; ++c) *c = '*';
}

void PutValueText(const Updater& u, EntryText& text) {
  if (u.IsTextKind()) return PutTextKind(u, text);
  const std::int32_t value = GetUpdaterValue(u);
  char buffer[kFormatCapacity];
  switch (u.kind) {
    case kFloatKind:
      FloatToText(u.variable != nullptr ? *static_cast<const float*>(u.variable) : 0.0f, buffer,
                  std::clamp(u.kindData[0], 0, 9));
      return Put(text, buffer);
    case kColourKind:
      ColorToText(u.variable != nullptr ? *static_cast<const ColourWord*>(u.variable) : 0, buffer);
      return Put(text, buffer);
    case kPercentKind: return PutPercent(u, value, text);
    case kMidiData1Kind: return PutMidiData1(u, value, text);
    default: return PutByMode(u, value, text);
  }
}

// Counts the columns the field adds by itself, on top of its own iconCount.
std::int32_t AutomaticColumns(const Updater& u) { return (u.pullDown != 0 ? 1 : 0) + (u.learnKind != 0 ? 1 : 0); }

// The characters typed so far, with the unit of a percentage.
void PutTypedText(const Updater& u, EntryText& text) {
  char typed[kFormatCapacity];
  Format(u.kind == kPercentKind ? "%s %%" : "%s", typed, u.typed.data());
  Put(text, typed);
}

}  // namespace

// The entry is cleared first because callers reuse one entry for many values. The column settings
// are written last, so they come from the field even where a display callback has set its own.
void FillUpdaterEntry(Updater& u, ChooserEntry& entry) {
  ClearChooserEntry(entry);
  if (u.displayCallback != nullptr) {
    u.displayCallback(u, entry);
  } else {
    PutValueText(u, entry.text);
    char* text = entry.text.data();
    // The percentage formats have a minimum width, so their text can begin with blanks.
    StripLeading(text, ' ');
  }
  // Typed characters replace the text from either branch. A lone "-" does not count as typed text,
  // so the value stays visible until a digit follows.
  if (ShowsTypedText(u)) PutTypedText(u, entry.text);
  entry.checkColumn = u.checkColumn;
  entry.mainIconColumn = u.leftIconColumn;
  entry.rightIconColumns = u.iconCount;
}

// Visits the values in rising order with their distance from the minimum: a range of -1 to 3 gives
// 0 to 4. Fields with other storage codes get no visits. The same entry is refilled for every
// value, so a visitor must copy what it wants to keep.
void ForEachUpdaterValue(Updater& u, const std::function<void(std::int32_t, const ChooserEntry&)>& visit) {
  if (u.storage != 'B' && u.storage != 'W' && u.storage != 'I' && u.storage != 'L') return;
  void* const saved = u.variable;
  // Each entry shows its own value, not what is being typed.
  const std::array<char, kTypedCapacity> typed = std::exchange(u.typed, {});
  std::int8_t byte = 0;
  std::int16_t word = 0;
  std::int32_t wide = 0;
  // The pointer must match the storage code, since the value is read back through it at that
  // width. All three temporaries are written in each round, and the one pointed to counts.
  u.variable = u.storage == 'B' ? static_cast<void*>(&byte)
               : u.storage == 'W' ? static_cast<void*>(&word)
                                  : static_cast<void*>(&wide);
  ChooserEntry entry;
  // The list is cut off after kMaxListedValues values. A 64-bit counter lets the loop end even
  // when the maximum is the largest 32-bit number.
  const std::int64_t last = std::min<std::int64_t>(u.maximum, std::int64_t{u.minimum} + kMaxListedValues - 1);
  for (std::int64_t v = u.minimum; v <= last; ++v) {
    byte = static_cast<std::int8_t>(v);
    word = static_cast<std::int16_t>(v);
    wide = static_cast<std::int32_t>(v);
    FillUpdaterEntry(u, entry);
    visit(static_cast<std::int32_t>(v - u.minimum), entry);
  }
  // Without this the field would keep pointing at a local variable after the return.
  u.variable = saved;
  u.typed = typed;
}

// Adds to the column count already in the entry, so FillUpdaterEntry should have set it to
// iconCount beforehand. A column outside the array is still counted but gets no picture.
void AddUpdaterIcons(const Updater& u, ChooserEntry& entry, bool pressed) {
  auto add = [&](std::int8_t column, SkinIcon icon, std::uint8_t state) {
    entry.rightIconColumns = static_cast<std::uint8_t>(entry.rightIconColumns + 1);
    if (column < 0 || column >= kMaxRightIconColumns) return;
    entry.rightIcons[column] = SkinIconPicture(icon);
    entry.rightIconStates[column] = state;
  };
  if (u.pullDown != 0) add(u.pullDownColumn, kIconPullDown, pressed ? 1 : 0);
  if (u.learnKind != 0) add(u.learnColumn, kIconMidi, MidiLearning ? 1 : 0);
}

// Does nothing while the field is open. Position is kept; only the size is recomputed.
void LayoutUpdater(Updater& u) {
  if (u.IsOpen()) return;
  u.labelLayout = LayoutSetting(kUpdateLabelLayout);
  u.valueLayout = LayoutSetting(kUpdateValueLayout);
  const Layout& labelLayout = GetLayout(u.labelLayout);
  const Layout& valueLayout = GetLayout(u.valueLayout);
  if (labelLayout.stateCount > 1 || valueLayout.stateCount > 1) u.flags |= kShowsFocus;
  // A width of -1 asks for measuring, and the result replaces it, so a later call keeps that
  // width. A width of 0 means no label part, and then no label margins are added either.
  if (u.labelWidth == -1) u.labelWidth = ClampTo16(u.label != nullptr ? TextWidth(u.label, kSmallFont) : 0);
  u.labelPartWidth =
      u.labelWidth == 0 ? 0 : ClampTo16(std::int32_t{u.labelWidth} + labelLayout.leftMargin + UpdaterLabelRightMargin(u));
  // The automatic icons follow the field's own. With iconCount 1 and both present, the pull-down
  // takes column 1 and the learn icon column 2.
  u.pullDownColumn = u.pullDown != 0 ? static_cast<std::int8_t>(u.iconCount) : -1;
  u.learnColumn = u.learnKind != 0 ? static_cast<std::int8_t>(u.iconCount + (u.pullDown != 0 ? 1 : 0)) : -1;
  const std::int32_t right = AutomaticColumns(u) + u.iconCount;
  if (right > kMaxRightIconColumns) ReportError(1, MakeCode("KRNL"), kTooManyIconColumns);
  const std::int32_t columns = (u.checkColumn != 0) + (u.leftIconColumn != 0) + right;
  const std::int32_t icon = IconSideOf(u.font);
  std::int32_t textHeight = FontHeight(u.font);
  if (columns > 0) textHeight = std::max(textHeight, icon);
  const std::int32_t height = textHeight + valueLayout.topMargin + valueLayout.bottomMargin;
  // Each column is one icon side wide. A label part of 48, a value of 60, margins of 2 and 2 and
  // two columns of 12 make 136.
  const std::int32_t width = std::int32_t{u.labelPartWidth} + u.valueWidth + valueLayout.leftMargin +
                             valueLayout.rightMargin + columns * icon;
  const Rect bounds = u.Bounds();
  u.shape.SetRegionRect(bounds.top, bounds.left, height, width);
  u.fieldRect = MakeRect(0, 0, height, width);
}

// Works in two passes, because no field can be laid out until the widest label is known. Fields
// beyond kMaxAligned are left alone, and the number handled is returned.
std::int32_t AlignUpdaterList(std::int32_t n, Updater* const* updaters, std::int32_t gap) {
  n = std::clamp(n, 0, kMaxAligned);
  std::int16_t widest = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    Updater& u = *updaters[i];
    u.labelWidth = ClampTo16(u.label != nullptr ? TextWidth(u.label, kSmallFont) : 0);
    widest = std::max(widest, u.labelWidth);
    // Rounds up to a multiple of 16, so 50 becomes 64 and 64 stays.
    u.valueWidth = ClampTo16((std::int32_t{u.valueWidth} + 15) / 16 * 16);
  }
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    Updater& u = *updaters[i];
    u.labelWidth = widest;
    LayoutUpdater(u);
    // A negative gap lays the fields out but leaves them where they are.
    if (gap < 0) continue;
    MoveIactor(u, '+', sum, 0, 0, 0, 0, 0, 0);
    // The height is read after LayoutUpdater, which may have changed it. Heights of 20 with a gap
    // of 4 give offsets 0, 24 and 48.
    sum += u.Bounds().height + gap;
  }
  return n;
}

// The fields must be adjacent elements of one Updater array, since they are reached by pointer
// arithmetic.
std::int32_t AlignUpdaterArray(std::int32_t n, Updater* first, std::int32_t gap) {
  std::vector<Updater*> list;
  for (std::int32_t i = 0; i < std::clamp(n, 0, kMaxAligned); ++i) list.push_back(first + i);
  return AlignUpdaterList(static_cast<std::int32_t>(list.size()), list.data(), gap);
}

std::int32_t AlignUpdaters(std::initializer_list<Updater*> updaters, std::int32_t gap) {
  std::vector<Updater*> list;
  for (Updater* u : updaters) {
    // The first null pointer ends the list; fields after it are ignored.
    if (u == nullptr || list.size() == kMaxAligned) break;
    list.push_back(u);
  }
  return AlignUpdaterList(static_cast<std::int32_t>(list.size()), list.data(), gap);
}

}  // namespace velto
