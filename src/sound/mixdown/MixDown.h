#pragma once
// MixDown: the current composition, or only its selected parts, rendered
// between two song positions through the engine's own sampler, instruments
// and mixing desk, faster than real time and without the audio device,
// into a 16-bit stereo AIFF or WAVE file. A modal operation of the GUI
// thread with a progress box that Esc can stop.
#include "kernel/bytes/FourCC.h"

namespace velto {

inline constexpr FourCC kMixdownCode = MakeCode("XTXF");
inline constexpr char kMixdownToFile = 'X';

// The command; `mode` kMixdownToFile renders into a file (no other mode).
void MixDownToFile(char mode);
// Binds the command to its user function ("Mixdown To File").
void InstallMixDownAction();

}  // namespace velto
