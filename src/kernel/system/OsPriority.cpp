#include "kernel/system/OsPriority.h"

#include "kernel/messages/Errors.h"
#include "kernel/bytes/FourCC.h"
#include "platform/system/HostPriority.h"

namespace velto {

std::int32_t HighPriorityRefusalTold = 0;

namespace {

// Short enough that the whole report fits the error box's 255 characters.
constexpr const char* kHighPriorityAdvice =
    "The engine plays at normal priority and may stutter.\n"
    "To allow real time: add your user to the group 'audio',\n"
    "put '@audio - rtprio 95' in /etc/security/limits.d/audio.conf\n"
    "and log in again.";

}  // namespace

Outcome SetRealTimePriority(bool on) {
  int error = 0;
  if (platform::SetEngineThreadsRealTime(on, error)) return Outcome::Done;
  if (on) {
    // Without real-time rights this happens at every start: the user is told
    // once what to do about it; after that it only goes to the log.
    const bool told = HighPriorityRefusalTold != 0;
    if (told) {
      ReportError(0, MakeCode("KRNL"), 1427, "Couldn't set high priority");
    } else {
      ReportError(1, MakeCode("KRNL"), 1427, "Couldn't set high priority\n%s", kHighPriorityAdvice);
    }
    HighPriorityRefusalTold = -1;
  } else {
    ReportError(1, MakeCode("KRNL"), 1421, "Couldn't set normal priority");
  }
  return Outcome::Failed;
}

bool RunsAtNormalPriority() { return platform::CallingThreadHasNormalScheduling(); }

}  // namespace velto
