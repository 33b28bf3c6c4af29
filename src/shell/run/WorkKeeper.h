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

// The host path of this instance's run journal, beside its auto-save file.
std::string RunJournalPath();

}  // namespace velto
