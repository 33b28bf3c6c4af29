#pragma once
// The run of a modal window: it shows, the focus goes to one of its
// objects, the run loop runs it in the mode, and afterwards it is closed and
// the focus goes back where it was.
#include "kernel/bytes/FourCC.h"

namespace velto {

class Frame;
class Iactor;

// Shows the frame, gives it the focus and runs it until it ends (kRunHard).
void RunModal(Frame& frame);

// Shows the window, gives `focus` the focus, runs the window in the mode
// (a RunMode of gui/screen/RunLoop.h), closes it and gives the focus back to
// the object that had it, when that is still open.
void RunWithFocus(Frame& window, Iactor& focus, FourCC mode);

}  // namespace velto
