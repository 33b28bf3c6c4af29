#pragma once
// What the developer tools (the record-table viewer and the font creator)
// ask of the dialogs, which live in a later library. The stand-ins answer
// as a user who cancels.
#include <cstdint>

#include "kernel/files/FileTypes.h"

namespace velto {

struct DeveloperToolSeams {
  // A titled pop-up list: the chosen row, or -1 when closed without a choice.
  std::int32_t (*chooseFromList)(const char* title, const char* const* texts, std::int32_t count);
  // The "From char" (0 to 255) and "To char" (0 to 256) dialog, starting from
  // the given values: false when cancelled.
  bool (*askCharRange)(std::int32_t& from, std::int32_t& to);
  // The one-field dialog "Top" (0 to 2147483647): false when cancelled.
  bool (*askTopRecord)(std::int32_t& top);
  // The file dialogs for a type: false when cancelled.
  bool (*chooseFileToLoad)(FileTypeCode type, char (&path)[256]);
  bool (*chooseFileToSave)(FileTypeCode type, char (&path)[256]);
};

// The seams as now installed.
DeveloperToolSeams& TheDeveloperToolSeams();
// Installs the seams; null members keep their stand-ins.
void InstallDeveloperToolSeams(const DeveloperToolSeams& seams);
// Puts the stand-ins back.
void ResetDeveloperToolSeams();

}  // namespace velto
