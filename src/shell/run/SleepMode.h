#pragma once
// Sleep mode: the program gives the audio and MIDI hardware back and waits
// minimised until the user wakes it with a key or a click.

namespace velto {

// Stops playback and the engine, minimises the window and waits for a key
// or a click; then shows the window again, restarts the engine and locates
// to the start.
void EnterSleepMode();

}  // namespace velto
