/*
 * Writes an error as one line on the error stream; its class and level do not affect the output.
 */
#include "kernel/Errors.h"

#include <cstdio>

namespace velto {

void ShowErrorText(ErrorClass /*errorClass*/, std::int32_t /*level*/, FourCC module,
                   std::int32_t number, const char* text) {
  if (module != 0) {
    // The code's four characters are printed from the highest byte down.
    std::fprintf(stderr, "Error : %c%c%c%c-%ld", char(module >> 24), char(module >> 16),
                 char(module >> 8), char(module), long(number));
  } else {
    std::fprintf(stderr, "Error");
  }
  if (text != nullptr) std::fprintf(stderr, " : %s", text);
  std::fprintf(stderr, "\n");
}

}  // namespace velto
