/*
 * Keeps one watcher table for the process and clears it together with CursorState.
 */
#include "gui/events/InputWatch.h"

#include "gui/events/InputOutlets.h"

namespace velto {

InputWatch& TheInputWatch() {
  static InputWatch watch;
  return watch;
}

void ResetInputWatch() {
  TheInputWatch() = InputWatch{};
  CursorState = RememberedMouse{};
}

}  // namespace velto
