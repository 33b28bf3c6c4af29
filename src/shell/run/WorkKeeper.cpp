/*
 * Saves the work to the auto-save file at suitable moments and handles plug-in calls that do not
 * return. On each poll of the main loop KeepTurns decides whether a save is due and is then told
 * when it ended and how long it took. The hang last reported is shared by the watch during the run
 * and the check at the end, so one call is not reported twice. ResetWorkKeeper clears this state
 * before the loop starts.
 */
#include "shell/run/WorkKeeper.h"

#include "files/projects/ProjectFiles.h"
#include "gui/events/EventQueue.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Message.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/StartUp.h"
#include "kernel/settings/Settings.h"
#include "platform/system/CrashJournal.h"
#include "platform/system/StopSignals.h"
#include "shell/run/AfterStart.h"

namespace velto {
namespace {

KeepTurns& Turns() {
  static KeepTurns turns;
  return turns;
}

// The hanging call reported last: it is reported once.
platform::MarkedCall& ReportedHang() {
  static platform::MarkedCall reported;
  return reported;
}

// The check's fault the user was last told about: each fault once, not at
// every turn of the timer.
int& ToldFault() {
  static int told = 0;
  return told;
}

// When the project check found a fault, the work went into the error file:
// the user hears where, once for each fault.
void TellWhereFaultyWorkWent() {
  const int fault = KeptWorkFault();
  if (fault == ToldFault()) return;
  // Zero is stored too, so a fault that goes away and comes back is told again.
  ToldFault() = fault;
  if (fault == 0) return;
  char path[256];
  ErrorFilePath(path);
  SetExtension(path, "Vlt");
  Message("Internal error, code %i\nYour work is kept in %s\nIt's best that you save it with another filename, "
              "and restart",
              fault, ToOsPath(path).c_str());
}

}  // namespace

// The first call only starts the clock. Later a turn is due after kKeepWorkEveryMs at the latest,
// or sooner once the user has paused after some input.
bool KeepTurns::Due(std::uint32_t now, std::uint32_t inputs) {
  if (!lastKeep_) {
    lastKeep_ = now;
    inputs_ = inputs;
    return false;
  }
  if (inputs != inputs_) {
    inputs_ = inputs;
    lastInputAt_ = now;
    inputSinceKeep_ = true;
  }
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFB to 5 is 10.
  const std::uint32_t sinceKeep = now - *lastKeep_;
  if (sinceKeep >= kKeepWorkEveryMs) return true;
  // A slow save is repeated less often: one that took 200 ms waits at least 200 * kKeepTimeShare
  // ms. The product is 64 bits wide so that it cannot overflow.
  return inputSinceKeep_ && now - lastInputAt_ >= kQuietBeforeKeepMs &&
         static_cast<std::uint64_t>(sinceKeep) >= static_cast<std::uint64_t>(took_) * kKeepTimeShare;
}

void KeepTurns::Kept(std::uint32_t now, std::uint32_t took) {
  lastKeep_ = now;
  took_ = took;
  inputSinceKeep_ = false;
}

void KeepWorkFromTimeToTime(std::uint32_t now) {
  if (!Turns().Due(now, UserInputCount())) return;
  // A failed turn is tried again at the next; the user's own save tells why.
  const bool kept = Succeeded(KeepWorkInAutoSave());
  const std::uint32_t ended = TickCount();
  // Counted from the end of the save, and also after a failure, so the next poll does not retry at
  // once.
  Turns().Kept(ended, ended - now);
  if (kept) TellWhereFaultyWorkWent();
}

void ResetWorkKeeper() {
  Turns() = KeepTurns{};
  ReportedHang() = {};
  ToldFault() = 0;
}

void WatchForHangingPlugIns() {
  const platform::MarkedCall call = platform::MarkedCallRunningFor(kPlugInAnswerMs);
  if (call.what == nullptr || (call.what == ReportedHang().what && call.call == ReportedHang().call)) return;
  ReportedHang() = call;
  const std::string library = call.what;
  IgnoreOutcome(KeepWorkInAutoSave(), "the user's own save tells why it failed");
  TheShellStartSeams().markStuckPlugIn(library.c_str());
}

void EndNowIfAPlugInHangs() {
  const platform::MarkedCall stuck = platform::WaitForMarkedCalls(kPlugInAnswerMs);
  if (stuck.what == nullptr) return;
  const std::string library = stuck.what;
  IgnoreOutcome(KeepWorkInAutoSave(), "nothing more can be done while ending");
  // Skipped when WatchForHangingPlugIns has already reported this very call.
  if (stuck.what != ReportedHang().what || stuck.call != ReportedHang().call) {
    TheShellStartSeams().markStuckPlugIn(library.c_str());
  }
  if (SettingsLoaded != 0) IgnoreOutcome(SaveSettings(), "a failed write told the user; nothing more can be done");
  const int signal = platform::StopSignalReceived();
  platform::WriteErrorLine("Velto: ended without waiting for the plug-in " + library + ", which did not return");
  // After a stop signal the exit code follows the shell convention: signal 15 gives 143.
  platform::EndProcessNow(signal != 0 ? 128 + signal : 0);
}

std::string RunJournalPath() {
  char path[256];
  AutoSaveFilePath(path);
  SetExtension(path, "Run");
  return ToOsPath(path);
}

}  // namespace velto
