/*
 * Turns a pan value into a percentage text and a manufacturer id into its name.
 */
#include "editing/events/MidiValueTexts.h"

#include "controls/updaters/Updater.h"
#include "kernel/text/Format.h"

namespace velto {

const char* MidiPanText(std::int32_t value, char* text) {
  // Overwritten by the next call with a null buffer.
  static char shared[kValueTextSize];
  char* out = text != nullptr ? text : shared;
  if (value <= 0) {
    Format("Fully Left", out);
  } else if (value < 64) {
    // The fraction is cut off: 1 gives 63 / 0.64, shown as 98.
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

const char* ManufacturerName(std::int32_t id) { return ManufacturerIdNames()[id & 0x7F]; }

}  // namespace velto
