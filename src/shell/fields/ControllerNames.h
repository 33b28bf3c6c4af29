#pragma once
// Controller names per sound. A controller means something different for
// each kind of sound: a MIDI controller for a MIDI player, a sampler
// parameter for a patch, a morph axis for a program, a strip value or an
// effect parameter on the mixing desk, an instrument parameter for a Synth
// Rack instrument. These give each controller its name, the list of
// controllers each sound accepts, and the Synth Rack instruments' parameters.
#include <array>
#include <cstdint>

#include "model/objects/PlayerId.h"

namespace velto {

struct ControlSeams;

inline constexpr std::int32_t kControllerNameSize = 16;
// Names and formatted values are written into buffers of this size.
inline constexpr std::int32_t kControllerTextSize = 256;
inline constexpr std::int32_t kMaxListedEffectParameters = 64;

// The 128 MIDI controller names ("Control %i" for the unnamed numbers).
const std::array<std::array<char, kControllerNameSize>, 128>& MidiControllerNames();

// The name of controller n for the sound (`text` holds kControllerTextSize
// bytes); "No Controller" outside 0..127. Returns `text`.
const char* ControllerName(PlayerId sound, std::int32_t n, char* text);

// The controllers the current sound accepts, rebuilt by BuildControllerList.
struct ControllerList {
  std::array<std::uint8_t, 128> numbers{};
  std::int16_t count = 0;
};
ControllerList& TheControllerList();
void BuildControllerList(PlayerId sound);
// The position of controller n in the list, or -1.
std::int32_t ControllerListPosition(const ControllerList& list, std::int32_t n);

// A pop-up list of the 128 controller names at (y, x): the chosen number 0
// to 127, or -1.
std::int32_t ChooseController(PlayerId sound, std::int32_t y, std::int32_t x, const char* title);

// ---- Synth Rack instrument parameters
// The parameter count of the instrument of a Synth Rack id, else 0.
std::int32_t SynthParameterCount(PlayerId sound);
// The name of parameter n ("" for no Synth Rack id, an empty slot or n out
// of range), copied into `text` (kControllerTextSize bytes) when given.
// Returns `text`, or a shared buffer when it is null.
const char* SynthParameterName(PlayerId sound, std::int32_t n, char* text);
// The value with three decimals when n is a parameter of the instrument, else "".
const char* FormatSynthParameterValue(PlayerId sound, std::int32_t n, float value, char* text);
// A pop-up list of the instrument's parameter names: the index or -1.
std::int32_t ChooseSynthParameter(PlayerId sound, std::int32_t y, std::int32_t x, const char* title);

// The controls' MIDI data fields name controllers through this.
void ControllerNamesForControls(ControlSeams& seams);

}  // namespace velto
