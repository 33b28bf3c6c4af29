/*
 * Converts between the clipboard's UTF-8 and the program's Windows-1252 at the boundary, answering
 * -1 for success and 0 for failure.
 */
#include "kernel/Clipboard.h"

#include <algorithm>
#include <string>

#include "platform/HostClipboard.h"
#include "platform/HostNames.h"

namespace velto {

std::int32_t PasteText(char* out, std::int32_t maximum, bool stopAtControl) {
  const auto text = platform::HostClipboardText();
  if (!text) return 0;
  const std::string program = platform::Utf8ToCp1252(*text);
  // A negative maximum becomes 0 before the unsigned cast, which would otherwise turn it into a
  // huge limit.
  const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(maximum, 0));
  std::size_t length = 0;
  while (length < program.size() && length < limit) {
    const auto c = static_cast<unsigned char>(program[length]);
    if (c == 0 || (stopAtControl && c < 32)) break;
    out[length++] = static_cast<char>(c);
  }
  // With maximum 3, "abcd" gives "abc" and this terminator lands in out[3], so `out` needs room
  // for maximum + 1 bytes.
  out[length] = '\0';
  return -1;
}

std::int32_t CopyText(const char* text) {
  return platform::SetHostClipboardText(platform::Cp1252ToUtf8(text)) ? -1 : 0;
}

}  // namespace velto
