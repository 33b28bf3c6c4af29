/*
 * Edits song positions and lengths as bar.beat.tick text. InitPositionField stores the kind in the
 * field's first kind word, and the display, typing and event callbacks read it from there to
 * choose limits, icons and the meaning of the third icon. Events become grid steps, unit steps,
 * drags or fixed values, mostly written through SetAndShow, which also redraws. The endless value
 * lies above the farthest position, so stepping code treats it apart from ordinary ticks.
 */
#include <algorithm>
#include <cstdio>
#include <optional>
#include <cstring>

#include "controls/ControlBasics.h"
#include "controls/ControlSeams.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/system/PlatformIds.h"
#include "model/objects/MidiWords.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/Project.h"
#include "shell/fields/FieldEditing.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

using field_editing::MouseStillDown;
using field_editing::NoModifier;
using field_editing::SetAndShow;

char KindOf(const Updater& field) { return static_cast<char>(field.kindData[0]); }

// Bar, beat and tick as the field shows them, each ended by a point (or a
// comma); each field reads only what was typed into it.
std::optional<std::int32_t> TypedPosition(const Updater& field, const char* typed) {
  // One foreign character refuses the whole text, including a minus sign.
  for (const char* c = typed; *c != '\0'; ++c) {
    if ((*c < '0' || *c > '9') && *c != '.' && *c != ',') return std::nullopt;
  }
  // ConvertPositionText uses the same text parameter for reading and writing, so it gets a
  // writable copy, cut to the buffer's size.
  char text[kTypedCapacity] = {};
  std::snprintf(text, sizeof text, "%s", typed);
  std::int32_t value = 0;
  ConvertPositionText(KindOf(field), text, kTextToValue, &value);
  return std::max(value, LeastPosition(KindOf(field)));
}

std::int32_t ZeroWidths(std::int32_t count) { return count * CharWidth(kLargeFont, '0'); }

void StepDown(Updater& field) {
  const std::int32_t value = GetUpdaterValue(field);
  // For a trigger length 0 means "Trigger", which has its own icon; stepping down therefore stops
  // at 1.
  if (KindOf(field) == kTriggerLength && value < 2) return;
  // A step off the endless value would still be an enormous length, so it lands on four beats
  // instead.
  if (value > kFarthestPosition) {
    SetAndShow(field, 4 * kTicksPerBeat);
    return;
  }
  StepUpdaterDown(field);
  if (field.IsShown()) DrawUpdaterValue(field, false);
}

// To the grid point strictly before or after; a value past the farthest
// position first comes back to it.
void StepToGrid(Updater& field, int mode) {
  Ticks value = GetUpdaterValue(field);
  if (value > kFarthestPosition) {
    value = kFarthestPosition;
  } else if (const Project* project = CurrentProject(); project != nullptr) {
    SnapToGrid(&value, project->grid, mode);
  }
  SetAndShow(field, value);
}

void GridSteps(Updater& field, int mode) {
  if (CurrentEvent.kind == kMouse) {
    RepeatWhileHeld(MouseStillDown, [&] { StepToGrid(field, mode); });
  } else {
    StepToGrid(field, mode);
  }
  // Waits for the release so that the button still held is not taken for another click.
  WaitMouseReleased();
}

// The ticks of the part of the value text under the mouse (bar, beat or
// tick), or 0 outside them.
std::int32_t UnitUnderMouse(Updater& field) {
  // Must come before localX is read below.
  ToLocalMouse(field);
  const std::int32_t start = field.labelPartWidth + GetLayout(field.valueLayout).leftMargin;
  const std::int32_t x = CurrentEvent.mouse.localX - start;
  const std::int32_t b = std::max(PositionBeatsPerBar, 1);
  // The text is measured in digit widths. With 2 to 9 beats per bar the bar part takes 5, with
  // more it takes 4; the beat part ends at 7 and the tick part at 10. For digits 10 pixels wide
  // and 4 beats, x = 30 steps a bar, 60 a beat and 80 a tick. With one beat per bar there is no
  // bar part.
  const std::int32_t barEnd = b == 1 ? 0 : ZeroWidths(b <= 9 ? 5 : 4);
  if (x < 0) return 0;
  if (x < barEnd) return b * kTicksPerBeat;
  if (x < ZeroWidths(7)) return kTicksPerBeat;
  if (x < ZeroWidths(10)) return 1;
  return 0;
}

// Counts in 64 bits so that a step cannot overflow. Going down from the endless value ends at the
// farthest position at most; going up past the farthest jumps to endless, which the field's own
// maximum brings back for bounded kinds.
void StepByUnit(Updater& field, std::int32_t unit, bool down) {
  const char kind = KindOf(field);
  const std::int64_t step = std::int64_t{unit} * (CurrentEvent.shift != 0 ? 8 : 1);
  std::int64_t value = GetUpdaterValue(field);
  if (down) {
    value = std::max<std::int64_t>(value - step, LeastPosition(kind));
    value = std::min<std::int64_t>(value, kFarthestPosition);
  } else if (value < kEndlessTicks) {
    value += step;
    if (value > kFarthestPosition) value = kEndlessTicks;
  }
  SetAndShow(field, value);
}

