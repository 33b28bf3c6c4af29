// The settings line of one item, written through a file object. Kept apart
// so that only the writers of settings files pull in the settings tables.
#include "kernel/files/FileObject.h"

#include <cstring>

#include "kernel/settings/Settings.h"

namespace velto {

Outcome FileObject::WriteSetting(const char* key, char typeLetter, const void* variable) {
  if (typeLetter == 'S' && variable != nullptr) {
    // Written in pieces: a text of 255 characters would not fit one line
    // buffer with its key, and would lose its tail on every save.
    const char* text = static_cast<const char*>(variable);
    const bool written = Succeeded(WriteChars(key, -1)) && Succeeded(WriteChars("=", -1)) &&
                         Succeeded(WriteChars(text, static_cast<int>(::strnlen(text, 255)))) &&
                         Succeeded(WriteLineEnd());
    return OutcomeOf(written);
  }
  char line[256];
  SettingToText(line, key, typeLetter, variable);
  return WriteLine(line);
}

}  // namespace velto
