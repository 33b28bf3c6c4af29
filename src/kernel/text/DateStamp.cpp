/*
 * Packs a calendar date into a number whose hexadecimal digits read as the decimal date.
 */
#include "kernel/text/DateStamp.h"

#include "kernel/text/Format.h"
#include "kernel/text/Number.h"
#include "kernel/base/OsClock.h"
#include "kernel/text/Text.h"

namespace velto {

std::uint32_t DateStampOf(std::int32_t year, std::int32_t month, std::int32_t day) {
  char text[kFormatCapacity];
  Format("%4i%2i%2i", text, year, month, day);
  // Format pads with blanks, which HexToInt would skip: "2003 314" must become "20030314" to keep
  // every digit in its place.
  ReplaceChar(text, ' ', '0');
  return HexToInt(text);
}

std::uint32_t DateStamp() {
  std::int32_t day = 0;
  std::int32_t month = 0;
  std::int32_t year = 0;
  LocalDate(day, month, year);
  return DateStampOf(year, month, day);
}

}  // namespace velto
