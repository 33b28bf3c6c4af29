/*
 * Shows and edits a tempo held in thousandths of a beat per minute. Initialization installs three
 * callbacks on a long field: one writes the text, one handles the Home key and clicks, one parses
 * typed text. Clicks choose their unit by the horizontal place of the mouse, then either drag the
 * value or step it while the button is held.
 */
#include <algorithm>
#include <cstdio>
#include <optional>

#include "controls/ControlBasics.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "kernel/system/PlatformIds.h"
#include "shell/fields/FieldEditing.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

using field_editing::MouseStillDown;
using field_editing::NoModifier;
using field_editing::SetAndShow;

// Beats per minute as the field shows them: digits, then at most three
// decimals after a point.
std::optional<std::int32_t> TypedTempo(const Updater&, const char* typed) {
  // Needs at least one digit before the point and the whole text used up: "120,5" gives 120500 and
  // "120." gives 120000, but ".5" and "120.1234" are refused.
  const char* c = typed;
  while (*c >= '0' && *c <= '9') ++c;
  if (c == typed) return std::nullopt;
  if (*c == '.' || *c == ',') {
    const char* fraction = ++c;
    while (*c >= '0' && *c <= '9') ++c;
    if (c - fraction > 3) return std::nullopt;
  }
  if (*c != '\0') return std::nullopt;
  // ConvertTempoText takes a writable buffer, so the typed text is copied first.
  char text[kTypedCapacity] = {};
  std::snprintf(text, sizeof text, "%s", typed);
  std::int32_t value = 0;
  ConvertTempoText(text, kTextToValue, &value);
  return value;
}

// The product is cut to whole pixels: with a '0' 9 wide, 3.5 widths are 31.
std::int32_t TempoZeroWidths(double count) { return static_cast<std::int32_t>(count * CharWidth(kLargeFont, '0')); }

// Whole beats per minute left of three and a half '0' widths, thousandths
// up to seven; 0 elsewhere.
std::int32_t TempoUnitUnderMouse(Updater& field) {
  ToLocalMouse(field);
  // Measured from where the value's text begins, past the label and the left margin.
  const std::int32_t x = CurrentEvent.mouse.localX - field.labelPartWidth - GetLayout(field.valueLayout).leftMargin;
  if (x < 0) return 0;
  if (x < TempoZeroWidths(3.5)) return 1000;
  if (x < TempoZeroWidths(7)) return 1;
  return 0;
}

// A click beside the digits changes nothing, yet the caller still counts it as handled.
void ClickOnTempo(Updater& field) {
  const std::int32_t unit = TempoUnitUnderMouse(field);
  if (unit == 0) return;
  if (ValueEditStyle == 1) {
    DragUpdaterValue(field, unit, 10 * unit);
    return;
  }
  // Read once before repeating, so the direction holds for the whole press; shift is read anew at
  // each step. With shift over the whole beats, a step is 10000, ten beats per minute.
  const bool down = IsLeftClick() != 0;
  RepeatWhileHeld(MouseStillDown, [&] {
    const std::int64_t step = std::int64_t{unit} * (CurrentEvent.shift != 0 ? 10 : 1);
    SetAndShow(field, std::int64_t{GetUpdaterValue(field)} + (down ? -step : step));
  });
}

}  // namespace

Updater& InitTempoField(Updater& field, const char* label, std::int32_t* variable) {
  InitLongField(field, label, variable, kLeastTempo, kGreatestTempo);
  // One whole beat per minute.
  field.step = 1000;
  field.valueWidth = static_cast<std::int16_t>(TempoZeroWidths(7));
  field.displayCallback = TempoFieldText;
  field.editCallback = HandleTempoFieldEvent;
  field.typedCallback = TypedTempo;
  return field;
}

void TempoFieldText(Updater& field, ChooserEntry& entry) {
  std::int32_t value = GetUpdaterValue(field);
  ConvertTempoText(entry.text.data(), kValueToText, &value);
}

// Typing is the field's own (TypedTempo): it shows what is typed.
bool HandleTempoFieldEvent(Updater& field) {
  if (NoModifier() && IsKey(kKeyHome) != 0) {
    SetAndShow(field, kHomeTempo);
  } else if (IsClick() != 0 && IsUpdaterValueClick(field)) {
    ClickOnTempo(field);
  } else {
    return false;
  }
  return true;
}

}  // namespace velto
