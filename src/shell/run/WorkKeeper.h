#pragma once
// The work kept from time to time, so that a crash (a plug-in's among
// them), a kill or a power cut loses at most the last seconds of it: the
// main loop's polls hand in the time, and the project goes into the
// auto-save file when it changed. The journal of the run tells the next
// start whether to offer that file back.
#include <cstdint>
#include <optional>
#include <string>

namespace velto {

// Once the user's input has rested this long, what it changed is kept.
inline constexpr std::uint32_t kQuietBeforeKeepMs = 3000;
// Changes no input made (a recording, a plug-in's own window) are kept at
// this pace.
inline constexpr std::uint32_t kKeepWorkEveryMs = 120000;
// A turn after input waits this many times as long as the last keep took,
// so keeping a large project takes no more than a twentieth of the time.
inline constexpr std::uint32_t kKeepTimeShare = 20;

// When a turn keeps the work: after the user's input has rested
// kQuietBeforeKeepMs (the keep spaced out by kKeepTimeShare), and
// kKeepWorkEveryMs after the last keep in any case.
class KeepTurns {
 public:
  // At `now` (ms of the program's clock), with `inputs` the user's input
  // count (UserInputCount): whether to keep now. The first call only starts
  // the count.
  bool Due(std::uint32_t now, std::uint32_t inputs);
  // A keep ended at `now` and took `took` ms.
  void Kept(std::uint32_t now, std::uint32_t took);

 private:
  std::optional<std::uint32_t> lastKeep_;
  std::uint32_t inputs_ = 0;
  std::uint32_t lastInputAt_ = 0;
  bool inputSinceKeep_ = false;
  std::uint32_t took_ = 0;
};

// At `now`: the work is kept when the program's KeepTurns says so.
void KeepWorkFromTimeToTime(std::uint32_t now);
// A new run starts counting afresh (tests run the program several times).
void ResetWorkKeeper();

// How long a call into a plug-in may take before it counts as hanging.
inline constexpr std::int64_t kPlugInAnswerMs = 3000;
// From the main loop's polls: a plug-in another thread has been calling
// for longer than kPlugInAnswerMs is reported once: the work goes into the
// auto-save, and the plug-in is switched off and marked bad.
void WatchForHangingPlugIns();
// Before the engine is stopped at the end: its threads cannot be waited for
// while one is inside a plug-in that does not return. Then the work and the
// settings are kept and the process ends here, the run journal left for the
// next start to offer the auto-save.
void EndNowIfAPlugInHangs();

// The host path of this instance's run journal, beside its auto-save file.
std::string RunJournalPath();

}  // namespace velto
