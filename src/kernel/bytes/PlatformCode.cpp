#include "kernel/bytes/PlatformCode.h"

namespace velto {

// Constant-initialised, so dynamic initialisers elsewhere already find `WIN` here.
FourCC PlatformCode = MakeCode("WIN");

}  // namespace velto
