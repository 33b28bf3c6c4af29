/*
 * Runs a window modally by nesting the run loop inside the caller's call.
 */
#include "gui/screen/ModalRun.h"

#include "gui/screen/Frame.h"
#include "gui/screen/RunLoop.h"

namespace velto {

void RunModal(Frame& frame) {
  ShowIactor(frame, true, true);
  SetFocus(frame, true);
  RunFrame(&frame, kRunHard);
}

void RunWithFocus(Frame& window, Iactor& focus, FourCC mode) {
  Iactor* const before = FocusIactor;
  ShowIactor(window, true, true);
  // RunFrame keeps a focus that already lies in the window's tree.
  SetFocus(focus, true);
  RunFrame(&window, mode);
  CloseIactor(window);
  if (before != nullptr && before->IsOpen()) SetFocus(*before, true);
}

}  // namespace velto
