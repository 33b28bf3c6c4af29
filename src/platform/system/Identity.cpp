/*
 * Answers from the byte order the compiler targets, so nothing is probed at run time.
 */
#include "platform/system/Identity.h"

#include <bit>

namespace velto::platform {

bool HostIsBigEndian() { return std::endian::native == std::endian::big; }

}  // namespace velto::platform
