// The settings line of one item, written through a file object. Kept apart
// so that only the writers of settings files pull in the settings tables.
#include "kernel/FileObject.h"
#include "kernel/Settings.h"

namespace velto {

int FileObject::WriteSetting(const char* key, char typeLetter, const void* variable) {
  char line[256];
  SettingToText(line, key, typeLetter, variable);
  return WriteLine(line) != 0 ? -1 : 0;
}

}  // namespace velto
