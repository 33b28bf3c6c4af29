#pragma once
// The work kept from time to time, so that a crash, a kill or a power cut
// loses at most the last minutes: the main loop's polls hand in the time,
// and the project goes into the auto-save file when it changed. The journal
// of the run tells the next start whether to offer that file back.
#include <cstdint>
#include <string>

namespace velto {

inline constexpr std::uint32_t kKeepWorkEveryMs = 120000;

// At `now` (ms of the program's clock): the work is kept when
// kKeepWorkEveryMs passed since the last turn. The first call only starts
// the count.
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
