#pragma once

namespace velto {

class SettingsTable;

// Adds the interface colours (grey-out and text-editor colours) to the
// interface settings table.
void RegisterColourSettings(SettingsTable& table);

}  // namespace velto
