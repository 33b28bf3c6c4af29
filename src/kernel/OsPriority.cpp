/*
 * Switches the engine threads' real-time scheduling through the platform and turns a failure into
 * a reported KRNL error, 1427 when switching on and 1421 when switching off, before answering 0.
 */
#include "kernel/OsPriority.h"

#include "kernel/Errors.h"
#include "kernel/FourCC.h"
#include "platform/HostPriority.h"

namespace velto {

std::int32_t SetRealTimePriority(bool on) {
  int error = 0;
  if (platform::SetEngineThreadsRealTime(on, error)) return -1;
  if (on) {
    ReportError(1, MakeCode("KRNL"), 1427, "Couldn't set high priority");
  } else {
    ReportError(1, MakeCode("KRNL"), 1421, "Couldn't set normal priority");
  }
  return 0;
}

bool RunsAtNormalPriority() { return platform::CallingThreadHasNormalScheduling(); }

}  // namespace velto
