#pragma once
// The program's main loop: the run loop without a frame, until the user
// closes the main window (or a stop signal asks the same).

namespace velto {

// Runs the main loop until the program quits. Every key or system event no
// window used goes to the global key handler (HandleGlobalKey): the FastKeys
// run their commands, QUIT asks about unsaved work. Until the control panel
// exists, an invisible top-level object keeps the loop running.
void RunMainLoop();

}  // namespace velto
