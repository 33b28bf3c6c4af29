#pragma once
// What an instrument plug-in says of its audio outputs: how many, which are
// stereo, their labels. The Synth Rack's output routing and the mixing desk
// ask it.
#include <cstdint>

namespace velto {

struct AudioPlugIn;

// The outputs of one rack instrument the project's routing table holds
// (SynthOutputRouting: sixteen pairs); outputs past them are not routed.
inline constexpr int kSynthRouteCount = 32;

// The plug-in's word on its output j (a cleared record first, so a plug-in
// that answers nothing counts as mono).
bool IsStereoOutput(AudioPlugIn& instrument, int output);
// The output's label as the plug-in gives it.
void OutputLabel(AudioPlugIn& instrument, int output, char (&label)[64]);
// The plug-in's outputs, at most kSynthRouteCount; 0 without a plug-in.
std::int32_t InstrumentOutputCount(AudioPlugIn& instrument);

}  // namespace velto
