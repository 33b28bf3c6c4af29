#pragma once
// The project's audio mixing desk as the engine reads it while it plays,
// and the output pairs an Outputs strip can feed. (A desk change recorded
// as an event: realtime/door/Recording.h.)
#include <cstdint>
#include <string>
#include <vector>

namespace velto {

// A value of the project's mixing desk, written at once and without a hold:
// the render reads each whole while it plays.
void WriteDeskValue(float& field, float value);
void WriteDeskValue(std::int8_t& field, std::int8_t value);
void WriteDeskValue(std::uint8_t& field, std::uint8_t value);
void WriteDeskValue(std::uint32_t& field, std::uint32_t value);
// The output device's stereo pairs, by name, that an Outputs strip feeds.
std::vector<std::string> DeviceOutputPairNames();

}  // namespace velto
