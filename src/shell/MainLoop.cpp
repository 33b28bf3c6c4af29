#include "shell/MainLoop.h"

#include "gui/Frame.h"
#include "gui/InputEvent.h"
#include "gui/RunLoop.h"
#include "shell/ShellCommands.h"

namespace velto {
namespace {

// Holds the main loop open: the run loop without a frame runs while a
// top-level object is open. A frame without area (it covers nothing), shown
// so that it can take the focus, through which QUIT reaches it. QUIT goes
// the way of every key no window used: the global handler quits as the
// user's Quit does, so unsaved work is asked about and a cancel keeps the
// program running; quitting closes every top-level object, this one too.
class QuitWatcher final : public Frame {
 public:
  std::int32_t HandleEvent() override {
    if (CurrentEvent.kind == kSystem && CurrentEvent.subKind == kQuit) return HandleGlobalKey();
    return Frame::HandleEvent();
  }
};

}  // namespace

void RunMainLoop() {
  QuitWatcher watcher;
  OpenIactor(watcher, nullptr, 0, 0);
  ShowIactor(watcher, false, true);
  SetFocus(watcher, true);
  RunFrame(nullptr, kRunSlow);
  if (watcher.IsOpen()) CloseIactor(watcher);
}

}  // namespace velto
