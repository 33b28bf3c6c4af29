#pragma once
// What the program does when its display goes away under it.

namespace velto {

// Stops the sound, keeps the current project in the auto-save file (the
// next start offers it back), the changed FastKeys and the settings, and
// says on the error stream where the work went. Nothing here may draw on
// the display or wait for the user: there is neither any more.
void KeepWorkAsTheDisplayCloses();

}  // namespace velto
