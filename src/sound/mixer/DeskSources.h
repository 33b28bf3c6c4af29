#pragma once
// Where a strip's audio comes from: the patches and Synth Rack instruments
// that play into a Channels strip, the channel sends into an aux group, the
// channels and aux groups that feed an Outputs strip.
#include <cstdint>
#include <string>
#include <vector>

#include "model/objects/Project.h"

namespace velto {

std::vector<std::string> MixerStripSources(Project& project, int section, int strip);
// The list in a window titled "Audio comes from ..." at (y, x), or the
// brief message "No sources".
void ShowMixerStripSources(std::int32_t y, std::int32_t x, int section, int strip);

}  // namespace velto
