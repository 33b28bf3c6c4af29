#pragma once
// The pop-up list of a section's eight strip names, for whatever names a
// strip of the desk: a patch's output, an instrument output, a strip's
// output.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

// Codes `chan`, `aux`, `out` list "None" first: the result is -1 for None,
// the strip 0 to 7, or -2 when the list was left. `CHAN`, `AUX`, `OUT` list
// the names alone: the strip, or -1 when the list was left. (y, x) is where
// the list opens; the title may be null.
std::int32_t ChooseMixerChannel(std::int32_t y, std::int32_t x, const char* title, FourCC code);

}  // namespace velto
