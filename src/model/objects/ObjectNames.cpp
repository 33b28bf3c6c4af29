/*
 * Copies, repairs and compares object names in place, relying on the caller to supply a field of
 * at least 16 bytes.
 */
#include "model/objects/ObjectNames.h"

#include "kernel/text/Text.h"
#include "model/objects/ModelSeams.h"

namespace velto {

void SetObjectName(char* field, const char* source) {
  StrCopy(source != nullptr ? source : "", field, kObjectNameLength);
}

void FixObjectName(char* field) {
  TrimBlanks(field);
  if (field[0] != '\0') return;
  if (TheModelSeams().shell.autoCreateNames()) RandomName(field, kObjectNameLength);
  // Tested again so that an empty result from RandomName is covered too.
  if (field[0] == '\0') SetObjectName(field, "Unnamed");
}

int CompareObjectNames(const char* a, const char* b) { return StrCompare(a, b, kMaxTextLength, -1); }

}  // namespace velto
