#pragma once
// The mixing desk's insert slots as pop-up menus ("Insert Effects ..." of the
// Tools menu): a strip, then one of its eight slots, then its editor or
// another effect.
#include <cstdint>

namespace velto {

// Rows of the menus, for the tests that choose in them.
inline constexpr std::int32_t kEditRow = 0;
inline constexpr std::int32_t kGenericEditRow = 1;
inline constexpr std::int32_t kChangeRow = 2;

void OpenInsertSlotMenu();
// The row of the strip menu that names (section, strip): section headings
// come first in each section.
std::int32_t StripMenuRow(std::int32_t section, std::int32_t strip);

// The user functions the plug-in editors answer: XTIE.
void InstallPlugInEditorActions();

}  // namespace velto
