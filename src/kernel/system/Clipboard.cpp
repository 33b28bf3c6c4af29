/*
 * Moves text between the program's Windows-1252 strings and the host's UTF-8 clipboard, converting
 * on the way; nothing is kept between calls.
 */
#include "kernel/system/Clipboard.h"

#include <algorithm>
#include <string>

#include "platform/window/HostClipboard.h"
#include "platform/system/HostNames.h"

namespace velto {

Outcome PasteText(char* out, std::int32_t maximum, bool stopAtControl) {
  const auto text = platform::HostClipboardText();
  if (!text) return Outcome::Failed;
  const std::string program = platform::Utf8ToCp1252(*text);
  const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(maximum, 0));
  std::size_t length = 0;
  while (length < program.size() && length < limit) {
    const auto c = static_cast<unsigned char>(program[length]);
    if (c == 0 || (stopAtControl && c < 32)) break;
    out[length++] = static_cast<char>(c);
  }
  // Lands at index `maximum` at the latest, so `out` needs maximum + 1 bytes; a maximum of 0 or
  // less still writes this terminator.
  out[length] = '\0';
  return Outcome::Done;
}

Outcome CopyText(const char* text) {
  return OutcomeOf(platform::SetHostClipboardText(platform::Cp1252ToUtf8(text)));
}

}  // namespace velto
