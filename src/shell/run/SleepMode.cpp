#include "shell/run/SleepMode.h"

#include "kernel/system/BusyWait.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Message.h"
#include "kernel/base/Watchdog.h"
#include "platform/window/MainWindow.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Transport.h"

namespace velto {

namespace {
constexpr std::int32_t kMaximisedWindow = -2;
}  // namespace

void EnterSleepMode() {
  WatchdogPause();
  if (EngineIsPlaying()) EngineStopPlay();
  EngineStopRealTime(false);
  // Drivers that have just let go of a device need a moment before it is
  // free for others, and again before it is taken back.
  WaitMs(DeviceSettleMs());
  platform::MinimiseMainWindow();
  Message("Press / Click anything to wake-up ...");
  platform::RestoreMainWindow(OSWindow_Y == kMaximisedWindow);
  WaitMs(DeviceSettleMs());
  EngineStartRealTime();
  EngineLocateTo(0);
  WatchdogResume();
}

}  // namespace velto
