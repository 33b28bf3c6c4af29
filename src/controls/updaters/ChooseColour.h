#pragma once
// The colour dialog: a colour word is either red, green and blue or one of
// the skin's 64 textures.
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

// An option dialog titled `title` with the colour's type (R-G-B or Texture),
// its three bytes and its texture. -1 and the new colour after OK; 0 and the
// colour unchanged after Cancel.
std::int32_t ChooseColour(const char* title, ColourWord& colour);

}  // namespace velto
