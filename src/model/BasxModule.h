#pragma once
// The hooks of the module BASX: the sound chooser's list memory, taken from
// the start-up arena, and the clipboards.
#include <cstdint>
#include <span>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "model/objects/PlayerId.h"

namespace velto {

// The sound chooser's list: one PlayerId per entry.
inline constexpr std::int32_t kSoundListSize = 1632;
std::span<PlayerId> SoundList();  // empty until BASX has run COLD

// COLD reserves the sound list; every other phase makes both clipboards
// empty. Failed when the arena has no room for the list.
Outcome BasxInit(FourCC phase);
void BasxExit();

}  // namespace velto
