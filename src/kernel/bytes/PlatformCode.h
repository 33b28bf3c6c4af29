#pragma once
// Who the program runs on, as the four-character code its files and keys
// are told by. Start-up sets it with the other platform ids
// (kernel/system/PlatformIds.h); it stays `WIN`: text files keep CR LF line
// ends and every Windows behaviour of the program holds on this platform.
#include "kernel/bytes/FourCC.h"

namespace velto {

extern FourCC PlatformCode;

}  // namespace velto
