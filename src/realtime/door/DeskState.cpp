/*
 * Forwards desk writes to StoreDeskValue, with one overload for each field type, and gets the pair
 * names from the audio back-ends, so callers need to include neither of those headers.
 */
#include "realtime/door/DeskState.h"

#include "model/sound/MixerValues.h"
#include "realtime/backends/AudioBackEnds.h"

namespace velto {

void WriteDeskValue(float& field, float value) { StoreDeskValue(field, value); }
void WriteDeskValue(std::int8_t& field, std::int8_t value) { StoreDeskValue(field, value); }
void WriteDeskValue(std::uint8_t& field, std::uint8_t value) { StoreDeskValue(field, value); }
void WriteDeskValue(std::uint32_t& field, std::uint32_t value) { StoreDeskValue(field, value); }

std::vector<std::string> DeviceOutputPairNames() { return GetOutputChannelNames(); }

}  // namespace velto
