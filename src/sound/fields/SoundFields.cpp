/*
 * Sets up pitch, wave and length fields on an Updater and supplies their callbacks. Pitch and
 * length fields edit a number kept inside the field, and their set callbacks convert it and write
 * the result through the bound pointer stored beside it. The wave field works on the caller's
 * index directly. Length fields also depend on the program-wide unit, so their shown number is
 * reckoned afresh from the frames when the unit changes.
 */
#include "sound/fields/SoundFields.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>

#include "controls/ControlBasics.h"
#include "controls/updaters/Updater.h"
#include "gui/fonts/Font.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Number.h"
#include "model/sound/SoundValues.h"
#include "model/objects/Wave.h"
#include "shell/fields/PositionText.h"
#include "sound/fields/LengthUnits.h"

namespace velto {
namespace {

// The bound variable sits in the first two kind words (a pointer is wider
// than one); the field's own shown value in the third, the rate in the fourth.
constexpr std::size_t kOwnValue = 2;
constexpr std::size_t kRate = 3;

// The pointer is split into low and high 32-bit halves; BoundOf joins them in the same order, so
// the two must change together.
void StoreBound(Updater& field, void* bound) {
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(bound));
  field.kindData[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  field.kindData[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
}

template <class T>
T* BoundOf(const Updater& field) {
  // Each half goes through an unsigned type first: a low word with its top bit set would otherwise
  // extend its sign over the high half.
  const std::uint64_t bits = std::uint64_t{static_cast<std::uint32_t>(field.kindData[1])} << 32 |
                             static_cast<std::uint32_t>(field.kindData[0]);
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(bits));
}

std::int32_t& OwnValue(Updater& field) { return field.kindData[kOwnValue]; }

// The field's variable points into the field itself, so the field must stay at its address once
// bound.
void BindOwnValue(Updater& field, void* bound, std::int32_t shown) {
  StoreBound(field, bound);
  OwnValue(field) = shown;
  field.variable = &OwnValue(field);
  field.storage = 'L';
}

// A length typed as the field shows it: bar.beat.tick in the musical
// unit, else a whole number of the unit.
std::optional<std::int32_t> TypedLength(const Updater&, const char* typed) {
  // A sign or a space is refused as well, so what passes is never negative.
  for (const char* c = typed; *c != '\0'; ++c) {
    const bool digit = *c >= '0' && *c <= '9';
    if (!digit && !(LengthUnit() == kUnitMusical && (*c == '.' || *c == ','))) return std::nullopt;
  }
  char text[kTypedCapacity] = {};
  std::snprintf(text, sizeof text, "%s", typed);
  std::int32_t value = 0;
  if (LengthUnit() == kUnitMusical) {
    ConvertPositionText(kLength, text, kTextToValue, &value);
  } else {
    // Digits beyond the range stop at the largest value: 3000000000 becomes 2147483647.
    value = static_cast<std::int32_t>(std::min<std::int64_t>(std::strtoll(text, nullptr, 10), INT32_MAX));
  }
  return value;
}

std::int32_t ShownLength(const Updater& field) {
  const std::int32_t* frames = BoundOf<std::int32_t>(field);
  return frames != nullptr ? LengthToUnits(*frames, LengthUnit(), field.kindData[kRate]) : 0;
}

}  // namespace

void InitPitchField(Updater& field, const char* label, std::uint32_t* ratio) {
  ResetUpdater(field);
  field.kind = kPitchFieldKind;
  field.label = label;
  // The ratio is read at once, so it must not be null here, although SetPitchFieldValue tolerates
  // a missing one.
  BindOwnValue(field, ratio, RatioToCents(*ratio));
  field.minimum = kLeastCents;
  field.maximum = kMostCents;
  field.valueWidth = static_cast<std::int16_t>(LargeDigitsWidth(5));
  field.step = 100;
  field.setCallback = SetPitchFieldValue;
}

void SetPitchFieldValue(Updater& field, std::int32_t cents) {
  // The clamped number is both shown and converted, so an entry of 12000 shows 9600 and writes the
  // ratio for 9600.
  const std::int32_t held = std::clamp(cents, kLeastCents, kMostCents);
  OwnValue(field) = held;
  if (auto* ratio = BoundOf<std::uint32_t>(field)) *ratio = CentsToRatio(held);
}

bool InitWaveField(Updater& field, const char* label, std::int16_t* wave, char mode) {
  const int count = CountWaves();
  if (count <= 0) {
    Message("No waves");
    return false;
  }
  ResetUpdater(field);
  field.kind = kWaveFieldKind;
  field.label = label;
  field.variable = wave;
  field.storage = 'W';
  field.pullDown = 1;
  // With five waves the range is 0 to 4, or -1 to 4 in mode '*'.
  field.minimum = mode == '*' ? -1 : 0;
  field.maximum = count - 1;
  field.valueWidth = static_cast<std::int16_t>(LargeLettersWidth(15));
  field.step = 1;
  field.displayCallback = WaveFieldText;
  return true;
}

void WaveFieldText(Updater& field, ChooserEntry& entry) {
  const std::int32_t index = GetUpdaterValue(field);
  // An index that finds no wave reads the same as -1.
  const Wave* wave = index >= 0 ? NthWave(index) : nullptr;
  std::strncpy(entry.text.data(), wave != nullptr ? wave->name : "No Wave", entry.text.size() - 1);
}

void InitLengthField(Updater& field, const char* label, std::int32_t* frames, std::int32_t minimum,
                     std::int32_t maximum, std::int32_t rate) {
  ResetUpdater(field);
  field.kind = kLengthFieldKind;
  field.label = label;
  field.kindData[kRate] = rate;
  // ShownLength needs both the rate and the bound pointer, so they are stored first and the 0 is
  // replaced on the next line.
  BindOwnValue(field, frames, 0);
  OwnValue(field) = ShownLength(field);
  // The limits stay in frames whatever unit is shown; SetLengthFieldValue compares them with the
  // converted length, not with the number typed.
  field.minimum = minimum == -1 ? 0 : minimum;
  field.maximum = maximum == -1 ? INT32_MAX : maximum;
  field.valueWidth = static_cast<std::int16_t>(TextWidth("+1234567890 MMM ", kLargeFont) + 4);
  field.iconCount = 1;
  field.align = 'R';
  field.displayCallback = LengthFieldText;
  field.editCallback = SwitchLengthUnit;
  field.setCallback = SetLengthFieldValue;
  field.typedCallback = TypedLength;
}

void LengthFieldText(Updater& field, ChooserEntry& entry) {
  char* text = entry.text.data();
  // A copy goes to the conversion, which takes a pointer, so drawing cannot alter the field's
  // value.
  std::int32_t shown = OwnValue(field);
  if (LengthUnit() == kUnitMusical) {
    ConvertPositionText(kLength, text, kValueToText, &shown);
    std::strncat(text, " Mbt", entry.text.size() - std::strlen(text) - 1);
  } else {
    char number[16];
    IntToText(shown, number);
    std::snprintf(text, entry.text.size(), "%s%s", number, LengthUnit() == kUnitMilliseconds ? " ms" : " Smp");
  }
  entry.rightIcons[0] = SkinIconPicture(kIconSpin);
  entry.rightIconStates[0] = 0;
  entry.rightIconColumns = std::max<std::uint8_t>(entry.rightIconColumns, 1);
}

bool SwitchLengthUnit(Updater& field) {
  if (!IsUpdaterIconClick(field, 0)) return false;
  TheLengthFieldChoices().unit = NextLengthUnit(LengthUnit());
  // The new number comes from the bound frames, not from the old number, so going round the units
  // adds up no rounding and leaves the length untouched.
  OwnValue(field) = ShownLength(field);
  if (field.IsShown()) DrawUpdaterValue(field, false);
  WaitMouseReleased();
  return true;
}

void SetLengthFieldValue(Updater& field, std::int32_t value) {
  const std::int32_t shown = value < 0 ? 0 : value;
  auto* frames = BoundOf<std::int32_t>(field);
  // The field's start sets the value it shows: nothing was entered, and the
  // frames must not move by the rounding of the unit.
  if (shown == OwnValue(field) || frames == nullptr) return;
  OwnValue(field) = shown;
  const std::optional<std::int32_t> length = UnitsToLength(shown, LengthUnit(), field.kindData[kRate], LengthUnitTempo());
  if (!length.has_value()) return;
  // Within the limits the number stays as entered, even if the rounded frames would convert back
  // to another one.
  if (*length >= field.minimum && *length <= field.maximum) {
    *frames = *length;
    return;
  }
  *frames = *length < field.minimum ? field.minimum : field.maximum;
  // After a limit took over, the field shows what was really stored: with a maximum of 44100
  // frames at rate 44100, an entry of 1500 ms ends as 1000.
  OwnValue(field) = ShownLength(field);
}

}  // namespace velto
