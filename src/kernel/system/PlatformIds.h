#pragma once
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "kernel/bytes/PlatformCode.h"

namespace velto {

// Who the program runs on: PlatformCode (kernel/bytes/PlatformCode.h).
// The system version's code; 0 here, since no version table entry applies.
extern FourCC OsVersionCode;
// 'B' when the host stores numbers most significant byte first, else 'L'.
extern char HostByteOrderLetter;
// 2: number fields edit by stepping, never by dragging.
extern std::int32_t ValueEditStyle;

// Sets the codes above (and PlatformKeepsCase to 0); always -1.
std::int32_t SetPlatformIds();

}  // namespace velto