// A click beside the three parts changes nothing, yet the event handler still reports it as
// handled.
void ClickOnValue(Updater& field) {
  const std::int32_t unit = UnitUnderMouse(field);
  if (unit == 0) return;
  if (ValueEditStyle == 1) {
    DragUpdaterValue(field, unit, 8 * unit);
    if (field.IsShown()) DrawUpdaterValue(field, false);
    return;
  }
  // The left button counts down, the right one up.
  const bool down = IsLeftClick() != 0;
  // Unit and direction were fixed at the click, so moving the mouse while holding does not change
  // them.
  RepeatWhileHeld(MouseStillDown, [&] { StepByUnit(field, unit, down); });
}

}  // namespace

Updater& InitPositionField(Updater& field, const char* label, std::int32_t* variable, char kind) {
  // Song positions and amounts of time end at the farthest position; the
  // others reach the endless value, which their third icon sets.
  const bool bounded = kind == kSongPosition || kind == kAmountOfTime;
  // A length starts at 1 tick; the other kinds start at 0, which is "Trigger" for a trigger
  // length.
  InitLongField(field, label, variable, kind == kLength ? 1 : 0, bounded ? kFarthestPosition : kEndlessTicks);
  field.step = kTicksPerBeat;
  // Ten digit widths, the same extent that UnitUnderMouse divides into bar, beat and tick.
  field.valueWidth = static_cast<std::int16_t>(ZeroWidths(10));
  field.kindData[0] = kind;
  field.iconCount = bounded ? 2 : 3;
  field.displayCallback = PositionFieldText;
  field.editCallback = HandlePositionFieldEvent;
  field.typedCallback = TypedPosition;
  return field;
}

void PositionFieldsForControls(ControlSeams& seams) {
  seams.lengthField = [](Updater& field, const char* label, std::int32_t* ticks) {
    InitPositionField(field, label, ticks, kLength);
  };
}

void PositionsForSoundObjects(SoundObjectSeams& seams) {
  // The position is this function's own copy, so passing its address cannot alter the caller's
  // value.
  seams.shell.positionText = [](Ticks position, char* text) {
    ConvertPositionText(kSongPosition, text, kValueToText, &position);
  };
  seams.shell.editWritePosition = [](Ticks* position) {
    FramedUpdate dialog;
    // The field edits the caller's variable directly; the result tells whether the dialog ended
    // with OK.
    InitPositionField(*AddUpdater(dialog), nullptr, position, kSongPosition);
    RunFramedUpdate(dialog, -1, -1, "Write Position");
    return dialog.resultByte == kFramedUpdateOk;
  };
}

void PositionFieldText(Updater& field, ChooserEntry& entry) {
  std::int32_t value = GetUpdaterValue(field);
  ConvertPositionText(KindOf(field), entry.text.data(), kValueToText, &value);
  // The icon places are the indexes that the event handler tests: 0 steps back, 1 forward, 2 sets
  // the special value.
  entry.rightIcons[0] = SkinIconPicture(kIconArrowLeft);
  entry.rightIcons[1] = SkinIconPicture(kIconArrowRight);
  const char kind = KindOf(field);
  if (kind == kEndPosition || kind == kLength) entry.rightIcons[2] = SkinIconPicture(kIconInfinite);
  if (kind == kTriggerLength) entry.rightIcons[2] = SkinIconPicture(kIconTrigger);
}

// The order of the tests matters: Shift+Tab must come before Tab, since the later test ignores
// Shift and would step forward.
bool HandlePositionFieldEvent(Updater& field) {
  const char kind = KindOf(field);
  if (IsKey('-') != 0) {
    StepDown(field);
  } else if (NoModifier() && IsKey(kKeyHome) != 0) {
    // The field clamps the 0, so a length goes to 1.
    SetAndShow(field, 0);
  } else if ((IsKey(kKeyTab) != 0 && CurrentEvent.shift != 0) || IsKey(kKeyPageDown) != 0 ||
             IsUpdaterIconClick(field, 0)) {
    GridSteps(field, kSnapBefore);
  } else if (IsKey(kKeyTab) != 0 || IsKey(kKeyPageUp) != 0 || IsUpdaterIconClick(field, 1)) {
    GridSteps(field, kSnapAfter);
  } else if (field.iconCount > 2 && IsUpdaterIconClick(field, 2)) {
    // The third icon means "Trigger" (0) for a trigger length and endless for end positions and
    // lengths.
    SetAndShow(field, kind == kTriggerLength ? 0 : kEndlessTicks);
    WaitMouseReleased();
  } else if (IsClick() != 0 && IsUpdaterValueClick(field)) {
    ClickOnValue(field);
  } else {
    return false;
  }
  return true;
}

}  // namespace velto
