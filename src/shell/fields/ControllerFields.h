#pragma once
// The controller field and the synth parameter field: value fields over a
// controller number or an instrument parameter of a sound that the owner
// keeps in a variable. When that sound changes, the owner sends each field
// PUC1 RSET and the field rebuilds its range. They are plain Updaters, so
// that option dialogs hold them like any other field.
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "model/objects/PlayerId.h"

namespace velto {

inline constexpr FourCC kControllerFieldKind = 0x4331;  // "C1"
inline constexpr FourCC kSynthParameterFieldKind = MakeCode("PRMX");
inline constexpr FourCC kSoundChangedMessage = MakeCode("PUC1");
inline constexpr FourCC kRebuildRange = MakeCode("RSET");
// Modes: 'c' allows "No Controller"; 'P' refuses "No Parameter".
inline constexpr std::int32_t kControllerOrNone = 'c';
inline constexpr std::int32_t kParameterRequired = 'P';

// What a controller field edits: the controller through its position in
// the sound's controller list. The owner keeps it as long as the field.
struct ControllerFieldState {
  std::int8_t position = 0;           // -1 none
  std::int8_t* controller = nullptr;  // the edited controller number, -1 none
  const PlayerId* sound = nullptr;
};

Updater& InitControllerField(Updater& field, ControllerFieldState& state, const char* label, std::int8_t* controller,
                             std::int32_t mode, const PlayerId* sound);
void RebuildControllerField(Updater& field);

Updater& InitSynthParameterField(Updater& field, const char* label, std::int32_t* index, std::int32_t mode,
                                 const PlayerId* sound);

// Tells a controller or synth parameter field that its sound changed.
void TellSoundChanged(Updater& field);

}  // namespace velto
