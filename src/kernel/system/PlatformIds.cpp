#include "kernel/system/PlatformIds.h"

#include <cstring>

#include "kernel/text/Text.h"

namespace velto {

FourCC OsVersionCode = 0;
char HostByteOrderLetter = 'L';
std::int32_t ValueEditStyle = 2;

std::int32_t SetPlatformIds() {
  PlatformCode = MakeCode("WIN");
  OsVersionCode = 0;
  // Measured rather than assumed: the first byte of a stored word tells.
  const std::uint32_t probe = 0x01235678;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  HostByteOrderLetter = first == 0x01 ? 'B' : 'L';
  ValueEditStyle = 2;
  PlatformKeepsCase = 0;
  return -1;
}

}  // namespace velto
