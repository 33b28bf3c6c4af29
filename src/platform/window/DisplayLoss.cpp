#include "platform/window/DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/system/StopSignals.h"

namespace velto::platform {
namespace {

std::atomic<DisplayLossHandler> installedHandler{nullptr};
std::atomic<bool> lost{false};
// The process whose display is watched. A child it forks (the one SDL shows
// its system box from) inherits the answer with Xlib's state, but holds a
// copy of the work with none of the threads that keep it consistent: a
// child that loses its display ends without keeping anything.
std::atomic<pid_t> watchingProcess{0};

// Xlib must never get control back: when this returns, Xlib calls exit().
// A second loss while the handler runs (it touched the display after all)
// ends the process at once.
extern "C" int LeaveOnDisplayLoss(Display*) {
  if (getpid() != watchingProcess.load()) _exit(DisplayLostStatus());
  if (lost.exchange(true)) std::_Exit(DisplayLostStatus());
  NoteStop(SIGHUP);
  if (const DisplayLossHandler handler = installedHandler.load()) handler();
  std::_Exit(DisplayLostStatus());
}

}  // namespace

void SetDisplayLossHandler(DisplayLossHandler handler) { installedHandler.store(handler); }

int DisplayLostStatus() { return 128 + SIGHUP; }

void WatchForDisplayLoss() {
  watchingProcess.store(getpid());
  XSetIOErrorHandler(LeaveOnDisplayLoss);
}

bool DisplayLost() { return lost.load(); }

}  // namespace velto::platform
