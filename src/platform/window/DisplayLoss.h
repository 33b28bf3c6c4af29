#pragma once
// The display going away under the running program (the X server ended or
// its connection broke). Xlib's own answer is exit(): the static objects of
// a program stopped in the middle of its work would be destroyed while its
// frames, its timer thread and its audio back-ends still use them, and the
// user's unsaved work would be lost. Once the video has started on X, the
// program answers itself: it counts as a hang-up (StopSignalReceived gives
// SIGHUP, so a question asked meanwhile ends as Cancel would), nothing is
// sent to the display any more, the installed handler keeps the work, and
// the process ends at once, running no more of the program's code.

namespace velto::platform {

// What runs once the display is gone, before the process ends: it may write
// files and stop the sound, and it draws only into memory. Null: nothing.
using DisplayLossHandler = void (*)();
void SetDisplayLossHandler(DisplayLossHandler handler);

// The exit status of a run the loss of its display ended: 128 plus SIGHUP,
// as for a hang-up.
int DisplayLostStatus();

// Installs the X answer; StartVideo calls it once the video is up on X.
void WatchForDisplayLoss();

// True once the display has gone away: nothing may be shown or asked of it.
bool DisplayLost();

}  // namespace velto::platform
