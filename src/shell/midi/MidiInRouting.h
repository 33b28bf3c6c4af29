#pragma once
// "MIDI In Channel Routing": the sound that plays each of the 16 channels of
// MIDI input in the current project.
#include <array>

#include "model/objects/PlayerId.h"

namespace velto {

struct Project;

using MidiInRoutes = std::array<PlayerId, 16>;

// The routes as the engine reads them, and stored so that the timer thread
// sees each whole.
MidiInRoutes ReadMidiInRoutes(const Project& project);
void StoreMidiInRoutes(Project& project, const MidiInRoutes& routes);

// The option dialog of 16 sound fields "Channel %2i : " at the mouse; OK
// stores the changed routes, Cancel keeps the old ones.
void EditMidiInChannelRouting();

}  // namespace velto
