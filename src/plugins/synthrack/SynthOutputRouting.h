#pragma once
// Where the audio outputs of a Synth Rack instrument play: per output a
// channel strip of the mixing desk's Channels section (or none) and a
// panning. The project keeps the table; the engine reads it while it
// renders; the rack's "Output Routing" dialog edits it.
#include <cstdint>
#include <span>

#include "model/objects/Project.h"
#include "plugins/vst/VstOutputs.h"

namespace velto {

struct AudioPlugIn;

inline constexpr std::int32_t kNoSynthOutput = -1;
inline constexpr std::int32_t kCentrePan = 64;

// Output j's channel strip 0 to 7, or kNoSynthOutput.
std::int32_t RoutedChannel(const SynthOutputRouting& routing, int output);
void SetRoutedChannel(SynthOutputRouting& routing, int output, std::int32_t channel);
// Output j's panning, 0 fully left, 64 centre, 127 fully right.
std::int32_t RoutedPan(const SynthOutputRouting& routing, int output);
void SetRoutedPan(SynthOutputRouting& routing, int output, std::int32_t pan);

// The default routing of outputs whose stereo flags are given (one per
// output, at most 32 used): a stereo output pairs with its neighbour on one
// channel, panned hard left (even) or right (odd); a mono output takes a
// channel of its own, centred; channels past the eighth are shared by the
// rest. Entries past the outputs keep their values.
void RouteOutputsByDefault(SynthOutputRouting& routing, std::span<const bool> stereo);

// Gives the slot's outputs their default routing; nothing for an empty slot.
void ResetSynthOutputRouting(Project* project, int rackSlot);
// The modal dialog "<name> Output Routing"; nothing for an empty slot.
void EditSynthOutputRouting(Project* project, int rackSlot);

// The dialog's row height for the main window's client height: 3/4 of it
// shared by the outputs, kept between 12 and 16.
std::int32_t OutputRoutingRowHeight(std::int32_t clientHeight, std::int32_t outputs);

}  // namespace velto
