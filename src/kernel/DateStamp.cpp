#include "kernel/DateStamp.h"

#include <ctime>

#include "kernel/Format.h"
#include "kernel/Number.h"
#include "kernel/Text.h"

namespace velto {

std::uint32_t DateStampOf(std::int32_t year, std::int32_t month, std::int32_t day) {
  char text[kFormatCapacity];
  Format("%4i%2i%2i", text, year, month, day);
  ReplaceChar(text, ' ', '0');
  return HexToInt(text);
}

std::uint32_t DateStamp() {
  // Called from the GUI thread only, so the shared result of localtime is safe.
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return 0;
  return DateStampOf(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday);
}

}  // namespace velto
