#pragma once
// The dialogs the developer tools below the controls ask for: the font
// creator's menu, its character range and its files, and the record-table
// viewer's first record.
#include <cstdint>

namespace velto {

struct DeveloperToolSeams;

// Offers the pop-up list, the value-field dialogs and the file chooser.
void DeveloperToolDialogsForGui(DeveloperToolSeams& seams);

}  // namespace velto
