#pragma once
// The program's main loop: the run loop without a frame, until the user
// closes the main window (or a stop signal asks the same).

namespace velto {

// Runs the main loop until QUIT. Until the control panel exists, an
// invisible top-level object keeps the loop running and ends it on QUIT.
void RunMainLoop();

}  // namespace velto
