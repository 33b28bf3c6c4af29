/*
 * Turns MIDI note numbers, pan values and manufacturer ids into display text.
 */
#include "editing/MidiValueTexts.h"

#include "controls/Updater.h"
#include "kernel/Format.h"

namespace velto {

void NoteName(std::int32_t note, char* text) {
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Floor division: a plain / and % would index the table with a negative
  // remainder below note 0.
  const std::int64_t n = note;
  // Note 60 gives octave 5 and pitch 0, shown as C3; note -1 gives octave -1 and pitch 11, shown
  // as B-3.
  const std::int64_t octave = (n >= 0 ? n / 12 : (n - 11) / 12);
  const auto pitch = static_cast<std::int32_t>(n - octave * 12);
  Format("%s%l", text, kNames[pitch], static_cast<std::int32_t>(octave - 2));
}

const char* MidiPanText(std::int32_t value, char* text) {
  static char shared[kValueTextSize];
  // Without a buffer the result lives in one shared array, which the next such call overwrites.
  char* out = text != nullptr ? text : shared;
  if (value <= 0) {
    Format("Fully Left", out);
  } else if (value < 64) {
    // Value 32 gives 32 / 0.64, shown as 50% Left.
    Format("%i%% Left", out, static_cast<std::int32_t>((64 - value) / 0.64));
  } else if (value == 64) {
    Format("Center", out);
  } else if (value < 127) {
    Format("%i%% Right", out, static_cast<std::int32_t>((value - 64) / 0.63));
  } else {
    Format("Fully Right", out);
  }
  return out;
}

// The mask keeps the index within 0 to 127 for any id.
const char* ManufacturerName(std::int32_t id) { return ManufacturerIdNames()[id & 0x7F]; }

}  // namespace velto
