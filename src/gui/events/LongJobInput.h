#pragma once
// How a long job of the GUI thread (a MixDown, a wave function, an import),
// which keeps control while it runs and looks at the keys now and then,
// hears that it is to stop. A program asked to end (a stop signal, the
// display gone) stops the job at once and unasked: nobody would answer a
// question, and the main loop, which ends the program and keeps the work,
// waits for the job to return.
#include <cstdint>

namespace velto {

inline constexpr std::int32_t kAnyKeyStops = 0;

// Whether the program is asked to end. A job stopped for it drops what it
// made: a file is not finished, a result not kept.
bool ProgramAskedToEnd();
// True when the job is to stop: the program is asked to end, or `key`
// (kAnyKeyStops: any key) was pressed and, with a `question`, the user
// answers it Yes. A waiting key is taken; other input is dropped.
bool LongJobStops(std::int32_t key, const char* question);
// The question a job asks after its own stop key: true on Yes, and at once,
// unasked, when the program is asked to end.
bool StopConfirmed(const char* question);

}  // namespace velto
