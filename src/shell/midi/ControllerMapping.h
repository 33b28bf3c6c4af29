#pragma once
// The Controller Mapping window: for each controller number a MIDI player
// receives, the number it becomes (-1: dropped). Changes act at once on the
// edited map; the window has no Cancel.
#include <cstdint>

#include "model/objects/PlayerId.h"

namespace velto {

inline constexpr std::int32_t kControllerMapSize = 128;

// Runs the window modally over the map (128 entries).
void EditControllerMapping(std::uint8_t* map);

// ---- what the window's Options do
// Every entry i becomes i, except All Notes Off (123), which is dropped.
void InitializeControllerMap(std::uint8_t* map);
// The first number after `source` (wrapping, at most 128 looked at) whose
// entry differs from the number itself, or -1.
std::int32_t NextMapDifference(const std::uint8_t* map, std::int32_t source);
// Copies between the map and the map of the MIDI player `sound`: false, and
// nothing copied, when the sound is no existing MIDI player or its map is
// the edited one.
enum class MapCopy { FromPlayer, ToPlayer };
bool CopyControllerMap(std::uint8_t* map, PlayerId sound, MapCopy direction);

}  // namespace velto
