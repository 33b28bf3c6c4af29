/*
 * Leaves an empty text in the destination and returns 0, whatever the format.
 */
#include "kernel/Format.h"

namespace velto {

int FormatV(const char* format, char* destination, FormatArgs args, std::size_t capacity) {
  (void)format;
  (void)args;
  if (destination != nullptr && capacity > 0) destination[0] = 0;
  return 0;
}

}  // namespace velto
