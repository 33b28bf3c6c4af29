#pragma once
// Short ways to the desk, the current project and the shown section for the
// desk's own files.
#include "model/objects/CurrentObjects.h"
#include "sound/mixer/MixingDesk.h"

namespace velto::desk {

inline constexpr std::uint32_t kEntryKind = 0xFF000000u;

inline AudioMixingDesk& Desk() { return TheAudioMixingDesk(); }
inline int Section() { return TheAudioMixingDesk().section; }

}  // namespace velto::desk
