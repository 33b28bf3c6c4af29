#pragma once
// The program's main loop: the run loop without a frame, until the user
// closes the main window (or a stop signal asks the same).

namespace velto {

// Runs the main loop until the program quits. Until the control panel
// exists, an invisible top-level object keeps the loop running and hands
// QUIT to the global key handler (the question about unsaved work, or the
// unasked auto-save of a stop signal).
void RunMainLoop();

}  // namespace velto
