/*
 * Shows a running wave render in the status box, lets a key stop it, and turns its outcome into a
 * message for the user. A render is meant to call Report and then StopRequested repeatedly: Report
 * marks a check as due when it refreshes the text, and StopRequested looks at the input only then
 * and restarts the interval.
 */
#include "wavelabo/commands/WaveJob.h"

#include "gui/events/LongJobInput.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Message.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Wave.h"
#include "wavelabo/processing/WaveRange.h"

namespace velto {
namespace {

constexpr std::uint32_t kProgressEveryMs = 50;

}  // namespace

StatusBoxProgress::~StatusBoxProgress() {
  if (shown_) StatusMessage();
}

void StatusBoxProgress::Report(std::int64_t frames) {
  const std::uint32_t now = TickCount();
  if (!shown_) {
    // Blanks keep the box wide enough for the numbers that follow.
    StatusMessage("Resulting %l samples              ", frames);
    shown_ = true;
    lastShown_ = now;
    return;
  }
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 10 it gives 26
  // ms.
  if (now - lastShown_ < kProgressEveryMs) return;
  StatusMessage("Resulting %l samples", frames);
  due_ = true;
}

bool StatusBoxProgress::StopRequested() {
  if (!due_) return false;
  due_ = false;
  const bool stops = LongJobStops(kAnyKeyStops, "Abort ?");
  lastShown_ = TickCount();  // a question's time is no rendering time
  return stops;
}

bool ShowWaveOutcome(WaveOutcome outcome, const char* name) {
  if (name == nullptr) name = "";
  switch (outcome) {
    case WaveOutcome::kDone:
    // An abort counts as success here, without a message, so the caller carries on as after a
    // finished render.
    case WaveOutcome::kAborted: return true;
    case WaveOutcome::kNothingToDo: return false;
    case WaveOutcome::kNoRoom: Message("Not enough memory for '%s'", name); return false;
    case WaveOutcome::kNoSamples: BriefMessage("%s has no samples", name); return false;
    case WaveOutcome::kNothingSelected: CommonMessage(kNothingSelected); return false;
    case WaveOutcome::kFullDynamics: BriefMessage("%s already has full dynamics", name); return false;
    case WaveOutcome::kNoGrains:
      Message("Cannot stretch %s : it has no rising zero crossing to cut into grains", name);
      return false;
  }
  return false;
}

bool HasFramesOrSaysSo(const Wave* wave) {
  return ShowWaveOutcome(CheckFrames(wave), wave != nullptr ? wave->name : nullptr);
}

}  // namespace velto
