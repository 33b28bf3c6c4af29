// Value fields over the controllers and synth parameters of a sound. The
// field's list-text word, which neither kind uses for texts, refers to what
// it edits: the controller field's state, the synth field's sound.
#include "shell/fields/ControllerFields.h"

#include <algorithm>

#include "controls/choosers/ChooserEntry.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputTests.h"
#include "kernel/text/Text.h"
#include "shell/fields/ControllerNames.h"

namespace velto {
namespace {

constexpr std::int32_t kValueLetters = 15;

// Looks at CurrentEvent, so the answer holds for the event being handled; both the kind and the
// subkind must match.
bool IsRebuildMessage() {
  return CurrentEvent.kind == kSoundChangedMessage && CurrentEvent.subKind == kRebuildRange;
}

// The field stores its list texts as a pointer to const, but InitControllerField put a mutable
// state there, so casting the const away to write the position is allowed.
ControllerFieldState& StateOf(const Updater& u) {
  return *static_cast<ControllerFieldState*>(const_cast<void*>(u.listTexts));
}
// Read through the pointer at each call, so a sound the owner has changed since is picked up
// without setting the field up again.
PlayerId SoundOf(const PlayerId* sound) { return sound != nullptr ? *sound : NoPlayerId; }
PlayerId SynthSoundOf(const Updater& u) { return SoundOf(static_cast<const PlayerId*>(u.listTexts)); }

// The field's own sound's list: another field of the dialog may have built
// the program-wide list for its sound since.
const ControllerList& ListOf(const ControllerFieldState& state) {
  // The result refers to the shared list and holds until the next build, so use it before anything
  // else builds one.
  BuildControllerList(SoundOf(state.sound));
  return TheControllerList();
}

// The position comes through the field's variable: the pull-down points it
// at each listed value in turn.
void ControllerFieldText(Updater& u, ChooserEntry& entry) {
  const ControllerFieldState& state = StateOf(u);
  const std::int32_t position = GetUpdaterValue(u);
  const ControllerList& list = ListOf(state);
  // For a patch, position 2 gives controller 7; a position outside the list gives -1, shown as "No
  // Controller".
  const std::int32_t n = position >= 0 && position < list.count ? list.numbers[position] : -1;
  ControllerName(SoundOf(state.sound), n, entry.text.data());
}

void SetControllerFieldValue(Updater& u, std::int32_t value) {
  ControllerFieldState& state = StateOf(u);
  // std::clamp needs an upper bound not below the lower one. An empty list makes the maximum -1
  // while the minimum may be 0, so the bound is raised to the minimum.
  value = std::clamp(value, u.minimum, std::max(u.minimum, u.maximum));
  state.position = static_cast<std::int8_t>(value);
  if (state.controller == nullptr) return;
  const ControllerList& list = ListOf(state);
  // After the clamp this still catches "none" (-1) and position 0 of an empty list; both store -1
  // as the controller.
  if (value < 0 || value >= list.count) {
    *state.controller = -1;
  } else {
    *state.controller = static_cast<std::int8_t>(list.numbers[value]);
  }
}

bool HandleControllerFieldEvent(Updater& u) {
  if (!IsRebuildMessage()) return false;
  RebuildControllerField(u);
  return true;
}

void SynthParameterFieldText(Updater& u, ChooserEntry& entry) {
  const std::int32_t index = GetUpdaterValue(u);
  if (index < 0) {
    StrCopy("No Parameter", entry.text.data(), kEntryTextCapacity - 1);
    return;
  }
  SynthParameterName(SynthSoundOf(u), index, entry.text.data());
}

bool HandleSynthParameterFieldEvent(Updater& u) {
  if (!IsRebuildMessage()) return false;
  // A new instrument may have fewer parameters: with 4, the maximum is 3 and an index of 9 becomes
  // 3. With none, a field that requires a parameter falls back to its minimum 0, not to -1.
  u.maximum = SynthParameterCount(SynthSoundOf(u)) - 1;
  auto* index = static_cast<std::int32_t*>(u.variable);
  if (index != nullptr && *index > u.maximum) *index = std::max(u.maximum, u.minimum);
  return true;
}

}  // namespace

Updater& InitControllerField(Updater& field, ControllerFieldState& state, const char* label, std::int8_t* controller,
                             std::int32_t mode, const PlayerId* sound) {
  const std::int32_t minimum = mode == kControllerOrNone ? -1 : 0;
  state.controller = controller;
  state.sound = sound;
  // The field edits the position in the state, not the controller number. The maximum 127 is
  // provisional until the rebuild below sets it from the list.
  InitByteField(field, label, &state.position, minimum, 127);
  field.kind = kControllerFieldKind;
  field.listTexts = &state;
  field.pullDown = 1;
  field.learnKind = 'C';
  field.valueWidth = static_cast<std::int16_t>(LargeLettersWidth(kValueLetters));
  field.displayCallback = ControllerFieldText;
  field.setCallback = SetControllerFieldValue;
  field.editCallback = HandleControllerFieldEvent;
  // Comes last because it reads the state through the list-text word and needs the minimum already
  // set.
  RebuildControllerField(field);
  return field;
}

// Recomputes the maximum and the position but leaves the controller variable alone. Controller 7
// sits at position 7 in the full list and at 2 in a patch's; a number the list lacks shows
// position 0.
void RebuildControllerField(Updater& field) {
  ControllerFieldState& state = StateOf(field);
  const ControllerList& list = ListOf(state);
  field.maximum = list.count - 1;
  const std::int32_t controller = state.controller != nullptr ? *state.controller : -1;
  if (controller == -1 && field.minimum == -1) {
    state.position = -1;
  } else {
    state.position = static_cast<std::int8_t>(std::max(ControllerListPosition(list, controller), 0));
  }
}

Updater& InitSynthParameterField(Updater& field, const char* label, std::int32_t* index, std::int32_t mode,
                                 const PlayerId* sound) {
  // Here any mode but 'P' allows -1, whereas the controller field allows it for 'c' alone.
  const std::int32_t minimum = mode == kParameterRequired ? 0 : -1;
  InitIntField(field, label, index, minimum, SynthParameterCount(SoundOf(sound)) - 1);
  field.kind = kSynthParameterFieldKind;
  field.listTexts = sound;
  field.pullDown = 1;
  field.valueWidth = static_cast<std::int16_t>(LargeLettersWidth(kValueLetters));
  field.displayCallback = SynthParameterFieldText;
  field.editCallback = HandleSynthParameterFieldEvent;
  return field;
}

// Call it after changing the sound variable, since the handlers read the new sound through their
// pointer.
void TellSoundChanged(Updater& field) { SendEvent(field, kSoundChangedMessage, kRebuildRange); }

}  // namespace velto
