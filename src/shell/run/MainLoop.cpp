#include "shell/run/MainLoop.h"

#include <cstring>
#include <string>

#include "gui/screen/Frame.h"
#include "gui/screen/Screen.h"
#include "gui/window/MainWindow.h"
#include "gui/screen/RunLoop.h"
#include "kernel/files/Path.h"
#include "kernel/base/OsClock.h"
#include "model/objects/Project.h"
#include "platform/window/MainWindow.h"
#include "shell/commands/ShellCommands.h"
#include "shell/run/WorkKeeper.h"

namespace velto {
namespace {

// "Velto - Song.Vlt" while a project from a file is open, else "Velto".
std::string WindowTitle() {
  const Project* project = CurrentProject();
  if (project == nullptr || project->path[0] == '\0') return kMainWindowTitle;
  return std::string(kMainWindowTitle) + " - " + ShownFileName(project->path).text;
}

// Holds the main loop open: the run loop without a frame runs while a
// top-level object is open. A frame without area (it covers nothing), shown
// so that it can take the focus. Quitting closes every top-level object,
// this one too. On its polls the window's title follows the open project,
// and the work is kept from time to time.
class LoopKeeper final : public Frame {
 public:
  LoopKeeper() { flags |= kTakesPoll; }
  std::int32_t HandleEvent() override {
    if (CurrentEvent.kind != kPoll) return Frame::HandleEvent();
    FollowProject();
    KeepWorkFromTimeToTime(TickCount());
    WatchForHangingPlugIns();
    return kHandled;
  }
  void FollowProject() {
    const std::string title = WindowTitle();
    if (title == shownTitle_) return;
    shownTitle_ = title;
    platform::SetMainWindowTitle(title.c_str());
  }

 private:
  std::string shownTitle_ = kMainWindowTitle;
};

}  // namespace

void RunMainLoop() {
  ResetWorkKeeper();
  LoopKeeper keeper;
  OpenIactor(keeper, nullptr, 0, 0);
  ShowIactor(keeper, false, true);
  SetFocus(keeper, true);
  // The first screen is drawn and named at once rather than at the first
  // poll, up to a poll's interval later.
  UpdateScreen();
  keeper.FollowProject();
  // The keys no window used, and the system's QUIT and SLEP, go to the
  // global key handler: the FastKeys, the undo key, the question about
  // unsaved work (or the unasked auto-save of a stop signal).
  RunMainPasses(HandleGlobalKey);
  if (keeper.IsOpen()) CloseIactor(keeper);
}

}  // namespace velto
