#pragma once
#include <cstdint>
#include <iosfwd>

namespace velto {

// How the program's own steps answer whether they did their work: -1 done,
// 0 failed, the values its callers, settings and stored data know. A
// function with this answer returns Outcome; code that only needs yes or no
// converts it once, with Succeeded or Failed (any value but Failed counts as
// done, as the callers have always taken it).
enum class [[nodiscard]] Outcome : std::int32_t { Failed = 0, Done = -1 };

constexpr bool Succeeded(Outcome outcome) { return outcome != Outcome::Failed; }
constexpr bool Failed(Outcome outcome) { return !Succeeded(outcome); }
constexpr Outcome OutcomeOf(bool done) { return done ? Outcome::Done : Outcome::Failed; }
// Drops an answer on purpose. Every answer is read unless `why` says why a
// failure changes nothing for this caller (the step told the user itself,
// or there is nothing left to lose); the reason stays beside the call.
constexpr void IgnoreOutcome(Outcome, const char* why) { static_cast<void>(why); }

// Writes "Done", "Failed" or, for a value outside the two, "Outcome(n)".
// The test framework finds it by the type's namespace, so a failed
// expectation names the outcome instead of dumping its bytes.
void PrintTo(Outcome outcome, std::ostream* out);

}  // namespace velto
