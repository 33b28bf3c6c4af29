#pragma once
// The pop-up list that puts an instrument into a Synth Rack slot: "No
// Synth", then every enabled instrument of the plug-in database under its
// group's heading.
#include <cstdint>

namespace velto {

// Runs the list at (y, x) (-1: at the mouse) and applies the choice: -1 when
// the slot changed, else 0.
std::int32_t ChooseSynthSlotPlugIn(std::int32_t y, std::int32_t x, int rackSlot);

// The rows of the list: their texts and what each stands for.
struct SynthChoice {
  enum Kind : std::uint8_t { NoSynth, Heading, Instrument } kind = NoSynth;
  std::int32_t entry = -1;  // database index of an instrument
  const char* text = nullptr;
};
// Fills `rows` (at most `capacity`) and answers how many there are.
std::int32_t ListSynthChoices(SynthChoice* rows, std::int32_t capacity);

// Puts the database entry's instrument into the slot (-1: empties it): -1
// when the slot changed, else 0 ("Same Synth => No change" when it holds it).
std::int32_t ApplySynthChoice(int rackSlot, std::int32_t entry);

}  // namespace velto
