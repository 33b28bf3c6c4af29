/*
 * Registers the four interface colours with a settings table by name, passing pointers into the
 * static struct behind InterfaceColours, which stays in place while the program runs.
 */
#include "gui/canvas/ColourSettings.h"

#include <limits>

#include "gui/canvas/Colour.h"
#include "kernel/settings/Settings.h"

namespace velto {

void RegisterColourSettings(SettingsTable& table) {
  // The full 32-bit range is allowed because a colour word may use its top bit.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  ColourSettings& colours = InterfaceColours();
  IgnoreOutcome(table.Add("TheGrayoutColor", 'C', &colours.theGrayoutColor, kMin, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("TextEditorBackGroundColor", 'C', &colours.textEditorBackGroundColor, kMin, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("TextEditorForeGroundColor", 'C', &colours.textEditorForeGroundColor, kMin, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("TextEditorLinkColor", 'C', &colours.textEditorLinkColor, kMin, kMax), kSettingTableFullIsTold);
}

}  // namespace velto
