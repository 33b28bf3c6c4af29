#pragma once
#include <cstdint>

namespace velto::platform {

// True when this machine stores multi-byte numbers most significant byte first.
bool HostIsBigEndian();

}  // namespace velto::platform
