#pragma once
#include <cstdint>
#include <iosfwd>

namespace velto {

// How the program's own steps answer whether they did their work: -1 done,
// 0 failed, the values its callers, settings and stored data know. A
// function with this answer returns Outcome; code that only needs yes or no
// converts it once, with Succeeded or Failed (any value but Failed counts as
// done, as the callers have always taken it).
enum class Outcome : std::int32_t { Failed = 0, Done = -1 };

constexpr bool Succeeded(Outcome outcome) { return outcome != Outcome::Failed; }
constexpr bool Failed(Outcome outcome) { return !Succeeded(outcome); }
constexpr Outcome OutcomeOf(bool done) { return done ? Outcome::Done : Outcome::Failed; }

// Writes "Done", "Failed" or, for a value outside the two, "Outcome(n)".
// The test framework finds it by the type's namespace, so a failed
// expectation names the outcome instead of dumping its bytes.
void PrintTo(Outcome outcome, std::ostream* out);

}  // namespace velto
