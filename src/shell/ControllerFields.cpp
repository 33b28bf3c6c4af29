// Value fields over the controllers and synth parameters of a sound.
#include "shell/ControllerFields.h"

#include <algorithm>

#include "controls/ChooserEntry.h"
#include "gui/Font.h"
#include "kernel/Text.h"
#include "gui/InputTests.h"
#include "shell/ControllerNames.h"

namespace velto {
namespace {

constexpr std::int32_t kValueLetters = 15;

// Both parts must match: the handlers below rebuild only on the event that TellSoundChanged sends,
// and return false for any other.
bool IsRebuildMessage() {
  return CurrentEvent.kind == kSoundChangedMessage && CurrentEvent.subKind == kRebuildRange;
}

ControllerField& AsControllerField(Updater& u) { return static_cast<ControllerField&>(u); }
SynthParameterField& AsSynthField(Updater& u) { return static_cast<SynthParameterField&>(u); }

// The field keeps a pointer to its sound and reads it at each use, so a dialog that changes the
// variable need not set up the field again. A null pointer counts as no sound.
PlayerId SoundOf(const PlayerId* sound) { return sound != nullptr ? *sound : NoPlayerId; }

// The field's own sound's list: another field of the dialog may have built
// the program-wide list for its sound since.
const ControllerList& ListOf(const ControllerField& field) {
  BuildControllerList(SoundOf(field.sound));
  return TheControllerList();
}

// The position comes through the field's variable: the pull-down points it
// at each listed value in turn.
void ControllerFieldText(Updater& u, ChooserEntry& entry) {
  const ControllerField& field = AsControllerField(u);
  const std::int32_t position = GetUpdaterValue(u);
  const ControllerList& list = ListOf(field);
  // A position of -1, or one past the end of a list that has since become shorter, gives number -1
  // instead of reading outside the list.
  const std::int32_t n = position >= 0 && position < list.count ? list.numbers[position] : -1;
  ControllerName(SoundOf(field.sound), n, entry.text.data());
}

void SetControllerFieldValue(Updater& u, std::int32_t value) {
  ControllerField& field = AsControllerField(u);
  // An empty list leaves maximum at -1 under a minimum of 0, and std::clamp needs ordered bounds,
  // so the upper one is raised to the minimum. The value is then 0, which is not below the count
  // of 0, and the controller becomes -1.
  value = std::clamp(value, u.minimum, std::max(u.minimum, u.maximum));
  field.position = static_cast<std::int8_t>(value);
  if (field.controller == nullptr) return;
  const ControllerList& list = ListOf(field);
  if (value < 0 || value >= list.count) {
    *field.controller = -1;
  } else {
    *field.controller = static_cast<std::int8_t>(list.numbers[value]);
  }
}

bool HandleControllerFieldEvent(Updater& u) {
  if (!IsRebuildMessage()) return false;
  RebuildControllerField(AsControllerField(u));
  return true;
}

void SynthParameterFieldText(Updater& u, ChooserEntry& entry) {
  const std::int32_t index = GetUpdaterValue(u);
  if (index < 0) {
    StrCopy("No Parameter", entry.text.data(), kEntryTextCapacity - 1);
    return;
  }
  SynthParameterName(SoundOf(AsSynthField(u).sound), index, entry.text.data());
}

bool HandleSynthParameterFieldEvent(Updater& u) {
  if (!IsRebuildMessage()) return false;
  u.maximum = SynthParameterCount(SoundOf(AsSynthField(u).sound)) - 1;
  auto* index = static_cast<std::int32_t*>(u.variable);
  // If the new sound has 12 parameters, maximum is 11 and an index of 30 becomes 11. With no
  // parameters the index falls to the minimum: -1 where none is allowed, else 0.
  if (index != nullptr && *index > u.maximum) *index = std::max(u.maximum, u.minimum);
  return true;
}

}  // namespace

// The updater edits field.position, a place in the list, while the caller's variable holds the
// controller number; SetControllerFieldValue translates between them. Both pointers are kept, so
// the variables must outlive the field.
ControllerField& InitControllerField(ControllerField& field, const char* label, std::int8_t* controller,
                                     std::int32_t mode, const PlayerId* sound) {
  const std::int32_t minimum = mode == kControllerOrNone ? -1 : 0;
  InitByteField(field, label, &field.position, minimum, 127);
  field.kind = kControllerFieldKind;
  field.controller = controller;
  field.sound = sound;
  field.pullDown = 1;
  field.learnKind = 'C';
  field.valueWidth = static_cast<std::int16_t>(LargeLettersWidth(kValueLetters));
  field.displayCallback = ControllerFieldText;
  field.setCallback = SetControllerFieldValue;
  field.editCallback = HandleControllerFieldEvent;
  // Comes last, as it reads the controller, sound and minimum set above, and replaces the
  // provisional maximum of 127 with the list's last position.
  RebuildControllerField(field);
  return field;
}

// Finds the position again from the controller number, since the same number can stand elsewhere
// in another sound's list. The caller's number itself is not changed here.
void RebuildControllerField(ControllerField& field) {
  const ControllerList& list = ListOf(field);
  field.maximum = list.count - 1;
  const std::int32_t controller = field.controller != nullptr ? *field.controller : -1;
  if (controller == -1 && field.minimum == -1) {
    field.position = -1;
  } else {
    // A negative search result becomes position 0, the top of the list.
    field.position = static_cast<std::int8_t>(std::max(ControllerListPosition(list, controller), 0));
  }
}

SynthParameterField& InitSynthParameterField(SynthParameterField& field, const char* label, std::int32_t* index,
                                             std::int32_t mode, const PlayerId* sound) {
  field.sound = sound;
  const std::int32_t minimum = mode == kParameterRequired ? 0 : -1;
  // The index is itself the value shown, so the field edits the caller's variable directly and
  // needs no set callback.
  InitIntField(field, label, index, minimum, SynthParameterCount(SoundOf(sound)) - 1);
  field.kind = kSynthParameterFieldKind;
  field.pullDown = 1;
  field.valueWidth = static_cast<std::int16_t>(LargeLettersWidth(kValueLetters));
  field.displayCallback = SynthParameterFieldText;
  field.editCallback = HandleSynthParameterFieldEvent;
  return field;
}

void TellSoundChanged(Updater& field) { SendEvent(field, kSoundChangedMessage, kRebuildRange); }

}  // namespace velto
