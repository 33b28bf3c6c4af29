#pragma once
// The run of a modal window: it shows, the focus goes to one of its
// objects, the run loop runs it in the mode, and afterwards it is closed and
// the focus goes back where it was.
#include "gui/screen/Frame.h"
#include "gui/screen/RunLoop.h"

namespace velto {

// Shows the frame, gives it the focus and runs it until it ends (kRunHard).
inline void RunModal(Frame& frame) {
  ShowIactor(frame, true, true);
  SetFocus(frame, true);
  RunFrame(&frame, kRunHard);
}

inline void RunWithFocus(Frame& window, Iactor& focus, RunMode mode) {
  Iactor* const before = FocusIactor;
  ShowIactor(window, true, true);
  SetFocus(focus, true);
  RunFrame(&window, mode);
  CloseIactor(window);
  if (before != nullptr && before->IsOpen()) SetFocus(*before, true);
}

}  // namespace velto
