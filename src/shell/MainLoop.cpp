#include "shell/MainLoop.h"

#include "gui/Frame.h"
#include "gui/RunLoop.h"
#include "shell/ShellCommands.h"

namespace velto {
namespace {

// Holds the main loop open: the run loop without a frame runs while a
// top-level object is open. A frame without area (it covers nothing), shown
// so that it can take the focus. Quitting closes every top-level object,
// this one too.
class LoopKeeper final : public Frame {};

}  // namespace

void RunMainLoop() {
  LoopKeeper keeper;
  OpenIactor(keeper, nullptr, 0, 0);
  ShowIactor(keeper, false, true);
  SetFocus(keeper, true);
  // The keys no window used, and the system's QUIT and SLEP, go to the
  // global key handler: the FastKeys, the undo key, the question about
  // unsaved work (or the unasked auto-save of a stop signal).
  RunMainPasses(HandleGlobalKey);
  if (keeper.IsOpen()) CloseIactor(keeper);
}

}  // namespace velto
